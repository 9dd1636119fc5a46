/*
 * Resolves a stored picture path against the library folder in two steps: first by text
 * (separators, absolute paths, "..") and then through the real paths of existing folders, giving
 * nullopt when either step places it outside.
 */
#include "common/store/LibraryPaths.h"

#include <QDir>
#include <QFileInfo>

namespace store {

std::optional<QString> pathInsideLibrary(const QString& appFolder, const QString& storedPath)
{
    if (appFolder.isEmpty() || storedPath.trimmed().isEmpty())
        return std::nullopt;
    QString rel = storedPath;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QDir::isAbsolutePath(rel))
        return std::nullopt;
    const QString root = QDir::cleanPath(QDir(appFolder).absolutePath());
    const QString full = QDir::cleanPath(root + QLatin1Char('/') + rel);
    // Comparing with root plus "/" keeps a sibling folder such as "lib2" from passing for "lib",
    // and also rejects a path that cleans to the root itself.
    if (!full.startsWith(root + QLatin1Char('/')))
        return std::nullopt;
    // A linked folder on the way could lead out of the library folder.
    const QString rootReal = QFileInfo(root).canonicalFilePath();
    const QString dirReal = QFileInfo(QFileInfo(full).absolutePath()).canonicalFilePath();
    if (!rootReal.isEmpty() && !dirReal.isEmpty() && dirReal != rootReal &&
        !dirReal.startsWith(rootReal + QLatin1Char('/')))
        return std::nullopt;
    return full;
}

} // namespace store
