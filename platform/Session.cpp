#include "platform/Session.h"

namespace platform {

QByteArray platformToForce(const std::function<QByteArray(const char*)>& env)
{
    if (!env("QT_QPA_PLATFORM").isEmpty() || env("DISPLAY").isEmpty())
        return {};
    // The toolkit takes the Wayland platform when either says the session is Wayland's.
    const bool wayland = !env("WAYLAND_DISPLAY").isEmpty() || env("XDG_SESSION_TYPE") == "wayland";
    return wayland ? QByteArray("xcb") : QByteArray();
}

} // namespace platform
