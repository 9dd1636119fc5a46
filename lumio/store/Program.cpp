#include "lumio/store/Program.h"

#include "common/intake/LibraryTakeIn.h"
#include "common/intake/Placement.h"
#include "common/log/Log.h"
#include "common/store/Library.h"
#include "common/store/OldLibrary.h"
#include "common/store/Settings.h"
#include "lumio/store/DefaultLibrary.h"
#include "platform/Desktop.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QWidget>

#include <memory>
#include <unistd.h>

namespace lumio {

namespace {
std::unique_ptr<QLockFile> g_instanceLock;
std::function<void()> g_beforeExit;

QString lockPath(const QString& appFolder)
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    const QByteArray key = QCryptographicHash::hash(QDir::cleanPath(appFolder).toUtf8(), QCryptographicHash::Sha1);
    return dir + QStringLiteral("/lumio-") + QString::fromLatin1(key.toHex().left(16)) + QStringLiteral(".lock");
}
} // namespace

ProgramState& program()
{
    static ProgramState state;
    return state;
}

bool acquireSingleInstance(const QString& appFolder)
{
    auto lock = std::make_unique<QLockFile>(lockPath(appFolder));
    lock->setStaleLockTime(0); // only a dead owner makes the lock stale, never its age
    if (!lock->tryLock(0))
        return false;
    g_instanceLock = std::move(lock);
    return true;
}

void releaseSingleInstance() { g_instanceLock.reset(); }

EntryResult runEntryProcedure(const EntryOptions& options, const EntryWindows& windows)
{
    ProgramState& p = program();
    // 1. Paths; a new user's folder is set up first, as an installer would have done.
    p.AppFolder = computeAppFolder(options.executableDir, options.userDataDir);
    p.LibraryPath = p.AppFolder + QStringLiteral("dat.db");
    p.SettingsPath = p.AppFolder + QStringLiteral("sys.ini");
    // An empty or damaged file is the user's library gone wrong, not a new one: nothing is made
    // in its place unless the user asks for it.
    if (const auto problem = libraryProblem(p.AppFolder)) {
        const bool wanted = problem->question.isEmpty() ||
                            (windows.libraryProblem && windows.libraryProblem(problem->question));
        if (!wanted || !setAsideLibraryFile(p.LibraryPath, problem->damaged, QDateTime::currentDateTime()))
            return EntryResult::LibraryUnusable;
    }
    // A failed first start goes on with an empty library, as with any unreadable one; the next
    // start finds it empty and fills it again.
    if (needsFirstStart(p.AppFolder) && !installDefaultLibrary(p.AppFolder))
        qCWarning(lcStore) << "first start in" << p.AppFolder << "did not complete; the next start tries again";
    // A first start killed after filling the library but before recording where it is would leave
    // Snaplet and lumio-cli without it for good: the record is written when it is missing.
    else if (platform::desktop().libraryLocation().isEmpty() && QFileInfo::exists(p.LibraryPath))
        platform::desktop().writeLibraryLocation(p.LibraryPath);
    store::setSettingsPath(p.SettingsPath);

    // 2. Settings.
    p.settings = loadAppSettings();

    // 3. Single-window modes: nothing else of the start runs.
    const CommandLineDecision decision = decideCommandLine(options.commandLine);
    switch (decision.mode) {
    case StartMode::SettingsWindow:
        if (windows.settingsWindow)
            windows.settingsWindow();
        return EntryResult::SingleWindow;
    case StartMode::UploadWindow:
        if (windows.uploadWindow)
            windows.uploadWindow();
        return EntryResult::SingleWindow;
    case StartMode::AddPicture:
        if (windows.addWindow)
            windows.addWindow(decision.picturePath);
        return EntryResult::SingleWindow;
    case StartMode::TakeInOldLibrary:
        if (windows.takeInWindow)
            windows.takeInWindow(decision.picturePath);
        return EntryResult::SingleWindow;
    case StartMode::Normal:
        break;
    }

    // 4, 5. Library upkeep, also done by a second start before it ends.
    store::UpgradeSchema(p.LibraryPath);
    store::MergeUpdateDatabase(p.AppFolder);
    store::mergeOldUpdateFile(p.AppFolder);
    // Pictures of an add, import or take-in that was killed half-way go before the panel lists the
    // library.
    if (const store::LibraryScope library(p.LibraryPath); library) {
        intake::removeUnplacedFiles(library.db(), p.AppFolder);
        intake::removeUnfinishedTakeIn(library.db(), p.AppFolder);
    }

    // 6. Single instance.
    if (!acquireSingleInstance(p.AppFolder))
        return EntryResult::AlreadyRunning;

    // 7 to 13.
    p.PanelMode = 1;
    if (windows.loadTrayWindow)
        windows.loadTrayWindow();
    for (const QString& folder : {QStringLiteral("mFACE"), QStringLiteral("FACE")}) {
        if (!QDir().mkpath(p.AppFolder + folder))
            qCWarning(lcStore) << "picture folder" << p.AppFolder + folder << "cannot be created";
    }
    recordVersionIfEmpty(programVersionRecord());
    if (windows.addTrayIcon)
        windows.addTrayIcon();
    if (windows.loadPanel)
        windows.loadPanel(p.settings.TKWZ == 2);
    return EntryResult::Running;
}

void setBeforeExit(std::function<void()> action) { g_beforeExit = std::move(action); }

void ExitProgram()
{
    if (g_beforeExit)
        g_beforeExit();
    // Ends at once on purpose: no window gets a further close event and nothing more is saved.
    ::_exit(0);
}

bool IsOnline() { return platform::desktop().isOnline(); }

QString displayModeTip(int TKWZ)
{
    if (TKWZ == 0 || TKWZ == 1)
        return QStringLiteral("显示模式");
    if (TKWZ == 2)
        return QStringLiteral("最小化");
    return {};
}

void chooseDisplayMode(int TKWZ)
{
    program().settings.TKWZ = static_cast<qint16>(TKWZ);
    store::IniWrite(QStringLiteral("set"), QStringLiteral("TKWZ"), QString::number(TKWZ));
}

void SetTopmost(QWidget* window, bool on)
{
    if (!window)
        return;
    const bool visible = window->isVisible();
    if (window->testAttribute(Qt::WA_WState_Created) && window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on) {
        if (on)
            window->raise();
        return;
    }
    window->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (visible)
        window->show();
}

void raiseWindow(QWidget* window)
{
    if (!window)
        return;
    // Toggling the stay-on-top flag would re-create the native window and flicker; raising and
    // activating gives the same result on X11.
    window->raise();
    window->activateWindow();
}

} // namespace lumio
