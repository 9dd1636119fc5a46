// The editing window beside a chat window: the real Lumio program docked to a chat window of
// another process on a real X server with openbox, the editing window opened from the panel's
// edit button (centred on the screen, so the docked panel overlaps it) and driven with the pointer
// moved in small steps, real clicks and keys. What happened is read where the user sees it: the
// chat window's record of what it received, the library file, the window X shows at a point.

#include "ChatRecord.h"
#include "LumioRun.h"
#include "SkinRects.h"
#include "XUser.h"

#include "common/store/Settings.h"
#include "common/ui/SkinLayout.h"
#include "lumio/editing/EditSelection.h"
#include "lumio/panel/PanelGrid.h"
#include "lumio/panel/PreviewGeometry.h"
#include "platform/x11/X11WindowSystem.h"

#include <QFile>
#include <QtTest>
#include <SQLiteCpp/SQLiteCpp.h>

// X headers after Qt's.
#include <X11/Xlib.h>

using namespace lumio;

namespace {

const QString ChatTitle = QStringLiteral("与李四聊天中");
// Twelve pictures described dock1 … dock12, each its own file; the panel finds them by searching
// for "dock", the editing window lists their category.
const QString TestCategory = QStringLiteral("停靠测试");
constexpr int TestPictures = 12;
const QString EditTitle = QStringLiteral("编辑表情");

} // namespace

class TestUserPathsEditingDocked : public QObject {
    Q_OBJECT

    LumioRun m_run;
    QString m_folder;
    XUser m_user;
    platform::X11WindowSystem m_x11;
    XUser::Window m_chat;
    XUser::Window m_panel;
    XUser::Window m_editor;

    QStringList categoryOrder() const
    {
        QStringList out;
        SQLite::Database d = m_run.db();
        SQLite::Statement q(d, "SELECT SM FROM TX WHERE FL=? ORDER BY XH");
        q.bind(1, TestCategory.toStdString());
        while (q.executeStep())
            out << QString::fromStdString(q.getColumn(0).getString());
        return out;
    }
    QString fileOf(const QString& description) const
    {
        return m_folder + m_run.value("SELECT YTLJ FROM TX WHERE SM=?", {description}).toString().replace('\\', '/');
    }
    int pasteCount() const { return int(ChatEvents(m_run.chatRecord(), "paste").size()); }

