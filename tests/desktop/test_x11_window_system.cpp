// The X11 backend against real windows of another process, under Xvfb + openbox.

#include "platform/x11/X11WindowSystem.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

// X11 headers after Qt's: they define macros (None, Bool, Status) that clash with Qt names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

using platform::WindowId;

namespace {

// Our own window, standing in for the panel: it must never receive the paste keys.
class CallerWindow : public QWidget {
public:
    // Each key press this window receives, as key-sequence text; the paste tests expect it to stay
    // empty, which shows that no paste keys reached the caller.
    QStringList keys;

protected:
    // The key and its modifiers are combined before the conversion, so Ctrl held with V is
    // recorded as one entry rather than as a bare V.
    void keyPressEvent(QKeyEvent* e) override { keys << QKeySequence(e->key() | e->modifiers()).toString(); }
};

// A chat program process started by start(); it appends what happens to it to the file named by
// record, and title is the caption the tests find it by.
struct FakeChat {
    QProcess process;
    QString record;
    QString title;

    // Re-reads the whole record file on each call, one JSON object per non-empty line; before the
    // program has written the file, the open fails and the list is empty, so polling with QTRY can
    // begin at once.
    QList<QJsonObject> events() const
    {
        QList<QJsonObject> out;
        QFile f(record);
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray& line : f.readAll().split('\n'))
                if (!line.isEmpty())
                    out << QJsonDocument::fromJson(line).object();
        return out;
    }
    // Each matching event adds the bool, which is 1 or 0, to n; since events() is re-read every
    // time, counts taken before and after an action can be compared.
    int count(const QString& event) const
    {
        int n = 0;
        for (const auto& e : events())
            n += e.value("event").toString() == event;
        return n;
    }
};

// Raw property bytes, embedded NULs included.
template <std::size_t N>
QByteArray raw(const char (&s)[N])
{
    // N - 1 drops only the terminating NUL the literal adds: raw("qq\0TXGuiFoundation\0") has N =
    // 20 and gives 19 bytes, both embedded NULs kept.
    return QByteArray(s, N - 1);
}

// The two query paths must agree on every field the tests look at; a failing QCOMPARE here returns
// from this helper, and the test records the failure.
void compareInfo(const platform::WindowInfo& actual, const platform::WindowInfo& expected)
{
    QCOMPARE(actual.id, expected.id);
    QCOMPARE(actual.className, expected.className);
    QCOMPARE(actual.title, expected.title);
    QCOMPARE(actual.frame, expected.frame);
}

} // namespace

