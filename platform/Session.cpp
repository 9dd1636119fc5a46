#include "platform/Session.h"

#include <QList>

namespace platform {

bool plasmaWithKWin(const std::function<QByteArray(const char*)>& env, const std::function<bool()>& kwinScripting)
{
    // "KDE", or a list such as "KDE:plasma".
    const bool plasma = env("XDG_CURRENT_DESKTOP").split(':').contains("KDE");
    return plasma && !env("WAYLAND_DISPLAY").isEmpty() && kwinScripting();
}

QByteArray platformToForce(const std::function<QByteArray(const char*)>& env, const std::function<bool()>& kwinScripting)
{
    if (!env("QT_QPA_PLATFORM").isEmpty())
        return {};
    // KWin's script sees native Wayland windows and XWayland's alike: no need for X.
    if (kwinScripting && plasmaWithKWin(env, kwinScripting))
        return "wayland";
    if (env("DISPLAY").isEmpty())
        return {};
    // The toolkit takes the Wayland platform when either says the session is Wayland's.
    const bool wayland = !env("WAYLAND_DISPLAY").isEmpty() || env("XDG_SESSION_TYPE") == "wayland";
    return wayland ? QByteArray("xcb") : QByteArray();
}

bool windowsCanOpen(const std::function<QByteArray(const char*)>& env, const std::function<bool()>& xServerReachable)
{
    const auto waylandSocket = [&] { return !env("WAYLAND_DISPLAY").isEmpty(); };
    const QByteArray chosen = env("QT_QPA_PLATFORM");
    if (chosen.isEmpty())
        return waylandSocket() || xServerReachable();
    // "wayland;xcb": the toolkit tries each in turn.
    for (const QByteArray& platform : chosen.split(';')) {
        const QByteArray name = platform.split(':').constFirst().trimmed();
        if (name == "xcb" ? xServerReachable() : name.startsWith("wayland") ? waylandSocket() : !name.isEmpty())
            return true;
    }
    return false;
}

WindowSystemKind windowSystemFor(const QString& toolkitPlatform, const std::function<bool()>& xServerReachable,
                                 const std::function<bool()>& plasmaKWin)
{
    // Our windows are the compositor's: X would not know them even where XWayland runs, and the
    // compositor ignores where we move them. Only KWin's script can see and place them.
    if (toolkitPlatform.startsWith(QLatin1String("wayland")))
        return plasmaKWin && plasmaKWin() ? WindowSystemKind::KWin : WindowSystemKind::CopyOnly;
    if (toolkitPlatform == QLatin1String("xcb"))
        return xServerReachable() ? WindowSystemKind::X11 : WindowSystemKind::CopyOnly;
    // Without a GUI application the question is only whether there are X windows to ask about.
    if (toolkitPlatform.isEmpty())
        return xServerReachable() ? WindowSystemKind::X11 : WindowSystemKind::None;
    // offscreen, minimal and the like: nothing of the user's desktop is drawn on.
    return WindowSystemKind::None;
}

} // namespace platform
