#pragma once
// The thumbnails of a page: read from the library folder, or fetched from the site when missing.
//
// A fetch remembers the thumbnail path it was started for, so that a transfer completing after
// the page has changed writes its own file and tells the panel which path arrived; the panel
// updates only cells that still show that path. One transfer runs per path at a time.
//
// Decoded thumbnails are kept in a small cache, so that paging back and forth does not decode
// the same files again. An entry is used only while its file has the size and modification time
// it had when it was read: a thumbnail changed on disk (fetched again, replaced by the editor or
// by another program) is read anew.

#include <QCache>
#include <QDateTime>
#include <QFileInfo>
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

    // Bytes of decoded pictures the cache keeps, least recently shown dropped first. A 39 x 39
    // thumbnail decodes to about 6 KB, so this holds some six pages of 54: the pages around the
    // one shown, for no more than 2 MB in a panel meant to stay lean. Counting bytes rather than
    // pictures keeps the bound when a thumbnail on disk is larger than a cell.
    static constexpr qsizetype CacheBytes = 2 * 1024 * 1024;
    qsizetype cachedBytes() const { return m_cache.totalCost(); }

signals:
    // The thumbnail stored as `storedPath` has arrived and is on disk.
    void arrived(const QString& storedPath, const QImage& picture);
    // The fetch of `storedPath` ended without a usable picture.
    void failed(const QString& storedPath, const QString& why);

private:
    void fetch(const QString& storedPath, const QString& target);
    QImage placeholder(const QString& appFolder);
    QImage readCached(const QFileInfo& file);

    // A decoded file and what its file looked like when it was read.
    struct Cached {
        QImage picture;
        QDateTime modified;
        qint64 size = 0;
    };

    QNetworkAccessManager m_network;
    QHash<QString, bool> m_running; // stored paths being fetched
    QImage m_placeholder;
    QString m_placeholderFolder;
    QCache<QString, Cached> m_cache; // by absolute path; cost: bytes of the decoded picture
};

} // namespace lumio
