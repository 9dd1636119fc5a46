#include "platform/x11/X11WindowSystem.h"

#include <QVector>

// X11 headers after Qt's: they define macros (None, Bool, Status) that clash with Qt names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

namespace platform {

namespace {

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

// A legacy window name in whatever encoding the window chose (COMPOUND_TEXT above all), as Xlib
// converts it; what Xlib cannot convert is taken as Latin-1.
QString legacyText(Display* d, Atom encoding, int format, const unsigned char* data, unsigned long items)
{
    XTextProperty text{};
    text.value = const_cast<unsigned char*>(data);
    text.encoding = encoding;
    text.format = format;
    text.nitems = items;
    char** list = nullptr;
    int count = 0;
    if (Xutf8TextPropertyToTextList(d, &text, &list, &count) >= Success && count > 0 && list) {
        QString s = QString::fromUtf8(list[0]);
        XFreeStringList(list);
        return s;
    }
    return QString::fromLatin1(reinterpret_cast<const char*>(data), static_cast<int>(items));
}

// The text up to the first NUL: a text property may hold a list, and a name is its first item.
QByteArrayView firstItem(const void* data, int length)
{
    const QByteArrayView all(static_cast<const char*>(data), length);
    const qsizetype end = all.indexOf('\0');
    return end < 0 ? all : all.first(end);
}

struct FreeWithFree {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using XcbReply = std::unique_ptr<T, FreeWithFree>;

// Waits for one reply. An error (the window vanished since it was named) leaves the reply
// missing, which the callers treat like an absent property.
template <typename T, typename Cookie>
XcbReply<T> take(xcb_connection_t* c, T* (*reply)(xcb_connection_t*, Cookie, xcb_generic_error_t**), Cookie cookie)
{
    xcb_generic_error_t* error = nullptr;
    XcbReply<T> r(reply(c, cookie, &error));
    std::free(error);
    return r;
}

XcbReply<xcb_get_property_reply_t> takeProperty(xcb_connection_t* c, xcb_get_property_cookie_t cookie)
{
    return take(c, xcb_get_property_reply, cookie);
}

// Whole properties, as the Xlib queries read them (the length counts 32-bit units).
constexpr std::uint32_t PropertyLength = 1 << 20;

} // namespace

X11WindowSystem::X11WindowSystem(Queries queries)
{
    m_display = XOpenDisplay(nullptr);
    if (!m_display || queries != Queries::Batched)
        return;

    xcb_connection_t* c = xcb_connect(XDisplayString(m_display), nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return;
    }
    const char* names[] = {"_NET_ACTIVE_WINDOW", "_NET_WM_NAME", "UTF8_STRING", "_NET_FRAME_EXTENTS"};
    std::uint32_t* atoms[] = {&m_atoms.netActiveWindow, &m_atoms.netWmName, &m_atoms.utf8String,
                              &m_atoms.netFrameExtents};
    xcb_intern_atom_cookie_t cookies[std::size(names)];
    for (std::size_t i = 0; i < std::size(names); ++i)
        cookies[i] = xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(names[i])), names[i]);
    bool interned = true;
    for (std::size_t i = 0; i < std::size(names); ++i) {
        const auto reply = take(c, xcb_intern_atom_reply, cookies[i]);
        *atoms[i] = reply ? reply->atom : 0;
        interned = interned && *atoms[i] != 0;
    }
    if (!interned) {
        xcb_disconnect(c);
        return;
    }
    m_xcb = c;
    m_root = static_cast<std::uint32_t>(DefaultRootWindow(m_display));
}

X11WindowSystem::~X11WindowSystem()
{
    if (m_xcb)
        xcb_disconnect(m_xcb);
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
    if (!m_xcb) {
        ErrorTrap trap(m_display);
        const WindowId w = activeWindow();
        return w ? describeWithXlib(w) : WindowInfo{};
    }

    // The input focus is asked alongside the active window, so that a desktop whose window manager
    // does not name one costs no extra round trip.
    const auto active =
        xcb_get_property(m_xcb, 0, m_root, m_atoms.netActiveWindow, XCB_ATOM_WINDOW, 0, PropertyLength);
    const auto focus = xcb_get_input_focus(m_xcb);
    WindowId w = 0;
    if (const auto reply = takeProperty(m_xcb, active); reply && reply->type == XCB_ATOM_WINDOW &&
                                                        reply->format == 32 && reply->value_len > 0)
        w = *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    if (w) {
        xcb_discard_reply(m_xcb, focus.sequence);
    } else if (const auto reply = take(m_xcb, xcb_get_input_focus_reply, focus);
               reply && reply->focus > XCB_INPUT_FOCUS_POINTER_ROOT) {
        w = reply->focus;
    }
    // Nothing is selected on this connection, but the server sends some events (keyboard mapping
    // changes) to every client: drop them rather than let them pile up.
    while (xcb_generic_event_t* event = xcb_poll_for_queued_event(m_xcb))
        std::free(event);
    return w ? describe(w) : WindowInfo{};
}

