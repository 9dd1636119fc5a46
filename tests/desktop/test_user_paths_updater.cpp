// What a person does with the updater, through the X server: Reaplet's window started as the
// main program starts it, its start button, its automatic-update box and its close mark; and the
// panel's help menu starting Reaplet from beside the program, never twice at once; and the
// announcement window the ticker file asks for.

#include "LumioRun.h"
#include "XUser.h"

#include "common/store/Settings.h"
#include "common/store/UpdaterLock.h"
#include "common/ui/SkinLayout.h"
#include "lumio/online/UpdateSchedule.h"
#include "lumio/panel/MenuBox.h"
#include "lumio/panel/MenuLayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace lumio;

namespace {

const skin::WindowSkin& Updater = skin::reaplet::frmMain;

QPoint elementCentre(const skin::WindowSkin& window, const char* name) { return window.element(name)->rect.center(); }
QPoint fieldCentre(const skin::WindowSkin& window, const char* name) { return window.field(name)->rect.center(); }

// Six pictures in five records, a page each; two of them in a series.
const QByteArray Catalogue = "9001\t22\t2009-03-01\t早上好\t200903/u1.gif\n"
                             "9002\t27\t2009-03-02\t哈哈\t200903/u2.gif\n"
                             "9003\t27\t2009-03-03\t嘿嘿\t200903/u3.gif\n"
                             "9004\t161\t2009-03-04\t测试系列\t200903/u4.gif|200903/u5.gif\n"
                             "9005\t36\t2009-03-05\t可爱\t200903/u6.gif\n";

} // namespace

class TestUserPathsUpdater : public QObject {
    Q_OBJECT

    XUser m_user;
    LumioRun m_run;
    QTemporaryDir m_siteContent;
    QProcess m_site;
    QByteArray m_siteLog;
    qint64 m_lumio = 0; // the program started by the help-menu path