    QPoint inEditor(QPoint windowPos) const { return m_editor.rect.topLeft() + windowPos; }
    QPoint editorCell(int n) const { return inEditor(PanelGrid::cellRect(n, editing::EditGridOrigin).center()); }
    QPoint editorButton(const char* name) const { return inEditor(elementRect(skin::Form3, name).center()); }
    QPoint inPanel(QPoint panelPos) const { return m_panel.rect.topLeft() + panelPos; }
    // The window the user sees at a screen point: the top-most one there.
    platform::WindowId windowAt(QPoint screen) { return m_x11.topLevelAt(screen); }
    // The panel's top shows above the editing window: a click there brings the panel forward,
    // then one of its pictures is sent and the chat window comes forward.
    void sendFromThePanel()
    {
        m_user.click(inPanel(QPoint(150, 10)));
        const int pastes = pasteCount();
        m_user.click(inPanel(PanelGrid::cellRect(5).center()));
        QTRY_COMPARE_WITH_TIMEOUT(pasteCount(), pastes + 1, 8000);
        QTRY_COMPARE_WITH_TIMEOUT(m_user.focusWindow(), m_chat.id, 3000);
        XUser::rest(700); // the docking tick that sees the chat window come forward raises the panel
    }
    // Asks the window manager to raise a window, as a pager does, leaving the keyboard where it is.
    static bool raiseAsAPager(WId window)
    {
        Display* display = XOpenDisplay(nullptr);
        if (!display)
            return false;
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = window;
        e.xclient.message_type = XInternAtom(display, "_NET_RESTACK_WINDOW", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = 2; // from a pager
        e.xclient.data.l[2] = Above; // no sibling: to the top
        XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
        XSync(display, False);
        XCloseDisplay(display);
        return true;
    }
    bool editorOpen() { return m_user.waitForWindow(m_run.window(EditTitle, skin::Form3.size), 0).has_value(); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_user.ok());
        QString why;
        QVERIFY2(m_run.prepare(&why), qPrintable(why));
        m_folder = m_run.folder();
        QVERIFY(m_run.addPictures(TestCategory, LumioRun::numbered(QStringLiteral("dock%1"), TestPictures), "dock"));
        store::IniWrite("set", "TKWZ", "0"); // docked on the right of the chat window

        QVERIFY(m_run.startChat(ChatTitle, QRect(150, 60, 420, 400)));
        const auto chat = m_user.waitForWindow(titled(ChatTitle));
        QVERIFY(chat);
        m_chat = *chat;
        m_user.click(chat->rect.center());
        QVERIFY(m_run.start());

        // The mini toolbar comes beside the chat window; its "QQ表情" button brings the panel.
        const qint64 pid = m_run.pid();
        const auto lumioWindow = [pid](QSize size) {
            return [=](const XUser::Window& w) { return w.pid == pid && w.title == "Lumio" && w.rect.size() == size; };
        };
        const auto toolbar = m_user.waitForWindow(lumioWindow(skin::F_ZJM.size), 10000);
        QVERIFY2(toolbar, "the mini toolbar never came beside the chat window");
        m_user.click(toolbar->rect.topLeft() + elementRect(skin::F_ZJM, "UButton2").center());
        const auto panel = m_user.waitForWindow(lumioWindow(skin::Form1.size), 8000);
        QVERIFY(panel);
        m_panel = *panel;
        QVERIFY(m_user.waitUntilGone(lumioWindow(skin::F_ZJM.size)));
        // The panel lists the test pictures: its right columns stay clear of the editing window.
        m_user.click(inPanel(elementRect(skin::Form1, "Text1").center()));
        m_user.type("dock");
        m_user.click(inPanel(elementRect(skin::Form1, "Image8").center()));
        XUser::rest(300);
        m_user.click(inPanel(elementRect(skin::Form1, "Image15").center())); // 编辑
        const auto editor = m_user.waitForWindow(m_run.window(EditTitle, skin::Form3.size));
        QVERIFY(editor);
        m_editor = *editor;
        // The centred window and the docked panel overlap: what these paths are about.
        QVERIFY(m_editor.frame.intersects(m_panel.frame));
        const QRect list = elementRect(skin::Form3, "List1");
        m_user.click(inEditor(list.topLeft() + QPoint(30, 9)));
        m_user.key("End"); // the test category, the last one
        XUser::rest(300);
    }
    void cleanup() { LumioRun::saveScreenOnFailure("user_paths_editing_docked"); }

    // A click on the editing window's hover preview sends nothing and leaves the selection alone:
    // the following 删除 deletes the picture that was selected, not one under the preview box.
    void previewClickSendsNothingAndKeepsTheSelection()
    {
        QCOMPARE(categoryOrder().mid(0, 3), QStringList({"dock1", "dock2", "dock3"}));
        m_user.click(editorCell(2));
        const int pastes = pasteCount();

        const QRect cell = PanelGrid::cellRect(8, editing::EditGridOrigin);
        const QRect box(preview::boxPosition(cell, skin::Form3.size), preview::BoxSize);
        QVERIFY(PanelGrid::cellAt(box.center(), editing::EditGridOrigin) >= 0); // the box stands over other cells
        m_user.moveTo(inEditor(QPoint(cell.right() - 2, cell.center().y())));
        QTRY_COMPARE_WITH_TIMEOUT(m_user.pixel(inEditor(box.topLeft() + QPoint(2, 60))).name(), QStringLiteral("#869419"), 3000);
        m_user.jumpTo(inEditor(QPoint(box.left() + 8, cell.center().y())));
        m_user.moveTo(inEditor(box.center()));
        XUser::rest(300);
        m_user.click(inEditor(box.center()));
        XUser::rest(1500); // time for a paste to arrive, if one were sent
        QCOMPARE(pasteCount(), pastes);
        QVERIFY(editorOpen());
        QCOMPARE(windowAt(inEditor(box.center())), platform::WindowId(m_editor.id));

        const QString selected = categoryOrder().at(2);
        const QString selectedFile = fileOf(selected);
        m_user.click(editorButton("UButton6")); // 删除
        const auto question = m_user.waitForWindow(m_run.yesNoBox());
        QVERIFY(question);
        m_user.click(LumioRun::yesNoButton(*question, "UButton1"));
        QVERIFY(m_user.waitUntilGone(m_run.yesNoBox()));
        QTRY_COMPARE(categoryOrder().size(), TestPictures - 1);
        QVERIFY(!categoryOrder().contains(selected));
        QVERIFY(!QFile::exists(selectedFile));
    }

