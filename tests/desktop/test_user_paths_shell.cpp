// What a person does with the shell of the running program, through the X server: the icon in a
// real notification area, its clicks and its menu, the settings and about windows, and the start
// with the settings window alone.

#include "LumioRun.h"

#include "common/store/Settings.h"
#include "common/ui/SkinLayout.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStyleHints>
#include <QtTest>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <optional>
#include <signal.h>

using namespace lumio;

namespace {

const QString ChatTitle = QStringLiteral("和小明聊天中");

// Windows of the X server that XUser's list of managed windows does not show: the icons a tray
// host has embedded.
class XTree {
public:
    XTree() : m_display(XOpenDisplay(nullptr)) {}
    ~XTree()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    bool ok() const { return m_display != nullptr; }

    // The tray icon of process `pid` inside the tray host's window, in screen pixels.
    std::optional<QRect> trayIcon(qint64 pid, const XUser& user) const
    {
        for (const XUser::Window& w : user.windows()) {
            if (w.windowClass != QLatin1String("trayer"))
                continue;
            if (auto icon = find(w.id, pid))
                return icon;
        }
        return std::nullopt;
    }

private:
    qint64 pidOf(::Window w) const
    {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        qint64 pid = 0;
        if (XGetWindowProperty(m_display, w, XInternAtom(m_display, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL,
                               &type, &format, &count, &after, &data) == Success && data && count == 1)
            pid = static_cast<qint64>(*reinterpret_cast<unsigned long*>(data));
        if (data)
            XFree(data);
        return pid;
    }

    // Depth-first below `top`.
    std::optional<QRect> find(::Window top, qint64 pid) const
    {
        ::Window root, parent, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(m_display, top, &root, &parent, &children, &count))
            return std::nullopt;
        std::optional<QRect> found;
        for (unsigned int i = 0; i < count && !found; ++i) {
            XWindowAttributes a;
            if (!XGetWindowAttributes(m_display, children[i], &a) || a.map_state != IsViewable)
                continue;
            if (pidOf(children[i]) == pid) {
                int x = 0, y = 0;
                ::Window child;
                XTranslateCoordinates(m_display, children[i], root, 0, 0, &x, &y, &child);
                found = QRect(x, y, a.width, a.height);
            } else {
                found = find(children[i], pid);
            }
        }
        if (children)
            XFree(children);
        return found;
    }

    Display* m_display;
};

QPoint fieldCentre(const skin::WindowSkin& window, const char* name) { return window.field(name)->rect.center(); }
QPoint elementCentre(const skin::WindowSkin& window, const char* name) { return window.element(name)->rect.center(); }

} // namespace

class TestUserPathsShell : public QObject {
    Q_OBJECT

    XUser m_user;
    XTree m_tree;
    LumioRun m_run;
    qint64 m_pid = 0; // the normal start

    LumioRun::Match panel() const
    {
        const qint64 pid = m_pid;
        return [pid](const XUser::Window& w) { return w.pid == pid && w.title == "Lumio" && w.rect.size() == skin::Form1.size; };
    }
    LumioRun::Match titledOf(qint64 pid, const QString& title) const
    {
        return [=](const XUser::Window& w) { return w.pid == pid && w.title == title; };
    }
    QString autostartEntry() const { return m_run.home() + "/config/autostart/lumio.desktop"; }

