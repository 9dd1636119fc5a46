// The tray window: its minute timer, its menu QFILE and the icon's left click.

#include "FakeDesktop.h"

#include "common/store/Settings.h"
#include "lumio/shell/Form2.h"
#include "lumio/store/Program.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace lumio;

// Each test builds its own Form2 but reads the shared program() state, which init resets, so no
// test depends on what an earlier one left behind.
class TestForm2 : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    // Finds a tray menu action by its objectName with a linear scan, returning nullptr when no
    // action carries that name.
    static QAction* entry(const Form2& tray, const char* name)
    {
        for (QAction* a : tray.QFILE()->actions())
            if (a->objectName() == QLatin1String(name))
                return a;
        return nullptr;
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        store::setSettingsPath(m_dir->filePath("sys.ini"));
        // Both the settings and the panel flag live in program(), which outlives each test, so
        // both go back to defaults here.
        program().settings = AppSettings{};
        program().PanelHidden = false;
    }

    void minuteTicksCountFromOneAndStopAfterTheFifth()
    {
        // Built with a 5 ms interval so the five ticks arrive well within QTRY_COMPARE's default
        // wait.
        Form2 tray(nullptr, std::chrono::milliseconds(5));
        QSignalSpy ticks(&tray, &Form2::minuteTicked);
        tray.startTimers();
        // QTRY_COMPARE keeps polling until five ticks are recorded or its timeout passes.
        QTRY_COMPARE(ticks.count(), 5);
        // The fifth tick stopped the timer: no sixth arrives however long the run lasts.
        QVERIFY(!ticks.wait(100));
        QList<int> counts;
        // Each tick carries its running count as its first argument, counting 1 through 5 from
        // one, not from zero.
        for (const auto& t : ticks)
            counts << t.at(0).toInt();
        QCOMPARE(counts, (QList<int>{1, 2, 3, 4, 5}));
    }

    void noTicksWithoutAStart()
    {
        Form2 tray(nullptr, std::chrono::milliseconds(5));
        QSignalSpy ticks(&tray, &Form2::minuteTicked);
        // Without startTimers no tick is emitted, so wait returns false after 100 ms with nothing
        // recorded.
        QVERIFY(!ticks.wait(100));
    }

    void menuHasEveryEntryInOrder()
    {
        Form2 tray;
        QStringList names, captions;
        // Separators are recorded as "-" so the names and captions stay parallel: twelve actions,
        // three of them separators named LIN1 to LIN3.
        for (QAction* a : tray.QFILE()->actions()) {
            names << a->objectName();
            captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
        }
        QCOMPARE(names, QString("QBQFLGL,QDRJBQK,QXTSZ,QQGXQBQ,LIN1,QXTQD,LIN2,QFWQQGW,QGYRJ,QTJY,LIN3,QTC").split(','));
        QCOMPARE(captions,
                 QString("表情分类管理,导入旧表情库…,系统设置,更新QQ表情,-,系统启动时运行,-,访问Lumio官网,关于Lumio软件,给本软件提建议,-,退出")
                     .split(','));
    }

    // The entries of windows other parts own wait for their entry points.
    void borrowedEntriesAreDisabledUntilGiven()
    {
        Form2 tray;
        QAction* edit = entry(tray, "QBQFLGL");
        QAction* update = entry(tray, "QQGXQBQ");
        // Both actions start disabled because no callback has been set yet.
        QVERIFY(!edit->isEnabled() && !update->isEnabled());
        int edits = 0, updates = 0;
        tray.setEditWindow([&] { ++edits; });
        tray.setEmoticonUpdate([&] { ++updates; });
        // Setting a callback enables its action; each trigger then runs it once, so two triggers
        // give two updates.
        QVERIFY(edit->isEnabled() && update->isEnabled());
        edit->trigger();
        update->trigger();
        update->trigger();
        QCOMPARE(edits, 1);
        QCOMPARE(updates, 2);
    }

    void siteEntriesOpenTheSitesPages()
    {
        Form2 tray;
        QStringList opened;
        // The opener only records the address, so nothing is opened during the test.
        tray.setSiteOpener([&](const QString& address) { opened << address; });
        entry(tray, "QFWQQGW")->trigger();
        entry(tray, "QTJY")->trigger();
        // The first site entry opens SiteBase itself, the other one SiteBase plus the guestbook
        // path.
        QCOMPARE(opened, (QStringList{store::SiteBase(), store::SiteBase() + "guestbook/index.asp"}));
    }

    // The check mark starts from XTQD; the switch flips XTQD, the entry and the mark together.
    void autoStartSwitchTwiceRestoresAll()
    {
        // Created before the tray so its autoStart flag records what the switch asks for.
        FakeDesktop desktop;
        Form2 tray;
        QAction* mark = entry(tray, "QXTQD");
        QVERIFY(mark->isCheckable());
        // Sets a known unchecked start, whatever XTQD held, before the first trigger.
        tray.setAutoStartChecked(false);
        mark->trigger();
        QVERIFY(mark->isChecked());
        // The new value must appear in memory, in the "set" section of the ini file and on the
        // desktop at once.
        QCOMPARE(program().settings.XTQD, qint16(1));
        QCOMPARE(store::IniRead("set", "XTQD"), QString("1"));
        QVERIFY(desktop.autoStart);
        mark->trigger();
        QVERIFY(!mark->isChecked());
        QCOMPARE(program().settings.XTQD, qint16(0));
        QCOMPARE(store::IniRead("set", "XTQD"), QString("0"));
        QVERIFY(!desktop.autoStart);
    }

    // A left click shows or puts away a standalone panel; docked, the tracker decides alone.
    void leftClickTogglesOnlyAStandalonePanel_data()
    {
        QTest::addColumn<int>("TKWZ");
        QTest::addColumn<bool>("hiddenBefore");
        QTest::addColumn<bool>("visibleAfterOne");
        QTest::addColumn<bool>("visibleAfterTwo");
        // TKWZ 2 is the standalone case, 0 and 1 are docked; a shown standalone panel hides on the
        // first click and returns on the second.
        QTest::newRow("standalone, shown") << 2 << false << false << true;
        // Put away by the display-mode button: the first click brings it back.
        QTest::newRow("standalone, put away") << 2 << true << true << false;
        // Docked panels stay visible after both clicks, because the click leaves them to the
        // tracker.
        QTest::newRow("docked right") << 0 << false << true << true;
        QTest::newRow("docked left") << 1 << false << true << true;
    }

    void leftClickTogglesOnlyAStandalonePanel()
    {
        QFETCH(int, TKWZ);
        QFETCH(bool, hiddenBefore);
        QFETCH(bool, visibleAfterOne);
        QFETCH(bool, visibleAfterTwo);
        program().settings.TKWZ = static_cast<qint16>(TKWZ);
        QWidget panel;
        // Visibility and PanelHidden are set together so the panel starts in a consistent state.
        panel.setVisible(!hiddenBefore);
        program().PanelHidden = hiddenBefore;
        Form2 tray;
        tray.setPanel(&panel, nullptr);
        tray.iconClicked();
        QCOMPARE(panel.isVisible(), visibleAfterOne);
        // Only the standalone case keeps PanelHidden the opposite of the panel's visibility after
        // a click.
        if (TKWZ == 2)
            QCOMPARE(program().PanelHidden, !visibleAfterOne);
        tray.iconClicked();
        QCOMPARE(panel.isVisible(), visibleAfterTwo);
    }

    // Without a notification area (none offscreen) a standalone panel goes to the taskbar.
    void withoutTrayThePanelIsMinimisedToTheTaskbar()
    {
        Form2 tray;
        // Offscreen there is no notification area, so trayShown stays false after the icon is
        // added.
        tray.addTrayIcon(m_dir->path() + "/");
        QVERIFY(!tray.trayShown());
        // Created as a frameless Tool window, so putAwayWithoutTray has to remove the Tool flag as
        // well as minimise it.
        QWidget panel(nullptr, Qt::Tool | Qt::FramelessWindowHint);
        panel.show();
        tray.setPanel(&panel, nullptr);
        QVERIFY(tray.putAwayWithoutTray());
        QVERIFY(!panel.windowFlags().testFlag(Qt::Tool));
        // Polled rather than checked at once, since the minimised state can follow the call
        // instead of arriving within it.
        QTRY_VERIFY(panel.isMinimized());
    }
};

QTEST_MAIN(TestForm2)
#include "test_form2.moc"
