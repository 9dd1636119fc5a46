#pragma once
// The entry procedure of Lumio and the program-wide values it sets.

#include "lumio/store/StartupRules.h"

#include <QString>
#include <functional>

class QWidget;

namespace lumio {

// Program-wide values set by the entry procedure before anything else runs.
struct ProgramState {
    QString AppFolder;    // library folder, ending with "/"
    QString LibraryPath;  // AppFolder + "dat.db"
    QString SettingsPath; // AppFolder + "sys.ini"
    AppSettings settings; // in-memory copies of the settings
    int PanelMode = 0;    // 1 mini toolbar, 2 full panel
    // Docking state shared by the tracker, the tray and the close prompt.
    bool PanelShown = false;   // the tracker showed the panel and no tracking tick hid it since
    bool ToolbarShown = false; // the same for the mini toolbar
    bool PanelHidden = false;  // standalone only: the panel is put away to the tray
    QString ChatTitle;         // title of the last chat window the tracker found in front
};
ProgramState& program();

// The windows the entry procedure opens; each later part of the program fills in its own.
struct EntryWindows {
    std::function<void()> settingsWindow;              // modal; the procedure ends when it closes
    std::function<void()> uploadWindow;                // modal
    std::function<void(const QString&)> addWindow;     // modeless, with the picture path
    std::function<void(const QString&)> takeInWindow;  // the take-in of an old library file
    std::function<void()> loadTrayWindow;              // hidden owner of the tray icon and its timers
    std::function<void()> addTrayIcon;                 // the icon from Images/tb.ico
    std::function<void(bool show)> loadPanel;          // the panel, shown at once only when standalone
    // Asks whether to start a new library in place of an unusable file; true to start one.
    std::function<bool(const QString& question)> libraryProblem;
};

// How the entry procedure ended.
enum class EntryResult {
    Running,          // the normal start completed: the event loop should run
    SingleWindow,     // one of the single-window modes was opened
    AlreadyRunning,   // a second normal start: it did its library upkeep and must end now
    LibraryUnusable,  // the library file is empty or damaged and no new one was wanted (or made)
};

struct EntryOptions {
    QString executableDir;
    QString userDataDir;
    QString commandLine;
};

// The entry procedure: paths, first-start installation, settings, command line, library upkeep,
// single instance, folders, version record, tray and panel, in that order.
EntryResult runEntryProcedure(const EntryOptions& options, const EntryWindows& windows);

// Holds the single-instance lock for the library folder; false when another process has it.
bool acquireSingleInstance(const QString& appFolder);
void releaseSingleInstance();

// Every way of quitting ends here: the tray icon goes first, then the process ends at once.
[[noreturn]] void ExitProgram();
// What ExitProgram does before ending the process (removing the tray icon).
void setBeforeExit(std::function<void()> action);

// Whether the network can be used.
bool IsOnline();
// The display-mode button's tooltip for the panel position TKWZ; empty: it keeps the one it has.
QString displayModeTip(int TKWZ);
// A choice of the display-mode menu (0 right, 1 left, 2 standalone): kept for this run and written
// to sys.ini. The next tracking tick acts on it.
void chooseDisplayMode(int TKWZ);
// Keeps a window above all others, or stops doing so; "raise" is on and then off.
void SetTopmost(QWidget* window, bool on);
// Brings a window to the front and activates it.
void raiseWindow(QWidget* window);

} // namespace lumio
