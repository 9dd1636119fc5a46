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

} // namespace platform