class TestX11WindowSystem : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // The default query path; the tests put each question to it and to m_xlib and compare the two
    // answers.
    platform::X11WindowSystem m_x11;
    platform::X11WindowSystem m_xlib{platform::X11WindowSystem::Queries::Xlib};
    // Indexed 0 and 1 by the data rows and by the tests below, in the order initTestCase starts
    // them.
    FakeChat m_chats[2];
    CallerWindow m_caller;
    // Opened in initTestCase and closed in cleanupTestCase.
    Display* m_own = nullptr; // a connection of the test's own, to make windows with chosen properties

    // An unmapped top-level window: the window manager leaves it alone, and describe() answers for
    // it all the same.
    Window makeWindow(const QRect& r)
    {
        // Border width 0 and pixels 0; never mapped, so only the properties set below describe it.
        return XCreateSimpleWindow(m_own, DefaultRootWindow(m_own), r.x(), r.y(), r.width(), r.height(), 0, 0, 0);
    }
    void setProperty(Window w, const char* name, const QByteArray& type, const QByteArray& value)
    {
        // Format 8 with PropModeReplace overwrites any earlier value of the property; the type is
        // interned by name, such as UTF8_STRING, and callers XSync before the backends read it.
        XChangeProperty(m_own, w, XInternAtom(m_own, name, False), XInternAtom(m_own, type.constData(), False), 8,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(value.constData()),
                        static_cast<int>(value.size()));
    }

    // Waits for exactly one ready event, then for the title to be visible through m_x11, so every
    // later test finds the window under its caption.
    void start(FakeChat& chat, const QString& cls, const QString& title, const QString& geometry, int n)
    {
        chat.record = m_dir.path() + QStringLiteral("/chat%1.jsonl").arg(n);
        chat.title = title;
        // geometry is passed as "x,y,width,height", as in initTestCase.
        chat.process.start(QStringLiteral(LUMIO_FAKE_CHAT),
                           {"--class", cls, "--caption", title, "--record", chat.record, "--rect", geometry});
        QVERIFY(chat.process.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(chat.count("ready") == 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(m_x11.windowWithTitleExists(title), 5000);
    }

    // Returns the foreground window's id once its title matches, or 0 after five seconds; callers
    // QVERIFY the result.
    WindowId bringToFront(const QString& title)
    {
        // The immediately called lambda lets QVERIFY, which returns void, be used in a function
        // returning WindowId.
        [&] { QVERIFY(m_x11.activateByTitle(title)); }();
        WindowId id = 0;
        // Asked again while it has not come: the window last shown may still take the focus that
        // the window manager hands it.
        (void)QTest::qWaitFor([&] {
            const auto f = m_x11.foreground();
            id = f.title == title ? f.id : 0;
            if (!id)
                m_x11.activateByTitle(title);
            return id != 0;
        }, 5000);
        return id;
    }

    // Puts the test's own window in front, so that a misdirected paste would land in
    // m_caller.keys.
    void focusCaller()
    {
        m_caller.show();
        m_caller.raise();
        m_caller.activateWindow();
        QTRY_VERIFY_WITH_TIMEOUT(m_x11.foreground().title == m_caller.windowTitle(), 5000);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_x11.valid());
        QVERIFY(m_xlib.valid());
        m_own = XOpenDisplay(nullptr);
        QVERIFY(m_own);
        m_caller.setWindowTitle(QStringLiteral("Lumio"));
        // At x 900, clear of both chat windows, which span x 100 to 500 and 150 to 570.
        m_caller.setGeometry(900, 100, 200, 200);
        start(m_chats[0], "TXGuiFoundation", QStringLiteral("与张三聊天中"), "100,100,400,300", 0);
        start(m_chats[1], "#32770", QStringLiteral("李四 - 群聊"), "150,450,420,280", 1);
    }
    void cleanupTestCase()
    {
        for (auto& c : m_chats) {
            c.process.terminate();
            c.process.waitForFinished(3000);
        }
        if (m_own)
            XCloseDisplay(m_own);
    }

    void foregroundReportsClassTitleAndFrame_data()
    {
        QTest::addColumn<int>("chat");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QRect>("client");
        // The client rectangles repeat the geometry given to start(), so the frame can be checked
        // against them.
        QTest::newRow("TXGuiFoundation") << 0 << "TXGuiFoundation" << QRect(100, 100, 400, 300);
        QTest::newRow("#32770") << 1 << "#32770" << QRect(150, 450, 420, 280);
    }
    void foregroundReportsClassTitleAndFrame()
    {
        QFETCH(int, chat);
        QFETCH(QString, className);
        QFETCH(QRect, client);
        const WindowId id = bringToFront(m_chats[chat].title);
        QVERIFY(id);
        const platform::WindowInfo info = m_x11.foreground();
        QCOMPARE(info.className, className);
        QCOMPARE(info.title, m_chats[chat].title);
        // The frame includes the window manager's decoration around the client area.
        QVERIFY2(info.frame.contains(QRect(info.frame.x() + 1, info.frame.y() + 1, client.width(), client.height())),
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(info.frame.x()).arg(info.frame.y())
                                .arg(info.frame.width()).arg(info.frame.height())));
        QVERIFY(info.frame.width() >= client.width() && info.frame.height() > client.height());
        // The hit test at the frame's centre and the foreground report must name the same window.
        QCOMPARE(m_x11.topLevelAt(info.frame.center()), id);
        QCOMPARE(m_x11.describe(id).title, m_chats[chat].title);
        compareInfo(m_xlib.foreground(), info);
    }

    // Without a window manager's word on the active window, the window holding the input focus
    // is in front.
    void foregroundFallsBackToTheInputFocus_data()
    {
        QTest::addColumn<bool>("deleteProperty");
        // The two ways the window manager's answer can be missing: no property at all, or a
        // property naming window 0.
        QTest::newRow("property missing") << true;
        QTest::newRow("property names no window") << false;
    }
    void foregroundFallsBackToTheInputFocus()
    {
        QFETCH(bool, deleteProperty);
        const WindowId id = bringToFront(m_chats[0].title);
        QVERIFY(id);
        // The window takes the focus itself once the window manager has named it active.
        const auto inputFocus = [&] {
            Window focus = 0;
            int revert = 0;
            XGetInputFocus(m_own, &focus, &revert);
            return WindowId(focus);
        };
        // The fallback is checked only once the chat program really holds the input focus;
        // otherwise it could report another window.
        QTRY_COMPARE_WITH_TIMEOUT(inputFocus(), id, 5000);

        const Window root = DefaultRootWindow(m_own);
        const Atom active = XInternAtom(m_own, "_NET_ACTIVE_WINDOW", False);
        auto setActive = [&](unsigned long w) {
            // Format 32 data is passed to Xlib as an array of long, hence unsigned long for the
            // single item.
            XChangeProperty(m_own, root, active, XA_WINDOW, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&w), 1);
            XSync(m_own, False);
        };
        if (deleteProperty) {
            XDeleteProperty(m_own, root, active);
            XSync(m_own, False);
        } else {
            setActive(0);
        }
        const platform::WindowInfo batched = m_x11.foreground();
        const platform::WindowInfo xlib = m_xlib.foreground();
        // Restored before the comparisons, so a failure cannot leave the root property changed for
        // later tests.
        setActive(static_cast<unsigned long>(id)); // what the window manager had said
        QCOMPARE(batched.id, id);
        QCOMPARE(batched.title, m_chats[0].title);
        compareInfo(xlib, batched);
    }

    void describeReadsClassAndTitleEncodings_data()
    {
        QTest::addColumn<QByteArray>("netWmNameType"); // empty: no _NET_WM_NAME
        QTest::addColumn<QByteArray>("netWmName");
        QTest::addColumn<QByteArray>("wmNameType"); // empty: no WM_NAME
        QTest::addColumn<QByteArray>("wmName");
        QTest::addColumn<QByteArray>("wmClass");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("className");
        // WM_CLASS holds an instance part and a class part, each NUL-terminated; the expected
        // className is the class part.
        const QByteArray qqClass = raw("qq\0TXGuiFoundation\0");
        QTest::newRow("UTF-8 name before the legacy one")
            << QByteArray("UTF8_STRING") << QByteArray("与张三聊天中") << QByteArray("STRING") << QByteArray("old")
            << qqClass << QStringLiteral("与张三聊天中") << QStringLiteral("TXGuiFoundation");
        // The STRING-typed _NET_WM_NAME is passed over and WM_NAME gives the title.
        QTest::newRow("_NET_WM_NAME of another type is ignored")
            << QByteArray("STRING") << QByteArray("wrong") << QByteArray("STRING") << QByteArray("right")
            << raw("dlg\0#32770\0") << QStringLiteral("right") << QStringLiteral("#32770");
        QTest::newRow("Latin-1 legacy name")
            << QByteArray() << QByteArray() << QByteArray("STRING") << raw("Caf\xe9 Zo\xeb") << qqClass
            << QStringLiteral("Café Zoë") << QStringLiteral("TXGuiFoundation");
        QTest::newRow("UTF-8 legacy name")
            << QByteArray() << QByteArray() << QByteArray("UTF8_STRING") << QByteArray("李四 - 群聊") << qqClass
            << QStringLiteral("李四 - 群聊") << QStringLiteral("TXGuiFoundation");
        // ESC $ ) A designates GB 2312 for the upper half; D6 D0 is 中 there.
        QTest::newRow("compound-text legacy name")
            << QByteArray() << QByteArray() << QByteArray("COMPOUND_TEXT") << raw("ab\x1b$)A\xd6\xd0") << qqClass
            << QStringLiteral("ab中") << QStringLiteral("TXGuiFoundation");
        QTest::newRow("a legacy name list gives its first item")
            << QByteArray() << QByteArray() << QByteArray("STRING") << raw("first\0second") << qqClass
            << QStringLiteral("first") << QStringLiteral("TXGuiFoundation");
        // With no NUL there is no class part, so className is expected empty; no name property
        // gives an empty title.
        QTest::newRow("no name, class without instance part")
            << QByteArray() << QByteArray() << QByteArray() << QByteArray() << QByteArray("lonely") << QString()
            << QString();
    }
    void describeReadsClassAndTitleEncodings()
    {
        QFETCH(QByteArray, netWmNameType);
        QFETCH(QByteArray, netWmName);
        QFETCH(QByteArray, wmNameType);
        QFETCH(QByteArray, wmName);
        QFETCH(QByteArray, wmClass);
        QFETCH(QString, title);
        QFETCH(QString, className);
        const Window w = makeWindow(QRect(10, 10, 50, 40));
        if (!netWmNameType.isEmpty())
            setProperty(w, "_NET_WM_NAME", netWmNameType, netWmName);
        if (!wmNameType.isEmpty())
            setProperty(w, "WM_NAME", wmNameType, wmName);
        setProperty(w, "WM_CLASS", "STRING", wmClass);
        // The properties must exist on the server before the backends, on their own connections,
        // read them.
        XSync(m_own, False);
        const platform::WindowInfo batched = m_x11.describe(w);
        const platform::WindowInfo xlib = m_xlib.describe(w);
        // Destroyed before comparing, so a failed comparison leaves no window behind.
        XDestroyWindow(m_own, w);
        XSync(m_own, False);
        QCOMPARE(batched.title, title);
        QCOMPARE(batched.className, className);
        compareInfo(xlib, batched);
    }

    // The frame is the window at its place on the screen, widened by what the window manager says
    // its decoration adds on each side.
    void describeWidensTheFrameByTheDecoration_data()
    {
        QTest::addColumn<QList<long>>("extents");
        QTest::addColumn<QRect>("frame");
        // Window 200,150 120x80 with left 3, right 5, top 20, bottom 7: x 200-3 = 197, y 150-20 =
        // 130, width 120+3+5 = 128, height 80+20+7 = 107.
        QTest::newRow("left, right, top, bottom") << QList<long>{3, 5, 20, 7} << QRect(197, 130, 128, 107);
        QTest::newRow("none") << QList<long>{} << QRect(200, 150, 120, 80);
        // Three values instead of four: the frame stays the bare window geometry.
        QTest::newRow("malformed, ignored") << QList<long>{3, 5, 20} << QRect(200, 150, 120, 80);
    }
    void describeWidensTheFrameByTheDecoration()
    {
        QFETCH(QList<long>, extents);
        QFETCH(QRect, frame);
        const Window w = makeWindow(QRect(200, 150, 120, 80));
        if (!extents.isEmpty())
            XChangeProperty(m_own, w, XInternAtom(m_own, "_NET_FRAME_EXTENTS", False), XA_CARDINAL, 32,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(extents.constData()),
                            static_cast<int>(extents.size()));
        XSync(m_own, False);
        const platform::WindowInfo batched = m_x11.describe(w);
        const platform::WindowInfo xlib = m_xlib.describe(w);
        XDestroyWindow(m_own, w);
        XSync(m_own, False);
        QCOMPARE(batched.frame, frame);
        compareInfo(xlib, batched);
    }

    // A window can close between being named and being asked about: the answer is empty and the
    // connection keeps working.
    void describeOfAVanishedWindowIsEmpty()
    {
        // Made, named and destroyed, so its id is known while the window no longer exists.
        const Window gone = makeWindow(QRect(0, 0, 10, 10));
        setProperty(gone, "WM_NAME", "STRING", "bye");
        XDestroyWindow(m_own, gone);
        XSync(m_own, False);
        for (platform::X11WindowSystem* ws : {&m_x11, &m_xlib}) {
            const platform::WindowInfo info = ws->describe(gone);
            QCOMPARE(info.id, WindowId(gone));
            QVERIFY(info.title.isEmpty() && info.className.isEmpty() && info.frame.isNull());
            // The same backend must still answer for a live window after the failed request.
            QCOMPARE(ws->describe(bringToFront(m_chats[1].title)).title, m_chats[1].title);
        }
    }

    void missingCaptionIsNotFound()
    {
        QVERIFY(!m_x11.windowWithTitleExists(QStringLiteral("Lumio 表情更新")));
        QVERIFY(!m_x11.activateByTitle(QStringLiteral("Lumio 表情更新")));
    }

    void pasteReachesTheChatWindowOnly()
    {
        // Set through Qt; the chat program records the text it pastes, checked below.
        QApplication::clipboard()->setText(QStringLiteral("剪贴板里的字"));
        focusCaller();
        // Counting first makes the check independent of pastes recorded by other tests.
        const int before = m_chats[0].count("paste");
        const WindowId chat = bringToFront(m_chats[0].title);
        QVERIFY(chat);
        // The window manager may name it active before the chat program has taken the input
        // focus; on a loaded machine that once took longer than five seconds, so it is asked again.
        QVERIFY(QTest::qWaitFor([&] {
            if (m_x11.hasFocus(chat))
                return true;
            m_x11.activateByTitle(m_chats[0].title);
            return false;
        }, 15000));
        // sendPaste is expected to work only with no modifier held.
        QVERIFY(!m_x11.modifiersHeld());
        QVERIFY(m_x11.sendPaste(chat));
        QTRY_COMPARE_WITH_TIMEOUT(m_chats[0].count("paste"), before + 1, 5000);
        QCOMPARE(m_chats[0].events().last().value("text").toString(), QStringLiteral("剪贴板里的字"));
        // Gives stray key events time to arrive before the caller's list is checked.
        QTest::qWait(100);
        QCOMPARE(m_caller.keys, QStringList());
        // The other chat program must not have received the paste either.
        QCOMPARE(m_chats[1].count("paste"), 0);
    }

    // A modifier the user holds down would turn Ctrl+V into another shortcut: it must be seen.
    void heldModifiersAreSeen()
    {
        QVERIFY(!m_x11.modifiersHeld());
        const KeyCode shift = XKeysymToKeycode(m_own, XK_Shift_R);
        // XTest presses right Shift on the server through the test's own connection; QTRY allows
        // for the backend's view lagging behind.
        XTestFakeKeyEvent(m_own, shift, True, CurrentTime);
        XSync(m_own, False);
        QTRY_VERIFY_WITH_TIMEOUT(m_x11.modifiersHeld(), 5000);
        XTestFakeKeyEvent(m_own, shift, False, CurrentTime);
        XSync(m_own, False);
        QTRY_VERIFY_WITH_TIMEOUT(!m_x11.modifiersHeld(), 5000);
    }

    void pasteWithoutTheFocusSendsNothing()
    {
        focusCaller();
        const int before = m_chats[1].count("paste");
        // 300,550 lies inside the second chat window's client area, 150..570 by 450..730.
        const WindowId other = m_x11.topLevelAt(QPoint(300, 550));
        QVERIFY(other);
        // Never activated: the focus stays with the caller, and the keys must not go to it.
        QVERIFY(!m_x11.hasFocus(other));
        // Without the focus the paste must be refused, and the caller must not receive the keys.
        QVERIFY(!m_x11.sendPaste(other));
        QTest::qWait(200);
        QCOMPARE(m_chats[1].count("paste"), before);
        QCOMPARE(m_caller.keys, QStringList());
    }
};

// QTEST_MAIN creates a QApplication, which the widget and the clipboard need.
QTEST_MAIN(TestX11WindowSystem)
#include "test_x11_window_system.moc"
