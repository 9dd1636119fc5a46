// Reaplet: the updater. Brings the emoticons the site has published since the last update into
// the library that Lumio uses.

#include "common/store/AppFolder.h"
#include "common/store/Settings.h"
#include "common/store/UpdaterLock.h"
#include "common/ui/MessageBox.h"
#include "common/ui/Skin.h"
#include "platform/Session.h"
#include "reaplet/UpdaterRules.h"
#include "reaplet/frmMain.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    // A Wayland session with XWayland: run as an X11 client, as Lumio does, so that Lumio finds
    // the running updater's window in X's window list.
    if (const QByteArray forced = platform::platformToForce([](const char* n) { return qgetenv(n); }); !forced.isEmpty())
        qputenv("QT_QPA_PLATFORM", forced);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Reaplet"));
    lumio::initSkinResources();

    const QString appFolder = store::computeAppFolder(QApplication::applicationDirPath(), store::userLibraryFolder());
    store::setSettingsPath(appFolder + QStringLiteral("sys.ini"));

    // One updater a library: a second one would import the same pages again beside the first.
    store::UpdaterLock lock(appFolder);
    if (!lock.acquired() && lock.failure().isEmpty()) {
        std::fprintf(stderr, "Reaplet: an update of this library is already running.\n");
        return 0;
    }
    if (!lock.acquired()) {
        // No library to update where it should be: say so, whoever started the updater.
        std::fprintf(stderr, "Reaplet: cannot create the lock file %s: %s\n", qPrintable(lock.fileName()),
                     qPrintable(lock.failure()));
        lumio::messages::information(nullptr, QStringLiteral("表情更新无法开始：不能创建锁文件 %1（%2）。")
                                                  .arg(lock.fileName(), lock.failure()));
        return 1;
    }

    reaplet::frmMain window(appFolder, reaplet::modeFromArguments(app.arguments().mid(1)));
    QObject::connect(&window, &reaplet::frmMain::finished, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    window.show();
    window.start();
    return app.exec();
}
