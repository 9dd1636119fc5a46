#pragma once
// Starting with the session: the setting `XTQD` and the autostart entry that carries it out.

#include <QString>

namespace lumio {

// The program's own executable, as the autostart entry starts it.
QString autoStartProgramPath();

// Sets `XTQD` (kept for the run and written to sys.ini) and creates or removes the autostart
// entry to match. The setting changes even when the entry cannot follow (a folder without write
// access); false then.
bool applyAutoStart(int XTQD);

// The tray's switch "系统启动时运行": flips `XTQD`. `on` is the check mark afterwards.
struct AutoStartToggle {
    bool on = false;
    bool entryFollowed = true;
};
AutoStartToggle toggleAutoStartSetting();

// What the settings window says when the autostart entry does not match `XTQD` (an earlier change
// could not be carried out); empty while they agree.
QString autoStartStatus();
// The same words for a change that just failed: the entry could not be created (`wanted` on) or
// removed.
QString autoStartFailureText(bool wanted);

} // namespace lumio
