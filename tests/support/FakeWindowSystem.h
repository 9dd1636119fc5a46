#pragma once
// A scripted window system: tests set what is in front and read back what was activated and pasted.
// Activation brings a window forward at once unless the test says it never will.

#include "platform/WindowSystem.h"

#include <QList>
#include <QSet>
#include <QStringList>

class FakeWindowSystem : public platform::WindowSystem {
public:
    platform::WindowInfo foreground() override { return front; }
    platform::WindowInfo describe(platform::WindowId id) override
    {
        for (const auto& w : windows)
            if (w.id == id)
                return w;
        return {};
    }
    platform::WindowId topLevelAt(const QPoint& p) override
    {
        for (auto it = windows.rbegin(); it != windows.rend(); ++it)
            if (it->frame.contains(p))
                return it->id;
        return 0;
    }
    bool activate(platform::WindowId id) override
    {
        log << QStringLiteral("activate %1").arg(id);
        const auto w = describe(id);
        if (w.id && !refusesFocus.contains(id))
            front = w;
        return w.id != 0;
    }
    bool activateByTitle(const QString& title) override
    {
        for (const auto& w : windows)
            if (w.title == title)
                return activate(w.id);
        return false;
    }
    bool windowWithTitleExists(const QString& title) override
    {
        for (const auto& w : windows)
            if (w.title == title)
                return true;
        return false;
    }
    bool hasFocus(platform::WindowId target) override { return target && front.id == target; }
    bool modifiersHeld() override { return modifiers; }
    bool sendPaste(platform::WindowId target) override
    {
        if (!hasFocus(target))
            return false;
        log << QStringLiteral("paste %1").arg(target);
        return true;
    }
    bool canDock() const override { return docks; }

    platform::WindowInfo front;
    QList<platform::WindowInfo> windows;
    QStringList log;
    // Windows whose activation is asked for but which never come forward.
    QSet<platform::WindowId> refusesFocus;
    // The user holds a modifier key down.
    bool modifiers = false;
    // False plays a copy-only session: no docking, the user pastes.
    bool docks = true;
};
