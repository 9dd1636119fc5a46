#pragma once
#include "platform/WindowSystem.h"

namespace platform {

// For sessions without a window system to talk to: finds nothing and sends nothing.
class NullWindowSystem : public WindowSystem {
public:
    WindowInfo foreground() override { return {}; }
    WindowInfo describe(WindowId) override { return {}; }
    WindowId topLevelAt(const QPoint&) override { return 0; }
    bool activate(WindowId) override { return false; }
    bool activateByTitle(const QString&) override { return false; }
    bool windowWithTitleExists(const QString&) override { return false; }
    bool hasFocus(WindowId) override { return false; }
    bool modifiersHeld() override { return false; }
    bool sendPaste(WindowId) override { return false; }
};

// For sessions whose windows we cannot stand beside nor paste into (Wayland without a way to
// reach other programs' windows): the panel stands alone and copies, the user pastes.
class CopyOnlyWindowSystem : public NullWindowSystem {
public:
    explicit CopyOnlyWindowSystem(QString why = {}) : m_why(std::move(why)) {}
    bool canDock() const override { return false; }
    QString whyNoDocking() const override { return m_why; }

private:
    QString m_why;
};

} // namespace platform
