// The updater's window against the reference site, offscreen: its start-up in each mode, the
// bars, the automatic-update box, the category fix-up and the close mark during an update.

#include "SiteHarness.h"
#include "../unit/OrderingFixture.h"
#include "../widget/ClickUButton.h"

#include "common/store/Library.h"
#include "common/store/Settings.h"
#include "common/ui/MessageBox.h"
#include "reaplet/Updater.h"
#include "reaplet/frmMain.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace ordering_fixture;
using reaplet::frmMain;
using reaplet::Mode;

// Registers Mode so that addColumn and QFETCH can carry it through the data rows.
Q_DECLARE_METATYPE(reaplet::Mode)

namespace {

// Three tab-separated catalogue lines, two in category 22 and one in 27. A complete update
// therefore leaves three rows in TX, which is what newRows counts.
const QByteArray ThreeItems = "10\t22\t2009-03-01\ta\t200903/a.gif\n11\t22\t2009-03-02\tb\t200903/b.gif\n"
                              "12\t27\t2009-03-03\tc\t200903/c.gif\n";

} // namespace

class TestFrmMain : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // The library is shut down before the new temporary folders replace the old ones. The
        // settings path is set before anything reads sys.ini.
        store::shutdownLibrary();
        m_library = std::make_unique<QTemporaryDir>();
        m_content = std::make_unique<QTemporaryDir>();
        store::setSettingsPath(folder() + "sys.ini");
        store::LibraryScope scope(folder() + "dat.db");
        QVERIFY(bool(scope));
        // Three categories are added, then the UPDATE sets LX=0 on every one. startUp later
        // expects the window's fix-up to leave only "系列" with LX=0.
        for (const char* c : {"问候", "开心", "系列"})
            addCategory(QString::fromUtf8(c));
        // Fixed categories as an older installation left them.
        store::LibraryConnection().exec("UPDATE FL SET LX=0");
        m_messages.clear();
        m_answer = QMessageBox::No;
        // Records each message text. It answers m_answer when the request offers that button, and
        // Ok otherwise. Because m_answer is reset to No here, a close question is declined unless
        // a test sets Yes.
        lumio::messages::setHandler([this](const lumio::messages::Request& r) {
            m_messages << r.text;
            return (r.buttons & m_answer) ? m_answer : QMessageBox::Ok;
        });
    }
    void cleanup()
    {
        lumio::messages::setHandler({});
        m_site.reset();
        store::shutdownLibrary();
    }

    // "ends" means finished is emitted, "status" is the text Label1 must show when the window
    // stays open, and "rows" is the TX count afterwards. Only the automatic mode with news
    // downloads without a click.
    void startUp_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<bool>("news");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("ends");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("rows");
        const QString newsText = "QQ表情已经有更新，点击[开始下载]开始更新";
        QTest::newRow("manual, news") << Mode::Manual << true << newsText << false << QStringList{} << 0;
        QTest::newRow("manual, nothing new") << Mode::Manual << false << "暂时没有新内容更新" << false << QStringList{} << 0;
        QTest::newRow("automatic, nothing new: ends without a word") << Mode::Automatic << false << "" << true
                                                                      << QStringList{} << 0;
        QTest::newRow("automatic, news: downloads at once, stays open")
            << Mode::Automatic << true << newsText << false << QStringList{"表情更新完成。"} << 3;
        QTest::newRow("close when done, news: waits for the button") << Mode::CloseWhenDone << true << newsText << false
                                                                     << QStringList{} << 0;
    }
    void startUp()
    {
        QFETCH(Mode, mode);
        QFETCH(bool, news);
        QFETCH(bool, ends);
        QFETCH(QStringList, messages);
        QFETCH(int, rows);
        startSite(news ? ThreeItems : QByteArray(), {});
        frmMain window(folder(), mode);
        QSignalSpy finished(&window, &frmMain::finished);
        window.show();
        window.start();
        // What to wait for depends on the row: the finished signal, the expected messages, or else
        // a status text and an enabled start button.
        if (ends) {
            QTRY_COMPARE(finished.size(), 1);
        } else if (!messages.isEmpty()) {
            QTRY_COMPARE(m_messages, messages);
        } else {
            QTRY_VERIFY(!window.Label1->text().isEmpty());
            QTRY_VERIFY(window.UButton1->isEnabled());
        }
        QCOMPARE(finished.size(), ends ? 1 : 0);
        if (!ends)
            QTEST(window.Label1->text(), "status");
        QCOMPARE(m_messages, messages);
        QCOMPARE(newRows(), rows);
        // The fix-up ran: only the series category is still fixed.
        store::LibraryScope scope(folder() + "dat.db");
        QCOMPARE(ordering_fixture::rows("SELECT MC FROM FL WHERE LX=0"), QStringList{"系列"});
    }

    // The start button runs the update; the bars end full; mode "0" closes after the message.
    void startButton_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::newRow("manual") << Mode::Manual;
        QTest::newRow("close when done") << Mode::CloseWhenDone;
    }
    void startButton()
    {
        QFETCH(Mode, mode);
        // A page size of 2 makes the three items arrive over more than one page, so the bars must
        // add up across pages to end full.
        startSite(ThreeItems, {"--page-size", "2"});
        frmMain window(folder(), mode);
        QSignalSpy finished(&window, &frmMain::finished);
        startUpdateIn(window);
        QVERIFY(!window.UButton1->isEnabled());
        QTRY_COMPARE(m_messages, QStringList{"表情更新完成。"});
        QCOMPARE(window.Label4->text(), QStringLiteral("100%"));
        QCOMPARE(window.Label6->text(), QStringLiteral("100.00%"));
        QCOMPARE(window.Shape1->fillWidth(), reaplet::BarFullWidth);
        QCOMPARE(window.Shape3->fillWidth(), reaplet::BarFullWidth);
        QCOMPARE(newRows(), 3);
        QCOMPARE(finished.size(), mode == Mode::CloseWhenDone ? 1 : 0);
        QCOMPARE(window.isVisible(), mode != Mode::CloseWhenDone);
        // Nothing more: the button says so.
        clickUButton(window.UButton1);
        QTRY_COMPARE(m_messages.size(), 2);
        QCOMPARE(m_messages.last(), QStringLiteral("当前没有数据可供更新或者网络连接错误，可尝试再次连接"));
    }

    // A page the site would not give: the end message says how many pictures are missing, and
    // the import bar does not claim to be full.
    void missedPageIsReported()
    {
        // With one item per page and the site started with "--fail-pages 2", only one row is
        // stored and the message reports two pictures missing.
        startSite(ThreeItems, {"--page-size", "1", "--fail-pages", "2"});
        frmMain window(folder(), Mode::CloseWhenDone);
        QSignalSpy finished(&window, &frmMain::finished);
        startUpdateIn(window);
        QTRY_COMPARE(m_messages, QStringList{"表情更新完成，2 个表情未能获取，下次更新时重试。"});
        QVERIFY(window.Label6->text() != QStringLiteral("100.00%"));
        QCOMPARE(newRows(), 1);
        QCOMPARE(finished.size(), 1);
    }

    // The close mark during an update asks; No keeps it running, Yes ends the program.
    void closeMarkDuringUpdate()
    {
        // The 300 ms delay on each reply keeps the update running while Image6 is clicked. The
        // first click is answered No and changes nothing. The second, answered Yes, emits finished
        // at once, stops the updater with no rows stored and shows no completion message.
        startSite(ThreeItems, {"--page-size", "1", "--delay", "300"});
        frmMain window(folder(), Mode::Manual);
        QSignalSpy finished(&window, &frmMain::finished);
        startUpdateIn(window);
        QVERIFY(window.updater()->UpdateRunning());
        clickUButton(window.Image6);
        QCOMPARE(m_messages, QStringList{"正在更新表情，中断表情更新将有可能会造成数据更新不全，确定要关闭吗？"});
        QVERIFY(window.updater()->UpdateRunning());
        QCOMPARE(finished.size(), 0);
        m_answer = QMessageBox::Yes;
        clickUButton(window.Image6);
        QCOMPARE(finished.size(), 1);
        QVERIFY(!window.updater()->UpdateRunning());
        QCOMPARE(newRows(), 0);
        QVERIFY(!m_messages.contains("表情更新完成。"));
    }

    // Without an update the close mark ends the program at once.
    void closeMarkWhenIdle()
    {
        startSite(QByteArray(), {});
        frmMain window(folder(), Mode::Manual);
        QSignalSpy finished(&window, &frmMain::finished);
        window.show();
        clickUButton(window.Image6);
        // With no update running, no question is asked.
        QCOMPARE(finished.size(), 1);
        QCOMPARE(m_messages, QStringList());
    }

    // The box writes JMXZ; the next start shows it ticked.
    void automaticUpdateBox()
    {
        startSite(QByteArray(), {});
        {
            frmMain window(folder(), Mode::Manual);
            window.show();
            window.start();
            QVERIFY(!window.Check1->isChecked());
            window.Check1->click();
            QCOMPARE(store::IniRead("set", "JMXZ"), QStringLiteral("1"));
        }
        frmMain again(folder(), Mode::Manual);
        again.start();
        QVERIFY(again.Check1->isChecked());
        again.Check1->click();
        QCOMPARE(store::IniRead("set", "JMXZ"), QStringLiteral("0"));
    }

    void caption()
    {
        frmMain window(folder(), Mode::Manual);
        QCOMPARE(window.windowTitle(), QStringLiteral("Lumio 表情更新"));
        QCOMPARE(window.size(), QSize(287, 180));
    }

