#pragma once
// Keys typed through KWin's fake-input protocol: the one way a Wayland client may type into
// another program's window on Plasma. KWin offers the protocol only to programs whose desktop
// entry asks for it (X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input, Exec naming the program's
// own path), so it is asked for on a connection of our own and may be missing.

#include <QPoint>
#include <QString>

struct wl_display;
struct wl_registry;
struct org_kde_kwin_fake_input;

namespace platform {

class KWinFakeInput {
public:
    // Connects to the compositor named by $WAYLAND_DISPLAY and asks for fake input.
    KWinFakeInput();
    ~KWinFakeInput();
    KWinFakeInput(const KWinFakeInput&) = delete;
    KWinFakeInput& operator=(const KWinFakeInput&) = delete;

    bool valid() const { return m_fakeInput != nullptr; }
    // Why valid() is false, in words for the log and the settings window.
    QString whyNot() const { return m_whyNot; }

    // Ctrl+V, pressed and released; false when the compositor connection is gone.
    bool typePaste();
    // A left click at a screen point, as a user's pointer would give it (tests drive programs so).
    bool click(const QPoint& screenPoint);
    // Moves the pointer there without a click.
    bool movePointer(const QPoint& screenPoint);

private:
    wl_display* m_display = nullptr;
    wl_registry* m_registry = nullptr;
    org_kde_kwin_fake_input* m_fakeInput = nullptr;
    QString m_whyNot;
};

} // namespace platform
