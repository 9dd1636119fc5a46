// The whole road on a real X server with openbox, on the default library: a chat window of
// another process comes to the front, the mini toolbar docks beside it, a toolbar button brings
// the full panel flush against it, and a click on an emoticon cell pastes that emoticon into the
// chat window — which reads the picture file's URL and its image from our clipboard.

#include "common/controls/UButton.h"
#include "common/store/Library.h"
#include "common/store/LibraryPaths.h"
#include "common/store/Settings.h"
#include "common/ui/MM_TS.h"
#include "lumio/companions/F_ZJM.h"
#include "lumio/companions/Tracker.h"
#include "lumio/panel/Form1.h"
#include "lumio/panel/PanelGrid.h"
#include "lumio/store/DefaultLibrary.h"
#include "lumio/store/Program.h"
#include "lumio/store/StartupRules.h"
#include "platform/WindowSystem.h"
#include "tests/support/ChatRecord.h"

#include <QFile>
#include <QLabel>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace lumio;

namespace {


// Where a top-level window really is, as X tells it.
QRect frameOf(QWidget* w)
{
    return platform::windowSystem().describe(static_cast<platform::WindowId>(w->winId())).frame;
}

} // namespace

class TestPanelEndToEnd : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<Form1> m_panel;
    std::unique_ptr<F_ZJM> m_toolbar;
    std::unique_ptr<Tracker> m_tracker;
    QList<QProcess*> m_chats;
    int m_started = 0;

    // Starts a fake chat window and brings it to the front; returns its record file.
    QString startChat(const QString& windowClass, const QString& title, const QString& rect)
    {
        const QString record = m_dir.path() + QStringLiteral("/chat%1.jsonl").arg(++m_started);
        auto* chat = new QProcess(this);
        chat->start(QStringLiteral(LUMIO_FAKE_CHAT),
                    {"--class", windowClass, "--caption", title, "--record", record, "--rect", rect});
        m_chats << chat;
        if (!chat->waitForStarted() || !QTest::qWaitFor([&] { return ChatEvents(record, "ready").size() == 1; }, 10000))
            return {};
        platform::windowSystem().activateByTitle(title);
        if (!QTest::qWaitFor([&] { return platform::windowSystem().foreground().title == title; }, 5000))
            return {};
        return record;
    }
    void stopChats()
    {
        for (QProcess* chat : m_chats) {
            chat->terminate();
            chat->waitForFinished(3000);
            delete chat;
        }
        m_chats.clear();
    }
    QRect chatFrame(const QString& title)
    {
        const auto front = platform::windowSystem().foreground();
        return front.title == title ? front.frame : QRect();
    }

    // The category of the default library that holds this picture file, shown in the panel.
    void showCategoryOf(const QString& file)
    {
        QStringList categories;
        {
            const store::LibraryScope library(program().LibraryPath);
            QVERIFY(library);
            categories = store::categoryNames();
        }
        for (const QString& category : categories) {
            if (category == QStringLiteral("系列"))
                continue;
            m_panel->listing().ShowCategory(category);
            for (const PageItem& item : m_panel->listing().PageItems())
                if (item.picturePath.endsWith(file))
                    return;
        }
        QFAIL("the default library has no such picture");
    }
    int cellOf(const QString& file)
    {
        const auto& items = m_panel->listing().PageItems();
        for (int n = 0; n < PanelGrid::Cells; ++n)
            if (items[n].picturePath.endsWith(file))
                return n;
        return -1;
    }
    // A click on a cell as the user makes it: the mouse rests on it, then the left button.
    void clickCell(int cell)
    {
        const QPoint at = PanelGrid::cellRect(cell).center() - m_panel->grid()->pos();
        QTest::mouseMove(m_panel->grid(), at);
        QTest::mouseClick(m_panel->grid(), Qt::LeftButton, {}, at);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        ProgramState& p = program();
        p.AppFolder = m_dir.path() + QStringLiteral("/library/");
        p.LibraryPath = p.AppFolder + QStringLiteral("dat.db");
        p.SettingsPath = p.AppFolder + QStringLiteral("sys.ini");
        store::setSettingsPath(p.SettingsPath);
        QVERIFY(installDefaultLibrary(p.AppFolder));
        p.settings = AppSettings();
        p.settings.ExcludedTitles = BuiltInExcludedTitles;
        p.PanelMode = 1;

        m_panel = std::make_unique<Form1>();
        m_toolbar = std::make_unique<F_ZJM>();
        m_tracker = std::make_unique<Tracker>(m_panel.get(), m_toolbar.get());
        QObject::connect(m_tracker.get(), &Tracker::tabRequested, m_panel.get(), &Form1::SelectTab);
        m_panel->loadPanel();
        m_tracker->setIntervals({100, 100, 1000});
        m_tracker->start();
    }
    void cleanupTestCase()
    {
        m_tracker->stop();
        stopChats();
        m_tracker.reset();
        m_toolbar.reset();
        m_panel.reset();
        store::shutdownLibrary();
    }

    void chat_in_front_docks_and_a_click_pastes_the_emoticon_data()
    {
        QTest::addColumn<int>("TKWZ");
        QTest::addColumn<QString>("windowClass");
        QTest::addColumn<QString>("title");
        QTest::newRow("right of a chat window") << 0 << "TXGuiFoundation" << "与张三聊天中";
        QTest::newRow("left of a chat window") << 1 << "TXGuiFoundation" << "李四";
        QTest::newRow("right of a classic chat dialog") << 0 << "#32770" << "与张三聊天中";
    }
    void chat_in_front_docks_and_a_click_pastes_the_emoticon()
    {
        QFETCH(int, TKWZ);
        QFETCH(QString, windowClass);
        QFETCH(QString, title);
        ProgramState& p = program();
        p.settings.TKWZ = static_cast<qint16>(TKWZ);
        p.PanelMode = 1;
        m_panel->hide();
        p.PanelShown = false;

        const QString record = startChat(windowClass, title, "330,120,420,520");
        QVERIFY(!record.isEmpty());
        const QRect chat = chatFrame(title);
        QVERIFY(chat.isValid());

        // The mini toolbar comes first, against the chat window's edge.
        QTRY_VERIFY_WITH_TIMEOUT(m_toolbar->isVisible(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(TKWZ == 0 ? frameOf(m_toolbar.get()).left() == chat.right() + 1
                                           : frameOf(m_toolbar.get()).right() <= chat.left() + 1, 5000);

        // Its "QQ表情" button brings the panel, flush against the chat window's frame.
        emit m_toolbar->UButton2->Click();
        QTRY_VERIFY_WITH_TIMEOUT(m_panel->isVisible(), 5000);
        const QPoint expected = TKWZ == 0 ? QPoint(chat.right() + 1, chat.top()) : QPoint(chat.left() - m_panel->width(), chat.top());
        QTRY_COMPARE_WITH_TIMEOUT(frameOf(m_panel.get()).topLeft(), expected, 5000);
        QVERIFY(!m_toolbar->isVisible());
        QCOMPARE(platform::windowSystem().foreground().title, title);

        // One click on an emoticon: the chat window receives Ctrl+V and reads the picture.
        showCategoryOf(QStringLiteral("wave_anim.gif"));
        const int cell = cellOf(QStringLiteral("wave_anim.gif"));
        QVERIFY(cell >= 0);
        const QString picture = *store::pathInsideLibrary(p.AppFolder, m_panel->listing().PageItems()[cell].picturePath);
        clickCell(cell);
        QTRY_COMPARE_WITH_TIMEOUT(ChatEvents(record, "paste").size(), 1, 10000);
        const QJsonObject paste = ChatEvents(record, "paste").first();
        QCOMPARE(paste.value("urls").toArray().toVariantList().value(0).toString(), QUrl::fromLocalFile(picture).toString());
        const QSize size = QImageReader(picture).size();
        QCOMPARE(paste.value("image").toString(), QStringLiteral("%1x%2").arg(size.width()).arg(size.height()));

        stopChats();
    }

    void excluded_title_hides_the_panel()
    {
        program().settings.TKWZ = 0;
        QVERIFY(!startChat("TXGuiFoundation", "与王五聊天中", "330,120,420,520").isEmpty());
        emit m_toolbar->UButton2->Click();
        QTRY_VERIFY_WITH_TIMEOUT(m_panel->isVisible(), 5000);
        // A window of the chat program that is no chat ("系统设置" is on the built-in list).
        QVERIFY(!startChat("TXGuiFoundation", "系统设置", "200,200,400,300").isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!m_panel->isVisible() && !m_toolbar->isVisible(), 5000);
        stopChats();
    }

    void standalone_click_shows_the_notice_and_sends_no_keys()
    {
        ProgramState& p = program();
        p.settings.TKWZ = 2;
        const QString record = startChat("TXGuiFoundation", "与赵六聊天中", "330,120,420,520");
        QVERIFY(!record.isEmpty());
        m_panel->move(20, 20);
        m_panel->show();
        QStringList notices;
        MM_TS::setResponder([&](MM_TS& box) {
            notices << box.LLB1->text();
            emit box.UButton1->Click();
        });
        showCategoryOf(QStringLiteral("wave_anim.gif"));
        clickCell(cellOf(QStringLiteral("wave_anim.gif")));
        MM_TS::setResponder({});
        QCOMPARE(notices, QStringList({"表情已经复制到剪贴板"}));
        QTest::qWait(300); // time for stray keys to arrive
        QCOMPARE(ChatEvents(record, "paste").size(), 0);
        stopChats();
    }
};

QTEST_MAIN(TestPanelEndToEnd)
#include "test_panel_end_to_end.moc"
