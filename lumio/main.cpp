// Lumio: the panel program.

#include "common/ui/MessageBox.h"
#include "common/ui/Skin.h"
#include "lumio/adding/Adding.h"
#include "lumio/adding/OldLibraryTakeIn.h"
#include "lumio/companions/F_ZJM.h"
#include "lumio/companions/PanelCompanions.h"
#include "lumio/companions/Tracker.h"
#include "lumio/editing/Form3.h"
#include "lumio/panel/Form1.h"
#include "lumio/shell/Form2.h"
#include "lumio/shell/XTSZ.h"
#include "lumio/panel/HoverPreview.h"
#include "lumio/panel/MenuLayout.h"
#include "lumio/online/OnlineWiring.h"
#include "lumio/online/Uploading.h"
#include "lumio/store/Program.h"
#include "lumio/store/StartupRules.h"
#include "platform/Session.h"

#include <QApplication>
#include <QStandardPaths>
#include <cstdio>

int main(int argc, char** argv)
{
    // Plasma on Wayland with KWin's scripting: a native Wayland client, docked through KWin. Another
    // Wayland session with XWayland: an X11 client, where docking and pasting work.
    if (const QByteArray forced =
            platform::platformToForce([](const char* n) { return qgetenv(n); }, platform::plasmaWithKWinHere);
        !forced.isEmpty())
        qputenv("QT_QPA_PLATFORM", forced);
    // The tool page's browser engine, loaded later, draws through contexts shared with ours; the
    // sharing must be asked for before the application exists. Drawn in software, the sharing
    // does not bring the GL stack into the process at start.
    for (const auto& [name, value] : lumio::softwareRenderingEnvironment([](const char* n) { return qgetenv(n); }))
        qputenv(name.constData(), value);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lumio"));
    QApplication::setApplicationVersion(QStringLiteral(LUMIO_VERSION));
    // The desktop's taskbar and window switcher match our windows to lumio.desktop and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("lumio"));
    // The tray keeps the program alive while the panel is hidden.
    QApplication::setQuitOnLastWindowClosed(false);
    lumio::initSkinResources();
    // The editing window's add and import buttons open the adding part's windows.
    // The add window opened there offers the upload; so does the editing window's upload link.
    lumio::editWindowPlugins().addWindow = [](QWidget* owner, const QString& c) {
        return lumio::addPictures(owner, c, lumio::offerUpload);
    };
    lumio::editWindowPlugins().uploadWindow = [](QWidget* owner) { lumio::openUploadWindow(owner); };
    lumio::editWindowPlugins().importWindow = [](QWidget* owner, const QString& c) {
        return lumio::importFolder(owner, c);
    };

    lumio::EntryOptions options;
    options.executableDir = QApplication::applicationDirPath();
    options.userDataDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    options.commandLine = lumio::commandLineText(app.arguments());

    lumio::Form2 tray;
    lumio::Form1* panel = nullptr;
    lumio::F_ZJM* toolbar = nullptr;
    lumio::Tracker* tracker = nullptr;
    lumio::EntryWindows windows;
    windows.settingsWindow = [&] { lumio::XTSZ::run(); };
    windows.uploadWindow = [] { lumio::runUploadWindowAlone(); };
    windows.addWindow = [&](const QString& picture) { lumio::runAddWindowAlone(picture); };
    windows.takeInWindow = [](const QString& file) { lumio::takeInOldLibraryWindow(nullptr, file); };
    windows.loadTrayWindow = [&] {
        tray.setAutoStartChecked(lumio::program().settings.XTQD != 0);
        tray.startTimers();
    };
    windows.addTrayIcon = [&] { tray.addTrayIcon(lumio::program().AppFolder); };
    windows.loadPanel = [&](bool show) {
        // Without docking (a Wayland session with no X server) the panel stands alone, shown from
        // the start. The settings window says why docking is not offered there.
        if (lumio::Tracker::standAloneWithoutDocking())
            show = true;
        panel = new lumio::Form1;
        // The edit button opens the editing window (the tray's "表情分类管理" does the same).
        QObject::connect(panel, &lumio::Form1::editRequested, [] { lumio::openEditWindow(); });
        tray.setEditWindow([] { lumio::openEditWindow(); });
        tray.setOldLibraryTakeIn([&] {
            if (lumio::takeInOldLibraryWindow(panel))
                panel->reloadPage();
        });
        // Character page, tickers, link menus and the tool page.
        lumio::PanelCompanions* companions = lumio::installCompanions(*panel);
        // The tray's site entries and the about window open the site's pages as the panel does.
        tray.setSiteOpener([companions](const QString& address) { companions->openSitePage(address); });
        toolbar = new lumio::F_ZJM;
        tracker = new lumio::Tracker(panel, toolbar, panel);
        tray.setPanel(panel, toolbar);
        // The tracker's rule for the display-mode button: the menu when docked, the tray when
        // standalone. Without a notification area a standalone panel goes to the taskbar instead.
        auto putAwayWithoutTray = [&] { return lumio::program().settings.TKWZ == 2 && tray.putAwayWithoutTray(); };
        QObject::connect(panel, &lumio::Form1::displayModeButtonClicked, tracker, [=] {
            if (!putAwayWithoutTray())
                tracker->onDisplayModeButton();
        });
        QObject::connect(tracker, &lumio::Tracker::displayModeMenuRequested, panel,
                         [&] { panel->openMenu(lumio::DisplayModeMenu); });
        QObject::connect(panel, &lumio::Form1::closeRequested, tracker, [=] {
            if (!putAwayWithoutTray())
                tracker->onCloseButton();
        });
        QObject::connect(panel, &lumio::Form1::settingsRequested, &tray, &lumio::Form2::openSettings);
        QObject::connect(tracker, &lumio::Tracker::settingsRequested, &tray, &lumio::Form2::openSettings);
        QObject::connect(panel, &lumio::Form1::aboutRequested, &tray, [&] { tray.openAbout(panel); });
        // Q_DJLB: a tab button of the mini toolbar selects that tab of the panel.
        QObject::connect(tracker, &lumio::Tracker::tabRequested, panel, &lumio::Form1::SelectTab);
        QObject::connect(tracker, &lumio::Tracker::pointerLeftPanel, panel, [&] { panel->preview()->hideAll(); });
        QObject::connect(tracker, &lumio::Tracker::collapsed, panel, &lumio::Form1::closeMenus);
        panel->loadPanel();
        tracker->start();
        if (show) {
            panel->move(200, 120);
            panel->show();
            lumio::raiseWindow(panel);
        }
    };
    windows.libraryProblem = [](const QString& question) {
        return lumio::messages::choose(nullptr, question, lumio::NewLibraryText, lumio::QuitText);
    };
    lumio::setBeforeExit([&] { tray.removeTrayIcon(); });

    switch (lumio::runEntryProcedure(options, windows)) {
    case lumio::EntryResult::AlreadyRunning:
    case lumio::EntryResult::SingleWindow:
        return 0;
    case lumio::EntryResult::LibraryUnusable:
        return 1;
    case lumio::EntryResult::Running:
        break;
    }
    // The news five minutes after start, the help menu's update and version checks, the announcement.
    lumio::connectOnlineChecks(tray, panel);
    return app.exec();
}
