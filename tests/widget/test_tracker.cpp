// The tracking tick, the idle collapse and the panel's title-bar buttons, driven through a scripted
// window system.

#include "ClickUButton.h"
#include "FakeWindowSystem.h"

#include "common/store/Settings.h"
#include "common/ui/MM_TS.h"
#include "lumio/companions/F_TCTS.h"
#include "lumio/companions/F_ZJM.h"
#include "lumio/companions/Tracker.h"
#include "lumio/store/Program.h"

#include <QApplication>
#include <QRadioButton>
#include <QCheckBox>
#include <QDialog>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace lumio;

// Registering the type lets platform::WindowInfo serve as a QTest data column;
// reactsToWhatComesToTheFront_data and its QFETCH rely on this.
Q_DECLARE_METATYPE(platform::WindowInfo)

namespace {

// Other programs' windows get ids far above those the test's own windows are given, so that
// the tracker never takes one of them for a window of ours.
constexpr platform::WindowId ChatId = 0x7000011;
// OtherId is used for every front window that is not the chat window.
// ownWindowsLeaveThePanelWhereItIs checks that the real winIds of the test's widgets match neither
// id.
constexpr platform::WindowId OtherId = 0x7000005;
const QRect ChatFrame(300, 100, 500, 400);
// Traced for the 500×400 chat frame at (300,100): the right edge is 800 and the bottom is 500.
// LeftOfChat's x is 300 − 287 = 13 (the panel's fixed width), ToolbarRight's y is 500 − 119 − 20 =
// 361, and ToolbarLeft's x is 300 − 25 + 1 = 276.
const QPoint RightOfChat(800, 100);
const QPoint LeftOfChat(300 - 287, 100);
const QPoint ToolbarRight(800, 100 + 400 - 119 - 20);
const QPoint ToolbarLeft(300 - 25 + 1, 100 + 400 - 119 - 20);

// Aggregate-initialises the fields in the order id, class, title, frame, so the data rows can
// build front windows in one call.
platform::WindowInfo window(platform::WindowId id, const QString& cls, const QString& title, QRect frame)
{
    return {id, cls, title, frame};
}

// Each test docks beside this window unless it fronts another. init makes it the only window the
// fake system knows.
const platform::WindowInfo Chat = window(ChatId, "TXGuiFoundation", "与张三聊天中", ChatFrame);

} // namespace

// Each test gets a fresh Tracker over a plain frameless panel and a real F_ZJM toolbar. The tests
// drive it by setting the fake's front window and calling tick, idleCheck and idleSecond by hand.
// Shared program() state is reset in init, so no test depends on another.
class TestTracker : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Installed once by address in initTestCase. init therefore resets it by assignment rather
    // than replacing the object, which keeps the registered pointer valid.
    FakeWindowSystem m_windows;
    // Raw owners created in init. cleanup deletes the tracker before the panel and toolbar it was
    // constructed with.
    QWidget* m_panel = nullptr;
    F_ZJM* m_toolbar = nullptr;
    Tracker* m_tracker = nullptr;
    // Returned by the cursor source that init installs. Tests move it to decide where idleCheck
    // sees the pointer.
    QPoint m_cursor;
    // Counts calls to the exit hook, so a chosen exit is observed instead of ending the test
    // process.
    int m_exits = 0;

    // Only changes what the fake reports as the front window. Nothing moves until the next tick.
    void front(const platform::WindowInfo& w) { m_windows.front = w; }
    // Brings the panel and the toolbar up beside the chat window, both shown by the tracker.
    void dockBoth()
    {
        front(Chat);
        // A tick in mode 1 shows the toolbar and a tick in mode 2 shows the panel. Doing both in
        // turn leaves both visible, as the check below requires.
        program().PanelMode = 1;
        m_tracker->tick();
        program().PanelMode = 2;
        m_tracker->tick();
        QVERIFY(m_panel->isVisible() && m_toolbar->isVisible());
    }
    // After every tick, the shown flags in program() must mirror the widgets' real visibility.
    void verifyFlagsFollowVisibility()
    {
        QCOMPARE(program().PanelShown, m_panel->isVisible());
        QCOMPARE(program().ToolbarShown, m_toolbar->isVisible());
    }
    // How the close prompt is left: its OK or cancel button, Escape, or the window manager.
    enum class Leave { Ok, Cancel, Escape, Close };
    // Answers the close prompt that the next modal loop shows.
    void answerPrompt(int option, bool remember, Leave how)
    {
        // Queued with a zero delay so that it runs inside the modal loop that onCloseButton
        // starts. If no F_TCTS is the active modal widget it does nothing, so an unexpected
        // missing prompt simply goes unanswered.
        QTimer::singleShot(0, this, [=] {
            if (auto* prompt = qobject_cast<F_TCTS*>(QApplication::activeModalWidget())) {
                // Option 0 is the choice that only hides the panel and option 1 is the exit
                // choice, as closeButtonRemembersThePromptsAnswer and closeButtonExits show.
                prompt->Opt1[option]->setChecked(true);
                prompt->ChK1->setChecked(remember);
                switch (how) {
                case Leave::Ok: clickUButton(prompt->UButton1); break;
                case Leave::Cancel: clickUButton(prompt->UButton2); break;
                case Leave::Escape: QTest::keyClick(prompt, Qt::Key_Escape); break;
                case Leave::Close: prompt->close(); break;
                }
            }
        });
    }

