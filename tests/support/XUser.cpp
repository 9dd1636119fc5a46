/*
 * Acts as a person at an X display through XTest: pointer moves made of small steps, button and
 * key presses with human pauses, typing, and reads of the screen's windows, pixels and popups.
 * windows() builds each Window from EWMH properties (client list, frame extents, title, class,
 * pid), falling back to a search of the window tree when the window manager keeps no client list;
 * waitForWindow and waitUntilGone poll it against a predicate. Every injected event is followed by
 * sync() and a rest, so the server has applied it and Qt events were processed before the next
 * step.
 */
#include "XUser.h"

#include <QDeadlineTimer>
#include <QtTest>

#include <X11/Xatom.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cmath>

namespace {
// A hand moves the pointer a few pixels between two motion events at this pace; every widget it
// crosses gets its enter, move and leave, as it would under a real mouse.
constexpr int StepPixels = 5;
// Example: a 13-pixel move becomes ceil(13 / 5) = 3 motion events, 4 ms apart.
constexpr int StepMs = 4;
// Between a button's or key's down and up, and after a click, as a person's finger takes.
constexpr int PressMs = 40;
constexpr int SettleMs = 60;

// Creates the atom when it does not exist yet.
Atom atom(Display* d, const char* name)
{
    return XInternAtom(d, name, False);
}

// A window property as raw bytes (format 8) or longs (format 32).
QByteArray property(Display* d, ::Window w, Atom name, Atom type, int* format = nullptr)
{
    Atom actualType = None;
    int actualFormat = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    QByteArray out;
    // Reads up to 1 << 16 units from offset 0 and keeps only properties of the requested type.
    if (XGetWindowProperty(d, w, name, 0, 1 << 16, False, type, &actualType, &actualFormat, &items, &after, &data) ==
            Success &&
        data) {
        // Xlib hands format-32 data as longs, so each item takes sizeof(long) bytes, not 4;
        // formats 8 and 16 take 1 and 2.
        const int unit = actualFormat == 32 ? int(sizeof(long)) : actualFormat / 8;
        out = QByteArray(reinterpret_cast<const char*>(data), int(items) * unit);
        XFree(data);
    }
    // A missing property leaves the format 0 and returns empty bytes.
    if (format)
        *format = actualFormat;
    return out;
}

QList<long> longs(const QByteArray& bytes)
{
    QList<long> out;
    // Any trailing bytes too few for a whole long are dropped.
    for (int i = 0; i + int(sizeof(long)) <= bytes.size(); i += int(sizeof(long)))
        out << *reinterpret_cast<const long*>(bytes.constData() + i);
    return out;
}
// Window managers that keep no client list (the X window manager of some Wayland compositors):
// the clients are the windows under the root, or under its frames, that carry WM_STATE.
QList<long> clientsInTree(Display* d, ::Window root)
{
    QList<long> out;
    const Atom wmState = atom(d, "WM_STATE");
    auto children = [d](::Window w) {
        QList<::Window> list;
        ::Window rootReturn = 0, parent = 0;
        ::Window* kids = nullptr;
        unsigned int count = 0;
        // Xlib owns the returned list and it must be freed; a failed query gives no children.
        if (XQueryTree(d, w, &rootReturn, &parent, &kids, &count) && kids) {
            for (unsigned int i = 0; i < count; ++i)
                list << kids[i];
            XFree(kids);
        }
        return list;
    };
    // Looks one level deep: a top-level child carrying WM_STATE is a client, otherwise its own
    // children are checked, which covers a frame holding its client.
    for (::Window top : children(root)) {
        if (!property(d, top, wmState, AnyPropertyType).isEmpty()) {
            out << long(top);
            continue;
        }
        for (::Window inner : children(top))
            if (!property(d, inner, wmState, AnyPropertyType).isEmpty())
                out << long(inner);
    }
    return out;
}
} // namespace

