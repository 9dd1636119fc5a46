#pragma once
// Questions and orders about other programs' top-level windows: what is in front, where it is,
// bring it forward, paste into it. One backend per windowing system.

#include <QRect>
#include <QString>

#include <cstdint>
#include <memory>

class QWindow;

namespace platform {

// A top-level window of any program; 0 means none.
using WindowId = std::uint64_t;

struct WindowInfo {
    WindowId id = 0;
    QString className; // the window class, as the chat program registers it
    QString title;     // UTF-8 title, falling back to the legacy name
    QRect frame;       // outer rectangle in screen pixels, window-manager frame included
};

class WindowSystem {
public:
    virtual ~WindowSystem() = default;
    // The window that has the user's focus now, with its class, title and frame.
    virtual WindowInfo foreground() = 0;
    // Class, title and frame of any top-level window.
    virtual WindowInfo describe(WindowId window) = 0;
    // The top-level window under a screen point (topmost first).
    virtual WindowId topLevelAt(const QPoint& screenPoint) = 0;
    // Brings the window to the front and gives it the focus.
    virtual bool activate(WindowId window) = 0;
    // activate() on the first top-level window whose title is exactly title.
    virtual bool activateByTitle(const QString& title) = 0;
    // Whether a top-level window with exactly this caption exists.
    virtual bool windowWithTitleExists(const QString& title) = 0;
    // The steps of a paste. None of them waits: the waiting between them is PasteSequence's, on
    // a timer, so that the caller's window keeps painting and answering meanwhile.
    // Whether the target has the keyboard focus now (cheap enough to be asked every few ms).
    virtual bool hasFocus(WindowId target) = 0;
    // Whether the user holds a modifier key (Shift, Ctrl, Alt, Super) down now.
    virtual bool modifiersHeld() = 0;
    // Sends Ctrl+V at once if the target has the focus; otherwise sends nothing and returns false.
    virtual bool sendPaste(WindowId target) = 0;
    // For our own frameless dialogs, whose window-manager functions the toolkit leaves open: asks
    // the window manager to offer moving and closing only (no minimise, no maximise).
    virtual void offerMoveAndCloseOnly(WindowId) {}
    // Whether our windows can stand beside other programs' windows and paste into them. Without
    // it the panel stands alone and the user pastes what it copies.
    virtual bool canDock() const { return true; }
    // Puts one of our own top-level windows at a screen place where the window system does not
    // take the toolkit's word for it (a Wayland compositor). Elsewhere moving the window does it.
    virtual void placeOwnWindow(QWindow* /*own*/, const QPoint& /*topLeft*/) {}
    // Why canDock() is false here, in words for the settings window; empty when it docks or when
    // the session simply has no way to (an X-less Wayland without a backend of ours).
    virtual QString whyNoDocking() const { return {}; }
};

// The backend for this session, by windowSystemFor() (platform/Session.h): KWin's script on Plasma
// Wayland, X11 when the toolkit draws on a reachable X server; copy-only on other Wayland sessions
// or when KWin refuses the script; otherwise one that finds no windows and sends no keys.
std::unique_ptr<WindowSystem> createWindowSystem();

// The process-wide window system, created on first use (the real one, or a test's stand-in after
// setWindowSystem).
WindowSystem& windowSystem();
// Tests replace the window system; pass nullptr to go back to the real one.
void setWindowSystem(WindowSystem* replacement);

} // namespace platform