    // The updater's window, whoever started it.
    static LumioRun::Match updaterWindow()
    {
        return [](const XUser::Window& w) { return w.title == store::UpdaterCaption && w.rect.size() == Updater.size; };
    }
    static LumioRun::Match messageBox()
    {
        return [](const XUser::Window& w) { return w.title == QStringLiteral("提示"); };
    }
    int updaterWindows() const
    {
        int n = 0;
        for (const XUser::Window& w : m_user.windows())
            n += w.viewable && updaterWindow()(w);
        return n;
    }
    qlonglong feedRows() const { return m_run.value("SELECT COUNT(*) FROM TX WHERE TPID>=9001").toLongLong(); }
    // Reads the program's message box and closes it with the keyboard's Return (its default
    // button, OK or Yes) or Escape (No).
    bool answer(const char* key)
    {
        const auto box = m_user.waitForWindow(messageBox(), 15000);
        if (!box)
            return false;
        // The key goes where the focus is: wait until the box has it.
        QTest::qWaitFor([&] { return m_user.focusWindow() == box->id; }, 3000);
        m_user.key(key);
        return m_user.waitUntilGone(messageBox());
    }
    std::optional<XUser::Window> updaterReady() { return m_user.waitForWindow(updaterWindow(), 15000); }
    // Feed pages the site was asked for so far, by its request log.
    int pageRequests()
    {
        m_siteLog += m_site.readAllStandardError();
        return int(m_siteLog.count("Type=2&pgnum="));
    }
    // The close question is open and stays alone for longer than the rest of the update would
    // take unheld: at most the page already on its way comes, nothing is imported, and no other
    // box opens over it.
    bool questionHoldsTheUpdate()
    {
        if (!m_user.waitForWindow(messageBox(), 15000))
            return false;
        const int asked = pageRequests();
        QTest::qWait(6000); // five pages of 0.7 s and the import, had the question not held them
        int boxes = 0;
        for (const XUser::Window& w : m_user.windows())
            boxes += w.viewable && messageBox()(w);
        if (pageRequests() > asked + 1 || feedRows() != 0 || boxes != 1) {
            qWarning("while the question was open: %d more pages asked, %lld rows, %d boxes",
                     pageRequests() - asked, feedRows(), boxes);
            return false;
        }
        return true;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_user.ok());
        QString why;
        QVERIFY2(m_run.prepare(&why), qPrintable(why));
        // A site of our own with a catalogue of new pictures, a record a page, each request slow
        // enough to close the window during an update.
        QDir().mkpath(m_siteContent.filePath(".site"));
        QFile catalogue(m_siteContent.filePath(".site/catalogue.txt"));
        QVERIFY(catalogue.open(QIODevice::WriteOnly));
        catalogue.write(Catalogue);
        catalogue.close();
        // The ticker file asks for the announcement; the announcement page is the site's own.
        QDir().mkpath(m_siteContent.filePath("box"));
        QFile ticker(m_siteContent.filePath("box/gd.txt"));
        QVERIFY(ticker.open(QIODevice::WriteOnly));
        ticker.write("新表情,{{SITE}}a.html^小技巧,{{SITE}}b.html^1");
        ticker.close();
        QFile page(m_siteContent.filePath("box/xiaoxi.html"));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<html><body style=\"background:#DBEE81\">公告</body></html>");
        page.close();
        // Not quiet: its request log tells which pages were fetched.
        m_site.start(QStringLiteral(LUMIO_SITE), {"--port", "0", "--exit-after", "900", "--content",
                                                   m_siteContent.path(), "--page-size", "1", "--delay", "700"});
        QVERIFY(m_site.waitForStarted());
        QVERIFY(QTest::qWaitFor([&] { return m_site.canReadLine() || m_site.waitForReadyRead(100); }, 10000));
        store::IniWrite("site", "SiteBase", QString::fromUtf8(m_site.readLine()).trimmed());
    }
    void cleanupTestCase()
    {
        m_site.kill();
        m_site.waitForFinished(3000);
    }
    void cleanup() { LumioRun::saveScreenOnFailure("user-paths-updater"); }

    // The automatic-update box: a click ticks it and writes JMXZ; the two links; the close mark
    // without an update ends the program at once.
    void updater_box_and_close_mark()
    {
        QVERIFY(m_run.start({"qqbqgx"}, QStringLiteral(LUMIO_REAPLET)));
        QProcess& updater = m_run.process();
        const auto window = updaterReady();
        QVERIFY2(window, "no updater window");
        m_user.click(window->rect.topLeft() + fieldCentre(Updater, "Check1"));
        QTRY_COMPARE(store::IniRead("set", "JMXZ"), QStringLiteral("1"));
        m_user.click(window->rect.topLeft() + fieldCentre(Updater, "Check1"));
        QTRY_COMPARE(store::IniRead("set", "JMXZ"), QStringLiteral("0"));
        // The links open the sites in the desktop's browser.
        const int opened = m_run.openedCount();
        m_user.click(window->rect.topLeft() + elementCentre(Updater, "Img(1)"));
        QTRY_COMPARE_WITH_TIMEOUT(m_run.openedCount(), opened + 1, 8000);
        QCOMPARE(m_run.lastOpened(), store::SiteBase());
        m_user.click(window->rect.topLeft() + elementCentre(Updater, "Img(0)"));
        QTRY_COMPARE_WITH_TIMEOUT(m_run.openedCount(), opened + 2, 8000);
        QCOMPARE(m_run.lastOpened(), store::FaceSite());
        m_user.click(window->rect.topLeft() + elementCentre(Updater, "Image6"));
        QTRY_VERIFY2_WITH_TIMEOUT(updater.state() == QProcess::NotRunning, "the close mark did not end the updater", 5000);
        QCOMPARE(feedRows(), 0);
    }

    // Closing during the update asks, and the question holds the update: while it stays open no
    // further page is fetched or imported and no end message comes. Yes ends the program with
    // nothing of the pages fetched so far in the library (a stop while fetching imports nothing).
    void updater_close_question_holds_then_yes_ends()
    {
        QVERIFY(m_run.start({"qqbqgx"}, QStringLiteral(LUMIO_REAPLET)));
        QProcess& updater = m_run.process();
        const auto window = updaterReady();
        QVERIFY(window);
        const int before = pageRequests();
        m_user.click(window->rect.topLeft() + elementCentre(Updater, "UButton1"));
        QTRY_VERIFY_WITH_TIMEOUT(pageRequests() >= before + 2, 10000);
        m_user.click(window->rect.topLeft() + elementCentre(Updater, "Image6"));
        QVERIFY2(questionHoldsTheUpdate(), "the update went on under the close question");
        QVERIFY(answer("Return"));
        QTRY_VERIFY2_WITH_TIMEOUT(updater.state() == QProcess::NotRunning, "Yes did not end the updater", 5000);
        QCOMPARE(feedRows(), 0);
        QCOMPARE(store::IniRead("set", "GXXXXXXXXXX"), QString());
    }

    // No goes on where the question held the update, to its end, whose message is read.
    void updater_close_question_no_then_completion()
    {
        QVERIFY(m_run.start({"qqbqgx"}, QStringLiteral(LUMIO_REAPLET)));
        QProcess& updater = m_run.process();
        const auto window = updaterReady();
        QVERIFY(window);
        m_user.click(window->rect.topLeft() + elementCentre(Updater, "UButton1"));
        m_user.click(window->rect.topLeft() + elementCentre(Updater, "Image6"));
        QVERIFY2(questionHoldsTheUpdate(), "the update went on under the close question");
        QVERIFY2(answer("Escape"), "no close question during the update");
        QVERIFY2(answer("Return"), "no completion message");
        QCOMPARE(feedRows(), 6);
        QCOMPARE(m_run.value("SELECT COUNT(*) FROM TX WHERE FL='系列' AND XLMC='测试系列'").toLongLong(), 2);
        QCOMPARE(store::IniRead("set", "GXXXXXXXXXX"), QStringLiteral("9004"));
        QVERIFY(updater.state() == QProcess::Running);
        m_user.click(window->rect.topLeft() + elementCentre(Updater, "Image6"));
        QTRY_VERIFY_WITH_TIMEOUT(updater.state() == QProcess::NotRunning, 5000);
    }

    // A library folder the updater cannot lock is not "an update already running": the updater
    // says that it cannot create its lock file, where and why, and ends when the box is read.
    void updater_without_a_lockable_library_data()
    {
        QTest::addColumn<QString>("occupant"); // what stands where the library folder should be
        QTest::addColumn<QString>("reason");
        QTest::newRow("folder missing") << "" << "No such file or directory";
        QTest::newRow("a file in the folder's place") << "file" << "Not a directory";
    }
    void updater_without_a_lockable_library()
    {
        QFETCH(QString, occupant);
        QFETCH(QString, reason);
        QTemporaryDir data;
        if (occupant == "file") {
            QFile file(data.filePath("Lumio"));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QProcessEnvironment env = m_run.environment();
        env.insert("XDG_DATA_HOME", data.path());
        QProcess updater;
        updater.setProcessEnvironment(env);
        updater.start(QStringLiteral(LUMIO_REAPLET), {"qqbqgx1"});
        QVERIFY(updater.waitForStarted());
        const qint64 pid = updater.processId();
        const auto box = m_user.waitForWindow([pid](const XUser::Window& w) { return w.pid == pid && w.title == "提示"; },
                                              15000);
        QVERIFY2(box, "no message from the updater");
        const QString said = QString::fromLocal8Bit(updater.readAllStandardError());
        const QString lockFile = data.filePath("Lumio/reaplet.lock");
        QVERIFY2(said.contains("cannot create the lock file " + lockFile + ": " + reason), qPrintable(said));
        QVERIFY2(!said.contains("already running"), qPrintable(said));
        QTest::qWaitFor([&] { return m_user.focusWindow() == box->id; }, 3000);
        m_user.key("Return");
        QTRY_VERIFY2_WITH_TIMEOUT(updater.state() == QProcess::NotRunning, "the updater did not end after its box", 5000);
        QCOMPARE(updater.exitCode(), 1);
        QCOMPARE(QFileInfo(data.filePath("Lumio")).isDir(), false);
    }

    // The panel's help menu starts the updater from beside the program; while it runs, a second
    // choice starts no other; the day counts as the day's check.
    void help_menu_starts_one_updater()
    {
        store::IniWrite("set", "TKWZ", "2"); // standalone: the panel shows at once
        QVERIFY(m_run.start());
        const qint64 pid = m_lumio = m_run.pid();
        const auto panel = m_user.waitForWindow(
            [pid](const XUser::Window& w) { return w.pid == pid && w.title == "Lumio" && w.rect.size() == skin::Form1.size; },
            15000);
        QVERIFY2(panel, "no panel");
        const auto chooseUpdate = [&] {
            m_user.click(panel->rect.topLeft() + skin::Form1.captions[4].rect.center()); // 帮助
            const MenuSpec spec = menuSpecFor(SystemMenu);
            const QStringList entries = systemMenuEntries();
            QList<QSize> sizes;
            for (const QString& text : entries)
                sizes << MenuBox::EntrySize(text);
            const MenuPlacement placement = layOutVertical(spec.vertical, sizes);
            m_user.click(panel->rect.topLeft() + spec.position
                         + placement.entries[int(entries.indexOf("更新QQ表情"))].center());
        };
        chooseUpdate();
        const auto window = m_user.waitForWindow(updaterWindow(), 15000);
        QVERIFY2(window, "the help menu started no updater");
        QVERIFY2(window->pid != pid, "the updater window belongs to the panel's process");
        QCOMPARE(store::IniRead("set", "GXRQ"), settingDateText(QDate::currentDate()));
        QTRY_VERIFY(store::updaterLockHeld(m_run.folder()));
        // The second choice is seen to be handled when it writes the day again.
        store::IniWrite("set", "GXRQ", "2009-1-1");
        chooseUpdate();
        QTRY_COMPARE_WITH_TIMEOUT(store::IniRead("set", "GXRQ"), settingDateText(QDate::currentDate()), 8000);
        QCOMPARE(updaterWindows(), 1);
        // The updater works on the panel's library.
        m_user.click(window->rect.topLeft() + elementCentre(Updater, "UButton1"));
        QVERIFY2(answer("Return"), "no completion message");
        m_user.click(window->rect.topLeft() + elementCentre(Updater, "Image6"));
        QVERIFY(m_user.waitUntilGone(updaterWindow()));
        QTRY_VERIFY(!store::updaterLockHeld(m_run.folder()));
    }

    // The ticker file asked for the announcement: half a minute after the ticker came, it slides
    // up at the bottom right with the site's page in it, and its close mark closes it.
    void announcement_slides_up_and_closes()
    {
        QVERIFY(m_lumio);
        const qint64 pid = m_lumio;
        const auto announcement = [pid](const XUser::Window& w) {
            return w.pid == pid && w.title == QStringLiteral("Lumio 公告") && w.rect.size() == skin::F_GG.size;
        };
        const auto shown = m_user.waitForWindow(announcement, 60000);
        QVERIFY2(shown, "no announcement window");
        const QRect screen(0, 0, 1280, 800);
        QVERIFY(shown->rect.right() < screen.right() && shown->rect.left() > screen.width() / 2);
        // It comes to rest with its bottom 33 pixels above the screen's bottom.
        QTRY_COMPARE_WITH_TIMEOUT(m_user.waitForWindow(announcement, 0)->rect.bottom() + 1, screen.height() - 33, 10000);
        QTRY_VERIFY_WITH_TIMEOUT((m_siteLog += m_site.readAllStandardError()).contains("GET /box/xiaoxi.html 200"), 20000);
        const auto rest = m_user.waitForWindow(announcement, 0);
        QVERIFY(rest);
        m_user.click(rest->rect.topLeft() + elementCentre(skin::F_GG, "Image6"));
        QVERIFY2(m_user.waitUntilGone(announcement), "the close mark did not close the announcement");
    }
};

QTEST_MAIN(TestUserPathsUpdater)
#include "test_user_paths_updater.moc"