// An empty name opens the display named by DISPLAY.
XUser::XUser(const QByteArray& display) : m_display(XOpenDisplay(display.isEmpty() ? nullptr : display.constData())) {}

XUser::~XUser()
{
    if (m_display)
        XCloseDisplay(m_display);
}

void XUser::sync() const
{
    // Waits until the server has handled every request sent so far, so later reads see their
    // effect; queued events are kept.
    XSync(m_display, False);
}

void XUser::rest(int ms)
{
    // QTest::qWait keeps the test's own event loop running while it waits.
    QTest::qWait(ms);
}

QList<XUser::Window> XUser::windows() const
{
    QList<Window> out;
    Display* d = m_display;
    const ::Window root = DefaultRootWindow(d);
    // A window id that has gone by the time it is read fails XGetWindowAttributes and is skipped.
    QList<long> clients = longs(property(d, root, atom(d, "_NET_CLIENT_LIST"), XA_WINDOW));
    if (clients.isEmpty())
        clients = clientsInTree(d, root);
    for (long id : clients) {
        Window w;
        w.id = static_cast<unsigned long>(id);
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(d, w.id, &attributes))
            continue;
        w.viewable = attributes.map_state == IsViewable;
        int x = 0, y = 0;
        ::Window child = 0;
        // The position relative to the root, i.e. on the screen, because the window may sit inside
        // a frame.
        XTranslateCoordinates(d, w.id, root, 0, 0, &x, &y, &child);
        w.rect = QRect(x, y, attributes.width, attributes.height);
        const QList<long> extents = longs(property(d, w.id, atom(d, "_NET_FRAME_EXTENTS"), XA_CARDINAL));
        // Extents are left, right, top, bottom: rect (100,50,200,100) with 2,2,30,2 gives a frame
        // at (98,20) sized 204 x 132. Without the property the frame is the window itself.
        w.frame = extents.size() == 4 ? w.rect.adjusted(-int(extents[0]), -int(extents[2]), int(extents[1]), int(extents[3]))
                                      : w.rect;
        const QByteArray name = property(d, w.id, atom(d, "_NET_WM_NAME"), atom(d, "UTF8_STRING"));
        // The UTF-8 EWMH title is preferred; the older WM_NAME is read only when it is missing.
        w.title = name.isEmpty() ? QString::fromLocal8Bit(property(d, w.id, XA_WM_NAME, XA_STRING)) : QString::fromUtf8(name);
        const QByteArray cls = property(d, w.id, XA_WM_CLASS, XA_STRING);
        // WM_CLASS holds instance and class, each ending in a null byte; this keeps the second.
        w.windowClass = QString::fromLatin1(cls.mid(cls.indexOf('\0') + 1)).section(QChar(0), 0, 0);
        const QList<long> pid = longs(property(d, w.id, atom(d, "_NET_WM_PID"), XA_CARDINAL));
        // 0 when the window does not state its process.
        w.pid = pid.isEmpty() ? 0 : pid.first();
        out << w;
    }
    return out;
}

std::optional<XUser::Window> XUser::waitForWindow(const std::function<bool(const Window&)>& match, int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    // Checks at least once, so a zero timeout still finds a window already shown; only viewable
    // windows count.
    do {
        for (const Window& w : windows())
            if (w.viewable && match(w))
                return w;
        rest(20);
    } while (!deadline.hasExpired());
    return std::nullopt;
}

bool XUser::waitUntilGone(const std::function<bool(const Window&)>& match, int timeoutMs) const
{
    // A window that is unmapped or minimised counts as gone, as much as a destroyed one.
    return QTest::qWaitFor(
        [&] {
            for (const Window& w : windows())
                if (w.viewable && match(w))
                    return false;
            return true;
        },
        timeoutMs);
}

unsigned long XUser::focusWindow() const
{
    const QList<long> active =
        longs(property(m_display, DefaultRootWindow(m_display), atom(m_display, "_NET_ACTIVE_WINDOW"), XA_WINDOW));
    // 0 when the window manager does not publish an active window.
    return active.isEmpty() ? 0 : static_cast<unsigned long>(active.first());
}

