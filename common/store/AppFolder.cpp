#include "common/store/AppFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace store {

QString computeAppFolder(const QString& executableDir, const QString& userDataDir)
{
    QString folder = QFileInfo::exists(QDir(executableDir).filePath(QStringLiteral("sys.ini"))) ? executableDir
                                                                                                 : userDataDir;
    folder = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString userLibraryFolder()
{
    // Not AppDataLocation: that one follows the asking program's name, and the updater is
    // called Reaplet.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Lumio");
}

} // namespace store
