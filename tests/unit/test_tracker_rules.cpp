// The tracker's decision from a snapshot of the window in front, and where it docks.

#include "lumio/companions/TrackerRules.h"
#include "lumio/store/StartupRules.h"

#include <QtTest>

using namespace lumio;
using Place = TrackerStep::Place;

// Registering Place lets it be used as a QTest data column and with QFETCH.
Q_DECLARE_METATYPE(lumio::TrackerStep::Place)

namespace {
// Chat occupies x 100 to 599 and y 50 to 449; the position tests below rely on x + width = 600 and
// y + height = 450.
const QRect Chat(100, 50, 500, 400);
}

class TestTrackerRules : public QObject {
    Q_OBJECT
private slots:
    void decision_data()
    {
        QTest::addColumn<QString>("cls");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<int>("panelMode");
        // One expected flag covers both the panel and the toolbar, which decision() checks against
        // both.
        QTest::addColumn<bool>("hide");
        QTest::addColumn<Place>("place");
        QTest::addColumn<bool>("remember");
        // With the chat class, panel mode 1 places the mini toolbar and mode 2 places the panel.
        QTest::newRow("chat window, toolbar") << ChatClass << "张三" << Chat << 1 << false << Place::MiniToolbar << true;
        QTest::newRow("chat window, panel") << ChatClass << "张三" << Chat << 2 << false << Place::Panel << true;
        // Any other mode places nothing, but the chat window is still remembered.
        QTest::newRow("other mode") << ChatClass << "张三" << Chat << 0 << false << Place::Nothing << true;
        // An empty snapshot hides everything and is not remembered.
        QTest::newRow("no window") << "" << "" << QRect() << 1 << true << Place::Nothing << false;
        QTest::newRow("other program") << "Gedit" << "张三" << Chat << 1 << true << Place::Nothing << false;
        // Class "Qt" with title "Lumio" changes nothing and is not remembered.
        QTest::newRow("own window in front") << "Qt" << "Lumio" << Chat << 1 << false << Place::Nothing << false;
        // A chat-class title containing "Lumio" places nothing but is still remembered without
        // hiding.
        QTest::newRow("title holds Lumio") << ChatClass << "Lumio 表情更新" << Chat << 1 << false << Place::Nothing << true;
        QTest::newRow("empty title") << ChatClass << "" << Chat << 1 << false << Place::Nothing << true;
        QTest::newRow("profile window") << ChatClass << "张三的资料" << Chat << 1 << true << Place::Nothing << true;
        // A frame narrower than 260 hides the panel and toolbar while the place stays Panel; at
        // exactly 260, row 97, nothing is hidden.
        QTest::newRow("narrower than 260") << ChatClass << "张三" << QRect(0, 0, 259, 400) << 2 << true << Place::Panel << true;
        QTest::newRow("exactly 260") << ChatClass << "张三" << QRect(0, 0, 260, 400) << 2 << false << Place::Panel << true;
        // For the dialog class, only titles with these shapes count as chats; "聊天中" counts only
        // together with a leading "与" (row 102).
        QTest::newRow("dialog ends 群") << DialogClass << "同学群" << Chat << 1 << false << Place::MiniToolbar << true;
        QTest::newRow("dialog ends 交谈中") << DialogClass << "与李四交谈中" << Chat << 1 << false << Place::MiniToolbar << true;
        QTest::newRow("dialog ends 正在输入") << DialogClass << "李四正在输入" << Chat << 1 << false << Place::MiniToolbar << true;
        QTest::newRow("dialog 与…聊天中") << DialogClass << "与张三聊天中" << Chat << 1 << false << Place::MiniToolbar << true;
        QTest::newRow("dialog 聊天中 without 与") << DialogClass << "张三聊天中" << Chat << 1 << false << Place::Nothing << true;
        QTest::newRow("other dialog") << DialogClass << "打开文件" << Chat << 1 << false << Place::Nothing << true;
        // A dialog title that matches a chat shape gets the toolbar even though it starts with the
        // excluded "系统设置".
        QTest::newRow("excluded title on a dialog") << DialogClass << "系统设置群" << Chat << 1 << false << Place::MiniToolbar << true;
    }
    void decision()
    {
        QFETCH(QString, cls);
        QFETCH(QString, title);
        QFETCH(QRect, frame);
        QFETCH(int, panelMode);
        QFETCH(bool, hide);
        QFETCH(Place, place);
        QFETCH(bool, remember);
        // Every data row passes 0 as the second argument; the tests further down use 2 for
        // standalone mode.
        const TrackerStep s = decideTrackerStep({cls, title, frame}, 0, BuiltInExcludedTitles, panelMode);
        QCOMPARE(s.hidePanel, hide);
        QCOMPARE(s.hideToolbar, hide);
        QCOMPARE(s.place, place);
        QCOMPARE(s.rememberChat, remember);
    }