QPoint XUser::pointer() const
{
    ::Window root = 0, child = 0;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned int mask = 0;
    XQueryPointer(m_display, DefaultRootWindow(m_display), &root, &child, &rx, &ry, &wx, &wy, &mask);
    return {rx, ry};
}

void XUser::moveTo(QPoint target)
{
    const QPoint from = pointer();
    const QPoint delta = target - from;
    // The step count grows with distance and is at least 1. From (0,0) to (12,5): distance 13, 3
    // steps, passing (4,2) and (8,3) before (12,5).
    const int steps = std::max(1, int(std::ceil(std::hypot(delta.x(), delta.y()) / StepPixels)));
    for (int i = 1; i <= steps; ++i) {
        const QPoint at = from + delta * (double(i) / steps);
        XTestFakeMotionEvent(m_display, -1, at.x(), at.y(), CurrentTime);
        sync();
        rest(StepMs);
    }
}

void XUser::jumpTo(QPoint target)
{
    // One motion event with no points between, so widgets crossed on the way get no enter or
    // leave.
    XTestFakeMotionEvent(m_display, -1, target.x(), target.y(), CurrentTime);
    sync();
    rest(StepMs);
}

void XUser::press(int button)
{
    // The pause is the time the button is held before release.
    XTestFakeButtonEvent(m_display, static_cast<unsigned>(button), True, CurrentTime);
    sync();
    rest(PressMs);
}

void XUser::release(int button)
{
    XTestFakeButtonEvent(m_display, static_cast<unsigned>(button), False, CurrentTime);
    sync();
    // The longer pause after release gives the program time to act on the click.
    rest(SettleMs);
}

void XUser::click(QPoint at, int button)
{
    moveTo(at);
    // Lets the widget under the pointer take the final motion before the press.
    rest(SettleMs);
    press(button);
    release(button);
}

void XUser::key(const char* keysym, const QStringList& modifiers)
{
    QList<KeyCode> held;
    // Modifiers go down in the given order and are released in reverse.
    for (const QString& m : modifiers) {
        const KeyCode code = XKeysymToKeycode(m_display, XStringToKeysym(m.toLatin1().constData()));
        XTestFakeKeyEvent(m_display, code, True, CurrentTime);
        held << code;
    }
    const KeySym sym = XStringToKeysym(keysym);
    const KeyCode code = XKeysymToKeycode(m_display, sym);
    // A capital letter is its key with Shift.
    const bool shift = modifiers.isEmpty() && sym != NoSymbol && XkbKeycodeToKeysym(m_display, code, 0, 0) != sym &&
                       XkbKeycodeToKeysym(m_display, code, 0, 1) == sym;
    const KeyCode shiftCode = XKeysymToKeycode(m_display, XK_Shift_L);
    if (shift)
        XTestFakeKeyEvent(m_display, shiftCode, True, CurrentTime);
    // The key is held for half a press time and the rest of it follows the release.
    XTestFakeKeyEvent(m_display, code, True, CurrentTime);
    sync();
    rest(PressMs / 2);
    XTestFakeKeyEvent(m_display, code, False, CurrentTime);
    if (shift)
        XTestFakeKeyEvent(m_display, shiftCode, False, CurrentTime);
    for (auto it = held.rbegin(); it != held.rend(); ++it)
        XTestFakeKeyEvent(m_display, *it, False, CurrentTime);
    sync();
    rest(PressMs / 2);
}

