#include "platform/x11/X11WindowSystem.h"

#include <QThread>
#include <QVector>

// X11 headers after Qt's: they define macros (None, Bool, Status) that clash with Qt names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <vector>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// Owns the memory Xlib hands out for a property.
struct XProperty {
    unsigned char* data = nullptr;
    unsigned long items = 0;
    int format = 0;
    Atom type = 0;
    ~XProperty()
    {
        if (data)
            XFree(data);
    }
};

bool readProperty(Display* d, Window w, Atom property, Atom type, XProperty& out)
{
    unsigned long after = 0;
    if (XGetWindowProperty(d, w, property, 0, 1 << 20, False, type, &out.type, &out.format, &out.items, &after,
                           &out.data) != Success)
        return false;
    return out.data != nullptr && out.items > 0;
}

Atom atom(Display* d, const char* name) { return XInternAtom(d, name, False); }

std::vector<Window> windowList(Display* d, Window root, const char* property)
{
    std::vector<Window> list;
    XProperty p;
    if (readProperty(d, root, atom(d, property), XA_WINDOW, p) && p.format == 32) {
        const auto* ids = reinterpret_cast<const unsigned long*>(p.data);
        list.assign(ids, ids + p.items);
    }
    return list;
}

// The window manager's list of client windows (bottom to top for the stacking list); without a
// window manager, the root's children in stacking order.
std::vector<Window> topLevelWindows(Display* d, const char* wmList)
{
    const Window root = DefaultRootWindow(d);
    std::vector<Window> list = windowList(d, root, wmList);
    if (list.empty()) {
        Window r = 0, parent = 0, *children = nullptr;
        unsigned int n = 0;
        if (XQueryTree(d, root, &r, &parent, &children, &n) && children) {
            list.assign(children, children + n);
            XFree(children);
        }
    }
    return list;
}

// Swallows errors about windows that vanished between two requests.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

struct ErrorTrap {
    int (*previous)(Display*, XErrorEvent*);
    explicit ErrorTrap(Display*) { previous = XSetErrorHandler(ignoreErrors); }
    ~ErrorTrap() { XSetErrorHandler(previous); }
};

} // namespace

X11WindowSystem::X11WindowSystem() { m_display = XOpenDisplay(nullptr); }

X11WindowSystem::~X11WindowSystem()
{
    if (m_display)
        XCloseDisplay(m_display);
}

bool X11WindowSystem::hasWindowManager()
{
    XProperty p;
    return readProperty(m_display, DefaultRootWindow(m_display), atom(m_display, "_NET_SUPPORTING_WM_CHECK"),
                        XA_WINDOW, p);
}

WindowId X11WindowSystem::activeWindow()
{
    XProperty p;
    if (readProperty(m_display, DefaultRootWindow(m_display), atom(m_display, "_NET_ACTIVE_WINDOW"), XA_WINDOW,
                     p) &&
        p.format == 32) {
        const unsigned long w = *reinterpret_cast<const unsigned long*>(p.data);
        if (w)
            return w;
    }
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(m_display, &focus, &revert);
    return focus > PointerRoot ? focus : 0;
}

WindowInfo X11WindowSystem::foreground()
{
    if (!m_display)
        return {};
    ErrorTrap trap(m_display);
    const WindowId w = activeWindow();
    return w ? describe(w) : WindowInfo{};
}

WindowInfo X11WindowSystem::describe(WindowId window)
{
    WindowInfo info;
    if (!m_display || !window)
        return info;
    ErrorTrap trap(m_display);
    const Window w = static_cast<Window>(window);
    info.id = window;

    XClassHint hint{};
    if (XGetClassHint(m_display, w, &hint)) {
        info.className = QString::fromLocal8Bit(hint.res_class ? hint.res_class : "");
        if (hint.res_name)
            XFree(hint.res_name);
        if (hint.res_class)
            XFree(hint.res_class);
    }

    XProperty name;
    if (readProperty(m_display, w, atom(m_display, "_NET_WM_NAME"), atom(m_display, "UTF8_STRING"), name)) {
        info.title = QString::fromUtf8(reinterpret_cast<const char*>(name.data), static_cast<int>(name.items));
    } else {
        XTextProperty text{};
        if (XGetWMName(m_display, w, &text) && text.value) {
            char** list = nullptr;
            int count = 0;
            if (Xutf8TextPropertyToTextList(m_display, &text, &list, &count) >= Success && count > 0 && list) {
                info.title = QString::fromUtf8(list[0]);
                XFreeStringList(list);
            } else {
                info.title = QString::fromLatin1(reinterpret_cast<const char*>(text.value),
                                                 static_cast<int>(text.nitems));
            }
            XFree(text.value);
        }
    }

    XWindowAttributes attrs{};
    if (XGetWindowAttributes(m_display, w, &attrs)) {
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(m_display, w, DefaultRootWindow(m_display), 0, 0, &x, &y, &child);
        QRect r(x, y, attrs.width, attrs.height);
        XProperty ext;
        if (readProperty(m_display, w, atom(m_display, "_NET_FRAME_EXTENTS"), XA_CARDINAL, ext) &&
            ext.format == 32 && ext.items == 4) {
            const auto* e = reinterpret_cast<const unsigned long*>(ext.data); // left, right, top, bottom
            r.adjust(-static_cast<int>(e[0]), -static_cast<int>(e[2]), static_cast<int>(e[1]),
                     static_cast<int>(e[3]));
        }
        info.frame = r;
    }
    return info;
}