    // A person's next click on the icon: a press within the double-click time of the last one
    // would be a double click, which the icon does not take as a click of its own.
    std::optional<QRect> icon(int timeoutMs = 5000)
    {
        XUser::rest(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100);
        std::optional<QRect> found;
        QTest::qWaitFor([&] { return (found = m_tree.trayIcon(m_pid, m_user)).has_value(); }, timeoutMs);
        return found;
    }
    // Opens the tray menu with a right click on the icon and picks the entry `fromEnd` places up
    // from its end with the keyboard (1 is the last entry), as a user who reads it from below.
    bool chooseFromEnd(int fromEnd) { return choose("Up", fromEnd); }
    // The same from the top (1 is the first entry).
    bool chooseFromTop(int fromTop) { return choose("Down", fromTop); }
    bool choose(const char* key, int steps)
    {
        const auto at = icon();
        if (!at)
            return false;
        m_user.click(at->center(), 3);
        if (!QTest::qWaitFor([&] { return m_user.popupOf(m_pid).has_value(); }, 5000))
            return false;
        for (int i = 0; i < steps; ++i)
            m_user.key(key);
        m_user.key("Return");
        return QTest::qWaitFor([&] { return !m_user.popupOf(m_pid).has_value(); }, 5000);
    }
    static QString setting(const char* key) { return store::IniRead("set", key); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_user.ok());
        QVERIFY(m_tree.ok());
        QString why;
        QVERIFY2(m_run.prepare(&why), qPrintable(why));
        store::IniWrite("set", "TKWZ", "2"); // standalone: the icon's left click acts on the panel
        QVERIFY(m_run.start());
        m_pid = m_run.pid();
        QVERIFY2(m_user.waitForWindow(panel(), 10000), "the standalone panel never showed");
    }

    void cleanup() { LumioRun::saveScreenOnFailure("user-paths-shell"); }

    void icon_sits_in_the_notification_area()
    {
        const auto at = icon(10000);
        QVERIFY2(at, "no icon of the program inside the tray host");
        QVERIFY(at->width() > 0 && at->height() > 0);
    }

    void left_clicks_put_away_and_bring_back_the_panel()
    {
        const auto at = icon();
        QVERIFY(at);
        m_user.click(at->center());
        QVERIFY2(m_user.waitUntilGone(panel()), "the first click did not put the panel away");
        const auto again = icon();
        QVERIFY2(again, "the icon went away");
        m_user.click(again->center());
        QVERIFY2(m_user.waitForWindow(panel()), "the second click did not bring the panel back");
    }

    // The menu goes away when the user clicks anywhere else, choosing nothing.
    void menu_closes_on_a_click_elsewhere()
    {
        const auto at = icon();
        QVERIFY(at);
        const int opened = m_run.openedCount();
        m_user.click(at->center(), 3);
        QVERIFY2(QTest::qWaitFor([&] { return m_user.popupOf(m_pid).has_value(); }, 5000), "no menu");
        m_user.click(QPoint(900, 700));
        QTRY_VERIFY(!m_user.popupOf(m_pid).has_value());
        QVERIFY(!m_user.waitForWindow(titledOf(m_pid, "系统设置"), 0));
        QCOMPARE(m_run.openedCount(), opened);
    }

    // The first entry opens the library editor, which its close mark closes again.
    void menu_first_entry_opens_the_editing_window()
    {
        QVERIFY(chooseFromTop(1)); // "表情分类管理"
        const auto editor = m_user.waitForWindow(titledOf(m_pid, QString::fromUtf8(skin::Form3.title)));
        QVERIFY2(editor, "no editing window");
        m_user.click(editor->rect.topLeft() + elementCentre(skin::Form3, "UButton11"));
        QVERIFY(m_user.waitUntilGone(titledOf(m_pid, QString::fromUtf8(skin::Form3.title))));
    }

    // The second entry takes an old library in: the user names its dat.mdb in the chooser, reads
    // the summary and closes it; the library then has the old categories and pictures.
    void menu_take_in_entry_takes_an_old_library_in()
    {
        QVERIFY(chooseFromTop(2)); // "导入旧表情库…"
        QVERIFY2(m_user.waitForWindow(titledOf(m_pid, "导入旧表情库"), 8000), "no chooser for the old library");
        m_user.type(qEnvironmentVariable("LUMIO_SOURCE_DIR") + "/tests/data/old-library/dat.mdb");
        m_user.key("Return");
        QVERIFY(m_user.waitUntilGone(titledOf(m_pid, "导入旧表情库"), 8000));
        QVERIFY2(m_user.waitForWindow(titledOf(m_pid, "提示"), 20000), "no summary of the take-in");
        m_user.key("Return");
        QVERIFY(m_user.waitUntilGone(titledOf(m_pid, "提示")));
        QCOMPARE(m_run.value("SELECT COUNT(*) FROM FL WHERE MC='我的收藏'").toInt(), 1);
        QVERIFY(m_run.value("SELECT COUNT(*) FROM TX WHERE FL='我的收藏'").toInt() > 40);
        QVERIFY(QFile::exists(m_run.folder() + "FACE/200907/开心果.gif"));
    }

    // The menu read from below: the suggestion page, the about window, the site, auto-start.
    void menu_suggestion_entry_opens_the_guestbook()
    {
        const int before = m_run.openedCount();
        QVERIFY(chooseFromEnd(2)); // "给本软件提建议"
        QTRY_COMPARE_WITH_TIMEOUT(m_run.openedCount(), before + 1, 8000);
        QCOMPARE(m_run.lastOpened(), m_run.site() + "guestbook/index.asp");
    }

    void menu_about_entry_opens_the_about_window()
    {
        QVERIFY(chooseFromEnd(3)); // "关于Lumio软件"
        const auto about = m_user.waitForWindow(titledOf(m_pid, "关于Lumio"));
        QVERIFY2(about, "no about window");
        QCOMPARE(about->rect.size(), skin::F_GY.size);
        QVERIFY2(about->frame.height() > about->rect.height(), "the about window has no title bar");
        // It asks for no minimise button; asked to minimise all the same (openbox offers it for
        // every dialog), it stays: hidden, it would leave the icon's menu and the panel unanswered.
        QVERIFY2(!m_user.asksToMinimise(about->id), "the about window asks for a minimise button");
        m_user.minimise(about->id);
        XUser::rest(1000);
        QVERIFY2(m_user.waitForWindow(titledOf(m_pid, "关于Lumio"), 2000), "the about window was minimised");
        m_user.key("Escape");
        QVERIFY(m_user.waitUntilGone(titledOf(m_pid, "关于Lumio")));
    }

    void menu_site_entry_opens_the_site()
    {
        const int before = m_run.openedCount();
        QVERIFY(chooseFromEnd(4)); // "访问Lumio官网"
        QTRY_COMPARE_WITH_TIMEOUT(m_run.openedCount(), before + 1, 8000);
        QCOMPARE(m_run.lastOpened(), m_run.site());
    }

    void menu_auto_start_switch_writes_and_removes_the_entry()
    {
        QVERIFY(!QFile::exists(autostartEntry()));
        QVERIFY(chooseFromEnd(5)); // "系统启动时运行"
        QTRY_VERIFY(QFile::exists(autostartEntry()));
        QCOMPARE(setting("XTQD"), QString("1"));
        QFile entry(autostartEntry());
        QVERIFY(entry.open(QIODevice::ReadOnly));
        QVERIFY(entry.readAll().contains("Exec=" + QFileInfo(QStringLiteral(LUMIO_PROGRAM)).canonicalFilePath().toUtf8()));
        QVERIFY(chooseFromEnd(5));
        QTRY_VERIFY(!QFile::exists(autostartEntry()));
        QCOMPARE(setting("XTQD"), QString("0"));
    }

    // The panel's settings button: the docking side chosen there is taken without a restart.
    void settings_window_changes_the_side_at_once()
    {
        const auto shown = m_user.waitForWindow(panel());
        QVERIFY(shown);
        m_user.click(shown->rect.topLeft() + elementCentre(skin::Form1, "Image18"));
        const auto settings = m_user.waitForWindow(titledOf(m_pid, "系统设置"));
        QVERIFY2(settings, "no settings window");
        QCOMPARE(settings->rect.size(), skin::XTSZ.size);
        m_user.click(settings->rect.topLeft() + fieldCentre(skin::XTSZ, "Opt4(0)")); // dock right
        m_user.click(settings->rect.topLeft() + elementCentre(skin::XTSZ, "UButton1"));
        QVERIFY(m_user.waitUntilGone(titledOf(m_pid, "系统设置")));
        QCOMPARE(setting("TKWZ"), QString("0"));
        // Docked with no chat window in front: the panel is away until one comes, and then the
        // mini toolbar stands beside it on the right, as at any docked start.
        QVERIFY(m_user.waitUntilGone(panel()));
        QVERIFY(m_run.startChat(ChatTitle, QRect(300, 150, 420, 480)));
        const auto chat = m_user.waitForWindow(titled(ChatTitle));
        QVERIFY(chat);
        m_user.click(chat->rect.center());
        const qint64 pid = m_pid;
        const auto toolbar = [pid](const XUser::Window& w) {
            return w.pid == pid && w.title == "Lumio" && w.rect.size() == skin::F_ZJM.size;
        };
        QVERIFY2(m_user.waitForWindow(toolbar, 8000), "nothing docked beside the chat window");
        QTRY_VERIFY_WITH_TIMEOUT(m_user.waitForWindow(toolbar, 0)->frame.left() >= chat->frame.right(), 5000);
    }

    // "QXTSZ" opens the settings window alone, even while the program runs: no icon, no panel;
    // OK writes and ends that process.
    void settings_alone_from_the_command_line()
    {
        QVERIFY(m_run.start({"QXTSZ"}));
        QProcess& alone = m_run.process();
        const qint64 pid = m_run.pid();
        const auto settings = m_user.waitForWindow(titledOf(pid, "系统设置"), 10000);
        QVERIFY2(settings, "no settings window from the command line");
        // Nothing else of the program: no tray icon and no other window of that process.
        QVERIFY(!m_tree.trayIcon(pid, m_user));
        for (const XUser::Window& w : m_user.windows())
            QVERIFY2(w.pid != pid || w.title == "系统设置", qPrintable(w.title));

        m_user.click(settings->rect.topLeft() + fieldCentre(skin::XTSZ, "Opt1(1)")); // Mondays
        m_user.click(settings->rect.topLeft() + elementCentre(skin::XTSZ, "UButton1"));
        QTRY_COMPARE_WITH_TIMEOUT(alone.state(), QProcess::NotRunning, 10000);
        QCOMPARE(alone.exitStatus(), QProcess::NormalExit);
        QCOMPARE(alone.exitCode(), 0);
        QCOMPARE(setting("XTGX"), QString("1"));
        // The program started normally is still there.
        QVERIFY(m_tree.trayIcon(m_pid, m_user));
    }

    void exit_entry_removes_the_icon_and_ends_the_program()
    {
        QVERIFY(icon());
        QVERIFY(chooseFromEnd(1)); // "退出"
        QTRY_VERIFY_WITH_TIMEOUT(!m_tree.trayIcon(m_pid, m_user), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(::kill(static_cast<pid_t>(m_pid), 0) != 0, 5000);
    }
};

QTEST_MAIN(TestUserPathsShell)
#include "test_user_paths_shell.moc"
