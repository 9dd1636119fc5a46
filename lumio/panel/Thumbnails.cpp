/*
 * Resolves a stored thumbnail path inside the library folder and returns its decoded picture,
 * either from a cache keyed by absolute path and bounded by decoded bytes, or from disk. A missing
 * file is downloaded from the site while the placeholder is shown. picture() drives the path: it
 * deletes empty files, then goes to readCached or to fetch. The download's completion emits
 * arrived or failed with the stored path. m_running allows one download per stored path.
 */
#include "lumio/panel/Thumbnails.h"

#include "common/net/FileDownload.h"
#include "common/store/LibraryPaths.h"
#include "common/store/Settings.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QUrl>

#include <algorithm>

namespace lumio {

Thumbnails::Thumbnails(QObject* parent) : QObject(parent) { m_cache.setMaxCost(CacheBytes); }

QImage Thumbnails::read(const QString& path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return reader.read();
}

QImage Thumbnails::placeholder(const QString& appFolder)
{
    // The placeholder is decoded once per app folder and reused until the folder passed in
    // changes.
    if (m_placeholderFolder != appFolder) {
        m_placeholderFolder = appFolder;
        m_placeholder = read(appFolder + QStringLiteral("Images/smLoad.gif"));
    }
    return m_placeholder;
}

QImage Thumbnails::picture(const QString& appFolder, const QString& storedPath, bool online)
{
    // When no path inside the library comes back, nothing is shown and nothing is fetched.
    const auto target = store::pathInsideLibrary(appFolder, storedPath);
    if (!target)
        return {};
    QFileInfo file(*target);
    if (file.exists() && file.size() == 0) {
        QFile::remove(*target);
        file.refresh();
    }
    if (file.exists())
        return readCached(file);
    // A cached decode of a vanished file is dropped, so it no longer counts against the cache's
    // bytes.
    m_cache.remove(file.absoluteFilePath());
    if (!online)
        return {};
    fetch(storedPath, *target);
    return placeholder(appFolder);
}

QImage Thumbnails::readCached(const QFileInfo& file)
{
    const QString key = file.absoluteFilePath();
    const QDateTime modified = file.lastModified();
    if (const Cached* c = m_cache.object(key); c && c->modified == modified && c->size == file.size())
        return c->picture;
    auto* entry = new Cached{read(key), modified, file.size()};
    const QImage picture = entry->picture;
    // A picture larger than the whole cache is refused (and deleted) by insert; it is shown all the same.
    m_cache.insert(key, entry, std::max<qsizetype>(1, picture.sizeInBytes()));
    return picture;
}

void Thumbnails::fetch(const QString& storedPath, const QString& target)
{
    if (m_running.contains(storedPath))
        return;
    QString relative = storedPath;
    // Stored paths may use backslashes; the URL needs forward slashes.
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QUrl url(store::SiteBase() + QStringLiteral("box/") + relative.trimmed());
    m_running.insert(storedPath, true);
    net::downloadToFile(m_network, url, target, net::Expect::Picture, [this, storedPath](const net::DownloadResult& r) {
        m_running.remove(storedPath);
        if (r.ok)
            emit arrived(storedPath, read(r.targetPath));
        else
            emit failed(storedPath, r.error);
    });
}

} // namespace lumio