WindowId X11WindowSystem::topLevelAt(const QPoint& p)
{
    if (!m_display)
        return 0;
    ErrorTrap trap(m_display);
    const std::vector<Window> stack = topLevelWindows(m_display, "_NET_CLIENT_LIST_STACKING");
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        XWindowAttributes a{};
        if (!XGetWindowAttributes(m_display, *it, &a) || a.map_state != IsViewable)
            continue;
        if (describe(*it).frame.contains(p))
            return *it;
    }
    return 0;
}

bool X11WindowSystem::activate(WindowId window)
{
    if (!m_display || !window)
        return false;
    ErrorTrap trap(m_display);
    const Window w = static_cast<Window>(window);
    const Window root = DefaultRootWindow(m_display);
    if (hasWindowManager()) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = atom(m_display, "_NET_ACTIVE_WINDOW");
        e.xclient.format = 32;
        e.xclient.data.l[0] = 2; // source: a pager, which window managers obey without focus-stealing checks
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(m_display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    } else {
        XRaiseWindow(m_display, w);
        XSetInputFocus(m_display, w, RevertToParent, CurrentTime);
    }
    XFlush(m_display);
    return true;
}

WindowId X11WindowSystem::findByTitle(const QString& title)
{
    if (!m_display)
        return 0;
    ErrorTrap trap(m_display);
    for (Window w : topLevelWindows(m_display, "_NET_CLIENT_LIST")) {
        if (describe(w).title == title)
            return w;
    }
    return 0;
}

bool X11WindowSystem::activateByTitle(const QString& title)
{
    const WindowId w = findByTitle(title);
    return w && activate(w);
}

bool X11WindowSystem::windowWithTitleExists(const QString& title) { return findByTitle(title) != 0; }

bool X11WindowSystem::paste(WindowId target)
{
    if (!m_display || !target)
        return false;
    ErrorTrap trap(m_display);

    // The activation request is asynchronous: keys sent before the focus moves land in our own
    // window instead of the chat window.
    auto deadline = Clock::now() + focusWait;
    while (activeWindow() != target) {
        if (Clock::now() >= deadline)
            return false;
        QThread::msleep(5);
    }

    // A modifier the user still holds (Shift from a shifted click, say) would turn Ctrl+V into
    // another shortcut.
    const KeyCode modifiers[] = {
        XKeysymToKeycode(m_display, XK_Shift_L),   XKeysymToKeycode(m_display, XK_Shift_R),
        XKeysymToKeycode(m_display, XK_Control_L), XKeysymToKeycode(m_display, XK_Control_R),
        XKeysymToKeycode(m_display, XK_Alt_L),     XKeysymToKeycode(m_display, XK_Alt_R),
        XKeysymToKeycode(m_display, XK_Super_L),   XKeysymToKeycode(m_display, XK_Super_R),
    };
    deadline = Clock::now() + modifierWait;
    for (;;) {
        char keys[32] = {};
        XQueryKeymap(m_display, keys);
        bool held = false;
        for (KeyCode k : modifiers) {
            if (k && (keys[k / 8] & (1 << (k % 8))))
                held = true;
        }
        if (!held)
            break;
        if (Clock::now() >= deadline)
            return false;
        QThread::msleep(5);
    }
    if (activeWindow() != target)
        return false;

    const KeyCode ctrl = XKeysymToKeycode(m_display, XK_Control_L);
    const KeyCode v = XKeysymToKeycode(m_display, XK_v);
    XTestFakeKeyEvent(m_display, ctrl, True, CurrentTime);
    XTestFakeKeyEvent(m_display, v, True, CurrentTime);
    XTestFakeKeyEvent(m_display, v, False, CurrentTime);
    XTestFakeKeyEvent(m_display, ctrl, False, CurrentTime);
    XFlush(m_display);
    return true;
}

} // namespace platform