WindowInfo X11WindowSystem::describe(WindowId window)
{
    if (!m_display || !window)
        return {};
    if (!m_xcb)
        return describeWithXlib(window);
    WindowInfo info;
    info.id = window;
    if (window > UINT32_MAX) // no X window has such an id
        return info;
    const auto w = static_cast<xcb_window_t>(window);

    // Every question goes out before the first answer is awaited: one round trip instead of one each.
    const auto wmClassCookie = xcb_get_property(m_xcb, 0, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, PropertyLength);
    const auto netWmNameCookie =
        xcb_get_property(m_xcb, 0, w, m_atoms.netWmName, m_atoms.utf8String, 0, PropertyLength);
    const auto wmNameCookie =
        xcb_get_property(m_xcb, 0, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, PropertyLength);
    const auto geometryCookie = xcb_get_geometry(m_xcb, w);
    const auto positionCookie = xcb_translate_coordinates(m_xcb, w, m_root, 0, 0);
    const auto extentsCookie =
        xcb_get_property(m_xcb, 0, w, m_atoms.netFrameExtents, XCB_ATOM_CARDINAL, 0, PropertyLength);

    // Every reply is taken, used or not: one left behind would stay queued for good.
    const auto wmClass = takeProperty(m_xcb, wmClassCookie);
    const auto netWmName = takeProperty(m_xcb, netWmNameCookie);
    const auto wmName = takeProperty(m_xcb, wmNameCookie);
    const auto geometry = take(m_xcb, xcb_get_geometry_reply, geometryCookie);
    const auto position = take(m_xcb, xcb_translate_coordinates_reply, positionCookie);
    const auto extents = takeProperty(m_xcb, extentsCookie);

    // WM_CLASS holds the instance name, then the class.
    if (wmClass && wmClass->type == XCB_ATOM_STRING && wmClass->format == 8) {
        const QByteArrayView all(static_cast<const char*>(xcb_get_property_value(wmClass.get())),
                                 xcb_get_property_value_length(wmClass.get()));
        const qsizetype end = all.indexOf('\0');
        if (end >= 0) {
            const QByteArrayView rest = all.sliced(end + 1);
            info.className = QString::fromLocal8Bit(firstItem(rest.data(), static_cast<int>(rest.size())));
        }
    }

    if (netWmName && netWmName->type == m_atoms.utf8String && netWmName->format == 8 &&
        xcb_get_property_value_length(netWmName.get()) > 0) {
        info.title = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(netWmName.get())),
                                       xcb_get_property_value_length(netWmName.get()));
    } else if (wmName && wmName->type != XCB_ATOM_NONE) {
        const void* data = xcb_get_property_value(wmName.get());
        const int length = xcb_get_property_value_length(wmName.get());
        if (wmName->format == 8 && wmName->type == XCB_ATOM_STRING)
            info.title = QString::fromLatin1(firstItem(data, length));
        else if (wmName->format == 8 && wmName->type == m_atoms.utf8String)
            info.title = QString::fromUtf8(firstItem(data, length));
        else
            info.title = legacyText(m_display, wmName->type, wmName->format, static_cast<const unsigned char*>(data),
                                    wmName->value_len);
    }

    if (geometry) {
        QRect r(position ? position->dst_x : 0, position ? position->dst_y : 0, geometry->width, geometry->height);
        if (extents && extents->type == XCB_ATOM_CARDINAL && extents->format == 32 && extents->value_len == 4) {
            // left, right, top, bottom
            const auto* e = static_cast<const std::uint32_t*>(xcb_get_property_value(extents.get()));
            r.adjust(-static_cast<int>(e[0]), -static_cast<int>(e[2]), static_cast<int>(e[1]),
                     static_cast<int>(e[3]));
        }
        info.frame = r;
    }
    return info;
}

WindowInfo X11WindowSystem::describeWithXlib(WindowId window)
{
    WindowInfo info;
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
            info.title = legacyText(m_display, text.encoding, text.format, text.value, text.nitems);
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

void X11WindowSystem::offerMoveAndCloseOnly(WindowId window)
{
    if (!m_display || !window)
        return;
    // Motif hints: flags, functions, decorations, input mode, status. The decorations stay as
    // the toolkit wrote them.
    constexpr long FunctionsFlag = 1L << 0;
    constexpr long MoveFunction = 1L << 2;
    constexpr long CloseFunction = 1L << 5;
    ErrorTrap trap(m_display);
    const Window w = static_cast<Window>(window);
    const Atom hints = atom(m_display, "_MOTIF_WM_HINTS");
    long values[5] = {0, 0, 0, 0, 0};
    if (XProperty old; readProperty(m_display, w, hints, hints, old) && old.format == 32) {
        for (unsigned long i = 0; i < old.items && i < 5; ++i)
            values[i] = reinterpret_cast<const long*>(old.data)[i];
    }
    values[0] |= FunctionsFlag;
    values[1] = MoveFunction | CloseFunction;
    XChangeProperty(m_display, w, hints, hints, 32, PropModeReplace, reinterpret_cast<unsigned char*>(values), 5);
    XFlush(m_display);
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

bool X11WindowSystem::hasFocus(WindowId target)
{
    if (!m_display || !target)
        return false;
    ErrorTrap trap(m_display);
    return activeWindow() == target;
}

bool X11WindowSystem::modifiersHeld()
{
    if (!m_display)
        return false;
    // A modifier the user still holds (Shift from a shifted click, say) would turn Ctrl+V into
    // another shortcut.
    const KeySym modifiers[] = {XK_Shift_L, XK_Shift_R, XK_Control_L, XK_Control_R,
                                XK_Alt_L,   XK_Alt_R,   XK_Super_L,   XK_Super_R};
    char keys[32] = {};
    XQueryKeymap(m_display, keys);
    for (KeySym symbol : modifiers) {
        const KeyCode k = XKeysymToKeycode(m_display, symbol);
        if (k && (keys[k / 8] & (1 << (k % 8))))
            return true;
    }
    return false;
}

bool X11WindowSystem::sendPaste(WindowId target)
{
    // Keys sent before the focus has moved land in whichever window still has it: ours, as a rule.
    if (!hasFocus(target))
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
