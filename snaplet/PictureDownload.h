#pragma once
// The download of one picture from the web into a private temporary folder: asynchronous, with a
// timeout, the reply's status checked, its size capped and its type judged by its bytes.

#include <QObject>
#include <QNetworkReply>
#include <QPointer>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

class QNetworkAccessManager;

namespace net { struct DownloadResult; }

namespace snaplet {

class PictureDownload : public QObject {
    Q_OBJECT

public:
    explicit PictureDownload(QObject* parent = nullptr);
    ~PictureDownload() override;

    // Fetches address into the temporary folder as `name`; a download still running is dropped.
    void start(const QUrl& address, const QString& name);
    // Removes the downloaded file (the folder goes with this object).
    void removeFile();
    // Drops a running transfer and removes the file and the temporary folder: nothing more will
    // be downloaded.
    void discard();

    bool running() const { return m_reply != nullptr; }
    // The file the last download left, empty unless it succeeded.
    const QString& file() const { return m_file; }

signals:
    // ok: file() holds a picture the intake takes; otherwise reason says in one line why not.
    void finished(bool ok, const QString& reason);

private:
    void fail(const QString& reason);
    void complete(const net::DownloadResult& result);

    QNetworkAccessManager* m_network;
    QTemporaryDir m_folder;
    QPointer<QNetworkReply> m_reply;
    QString m_name;
    QString m_file;
    // Which start() a finished transfer belongs to: one dropped by a later start() is ignored.
    int m_generation = 0;
};

} // namespace snaplet