private:
    // Ends in "/" because callers append file names directly.
    QString folder() const { return m_library->path() + "/"; }

    // Shows the window, waits for its start-up count and presses the start button.
    void startUpdateIn(frmMain& window)
    {
        window.show();
        window.start();
        // Waiting for Label1 makes sure the start-up count has arrived before the button is
        // pressed.
        QTRY_VERIFY(!window.Label1->text().isEmpty());
        clickUButton(window.UButton1);
    }

    void startSite(const QByteArray& catalogue, const QStringList& options)
    {
        // The catalogue is written before the site starts. Assigning a new PrivateSite destroys
        // any earlier one, and SiteBase is rewritten so the window reaches the new address.
        WriteFile(m_content->filePath(".site/catalogue.txt"), catalogue);
        m_site = std::make_unique<PrivateSite>();
        QVERIFY(m_site->start(m_content->path(), options));
        store::IniWrite("site", "SiteBase", m_site->address());
    }

    int newRows()
    {
        store::LibraryScope scope(folder() + "dat.db");
        // Opens its own scope so it can be called while no window holds the library. value(0) on
        // an empty result converts to 0.
        return ordering_fixture::rows("SELECT COUNT(*) FROM TX").value(0).toInt();
    }

    // Held by pointer so that init can replace each folder with a fresh one for every test.
    std::unique_ptr<QTemporaryDir> m_library;
    std::unique_ptr<QTemporaryDir> m_content;
    std::unique_ptr<PrivateSite> m_site;
    QStringList m_messages;
    QMessageBox::StandardButton m_answer = QMessageBox::No;
};

QTEST_MAIN(TestFrmMain)
#include "test_frm_main.moc"
