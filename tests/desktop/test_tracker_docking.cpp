// The tracker against real windows under Xvfb + openbox: a chat window of another process comes
// to the front and a stand-in panel docks flush beside its frame, as the X server reports it; a
// dialog of our own coming to the front leaves it there.

#include "lumio/companions/F_ZJM.h"
#include "lumio/companions/Tracker.h"
#include "lumio/store/Program.h"
#include "lumio/store/StartupRules.h"
#include "platform/WindowSystem.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

using namespace lumio;

namespace {

struct ChatProcess {
    QProcess process;
    QString title;
    QString record; // fake_chat writes its "ready" line here once mapped

    bool start(const QString& recordPath, const QString& cls, const QString& caption, const QString& rect)
    {
        title = caption;
        record = recordPath;
        process.start(QStringLiteral(LUMIO_FAKE_CHAT),
                      {"--class", cls, "--caption", caption, "--record", recordPath, "--rect", rect});
        return process.waitForStarted();
    }
    ~ChatProcess()
    {
        process.terminate();
        process.waitForFinished(3000);
    }
};

// Where X has a window of ours now; the toolkit's own idea can lag behind under openbox.
QRect frameOf(QWidget* w) { return platform::windowSystem().describe(w->winId()).frame; }

} // namespace

class TestTrackerDocking : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    ChatProcess m_chat;
    ChatProcess m_other;
    QWidget m_panel{nullptr, Qt::Tool | Qt::FramelessWindowHint};
    F_ZJM m_toolbar;
    Tracker m_tracker{&m_panel, &m_toolbar};
    platform::WindowInfo m_chatInfo;

    platform::WindowInfo bringToFront(const QString& title)
    {
        auto& ws = platform::windowSystem();
        [&] { QTRY_VERIFY_WITH_TIMEOUT(ws.windowWithTitleExists(title), 10000); }();
        platform::WindowInfo front;
        // Asked again while it has not arrived: a window mapped just before may still take the
        // focus that the window manager hands to new windows.
        (void)QTest::qWaitFor([&] {
            front = ws.foreground();
            if (front.title != title)
                ws.activateByTitle(title);
            return front.title == title;
        }, 5000);
        return front;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        ProgramState& p = program();
        p.settings.ExcludedTitles = BuiltInExcludedTitles;
        p.settings.TKWZ = 0;
        p.PanelMode = 2;

        m_panel.setWindowTitle(QStringLiteral("Lumio"));
        m_panel.setFixedSize(287, 500);
        m_panel.setStyleSheet(QStringLiteral("background: #DBEE81;"));
        // Each window activates itself once shown, some time after it is mapped. Started one after
        // the other, each waited for until it has come forward by itself, neither can take the
        // focus later, in the middle of a case.
        auto& ws = platform::windowSystem();
        QVERIFY(m_chat.start(m_dir.filePath("chat.jsonl"), "TXGuiFoundation", QStringLiteral("与张三聊天中"),
                             "420,120,500,400"));
        QTRY_VERIFY_WITH_TIMEOUT(ws.foreground().title == m_chat.title, 10000);
        QVERIFY(m_other.start(m_dir.filePath("other.jsonl"), "Mousepad", QStringLiteral("记事本"),
                              "40,600,300,120"));
        QTRY_VERIFY_WITH_TIMEOUT(ws.foreground().title == m_other.title, 10000);
        m_tracker.setIntervals({50, 200, 1000});
        m_tracker.start();
    }

    void docksFlushBesideTheChatFrame_data()
    {
        QTest::addColumn<int>("TKWZ");
        QTest::newRow("right") << 0;
        QTest::newRow("left") << 1;
    }
    void docksFlushBesideTheChatFrame()
    {
        QFETCH(int, TKWZ);
        program().settings.TKWZ = TKWZ;
        program().PanelMode = 2;
        m_chatInfo = bringToFront(m_chat.title);
        QCOMPARE(m_chatInfo.className, QString("TXGuiFoundation"));
        const QRect chat = m_chatInfo.frame;
        const QPoint expected = TKWZ == 0 ? QPoint(chat.x() + chat.width(), chat.y()) : QPoint(chat.x() - 287, chat.y());
        QTRY_VERIFY_WITH_TIMEOUT(m_panel.isVisible(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(frameOf(&m_panel), QRect(expected, QSize(287, 500)), 5000);

        // Docking leaves the keyboard with the chat window, tick after tick.
        platform::WindowInfo now;
        const bool focusLost = QTest::qWaitFor([&] {
            now = platform::windowSystem().foreground();
            return now.id != m_chatInfo.id;
        }, 1000);
        QVERIFY2(!focusLost, qPrintable(QStringLiteral("the focus went to \"%1\"").arg(now.title)));
        QCOMPARE(frameOf(&m_panel).topLeft(), expected);
    }

    void toolbarStandsAtTheBottomCorner_data()
    {
        QTest::addColumn<int>("TKWZ");
        QTest::newRow("right") << 0;
        QTest::newRow("left") << 1;
    }
    void toolbarStandsAtTheBottomCorner()
    {
        QFETCH(int, TKWZ);
        program().settings.TKWZ = TKWZ;
        program().PanelMode = 1;
        m_chatInfo = bringToFront(m_chat.title);
        const QRect chat = m_chatInfo.frame;
        const int x = TKWZ == 0 ? chat.x() + chat.width() : chat.x() - 25 + 1;
        const QPoint expected(x, chat.y() + chat.height() - 119 - 20);
        QTRY_VERIFY_WITH_TIMEOUT(m_toolbar.isVisible(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(frameOf(&m_toolbar), QRect(expected, QSize(25, 119)), 5000);
    }

    void anotherProgramInFrontHidesBoth()
    {
        program().settings.TKWZ = 0;
        program().PanelMode = 1;
        bringToFront(m_chat.title);
        QTRY_VERIFY_WITH_TIMEOUT(m_toolbar.isVisible(), 5000);
        program().PanelMode = 2;
        QTRY_VERIFY_WITH_TIMEOUT(m_panel.isVisible(), 5000);
        QVERIFY(m_toolbar.isVisible());
        bringToFront(m_other.title);
        QTRY_VERIFY_WITH_TIMEOUT(!m_panel.isVisible() && !m_toolbar.isVisible(), 5000);
        QVERIFY(!program().PanelShown && !program().ToolbarShown);
        // And the chat window brings the panel back in its place.
        bringToFront(m_chat.title);
        QTRY_VERIFY_WITH_TIMEOUT(m_panel.isVisible(), 5000);
        const QRect chat = platform::windowSystem().foreground().frame;
        QTRY_COMPARE_WITH_TIMEOUT(frameOf(&m_panel).topLeft(), QPoint(chat.x() + chat.width(), chat.y()), 5000);
    }

    void ownDialogInFrontLeavesThePanel()
    {
        program().settings.TKWZ = 0;
        program().PanelMode = 2;
        const QRect chat = bringToFront(m_chat.title).frame;
        const QPoint docked(chat.x() + chat.width(), chat.y());
        QTRY_VERIFY_WITH_TIMEOUT(m_panel.isVisible(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(frameOf(&m_panel).topLeft(), docked, 5000);

        // A box of ours with a title of its own, as the rename or locate boxes have.
        QDialog dialog;
        dialog.setWindowTitle(QStringLiteral("修改表情说明"));
        dialog.setGeometry(60, 60, 300, 200);
        dialog.show();
        const platform::WindowInfo front = bringToFront(dialog.windowTitle());
        QCOMPARE(front.id, static_cast<platform::WindowId>(dialog.winId()));

        // Tick after tick the panel stays beside the chat window.
        const bool disturbed = QTest::qWaitFor([&] {
            return !m_panel.isVisible() || frameOf(&m_panel).topLeft() != docked;
        }, 1000);
        QVERIFY(!disturbed);
        QVERIFY(program().PanelShown);
        QCOMPARE(platform::windowSystem().foreground().id, front.id);
    }

    void cleanupTestCase() { m_tracker.stop(); }
};

QTEST_MAIN(TestTrackerDocking)
#include "test_tracker_docking.moc"