private slots:
    // The fake must be installed before any Tracker is built in init.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        platform::setWindowSystem(&m_windows);
    }
    // Clears the global pointer before m_windows is destroyed along with the test object.
    void cleanupTestCase() { platform::setWindowSystem(nullptr); }

    void init()
    {
        // Every test starts with no settings file. promptLeftWithoutOkKeepsThePanel relies on this
        // when it checks that nothing was written.
        store::setSettingsPath(m_dir.filePath(QStringLiteral("sys.ini")));
        QFile::remove(store::SettingsPath());
        ProgramState& p = program();
        p.settings = AppSettings{};
        // Restores the built-in list, since emptyExclusionEntryExcludesEveryChatWindow extends it.
        p.settings.ExcludedTitles = BuiltInExcludedTitles;
        p.PanelMode = 2;
        p.PanelShown = p.ToolbarShown = p.PanelHidden = false;
        p.ChatTitle.clear();
        // Drops the previous test's front window and call log.
        m_windows = FakeWindowSystem{};
        m_windows.windows = {Chat};

        // The fixed size of 287×500 is what LeftOfChat and the cursor rows are computed from. The
        // start at (40,40) is far from both dock spots, so any dock shows up as a move.
        m_panel = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint);
        m_panel->setWindowTitle(QStringLiteral("Lumio"));
        m_panel->setFixedSize(287, 500);
        m_panel->move(40, 40);
        m_toolbar = new F_ZJM;
        m_tracker = new Tracker(m_panel, m_toolbar);
        // (5,5) lies outside the panel's docked rectangle, so the first idleCheck starts counting.
        m_cursor = QPoint(5, 5);
        m_tracker->setCursorSource([this] { return m_cursor; });
        m_exits = 0;
        m_tracker->setExitProgram([this] { ++m_exits; });
    }
    void cleanup()
    {
        delete m_tracker;
        delete m_toolbar;
        delete m_panel;
    }

    // TKWZ 0 docks right, 1 docks left, 2 is standalone and 3 docks nowhere. panelMode 2 shows the
    // panel and 1 shows the toolbar.
    void docksBesideTheChatWindow_data()
    {
        QTest::addColumn<QString>("cls");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("TKWZ");
        QTest::addColumn<int>("panelMode");
        QTest::addColumn<QPoint>("panelAt");   // null: the panel stays hidden
        QTest::addColumn<QPoint>("toolbarAt"); // null: the toolbar stays hidden
        QTest::newRow("panel right") << "TXGuiFoundation" << "与张三聊天中" << 0 << 2 << RightOfChat << QPoint();
        QTest::newRow("panel left") << "TXGuiFoundation" << "与张三聊天中" << 1 << 2 << LeftOfChat << QPoint();
        QTest::newRow("toolbar right") << "TXGuiFoundation" << "与张三聊天中" << 0 << 1 << QPoint() << ToolbarRight;
        QTest::newRow("toolbar left") << "TXGuiFoundation" << "与张三聊天中" << 1 << 1 << QPoint() << ToolbarLeft;
        QTest::newRow("group dialog") << "#32770" << "同学群" << 0 << 2 << RightOfChat << QPoint();
        QTest::newRow("placement off") << "TXGuiFoundation" << "与张三聊天中" << 3 << 2 << QPoint() << QPoint();
        QTest::newRow("standalone") << "TXGuiFoundation" << "与张三聊天中" << 2 << 2 << QPoint() << QPoint();
    }
    void docksBesideTheChatWindow()
    {
        QFETCH(QString, cls);
        QFETCH(QString, title);
        QFETCH(int, TKWZ);
        QFETCH(int, panelMode);
        QFETCH(QPoint, panelAt);
        QFETCH(QPoint, toolbarAt);
        program().settings.TKWZ = TKWZ;
        program().PanelMode = panelMode;
        front(window(ChatId, cls, title, ChatFrame));
        // The second tick finds both already shown and only raises them, in the same place.
        for (int i = 0; i < 2; ++i) {
            m_tracker->tick();
            QCOMPARE(m_panel->isVisible(), !panelAt.isNull());
            QCOMPARE(m_toolbar->isVisible(), !toolbarAt.isNull());
            if (!panelAt.isNull())
                QCOMPARE(m_panel->pos(), panelAt);
            if (!toolbarAt.isNull())
                QCOMPARE(m_toolbar->pos(), toolbarAt);
            verifyFlagsFollowVisibility();
        }
        // Docking never takes the keyboard away from the chat window.
        QCOMPARE(m_windows.front.id, ChatId);
        QVERIFY(m_windows.log.isEmpty());
        // A standalone tracker is not checked for having recorded the chat title.
        if (TKWZ != 2)
            QCOMPARE(program().ChatTitle, title);
    }

    // The width rows set the boundary: a 259-wide window hides both and a 260-wide one keeps them.
    void reactsToWhatComesToTheFront_data()
    {
        QTest::addColumn<platform::WindowInfo>("next");
        QTest::addColumn<int>("TKWZ");
        QTest::addColumn<bool>("panelVisible");
        QTest::addColumn<bool>("toolbarVisible");
        const QRect other(600, 300, 400, 300);
        QTest::newRow("other program") << window(OtherId, "Gedit", "笔记", other) << 0 << false << false;
        QTest::newRow("excluded title") << window(OtherId, "TXGuiFoundation", "QQ2009", other) << 0 << false << false;
        QTest::newRow("excluded 系统设置") << window(OtherId, "TXGuiFoundation", "系统设置", other) << 0 << false << false;
        QTest::newRow("profile window") << window(OtherId, "TXGuiFoundation", "张三的资料", other) << 0 << false << false;
        QTest::newRow("narrower than 260") << window(OtherId, "TXGuiFoundation", "李四", QRect(0, 0, 259, 400)) << 0 << false
                                           << false;
        QTest::newRow("own window") << window(OtherId, "Lumio", "Lumio", other) << 0 << true << true;
        QTest::newRow("no window") << platform::WindowInfo{} << 0 << true << true;
        QTest::newRow("file dialog") << window(OtherId, "#32770", "打开文件", other) << 0 << true << true;
        QTest::newRow("exactly 260 wide") << window(OtherId, "TXGuiFoundation", "李四", QRect(0, 0, 260, 400)) << 0 << true
                                          << true;
        // When standalone, a foreign front window hides only the toolbar; the panel stays.
        QTest::newRow("standalone") << window(OtherId, "Gedit", "笔记", other) << 2 << true << false;
    }
    void reactsToWhatComesToTheFront()
    {
        QFETCH(platform::WindowInfo, next);
        QFETCH(int, TKWZ);
        QFETCH(bool, panelVisible);
        QFETCH(bool, toolbarVisible);
        // Starts docked with the panel at RightOfChat and the toolbar at ToolbarRight, then
        // applies one front change and one tick.
        dockBoth();
        program().settings.TKWZ = TKWZ;
        front(next);
        m_tracker->tick();
        QCOMPARE(m_panel->isVisible(), panelVisible);
        QCOMPARE(m_toolbar->isVisible(), toolbarVisible);
        verifyFlagsFollowVisibility();
        // Whatever stays is not moved.
        if (panelVisible)
            QCOMPARE(m_panel->pos(), RightOfChat);
        if (toolbarVisible)
            QCOMPARE(m_toolbar->pos(), ToolbarRight);
    }

    // Each of the test's own widgets is fronted under its real winId. None of them may hide or
    // move the docked pair, or change the remembered chat title.
    void ownWindowsLeaveThePanelWhereItIs()
    {
        dockBoth();
        QDialog rename(m_panel);
        rename.setWindowTitle(QStringLiteral("修改表情说明"));
        rename.resize(300, 200);
        MM_TS question(m_panel); // titled nothing at all
        QWidget* const ours[] = {&rename, &question, m_toolbar, m_panel};
        for (QWidget* w : ours) {
            w->show();
            const auto id = static_cast<platform::WindowId>(w->winId());
            QVERIFY(id != ChatId && id != OtherId);
            front(window(id, "test_tracker", w->windowTitle(), w->frameGeometry()));
            m_tracker->tick();
            const QString which = w->windowTitle().isEmpty() ? QStringLiteral("untitled box") : w->windowTitle();
            QVERIFY2(m_panel->isVisible() && m_toolbar->isVisible(), qPrintable(which));
            QCOMPARE(m_panel->pos(), RightOfChat);
            QCOMPARE(m_toolbar->pos(), ToolbarRight);
            verifyFlagsFollowVisibility();
            QCOMPARE(program().ChatTitle, Chat.title);
        }
        // The same window of another program is not spared: ownership, not the title, decides.
        front(window(OtherId, "test_tracker", rename.windowTitle(), rename.frameGeometry()));
        m_tracker->tick();
        QVERIFY(!m_panel->isVisible());
        QVERIFY(!m_toolbar->isVisible());
    }

    void emptyExclusionEntryExcludesEveryChatWindow()
    {
        dockBoth();
        // The trailing comma adds an empty entry to the list. The test expects even the already
        // docked chat window to be dropped on the next tick.
        program().settings.ExcludedTitles = BuiltInExcludedTitles + QStringLiteral(",");
        m_tracker->tick();
        QVERIFY(!m_panel->isVisible());
        QVERIFY(!m_toolbar->isVisible());
    }

    void followsTheChatWindowWhenItMoves()
    {
        front(Chat);
        m_tracker->tick();
        QCOMPARE(m_panel->pos(), RightOfChat);
        // Moving the frame by (−50,30) must carry the panel from (800,100) to (750,130). chatRect
        // must report the moved frame.
        front(window(ChatId, "TXGuiFoundation", "与张三聊天中", ChatFrame.translated(-50, 30)));
        m_tracker->tick();
        QCOMPARE(m_panel->pos(), RightOfChat + QPoint(-50, 30));
        QCOMPARE(m_tracker->chatRect(), ChatFrame.translated(-50, 30));
    }

    void collapsesAfterAMinuteAwayFromThePanel()
    {
        front(Chat);
        m_tracker->tick();
        QSignalSpy collapsed(m_tracker, &Tracker::collapsed);
        QSignalSpy away(m_tracker, &Tracker::pointerLeftPanel);
        // The cursor at (5,5) is outside the panel, so counting starts and pointerLeftPanel fires
        // once.
        m_tracker->idleCheck();
        QVERIFY(m_tracker->idleCounting());
        QCOMPARE(away.count(), 1);
        for (int i = 0; i < Tracker::IdleLimit; ++i)
            m_tracker->idleSecond();
        // Sixty seconds away keep the panel; the next one collapses it.
        QVERIFY(m_panel->isVisible());
        QCOMPARE(program().PanelMode, 2);
        m_tracker->idleSecond();
        QVERIFY(!m_panel->isVisible());
        // Collapsing switches to toolbar mode. The flags and the idle state are cleared, so
        // counting starts again from zero.
        QCOMPARE(program().PanelMode, 1);
        QVERIFY(!program().ToolbarShown);
        QCOMPARE(collapsed.count(), 1);
        QVERIFY(!m_tracker->idleCounting());
        QCOMPARE(m_tracker->idleTicks(), 0);
        // The next tick shows the toolbar beside the same chat window.
        m_tracker->tick();
        QVERIFY(m_toolbar->isVisible());
        QCOMPARE(m_toolbar->pos(), ToolbarRight);
        QVERIFY(!m_panel->isVisible());
    }

    // The docked panel covers (800,100) to (1087,600) with both edges inclusive. For example
    // (1087,350) counts as inside, while (1088,350) and (810,99) do not.
    void cursorOverThePanelsPlaceResetsTheCount_data()
    {
        QTest::addColumn<QPoint>("cursor");
        QTest::addColumn<bool>("inside");
        QTest::newRow("top left corner") << RightOfChat << true;
        QTest::newRow("right edge") << RightOfChat + QPoint(287, 250) << true;
        QTest::newRow("bottom right corner") << RightOfChat + QPoint(287, 500) << true;
        QTest::newRow("one past the right edge") << RightOfChat + QPoint(288, 250) << false;
        QTest::newRow("one above") << RightOfChat + QPoint(10, -1) << false;
    }
    void cursorOverThePanelsPlaceResetsTheCount()
    {
        QFETCH(QPoint, cursor);
        QFETCH(bool, inside);
        front(Chat);
        m_tracker->tick();
        m_tracker->idleCheck();
        for (int i = 0; i < 30; ++i)
            m_tracker->idleSecond();
        // Hidden or not, the panel's place is what counts.
        m_panel->hide();
        m_cursor = cursor;
        m_tracker->idleCheck();
        QCOMPARE(m_tracker->idleCounting(), !inside);
        // Outside, the count of 30 carries on. It is not restarted.
        QCOMPARE(m_tracker->idleTicks(), inside ? 0 : 30);
    }

    // Runs IdleLimit + 6 idle seconds, and a standalone panel must neither collapse nor count.
    void standaloneNeverCollapses()
    {
        program().settings.TKWZ = 2;
        m_panel->show();
        m_tracker->idleCheck();
        for (int i = 0; i <= Tracker::IdleLimit + 5; ++i)
            m_tracker->idleSecond();
        QVERIFY(m_panel->isVisible());
        QCOMPARE(program().PanelMode, 2);
        QCOMPARE(m_tracker->idleTicks(), 0);
    }

    void timersCollapseThePanelOnTheirOwn()
    {
        // The idle check runs more often than the idle count: it must not restart the count.
        m_tracker->setIntervals({20, 2, 3});
        front(Chat);
        m_tracker->start();
        QVERIFY(m_tracker->tracking());
        QTRY_VERIFY(m_panel->isVisible());
        QTRY_VERIFY(m_toolbar->isVisible());
        QVERIFY(!m_panel->isVisible());
        m_tracker->stop();
        QVERIFY(!m_tracker->tracking());
    }

    // TKWZ 0 and 1 ask for the menu and keep the panel. TKWZ 2 puts the panel away. An unknown
    // value has an empty tip and does nothing.
    void displayModeButton_data()
    {
        QTest::addColumn<int>("TKWZ");
        QTest::addColumn<QString>("tip");
        QTest::addColumn<bool>("menu");
        QTest::addColumn<bool>("putAway");
        QTest::newRow("right") << 0 << "显示模式" << true << false;
        QTest::newRow("left") << 1 << "显示模式" << true << false;
        QTest::newRow("standalone") << 2 << "最小化" << false << true;
        QTest::newRow("unknown position") << 7 << "" << false << false;
    }
    void displayModeButton()
    {
        QFETCH(int, TKWZ);
        QFETCH(QString, tip);
        QFETCH(bool, menu);
        QFETCH(bool, putAway);
        program().settings.TKWZ = TKWZ;
        program().ToolbarShown = true;
        m_panel->show();
        QSignalSpy menuRequests(m_tracker, &Tracker::displayModeMenuRequested);
        QCOMPARE(displayModeTip(TKWZ), tip);
        // Starts from a shown panel and ToolbarShown true, so that putting away visibly clears
        // both.
        m_tracker->onDisplayModeButton();
        QCOMPARE(menuRequests.count(), menu ? 1 : 0);
        QCOMPARE(m_panel->isVisible(), !putAway);
        QCOMPARE(program().PanelHidden, putAway);
        QCOMPARE(program().PanelMode, putAway ? 1 : 2);
        QCOMPARE(program().ToolbarShown, !putAway);
    }

    void chosenDisplayModeIsKeptAndActsOnTheNextTick()
    {
        front(Chat);
        m_tracker->tick();
        // The choice is stored in memory and in the settings file, but the panel stays where it is
        // until the next tick moves it from (800,100) to (13,100).
        chooseDisplayMode(1);
        QCOMPARE(program().settings.TKWZ, qint16(1));
        QCOMPARE(store::IniRead("set", "TKWZ"), QString("1"));
        QCOMPARE(m_panel->pos(), RightOfChat);
        m_tracker->tick();
        QCOMPARE(m_panel->pos(), LeftOfChat);
    }

    void closeButtonRemembersThePromptsAnswer()
    {
        const auto elsewhere = window(OtherId, "Gedit", "笔记", QRect(0, 0, 400, 400));
        front(Chat);
        m_tracker->tick();
        // Choosing option 0 with remember checked stores TCTS 1 and TCXX 0, and hides the panel.
        answerPrompt(0, true, Leave::Ok);
        m_tracker->onCloseButton();
        QVERIFY(!m_panel->isVisible());
        QCOMPARE(store::IniRead("set", "TCTS"), QString("1"));
        QCOMPARE(store::IniRead("set", "TCXX"), QString("0"));
        QVERIFY(program().PanelHidden);

        // A closed panel stays away while the same chat window is in front, and comes back after
        // another window had the front.
        m_tracker->tick();
        QVERIFY(!m_panel->isVisible());
        front(elsewhere);
        m_tracker->tick();
        front(Chat);
        m_tracker->tick();
        QVERIFY(m_panel->isVisible());

        // The answer was remembered: the next close hides the panel at once, without a prompt.
        program().PanelHidden = false;
        m_tracker->onCloseButton();
        // No answer is queued here, and there is no active modal widget, so the remembered answer
        // skips the prompt.
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(!m_panel->isVisible());
        QVERIFY(program().PanelHidden);
        m_tracker->tick();
        QVERIFY(!m_panel->isVisible());
        front(elsewhere);
        m_tracker->tick();
        front(Chat);
        m_tracker->tick();
        QVERIFY(m_panel->isVisible());
        QCOMPARE(m_exits, 0);
    }

    void closeButtonExits_data()
    {
        QTest::addColumn<int>("TCTS");
        QTest::addColumn<int>("TCXX");
        QTest::addColumn<bool>("prompt");
        QTest::addColumn<int>("exits");
        // The first row exits from remembered settings with no prompt. The second row shows the
        // prompt and picks option 1 without remembering it.
        QTest::newRow("remembered exit") << 1 << 1 << false << 1;
        QTest::newRow("prompt, exit chosen") << 0 << 0 << true << 1;
    }
    void closeButtonExits()
    {
        QFETCH(int, TCTS);
        QFETCH(int, TCXX);
        QFETCH(bool, prompt);
        QFETCH(int, exits);
        program().settings.TCTS = TCTS;
        program().settings.TCXX = TCXX;
        m_panel->show();
        if (prompt)
            answerPrompt(1, false, Leave::Ok);
        m_tracker->onCloseButton();
        QCOMPARE(m_exits, exits);
    }

    void promptLeftWithoutOkKeepsThePanel_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("cancel") << int(Leave::Cancel);
        QTest::newRow("Escape") << int(Leave::Escape);
        QTest::newRow("window manager") << int(Leave::Close);
    }
    void promptLeftWithoutOkKeepsThePanel()
    {
        QFETCH(int, how);
        m_panel->show();
        // "退出" and "下次不再提醒" chosen, then the prompt is left without OK: nothing of it counts.
        answerPrompt(1, true, Leave(how));
        m_tracker->onCloseButton();
        QVERIFY(m_panel->isVisible());
        QCOMPARE(m_exits, 0);
        // Leaving the prompt without OK writes no file and leaves TCTS at 0, even though remember
        // was checked.
        QVERIFY(!QFile::exists(store::SettingsPath()));
        QCOMPARE(program().settings.TCTS, qint16(0));
    }

    void toolbarTabBringsThePanelBack()
    {
        program().PanelMode = 1;
        front(Chat);
        m_tracker->tick();
        QVERIFY(m_toolbar->isVisible());
        // The user went elsewhere meanwhile; the toolbar asks for the chat window back.
        front(window(OtherId, "Gedit", "笔记", QRect(0, 0, 400, 400)));
        QSignalSpy tabs(m_tracker, &Tracker::tabRequested);
        // With another window in front, the click must emit tabRequested(1) and bring the chat
        // window back to the front. The next tick then swaps the toolbar for the panel.
        clickUButton(m_toolbar->UButton3);
        QCOMPARE(tabs.count(), 1);
        QCOMPARE(tabs.at(0).at(0).toInt(), 1);
        QCOMPARE(m_windows.front.id, ChatId);
        m_tracker->tick();
        QVERIFY(m_panel->isVisible());
        QCOMPARE(m_panel->pos(), RightOfChat);
        QVERIFY(!m_toolbar->isVisible());
    }
};


// QTEST_MAIN builds the QApplication that the widgets and modal prompts need.
QTEST_MAIN(TestTracker)
#include "test_tracker.moc"
