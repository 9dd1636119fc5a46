#pragma once
// One upload through the site's own upload page: the page is loaded, its form read, the caller's
// values and the picture put in, and the form posted as multipart/form-data as a browser would.
//
// Asynchronous, and never endless: the whole upload is given up after a timeout. Only an HTTP
// 2xx reply to the post counts as delivered; what the reply page says is the caller's to read.

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace net {

struct UploadForm;

struct UploadReply {
    bool delivered = false; // the form was posted and the site answered with a page
    QString page;           // the reply page's text, when delivered
    QString error;          // why not, in words, when not delivered
};

class UploadPost : public QObject {
    Q_OBJECT

public:
    // The longest an upload may take, page load and post together.
    static constexpr int DefaultTimeoutMs = 30000;
    // A picture larger than this is not read (the callers' own limit is far below it).
    static constexpr qint64 MaxPictureBytes = 8 * 1024 * 1024;

    explicit UploadPost(QObject* parent = nullptr);
    ~UploadPost() override;

    void setTimeout(int ms) { m_timeoutMs = ms; }
    bool busy() const;

    // Loads `page`, fills its form's controls named in `values`, puts the file at picturePath into
    // its file field and posts it. finished() follows once, whatever happens; a start while busy
    // cancels the upload under way first.
    void start(const QUrl& page, const QMap<QString, QString>& values, const QString& picturePath);
    // Gives the upload under way up; finished() reports it as not delivered.
    void cancel();

signals:
    void finished(const net::UploadReply& reply);

private:
    void post(const UploadForm& form);
    void finish(const UploadReply& reply);
    void fail(const QString& why);

    QNetworkAccessManager* m_manager;
    QTimer* m_deadline;
    QPointer<QNetworkReply> m_reply;
    QMap<QString, QString> m_values;
    QString m_picturePath;
    QUrl m_page;
    int m_timeoutMs = DefaultTimeoutMs;
    bool m_busy = false;
};

} // namespace net