    // Between the click that raises the editing window and the keyboard focus following it, the
    // chat window is still in front: the docking tick then must not raise the panel again, or it
    // lands over the window the user has just brought forward. The same moment, made to last: a
    // window raised over the panel while the chat window keeps the keyboard stays over it.
    void theDockingTickLeavesAWindowRaisedOverThePanel()
    {
        sendFromThePanel();
        QWidget cover;
        cover.setWindowFlags(Qt::Window | Qt::WindowDoesNotAcceptFocus);
        cover.setAttribute(Qt::WA_ShowWithoutActivating);
        const QRect place(m_panel.rect.center() + QPoint(40, 0), QSize(60, 60));
        cover.setGeometry(place);
        cover.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cover));
        // Placed by the window manager on mapping; moved where it covers the panel.
        cover.move(place.topLeft() + QPoint(1, 0));
        cover.move(place.topLeft());
        QTRY_VERIFY_WITH_TIMEOUT(m_x11.describe(cover.winId()).frame.contains(place.center()), 3000);
        QVERIFY(raiseAsAPager(cover.winId()));
        QTRY_COMPARE_WITH_TIMEOUT(windowAt(place.center()), platform::WindowId(cover.winId()), 3000);
        XUser::rest(1200); // more than two docking ticks
        QCOMPARE(windowAt(place.center()), platform::WindowId(cover.winId()));
        QCOMPARE(m_user.focusWindow(), m_chat.id);
    }

    // A picture sent from the panel brings the chat window forward and the docked panel beside
    // it, over the editing window. A click on the part of the editing window that shows brings it
    // back in front of both, and it stays there.
    void aClickOnTheEditorAfterAPasteBringsItAboveThePanel()
    {
        const QPoint overlap = (m_editor.frame & m_panel.frame).center();
        sendFromThePanel();
        QTRY_COMPARE_WITH_TIMEOUT(windowAt(overlap), platform::WindowId(m_panel.id), 3000);
        // An empty cell of the last row shows below the chat window and the panel.
        const QPoint visible = editorCell(50);
        QCOMPARE(windowAt(visible), platform::WindowId(m_editor.id));
        m_user.click(visible);
        QTRY_COMPARE_WITH_TIMEOUT(windowAt(overlap), platform::WindowId(m_editor.id), 3000);
        QTRY_COMPARE_WITH_TIMEOUT(m_user.focusWindow(), m_editor.id, 3000);
        XUser::rest(1200); // more than two docking ticks
        QCOMPARE(windowAt(overlap), platform::WindowId(m_editor.id));
    }

    void escapeClosesTheEditor()
    {
        m_user.key("Escape");
        QVERIFY(m_user.waitUntilGone(m_run.window(EditTitle, skin::Form3.size)));
        // The panel stays beside the chat window.
        QVERIFY(m_user.waitForWindow(titled("Lumio", m_run.pid()), 0));
    }
};

QTEST_MAIN(TestUserPathsEditingDocked)
#include "test_user_paths_editing_docked.moc"
