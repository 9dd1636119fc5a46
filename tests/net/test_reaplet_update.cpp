// The updater's whole update against the reference site: the count, the pages, the import, and
// what the library holds afterwards, also when the site is slow, fails pages or cuts replies.

#include "SiteHarness.h"
#include "../unit/OrderingFixture.h"

#include "common/store/Library.h"
#include "common/store/Settings.h"
#include "reaplet/Updater.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QSignalSpy>
#include <QTemporaryDir>

using namespace ordering_fixture;
using reaplet::Updater;

namespace {

// How an update ended.
enum class End { Completed, NothingNew, Stopped, NoEnd };

struct Library {
    QTemporaryDir dir;
    QString folder() const { return dir.path() + QLatin1Char('/'); }
};

} // namespace

class TestReapletUpdate : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        store::shutdownLibrary();
        m_library = std::make_unique<Library>();
        m_content = std::make_unique<QTemporaryDir>();
        store::setSettingsPath(m_library->folder() + "sys.ini");
        store::LibraryScope scope(m_library->folder() + "dat.db");
        QVERIFY(bool(scope));
        for (const char* c : {"问候", "开心", "可爱", "系列"})
            addCategory(QString::fromUtf8(c));
        addPicture(QStringLiteral("开心"), 1, QStringLiteral("old"));
    }
    void cleanup() { store::shutdownLibrary(); }

    // The cases of the feed, each run twice: the second run adds nothing.
    void feedCases_data()
    {
        QTest::addColumn<QString>("catalogue");
        QTest::addColumn<QStringList>("rows"); // "FL|SM|XH|XLMC|XLXH|TPID|YTLJ" of the new rows
        QTest::addColumn<QString>("lastSeries"); // [set] GXXXXXXXXXX afterwards
        QTest::newRow("one item") << "123\t27\t2009-03-09\t开心一下\t200903/x.gif\n"
                                  << QStringList{"开心|开心一下|2||0|123|FACE\\200903\\x.gif"} << "";
        QTest::newRow("pictures split at |")
            << "7\t22\t2009-03-01\t早\t200903/a.gif|200903/b.gif\n"
            << QStringList{"问候|早|1||0|7|FACE\\200903\\a.gif", "问候|早|2||0|7|FACE\\200903\\b.gif"} << "";
        QTest::newRow("upper-case extension ignored")
            << "9\t27\t2009-03-01\tx\t200903/X.GIF\n10\t27\t2009-03-02\ty\t200903/y.gif\n"
            << QStringList{"开心|y|2||0|10|FACE\\200903\\y.gif"} << "";
        QTest::newRow("id 161 goes to its series, the last one is remembered")
            << "90\t161\t2009-03-01\t小豆芽\t200903/d1.gif\n95\t161\t2009-03-05\t小豆芽\t200903/d2.gif\n"
            << QStringList{"系列|小豆芽|1|小豆芽|1|90|FACE\\200903\\d1.gif", "系列|小豆芽|2|小豆芽|1|95|FACE\\200903\\d2.gif"}
            << "95";
        QTest::newRow("unknown and missing categories")
            << "5\t50\t2009-03-01\tx\t200903/u.gif\n6\t37\t2009-03-01\ty\t200903/v.gif\n" << QStringList{} << "";
        QTest::newRow("apostrophe in a description")
            << "11\t22\t2009-03-01\tit's '好'\t200903/q.gif\n"
            << QStringList{"问候|it's '好'|1||0|11|FACE\\200903\\q.gif"} << "";
        QTest::newRow("paths trying to leave the store")
            << "12\t22\t2009-03-01\ta\t200903/ok.gif|../../evil.gif|200903/../../x.gif\n"
               "13\t22\t2009-03-01\tb\t../x.gif\n"
            << QStringList{"问候|a|1||0|12|FACE\\200903\\ok.gif"} << "";
    }
    void feedCases()
    {
        QFETCH(QString, catalogue);
        QFETCH(QStringList, rows);
        QFETCH(QString, lastSeries);
        startSite(catalogue.toUtf8(), {});
        QCOMPARE(runUpdate(), End::Completed);
        QCOMPARE(newRows(), rows);
        QCOMPARE(store::IniRead("set", "GXXXXXXXXXX"), lastSeries);
        // The second run: the count asks from the newest id on and there is nothing new.
        const End second = runUpdate();
        QVERIFY(second == End::NothingNew || second == End::Completed);
        QCOMPARE(newRows(), rows);
        checkInvariants();
    }

    // The count at start asks from the id below the newest, so the newest comes again; the
    // import then skips it.
    void countAtStart()
    {
        startSite("20\t22\t2009-03-01\ta\t200903/a.gif\n21\t22\t2009-03-02\tb\t200903/b.gif\n"
                  "22\t22\t2009-03-03\tc\t200903/c.gif\n", {"--page-size", "1"});
        Updater updater(m_library->folder());
        QSignalSpy counted(&updater, &Updater::counted);
        updater.CountNewItems();
        QTRY_COMPARE_WITH_TIMEOUT(counted.size(), 1, 10000);
        QCOMPARE(counted.first().first().toInt(), 3);
        QCOMPARE(runUpdate(), End::Completed);
        updater.CountNewItems();
        QTRY_COMPARE_WITH_TIMEOUT(counted.size(), 2, 10000);
        QCOMPARE(counted.last().first().toInt(), 1);
    }

    void slowSiteTimesOut()
    {
        store::IniWrite("site", "RequestTimeout", "1");
        startSite("30\t22\t2009-03-01\ta\t200903/a.gif\n", {"--delay", "3000"});
        QCOMPARE(runUpdate(), End::NothingNew);
        QCOMPARE(newRows(), QStringList());
        checkInvariants();
    }

    void slowSiteWithinTheTimeout()
    {
        startSite("31\t22\t2009-03-01\ta\t200903/a.gif\n32\t22\t2009-03-01\tb\t200903/b.gif\n",
                  {"--delay", "300", "--page-size", "1"});
        QCOMPARE(runUpdate(), End::Completed);
        QCOMPARE(newRows().size(), 2);
    }

    // A page that cannot be fetched (answered 500 every time, or cut short of its announced
    // length) ends the import before it: the pages after it would move the next update's
    // reference past it. The run says how many items it missed; the next good run brings them,
    // and every feed item is then in the library exactly once.
    void missedPagesComeNextTime_data()
    {
        QTest::addColumn<QStringList>("failing");
        QTest::addColumn<QStringList>("firstRun"); // SM of the rows after the failing run
        QTest::addColumn<int>("missed");
        QTest::newRow("page 2 of 3 fails") << QStringList{"--fail-pages", "2"} << QStringList{"a", "b"} << 3;
        QTest::newRow("the last page fails") << QStringList{"--fail-pages", "3"} << QStringList{"a", "b", "c", "d"} << 1;
        QTest::newRow("the first page fails") << QStringList{"--fail-pages", "1"} << QStringList{} << 5;
        QTest::newRow("every page cut") << QStringList{"--cut-feed"} << QStringList{} << 5;
    }
    void missedPagesComeNextTime()
    {
        QFETCH(QStringList, failing);
        QFETCH(QStringList, firstRun);
        QFETCH(int, missed);
        const QByteArray catalogue = "40\t22\t2009-03-01\ta\t200903/a.gif\n41\t22\t2009-03-01\tb\t200903/b.gif\n"
                                     "42\t22\t2009-03-01\tc\t200903/c.gif\n43\t22\t2009-03-01\td\t200903/d.gif\n"
                                     "44\t60\t2009-03-01\t熊\t200903/e.gif|200903/f.gif\n";
        startSite(catalogue, QStringList{"--page-size", "2"} + failing);
        Updater updater(m_library->folder());
        QCOMPARE(runUpdate(&updater), End::Completed);
        QCOMPARE(rows("SELECT SM FROM TX WHERE TPID IS NOT NULL ORDER BY ID"), firstRun);
        QCOMPARE(updater.outcome().itemsMissed, missed);
        QVERIFY(!updater.outcome().complete());
        checkInvariants();

        startSite(catalogue, {"--page-size", "2"});
        QCOMPARE(runUpdate(&updater), End::Completed);
        QVERIFY(updater.outcome().complete());
        store::LibraryScope scope(m_library->folder() + "dat.db");
        QCOMPARE(rows("SELECT SM, XH FROM TX WHERE TPID IS NOT NULL ORDER BY TPID, ID"),
                 QStringList({"a|1", "b|2", "c|3", "d|4", "熊|1", "熊|2"}));
        QCOMPARE(rows("SELECT COUNT(*) FROM TX GROUP BY FL, SLTLJ HAVING COUNT(*) > 1"), QStringList());
        checkInvariants();
    }

    // A library another program keeps locked past the wait: the pages are not written, which the
    // outcome says instead of "complete", and the next update brings them.
    void lockedLibraryIsNoSuccess()
    {
        const QByteArray catalogue = "47\t161\t2009-03-01\t熊\t200903/a.gif\n48\t22\t2009-03-01\tb\t200903/b.gif\n";
        startSite(catalogue, {});
        Updater updater(m_library->folder());
        {
            SQLite::Database other((m_library->folder() + "dat.db").toStdString(), SQLite::OPEN_READWRITE);
            other.exec("BEGIN IMMEDIATE");
            QCOMPARE(runUpdate(&updater), End::Completed);
            QVERIFY(!updater.outcome().libraryError.isEmpty());
            other.exec("ROLLBACK");
        }
        QCOMPARE(newRows(), QStringList());
        QCOMPARE(store::IniRead("set", "GXXXXXXXXXX"), QString());
        QCOMPARE(runUpdate(&updater), End::Completed);
        QVERIFY(updater.outcome().complete());
        QCOMPARE(newRows().size(), 2);
        QCOMPARE(store::IniRead("set", "GXXXXXXXXXX"), QStringLiteral("47"));
    }

    // A site that fails now and then: a page is asked for once more before it counts as missed.
    void aPageFailingOnceIsAskedAgain()
    {
        startSite("45\t22\t2009-03-01\ta\t200903/a.gif\n46\t22\t2009-03-01\tb\t200903/b.gif\n",
                  {"--page-size", "1", "--fail-pages", "2", "--fail-once"});
        Updater updater(m_library->folder());
        QCOMPARE(runUpdate(&updater), End::Completed);
        QVERIFY(updater.outcome().complete());
        QCOMPARE(newRows().size(), 2);
    }

    // A stop during the import keeps the pages already imported, whole.
    void stopKeepsWholePages()
    {
        startSite("60\t22\t2009-03-01\ta\t200903/a.gif\n61\t22\t2009-03-01\tb\t200903/b.gif\n"
                  "62\t22\t2009-03-01\tc\t200903/c.gif\n63\t22\t2009-03-01\td\t200903/d.gif\n",
                  {"--page-size", "2"});
        Updater updater(m_library->folder());
        connect(&updater, &Updater::itemHandled, &updater, [&](int index, int) {
            if (index == 0)
                updater.stop();
        });
        QCOMPARE(runUpdate(&updater), End::Stopped);
        QCOMPARE(rows("SELECT SM FROM TX WHERE TPID IS NOT NULL ORDER BY ID"), QStringList({"a", "b"}));
        checkInvariants();
    }

    // A stop while pages are being fetched imports nothing.
    void stopWhileFetching()
    {
        startSite("70\t22\t2009-03-01\ta\t200903/a.gif\n", {"--delay", "500"});
        Updater updater(m_library->folder());
        connect(&updater, &Updater::pageStarted, &updater, [&] { updater.stop(); });
        QCOMPARE(runUpdate(&updater), End::Stopped);
        QCOMPARE(newRows(), QStringList());
    }

