#pragma once
#include "platform/WindowSystem.h"

#include <cstdint>

typedef struct _XDisplay Display;
typedef struct xcb_connection_t xcb_connection_t;

namespace platform {

// EWMH/Xlib backend. It keeps connections of its own so that its round trips never interleave
// with the toolkit's event processing: Xlib for key synthesis and the rarer questions, and an xcb
// connection for the foreground query the tracker asks twice a second, whose requests it sends
// together and only then waits for, so that a query costs two round trips instead of seven or more.
class X11WindowSystem : public WindowSystem {
public:
    // Which connection answers foreground() and describe(). Both give the same answers; Xlib is
    // what remains when no xcb connection can be opened, and tests compare the two.
    enum class Queries { Batched, Xlib };

    // Opens the display named by $DISPLAY; valid() tells whether that worked.
    explicit X11WindowSystem(Queries queries = Queries::Batched);
    ~X11WindowSystem() override;
    bool valid() const { return m_display != nullptr; }

    WindowInfo foreground() override;
    WindowInfo describe(WindowId window) override;
    WindowId topLevelAt(const QPoint& screenPoint) override;
    bool activate(WindowId window) override;
    bool activateByTitle(const QString& title) override;
    bool windowWithTitleExists(const QString& title) override;
    bool hasFocus(WindowId target) override;
    bool modifiersHeld() override;
    bool sendPaste(WindowId target) override;
    void offerMoveAndCloseOnly(WindowId window) override;

private:
    WindowId activeWindow();
    bool hasWindowManager();
    WindowId findByTitle(const QString& title);
    WindowInfo describeWithXlib(WindowId window);

    Display* m_display = nullptr;
    xcb_connection_t* m_xcb = nullptr; // null when the batched queries could not connect
    std::uint32_t m_root = 0;
    // Atoms the batched queries use, interned once when connecting.
    struct Atoms {
        std::uint32_t netActiveWindow = 0, netWmName = 0, utf8String = 0, netFrameExtents = 0;
    } m_atoms;
};

} // namespace platform
