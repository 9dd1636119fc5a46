#include "platform/WindowSystem.h"

#include "common/log/Log.h"
#include "platform/Session.h"
#include "platform/null/NullWindowSystem.h"
#include "platform/x11/X11WindowSystem.h"

#include <QGuiApplication>

namespace platform {

std::unique_ptr<WindowSystem> createWindowSystem()
{
    std::unique_ptr<X11WindowSystem> x11;
    const auto xServerReachable = [&] {
        if (!qEnvironmentVariableIsSet("DISPLAY"))
            return false;
        x11 = std::make_unique<X11WindowSystem>();
        return x11->valid();
    };
    switch (windowSystemFor(QGuiApplication::platformName(), xServerReachable)) {
    case WindowSystemKind::X11:
        return x11;
    case WindowSystemKind::CopyOnly:
        qCInfo(lcPlatform) << "no docking on the" << QGuiApplication::platformName()
                           << "platform: the panel stands alone and copies";
        return std::make_unique<CopyOnlyWindowSystem>();
    case WindowSystemKind::None:
        break;
    }
    return std::make_unique<NullWindowSystem>();
}

bool windowsCanOpenHere()
{
    return windowsCanOpen([](const char* name) { return qgetenv(name); },
                          [] { return qEnvironmentVariableIsSet("DISPLAY") && X11WindowSystem(X11WindowSystem::Queries::Xlib).valid(); });
}

namespace {
WindowSystem* g_replacement = nullptr;
}

WindowSystem& windowSystem()
{
    if (g_replacement)
        return *g_replacement;
    // Created on first use so that a program without windows to track never opens a display.
    static std::unique_ptr<WindowSystem> real = createWindowSystem();
    return *real;
}

void setWindowSystem(WindowSystem* replacement)
{
    g_replacement = replacement;
}

} // namespace platform
