// The main program's news, version and emoticon checks against the reference site: what is
// asked, what is written to sys.ini and how the updater is started.

#include "SiteHarness.h"

#include "FakeDesktop.h"
#include "FakeWindowSystem.h"
#include "common/store/Library.h"
#include "common/store/Settings.h"
#include "common/store/UpdaterLock.h"
#include "common/ui/MessageBox.h"
#include "lumio/companions/PanelCompanions.h"
#include "lumio/online/OnlineChecks.h"
#include "lumio/store/Program.h"
#include "lumio/store/StartupRules.h"
#include "common/net/NewsFile.h"

#include <QSignalSpy>
#include <SQLiteCpp/SQLiteCpp.h>
#include <QTemporaryDir>

using namespace lumio;

namespace {

const QDate Monday(2009, 3, 23);
// Two new pictures after the library's newest id.
const QByteArray Catalogue = "101\t22\t2009-03-01\ta\t200903/a.gif\n102\t22\t2009-03-02\tb\t200903/b.gif\n";

} // namespace

class TestOnlineChecks : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        store::shutdownLibrary();
        m_library = std::make_unique<QTemporaryDir>();
        m_content = std::make_unique<QTemporaryDir>();
        ProgramState& p = program();
        p.AppFolder = m_library->path() + "/";
        p.LibraryPath = p.AppFolder + "dat.db";
        p.settings = AppSettings{};
        store::setSettingsPath(p.AppFolder + "sys.ini");
        {
            store::LibraryScope scope(p.LibraryPath);
            QVERIFY(bool(scope));
        }
        m_desktop = std::make_unique<FakeDesktop>();
        platform::setWindowSystem(&m_windows);
        m_windows.windows.clear();
        m_asked.clear();
        m_answer = QMessageBox::No;
        messages::setHandler([this](const messages::Request& r) {
            m_asked << r.caption + ": " + r.text;
            return (r.buttons & m_answer) ? m_answer : QMessageBox::Ok;
        });
        m_checks = std::make_unique<OnlineChecks>();
        m_checks->setClock([] { return Monday; });
        m_checks->setUpdaterProgram("/opt/lumio/Reaplet");
    }
    void cleanup()
    {
        m_checks.reset();
        messages::setHandler({});
        platform::setWindowSystem(nullptr);
        m_desktop.reset();
        m_site.reset();
        store::shutdownLibrary();
    }

    // The first run takes the news date and the published settings without comparing versions,
    // then runs the scheduled check; only plain keys with one-line values are written.
    void firstRunWritesSettings()
    {
        store::IniWrite("UPDATE", "VER", "1.0");
        startSite("9.9^2009-5-1^DATE=2009-5-1^BQKCGX=2009-5-2^[x]=1^A B=2^TCTS=1=ignored");
        program().settings.JMXZ = 1;
        checkNews();
        QCOMPARE(m_asked, QStringList());
        QCOMPARE(store::IniRead("UPDATE", "DATE"), QStringLiteral("2009-5-1"));
        QCOMPARE(store::IniRead("set", "BQKCGX"), QStringLiteral("2009-5-2"));
        QCOMPARE(store::IniRead("set", "TCTS"), QStringLiteral("1"));
        QCOMPARE(store::IniRead("set", "INIGXRQ"), QStringLiteral("2009-5-1"));
        QCOMPARE(store::IniRead("set", "[x]"), QString());
        QVERIFY(!readFile(program().AppFolder + "sys.ini").contains("A B"));
        // The scheduled check ran: today's date, and the updater started without a question.
        QCOMPARE(store::IniRead("set", "GXRQ"), QStringLiteral("2009-3-23"));
        QTRY_COMPARE(m_desktop->calls, QStringList{"start /opt/lumio/Reaplet qqbqgx1"});
    }

    // A later run: a different version asks the upgrade question; a new news date writes the
    // settings and checks for emoticons (JMXZ 0 asks first).
    void laterRunOffersNewVersion_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("newsDate");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<QStringList>("calls");
        const QString upgrade = "升级提示: " + NewVersionText;
        const QString emoticons = "提示: " + NewEmoticonsQuestion;
        QTest::newRow("same version, same date") << "2.0160" << "2009-8-30" << int(QMessageBox::Yes) << QStringList{}
                                                 << QStringList{};
        QTest::newRow("new version, yes opens the site")
            << "2.0161" << "2009-08-30" << int(QMessageBox::Yes) << QStringList{upgrade} << QStringList{"open SITE"};
        QTest::newRow("new version, no") << "2.0161" << "2009-8-30" << int(QMessageBox::No) << QStringList{upgrade}
                                         << QStringList{};
        QTest::newRow("new date, the update asked and accepted")
            << "2.0160" << "2009-9-1" << int(QMessageBox::Yes) << QStringList{emoticons}
            << QStringList{"start /opt/lumio/Reaplet qqbqgx0"};
        QTest::newRow("new date, the update declined")
            << "2.0160" << "2009-9-1" << int(QMessageBox::No) << QStringList{emoticons} << QStringList{};
    }
    void laterRunOffersNewVersion()
    {
        QFETCH(QString, version);
        QFETCH(QString, newsDate);
        QFETCH(int, answer);
        QFETCH(QStringList, asked);
        QFETCH(QStringList, calls);
        store::IniWrite("UPDATE", "VER", "2.0160");
        store::IniWrite("set", "INIGXRQ", "2009-8-30");
        startSite((version + "^" + newsDate + "^DATE=2009-5-1^BQKCGX=2009-5-2").toUtf8());
        m_answer = QMessageBox::StandardButton(answer);
        QSignalSpy emoticonsChecked(m_checks.get(), &OnlineChecks::emoticonsChecked);
        checkNews();
        const bool newDate = newsDate == "2009-9-1";
        if (newDate)
            QTRY_COMPARE(emoticonsChecked.size(), 1);
        QCOMPARE(m_desktop->calls, calls.replaceInStrings("SITE", m_site->address()));
        QCOMPARE(m_asked, asked);
        // The same day written another way is no new date.
        QCOMPARE(store::IniRead("set", "INIGXRQ"), newDate ? newsDate : QStringLiteral("2009-8-30"));
    }

    // While an updater runs (its window, or only its lock) no second one is started.
    void noSecondUpdater_data()
    {
        QTest::addColumn<bool>("window");
        QTest::newRow("its window is open") << true;
        QTest::newRow("only its lock is held") << false;
    }
    void noSecondUpdater()
    {
        QFETCH(bool, window);
        std::unique_ptr<store::UpdaterLock> lock;
        if (window)
            m_windows.windows << platform::WindowInfo{7, "Qt", store::UpdaterCaption, QRect(0, 0, 287, 180)};
        else
            lock = std::make_unique<store::UpdaterLock>(program().AppFolder);
        store::IniWrite("UPDATE", "VER", "2.0160");
        store::IniWrite("set", "INIGXRQ", "2009-8-30");
        startSite("2.0160^2009-9-1^DATE=2009-5-1^BQKCGX=2009-5-2");
        program().settings.JMXZ = 1;
        checkNews();
        m_checks->StartEmoticonUpdate();
        QCOMPARE(m_desktop->calls, QStringList());
        // The date keys were written all the same: the news was read.
        QCOMPARE(store::IniRead("set", "INIGXRQ"), QStringLiteral("2009-9-1"));
    }

    // A news file that cannot be read asks nothing and writes nothing.
    void unreadableNewsAsksNothing_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<bool>("fileThere");
        QTest::newRow("missing") << QStringList{} << false;
        QTest::newRow("server error") << QStringList{"--fail-rate", "1"} << true;
        QTest::newRow("empty") << QStringList{} << true;
    }
    void unreadableNewsAsksNothing()
    {
        QFETCH(QStringList, options);
        QFETCH(bool, fileThere);
        store::IniWrite("UPDATE", "VER", "2.0160");
        store::IniWrite("set", "INIGXRQ", "2009-8-30");
        startSite(fileThere ? QByteArray("") : QByteArray(), options);
        checkNews();
        QCOMPARE(m_asked, QStringList());
        QCOMPARE(store::IniRead("set", "INIGXRQ"), QStringLiteral("2009-8-30"));
        QSignalSpy done(m_checks.get(), &OnlineChecks::versionChecked);
        m_checks->CheckProgramVersion();
        QTRY_COMPARE(done.size(), 1);
        QCOMPARE(m_asked, QStringList{"提示: " + SiteUnreachableText});
    }

    void versionCheck_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<QString>("news");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("offline") << false << "2.0161^2009-8-30" << QStringList{"提示: " + NotOnlineText} << QStringList{};
        QTest::newRow("up to date") << true << "2.0160^2009-8-30" << QStringList{"提示: " + UpToDateText} << QStringList{};
        QTest::newRow("newer: OK opens the site") << true << "2.0161^2009-8-30"
                                                  << QStringList{"提示: " + NewVersionText} << QStringList{"open SITE"};
    }
    void versionCheck()
    {
        QFETCH(bool, online);
        QFETCH(QString, news);
        QFETCH(QStringList, calls);
        store::IniWrite("UPDATE", "VER", "2.0160");
        startSite(news.toUtf8());
        m_desktop->online = online;
        m_answer = QMessageBox::Ok;
        QSignalSpy done(m_checks.get(), &OnlineChecks::versionChecked);
        m_checks->CheckProgramVersion();
        QTRY_COMPARE(done.size(), 1);
        QTEST(m_asked, "asked");
        QCOMPARE(m_desktop->calls, calls.replaceInStrings("SITE", m_site->address()));
    }

    // The demo site publishes the version in the form the library records it: the same build
    // is up to date for both checks, an older or newer record is told of the site's version (the
    // two are compared as text).
    void demoSiteVersion_data()
    {
        QTest::addColumn<QString>("recorded");
        QTest::addColumn<bool>("differs");
        QTest::newRow("same version") << programVersionRecord() << false;
        QTest::newRow("older") << "1.0100" << true;
        QTest::newRow("newer") << "9.0900" << true;
    }
    void demoSiteVersion()
    {
        QFETCH(QString, recorded);
        QFETCH(bool, differs);
        m_site = std::make_unique<PrivateSite>();
        QVERIFY(m_site->start(m_content->path(), {"--demo"}));
        store::IniWrite("site", "SiteBase", m_site->address());
        // What a start of this build writes, unless an earlier one wrote its own.
        QVERIFY(recordVersionIfEmpty(recorded));
        // A later run on the demo's news date: only the version is compared.
        QFile news(m_content->filePath("box/news2.txt"));
        QVERIFY(news.open(QIODevice::ReadOnly));
        store::IniWrite("set", "INIGXRQ", net::parseNewsFile(QString::fromUtf8(news.readAll())).date);
        m_answer = QMessageBox::Cancel;
        checkNews();
        QCOMPARE(m_asked, differs ? QStringList{"升级提示: " + NewVersionText} : QStringList{});
        m_asked.clear();
        QSignalSpy done(m_checks.get(), &OnlineChecks::versionChecked);
        m_checks->CheckProgramVersion();
        QTRY_COMPARE(done.size(), 1);
        QCOMPARE(m_asked, QStringList{"提示: " + (differs ? NewVersionText : UpToDateText)});
        QCOMPARE(m_desktop->calls, QStringList{});
    }

    // The menus' update: today's date counts as the day's check; plain "qqbqgx".
    void startEmoticonUpdate()
    {
        startSite("2.0160^2009-8-30");
        m_checks->StartEmoticonUpdate();
        QCOMPARE(store::IniRead("set", "GXRQ"), QStringLiteral("2009-3-23"));
        QCOMPARE(program().settings.GXRQ, QStringLiteral("2009-3-23"));
        QCOMPARE(m_desktop->calls, QStringList{"start /opt/lumio/Reaplet qqbqgx"});
    }

    // The scheduled check asks the feed from the library's newest id; nothing new starts nothing.
    void nothingNewStartsNothing()
    {
        startSite("2.0160^2009-8-30");
        {
            store::LibraryScope scope(program().LibraryPath);
            scope.db().exec("INSERT INTO TX(FL,XH,TPID) VALUES('问候',1,102)");
        }
        program().settings.JMXZ = 1;
        QSignalSpy done(m_checks.get(), &OnlineChecks::emoticonsChecked);
        QVERIFY(m_checks->ScheduledUpdateCheck());
        QTRY_COMPARE(done.size(), 1);
        QCOMPARE(m_desktop->calls, QStringList());
        // A second check on the same day does not ask the site at all.
        QVERIFY(!m_checks->ScheduledUpdateCheck());
    }

private:
    void startSite(const QByteArray& news, const QStringList& options = {})
    {
        WriteFile(m_content->filePath(".site/catalogue.txt"), Catalogue);
        if (!news.isNull())
            WriteFile(m_content->filePath("box/news2.txt"), news);
        m_site = std::make_unique<PrivateSite>();
        QVERIFY(m_site->start(m_content->path(), options));
        store::IniWrite("site", "SiteBase", m_site->address());
    }

    void checkNews()
    {
        QSignalSpy done(m_checks.get(), &OnlineChecks::newsChecked);
        m_checks->CheckNews();
        QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 10000);
    }

    static QByteArray readFile(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    std::unique_ptr<QTemporaryDir> m_library;
    std::unique_ptr<QTemporaryDir> m_content;
    std::unique_ptr<PrivateSite> m_site;
    std::unique_ptr<FakeDesktop> m_desktop;
    FakeWindowSystem m_windows;
    std::unique_ptr<OnlineChecks> m_checks;
    QStringList m_asked;
    QMessageBox::StandardButton m_answer = QMessageBox::No;
};

QTEST_MAIN(TestOnlineChecks)
#include "test_online_checks.moc"
