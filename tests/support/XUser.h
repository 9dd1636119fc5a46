#pragma once
// A person at the X server's mouse and keyboard, for the tests that drive the real programs: the
// pointer travels in small steps as a hand moves it (so every widget on the way sees the moves),
// buttons and keys go down and up with a short human pause, and windows are found by what X
// itself knows of them (the window manager's client list, titles, owning process, geometry).

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

struct _XDisplay;

class XUser {
public:
    // Connects to `display` ($DISPLAY when empty); check ok() before use.
    explicit XUser(const QByteArray& display = {});
    ~XUser();
    XUser(const XUser&) = delete;
    XUser& operator=(const XUser&) = delete;
    bool ok() const { return m_display != nullptr; }

    // A top-level window as the window manager lists it.
    struct Window {
        unsigned long id = 0;
        QString title;
        QString windowClass;
        qint64 pid = 0;
        QRect rect;  // the client area in screen pixels, without the frame
        QRect frame; // with the window manager's frame around it
        bool viewable = false;
    };
    QList<Window> windows() const;
    // The first viewable window that passes `match`, waiting up to `timeoutMs` for one.
    std::optional<Window> waitForWindow(const std::function<bool(const Window&)>& match, int timeoutMs = 5000) const;
    // True once no viewable window passes `match` (up to `timeoutMs`).
    bool waitUntilGone(const std::function<bool(const Window&)>& match, int timeoutMs = 5000) const;
    // A viewable pop-up of process `pid` (a list or a menu: a window the window manager does not
    // manage), in screen pixels.
    std::optional<QRect> popupOf(qint64 pid) const;
    // The window that has the input focus (its top-level client), 0 for none.
    unsigned long focusWindow() const;

    QPoint pointer() const;
    // Travels from where the pointer is to `target` (screen pixels) in steps of a few pixels.
    void moveTo(QPoint target);
    // One quick movement: the pointer is at `target` in a single motion, as when a hand darts
    // across a short distance faster than the pointer is sampled.
    void jumpTo(QPoint target);
    void press(int button = 1);
    void release(int button = 1);
    // Travels to `at`, rests a moment, clicks.
    void click(QPoint at, int button = 1);
    // A key by its X name ("Escape", "Return", "c", "BackSpace"), with modifiers held around it
    // ("Control_L", "Shift_L").
    void key(const char* keysym, const QStringList& modifiers = {});
    // Types Latin-1 text key by key: letters, digits, blanks and the punctuation of paths (/ . - _).
    void type(const QString& text);
    // Waits, letting the test's own events run.
    static void rest(int ms);

    // The colour of one screen pixel.
    QColor pixel(QPoint screen) const;
    // What the screen shows inside `area`.
    QImage grab(QRect area) const;

    // Asks the window manager to minimise the window, as a taskbar or the window menu does.
    void minimise(unsigned long window);
    // Whether the window asks its window manager for a minimise button (Motif hints; a window
    // that names no functions asks for all).
    bool asksToMinimise(unsigned long window) const;

private:
    void sync() const;

    _XDisplay* m_display = nullptr;
};

// Match helpers for waitForWindow.
inline std::function<bool(const XUser::Window&)> titled(const QString& title, qint64 pid = 0)
{
    return [=](const XUser::Window& w) { return w.title == title && (pid == 0 || w.pid == pid); };
}

// Why `box` does not open over the middle of `window` (its centre inside the window's middle
// half), empty when it does.
inline QString notCentredOver(const XUser::Window& box, const XUser::Window& window)
{
    const QPoint off = box.frame.center() - window.frame.center();
    if (qAbs(off.x()) < window.frame.width() / 4 && qAbs(off.y()) < window.frame.height() / 4)
        return {};
    return QStringLiteral("the box opened at %1,%2, the window is at %3,%4")
        .arg(box.frame.x())
        .arg(box.frame.y())
        .arg(window.frame.x())
        .arg(window.frame.y());
}