    void ownWindowsChangeNothing_data()
    {
        QTest::addColumn<QString>("cls");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QRect>("frame");
        // Boxes and dialogs of this program, whatever their class, title or size.
        QTest::newRow("rename box") << "Lumio" << "修改表情说明" << Chat;
        QTest::newRow("yes/no box without a title") << "Lumio" << "" << QRect(0, 0, 254, 104);
        QTest::newRow("title of an excluded window") << ChatClass << "系统设置" << Chat;
        QTest::newRow("title of a chat window") << ChatClass << "与张三聊天中" << Chat;
    }
    void ownWindowsChangeNothing()
    {
        QFETCH(QString, cls);
        QFETCH(QString, title);
        QFETCH(QRect, frame);
        for (int panelMode : {1, 2}) {
            // The fourth snapshot field marks the window as this program's own, which overrides
            // class, title and size in both panel modes.
            const TrackerStep s = decideTrackerStep({cls, title, frame, true}, 0, BuiltInExcludedTitles, panelMode);
            QVERIFY(!s.hidePanel && !s.hideToolbar);
            QCOMPARE(s.place, Place::Nothing);
            QVERIFY(!s.rememberChat);
        }
        // Standalone still keeps the toolbar away.
        QVERIFY(decideTrackerStep({cls, title, frame, true}, 2, BuiltInExcludedTitles, 2).hideToolbar);
        // The same window of another program is judged by its class and title.
        const TrackerStep other = decideTrackerStep({cls, title, frame, false}, 0, BuiltInExcludedTitles, 2);
        // At least one effect must differ, showing that the own-window flag alone produced the
        // quiet result.
        QVERIFY(other.hidePanel || other.place != Place::Nothing || other.rememberChat);
    }

    void everyExcludedTitleHides()
    {
        for (const QString& entry : BuiltInExcludedTitles.split(QLatin1Char(','))) {
            // Appending "xyz" shows that each comma-separated entry matches as a title prefix.
            const TrackerStep s = decideTrackerStep({ChatClass, entry + "xyz", Chat}, 0, BuiltInExcludedTitles, 1);
            QVERIFY2(s.hidePanel && s.place == Place::Nothing, qPrintable(entry));
        }
        // Prefixes only, and case matters.
        QCOMPARE(decideTrackerStep({ChatClass, "我和QQ2009", Chat}, 0, BuiltInExcludedTitles, 1).place, Place::MiniToolbar);
        // The lowercase title does not match, so matching is case sensitive.
        QCOMPARE(decideTrackerStep({ChatClass, "qq登录", Chat}, 0, BuiltInExcludedTitles, 1).place, Place::MiniToolbar);
        // A prefix added through the settings, and an empty entry that matches everything.
        QVERIFY(decideTrackerStep({ChatClass, "群公告", Chat}, 0, BuiltInExcludedTitles + ",群公告", 1).hidePanel);
        // The empty entry between the two commas matches any title, so a stray comma in the
        // setting excludes every window.
        QVERIFY(QQ_GL("a,,b", "anything"));
    }

    void standaloneOnlyHidesTheToolbar()
    {
        // With 2 as the second argument, the toolbar is hidden, the panel is left alone and
        // nothing is placed.
        const TrackerStep s = decideTrackerStep({ChatClass, "张三", Chat}, 2, BuiltInExcludedTitles, 2);
        QVERIFY(s.hideToolbar);
        QVERIFY(!s.hidePanel);
        QCOMPARE(s.place, Place::Nothing);
    }

    void positions()
    {
        const QSize panel(287, 500), toolbar(40, 120);
        // Side 0 docks the panel at the chat's right edge, (100+500, 50); side 1 docks it at the
        // left edge, 100-287 = -187.
        QCOMPARE(panelPosition(Chat, 0, panel), std::optional<QPoint>(QPoint(600, 50)));
        QCOMPARE(panelPosition(Chat, 1, panel), std::optional<QPoint>(QPoint(100 - 287, 50)));
        // The toolbar sits 20 above the chat's bottom, 450-120-20 = 310; on side 1 it overlaps the
        // left edge by one pixel, 100-40+1 = 61.
        QCOMPARE(toolbarPosition(Chat, 0, toolbar), std::optional<QPoint>(QPoint(600, 450 - 120 - 20)));
        QCOMPARE(toolbarPosition(Chat, 1, toolbar), std::optional<QPoint>(QPoint(100 - 40 + 1, 310)));
        // Side 2 gives no position.
        QCOMPARE(panelPosition(Chat, 2, panel), std::nullopt);
        // The panel needs the chat to be wider than 260, and at 261 wide, 170 high is still too
        // low; the toolbar fits at 171 high, at y 171-120-20 = 31.
        QCOMPARE(panelPosition(QRect(0, 0, 260, 400), 0, panel), std::nullopt);
        QCOMPARE(panelPosition(QRect(0, 0, 261, 170), 0, panel), std::nullopt);
        QCOMPARE(toolbarPosition(QRect(0, 0, 261, 171), 0, toolbar), std::optional<QPoint>(QPoint(261, 31)));
    }
};

QTEST_GUILESS_MAIN(TestTrackerRules)
#include "test_tracker_rules.moc"
