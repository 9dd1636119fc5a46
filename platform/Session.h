#pragma once
// What kind of desktop session a program of ours starts in: the toolkit platform to force before
// the application object exists, and the window-system backend to use once it does.

#include <QByteArray>
#include <QString>

#include <functional>

namespace platform {

// The toolkit platform to force for this session, or empty to leave the toolkit's own choice.
// In a Wayland session that also offers an X server (XWayland), our windows must be X11 windows:
// the tracker asks X about them and moves them, which a Wayland compositor would not allow, and the
// chat windows we paste into run on XWayland too. A platform the user chose is kept. `env` reads a
// variable of the environment.
// A program that has a backend for KWin passes `kwinScripting` (see plasmaWithKWin): in a Plasma
// Wayland session whose KWin offers its scripting service, its windows are Wayland's.
QByteArray platformToForce(const std::function<QByteArray(const char*)>& env,
                           const std::function<bool()>& kwinScripting = {});

// Whether the session is Plasma on Wayland (XDG_CURRENT_DESKTOP names KDE, a Wayland socket is
// set) and `kwinScripting` (which asks the session bus for KWin's scripting service, and is asked
// only then) says yes.
bool plasmaWithKWin(const std::function<QByteArray(const char*)>& env, const std::function<bool()>& kwinScripting);

// Whether the toolkit can open a platform with windows here; where it cannot, making the GUI
// application object ends the process. A platform the user chose is trusted, except X11 (which
// needs its server) and Wayland (its socket); otherwise a Wayland socket or an X server must be
// there. `xServerReachable` opens the X display and is asked only where its answer matters.
bool windowsCanOpen(const std::function<QByteArray(const char*)>& env, const std::function<bool()>& xServerReachable);
// The same for this process's environment.
bool windowsCanOpenHere();

// The same for this process's environment and session bus; callable before the application object.
bool plasmaWithKWinHere();

// Which window-system backend serves the session.
enum class WindowSystemKind {
    KWin,     // our windows are Wayland's on Plasma: KWin's script sees and places windows, fake input types
    X11,      // other programs' windows are X windows we can query, dock beside and paste into
    CopyOnly, // our windows are Wayland's (or X cannot be reached): no docking, the paste is the user's
    None,     // no window system of the user's (offscreen tests, programs without windows)
};

// The backend for a program whose toolkit runs `toolkitPlatform` (QGuiApplication::platformName(),
// empty without a GUI application). `xServerReachable` opens the X display, `plasmaKWin` tells
// plasmaWithKWin() for this session; each is asked only where its answer matters.
WindowSystemKind windowSystemFor(const QString& toolkitPlatform, const std::function<bool()>& xServerReachable,
                                 const std::function<bool()>& plasmaKWin = {});

} // namespace platform
