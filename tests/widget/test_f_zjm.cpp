// The mini toolbar: its shape and what each of its five buttons does.

#include "ClickUButton.h"
#include "FakeDesktop.h"
#include "FakeWindowSystem.h"

#include "common/store/Settings.h"
#include "lumio/companions/F_ZJM.h"
#include "lumio/store/Program.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace lumio;

// A fake window system and desktop are installed, so button effects show as logged calls
// ("activate 11", "open ...") instead of real window or browser actions.
class TestF_ZJM : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    FakeWindowSystem m_windows;
    FakeDesktop m_desktop;

private slots:
    void initTestCase()
    {
        store::setSettingsPath(m_dir.filePath(QStringLiteral("sys.ini")));
        // The fake is installed once for the whole run and removed in cleanupTestCase, before the
        // member it points to is destroyed.
        platform::setWindowSystem(&m_windows);
    }
    void cleanupTestCase() { platform::setWindowSystem(nullptr); }
    void init()
    {
        // Resetting by assignment keeps the object at the same address, so the pointer installed
        // in initTestCase stays valid.
        m_windows = FakeWindowSystem{};
        // One visible chat window, with handle 11. Its title is what the tab buttons compare with
        // ChatTitle.
        m_windows.windows = {{11, "TXGuiFoundation", "与张三聊天中", QRect(300, 100, 500, 400)}};
        m_desktop.calls.clear();
        // The panel flags are reset for every test, so each button's change to them is measured
        // from the same start.
        program().PanelMode = 1;
        program().PanelShown = true;
        program().ToolbarShown = true;
        program().ChatTitle.clear();
    }

    void stripOfFiveButtonsWithCutCorners()
    {
        F_ZJM toolbar;
        QCOMPARE(toolbar.windowTitle(), QString("Lumio"));
        QCOMPARE(toolbar.size(), QSize(25, 119));
        QCOMPARE(toolbar.UButton5->geometry(), QRect(0, 91, 25, 28));
        // Top corners cut by two pixels, bottom ones by three.
        const QRegion mask = toolbar.mask();
        // The top corners lose a two-pixel triangle: (0,0) and (24,0) are out, while (2,0) and
        // (0,2) are in. The bottom corners lose three pixels: (0,117) and (0,118) are out, while
        // (3,118) and (0,115) are in.
        QVERIFY(mask.contains(QPoint(12, 60)));
        QVERIFY(!mask.contains(QPoint(0, 0)) && !mask.contains(QPoint(24, 0)));
        QVERIFY(mask.contains(QPoint(2, 0)) && mask.contains(QPoint(0, 2)));
        QVERIFY(!mask.contains(QPoint(0, 118)) && !mask.contains(QPoint(0, 117)));
        QVERIFY(mask.contains(QPoint(3, 118)) && mask.contains(QPoint(0, 115)));
    }

    void siteButtonOpensTheSite()
    {
        F_ZJM toolbar;
        clickUButton(toolbar.UButton1);
        QCOMPARE(m_desktop.calls, QStringList{"open " + store::SiteBase()});
        // The site and settings buttons leave PanelMode at 1. Only the tab buttons switch it.
        QCOMPARE(program().PanelMode, 1);
    }

    void settingsButton()
    {
        F_ZJM toolbar;
        QSignalSpy settings(&toolbar, &F_ZJM::settingsRequested);
        clickUButton(toolbar.UButton5);
        QCOMPARE(settings.count(), 1);
        QCOMPARE(program().PanelMode, 1);
    }

    void tabButtons_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("chatTitle");
        QTest::addColumn<int>("tab"); // -1: no tab is selected
        QTest::addColumn<QStringList>("log");
        // Buttons 2 to 4 ask for tabs 0 to 2. With an empty ChatTitle no tab is asked for and
        // nothing is activated. A title that matches no open window still asks for the tab but
        // activates nothing.
        QTest::newRow("first tab") << 2 << "与张三聊天中" << 0 << QStringList{"activate 11"};
        QTest::newRow("second tab") << 3 << "与张三聊天中" << 1 << QStringList{"activate 11"};
        QTest::newRow("third tab") << 4 << "与张三聊天中" << 2 << QStringList{"activate 11"};
        QTest::newRow("no chat seen yet") << 2 << "" << -1 << QStringList{};
        QTest::newRow("chat window closed since") << 4 << "与李四聊天中" << 2 << QStringList{};
    }
    void tabButtons()
    {
        QFETCH(int, button);
        QFETCH(QString, chatTitle);
        QFETCH(int, tab);
        QFETCH(QStringList, log);
        program().ChatTitle = chatTitle;
        F_ZJM toolbar;
        toolbar.show();
        QSignalSpy tabs(&toolbar, &F_ZJM::tabRequested);
        // The array is indexed by button - 2, so button 2 maps to UButton2.
        UButton* buttons[] = {toolbar.UButton2, toolbar.UButton3, toolbar.UButton4};
        clickUButton(buttons[button - 2]);
        // Any tab button sets PanelMode to 2, clears PanelShown and hides the toolbar itself.
        QCOMPARE(program().PanelMode, 2);
        QVERIFY(!program().PanelShown);
        QVERIFY(!toolbar.isVisible());
        QCOMPARE(tabs.count(), tab < 0 ? 0 : 1);
        if (tab >= 0)
            QCOMPARE(tabs.at(0).at(0).toInt(), tab);
        QCOMPARE(m_windows.log, log);
    }
};

QTEST_MAIN(TestF_ZJM)
#include "test_f_zjm.moc"