private:
    void startSite(const QByteArray& catalogue, const QStringList& options)
    {
        WriteFile(m_content->filePath(".site/catalogue.txt"), catalogue);
        m_site = std::make_unique<PrivateSite>();
        QVERIFY(m_site->start(m_content->path(), options));
        store::IniWrite("site", "SiteBase", m_site->address());
    }

    End runUpdate(Updater* given = nullptr)
    {
        Updater own(m_library->folder());
        Updater& updater = given ? *given : own;
        QSignalSpy completed(&updater, &Updater::completed);
        QSignalSpy nothing(&updater, &Updater::nothingNew);
        QSignalSpy stopped(&updater, &Updater::stopped);
        updater.StartUpdate();
        if (!QTest::qWaitFor([&] { return completed.size() + nothing.size() + stopped.size() > 0; }, 20000))
            return End::NoEnd;
        if (updater.UpdateRunning())
            return End::NoEnd;
        return completed.size() ? End::Completed : nothing.size() ? End::NothingNew : End::Stopped;
    }

    QStringList newRows()
    {
        store::LibraryScope scope(m_library->folder() + "dat.db");
        return rows("SELECT FL, SM, XH, COALESCE(XLMC,''), COALESCE(XLXH,0), TPID, YTLJ FROM TX "
                    "WHERE TPID IS NOT NULL ORDER BY ID");
    }

    void checkInvariants()
    {
        store::LibraryScope scope(m_library->folder() + "dat.db");
        QCOMPARE(invariantViolations(), QStringList());
    }

    std::unique_ptr<Library> m_library;
    std::unique_ptr<QTemporaryDir> m_content;
    std::unique_ptr<PrivateSite> m_site;
};

QTEST_GUILESS_MAIN(TestReapletUpdate)
#include "test_reaplet_update.moc"
