#pragma once
// The thumbnails of a page: read from the library folder, or fetched from the site when missing.
//
// A fetch remembers the thumbnail path it was started for, so that a transfer completing after
// the page has changed writes its own file and tells the panel which path arrived; the panel
// updates only cells that still show that path. One transfer runs per path at a time.

#include <QHash>
#include <QImage>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>

namespace lumio {

class Thumbnails : public QObject {
    Q_OBJECT
public:
    explicit Thumbnails(QObject* parent = nullptr);

    // What a cell shows for the thumbnail `storedPath` (LJ) now. A zero-length file — left by an
    // interrupted transfer — is deleted first; a missing file is fetched when `online`, and the
    // cell shows the placeholder meanwhile. Offline a missing thumbnail shows nothing.
    QImage picture(const QString& appFolder, const QString& storedPath, bool online);

    // Reads a picture file of any of the library's kinds by its content, not its extension.
    static QImage read(const QString& path);

    int transfersRunning() const { return static_cast<int>(m_running.size()); }

signals:
    // The thumbnail stored as `storedPath` has arrived and is on disk.
    void arrived(const QString& storedPath, const QImage& picture);
    // The fetch of `storedPath` ended without a usable picture.
    void failed(const QString& storedPath, const QString& why);

private:
    void fetch(const QString& storedPath, const QString& target);
    QImage placeholder(const QString& appFolder);

    QNetworkAccessManager m_network;
    QHash<QString, bool> m_running; // stored paths being fetched
    QImage m_placeholder;
    QString m_placeholderFolder;
};

} // namespace lumio