void XUser::type(const QString& text)
{
    // Space, slash, period, minus and underscore are named by keysym, digits and letters by their
    // own character; any other character is skipped without a key.
    for (const QChar c : text) {
        const char* name = nullptr;
        QByteArray latin;
        if (c == QLatin1Char(' '))
            name = "space";
        else if (c == QLatin1Char('/'))
            name = "slash";
        else if (c == QLatin1Char('.'))
            name = "period";
        else if (c == QLatin1Char('-'))
            name = "minus";
        else if (c == QLatin1Char('_'))
            name = "underscore";
        else if (c.isDigit() || c.isLetter()) {
            latin = QByteArray(1, c.toLatin1());
            name = latin.constData();
        }
        if (name)
            key(name);
    }
}

QColor XUser::pixel(QPoint screen) const
{
    // A one-pixel image of the root window at that screen point; no image gives an invalid colour.
    XImage* image = XGetImage(m_display, DefaultRootWindow(m_display), screen.x(), screen.y(), 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return {};
    const unsigned long value = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    // Red, green and blue are read from bits 16–23, 8–15 and 0–7 of the pixel value.
    return QColor(int((value >> 16) & 0xFF), int((value >> 8) & 0xFF), int(value & 0xFF));
}

QImage XUser::grab(QRect area) const
{
    // Built first but replaced by a null image when the screen cannot be read.
    QImage out(area.size(), QImage::Format_RGB32);
    XImage* image = XGetImage(m_display, DefaultRootWindow(m_display), area.x(), area.y(), unsigned(area.width()),
                              unsigned(area.height()), AllPlanes, ZPixmap);
    if (!image)
        return {};
    // Copied pixel by pixel using the same bit layout as pixel().
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x) {
            const unsigned long value = XGetPixel(image, x, y);
            out.setPixel(x, y, qRgb(int((value >> 16) & 0xFF), int((value >> 8) & 0xFF), int(value & 0xFF)));
        }
    XDestroyImage(image);
    return out;
}

void XUser::minimise(unsigned long window)
{
    // ICCCM: a client message WM_CHANGE_STATE with IconicState, sent to the root.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = atom(m_display, "WM_CHANGE_STATE");
    event.xclient.format = 32;
    event.xclient.data.l[0] = IconicState;
    XSendEvent(m_display, DefaultRootWindow(m_display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    sync();
}

bool XUser::asksToMinimise(unsigned long window) const
{
    // The first long holds the flags and the second the functions of _MOTIF_WM_HINTS.
    constexpr long FunctionsFlag = 1L << 0;
    constexpr long AllFunctions = 1L << 0;
    constexpr long MinimiseFunction = 1L << 3;
    const Atom hints = atom(m_display, "_MOTIF_WM_HINTS");
    const QList<long> values = longs(property(m_display, window, hints, hints));
    // Without the property or its functions flag no function is restricted, so minimising is
    // allowed.
    if (values.size() < 2 || !(values[0] & FunctionsFlag))
        return true;
    // With the "all" bit set the listed bits are removed, otherwise they are the only ones
    // allowed: 1|8 forbids minimising, 8 alone allows it.
    return (values[1] & AllFunctions) ? !(values[1] & MinimiseFunction) : (values[1] & MinimiseFunction) != 0;
}

std::optional<QRect> XUser::popupOf(qint64 pid) const
{
    ::Window rootReturn = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    const ::Window root = DefaultRootWindow(m_display);
    // Only direct children of the root are searched, so their attribute positions are screen
    // positions.
    if (!XQueryTree(m_display, root, &rootReturn, &parent, &children, &count) || !children)
        return std::nullopt;
    std::optional<QRect> found;
    // Stops at the first viewable override-redirect window (a menu or drop-down list bypassing the
    // window manager) that states this process id.
    for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(m_display, children[i], &a) || a.map_state != IsViewable || !a.override_redirect)
            continue;
        const QList<long> owner = longs(property(m_display, children[i], atom(m_display, "_NET_WM_PID"), XA_CARDINAL));
        if (!owner.isEmpty() && owner.first() == pid)
            found = QRect(a.x, a.y, a.width, a.height);
    }
    // The child list from XQueryTree belongs to Xlib and is released once the search ends.
    XFree(children);
    return found;
}
