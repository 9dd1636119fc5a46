#include "platform/WindowSystem.h"

#include "platform/null/NullWindowSystem.h"
#include "platform/x11/X11WindowSystem.h"

namespace platform {

std::unique_ptr<WindowSystem> createWindowSystem()
{
    if (qEnvironmentVariableIsSet("DISPLAY")) {
        auto x11 = std::make_unique<X11WindowSystem>();
        if (x11->valid())
            return x11;
    }
    return std::make_unique<NullWindowSystem>();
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
