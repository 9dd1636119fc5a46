#pragma once
#include "platform/WindowSystem.h"

#include <chrono>

typedef struct _XDisplay Display;

namespace platform {

// EWMH/Xlib backend. It keeps a connection of its own so that its round trips never interleave
// with the toolkit's event processing.
class X11WindowSystem : public WindowSystem {
public:
    // Opens the display named by $DISPLAY; valid() tells whether that worked.
    X11WindowSystem();
    ~X11WindowSystem() override;
    bool valid() const { return m_display != nullptr; }

    WindowInfo foreground() override;
    WindowInfo describe(WindowId window) override;
    WindowId topLevelAt(const QPoint& screenPoint) override;
    bool activate(WindowId window) override;
    bool activateByTitle(const QString& title) override;
    bool windowWithTitleExists(const QString& title) override;
    bool paste(WindowId target) override;

    // How long paste() waits for the focus to arrive, and for the user to let go of modifiers.
    std::chrono::milliseconds focusWait{1000};
    std::chrono::milliseconds modifierWait{1000};

private:
    WindowId activeWindow();
    bool hasWindowManager();
    WindowId findByTitle(const QString& title);

    Display* m_display = nullptr;
};

} // namespace platform
