// The feed script against a small catalogue of its own, read back through the updater's parser.

#include "SiteHarness.h"

#include "common/net/AccessCode.h"
#include "common/net/FeedReply.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

using namespace net;

namespace {

// One line a record: id, category, published, description, pictures.
const char* const Catalogue =
    "# a hand-written catalogue\n"
    "101\t22\t2009-01-10\t问候\t200901/a.gif\n"
    "102\t60\t2009-02-12\t胖胖熊\t200902/s1.gif|200902/s2.gif\n"
    "103\t161\t2009-03-01\t小豆芽\t200903/t1.gif\n"
    "123\t27\t2009-03-09\t开心一下\t200903/x.gif\n"
    "124\t36\t2009-03-10\t可爱\t200903/a.gif|200903/b.gif\n"
    "oops\tnot a record\n";

// The access code every request below puts in wWaySent; wrongCode shows that another code, the
// same code with one digit more, or no code at all gets an empty reply.
const std::string Code = DefaultAccessCode;

// Creates the parent folders first, since QFile does not make them. A failed QVERIFY here leaves
// only this helper, so the test is marked failed but its caller keeps going.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class TestSiteFeed : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_content.isValid());
        // Five records and two lines the script must skip: the "#" comment and the "oops" line,
        // which has too few fields. Every expected count below counts only ids 101, 102, 103, 123
        // and 124.
        writeFile(m_content.filePath(".site/catalogue.txt"), Catalogue);
        // Record 123's picture (200903/x.gif) in two places, the full picture and the thumbnail;
        // rowAddressesServeThePictures fetches both back by the addresses the parser builds.
        writeFile(m_content.filePath("BiaoQin/UploadFiles_1237/200903/x.gif"), "GIF89a full picture");
        writeFile(m_content.filePath("box/mFACE/200903/x.gif"), "GIF89a thumbnail");
        // With two records a page, the five records make three pages: 2 + 2 + 1.
        QVERIFY(m_site.start(m_content.path(), {"--page-size", "2"}));
    }

    void count_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("reply");
        // A Type=1 reply reads "pages|records". After id 1 all five records count, and five
        // records at two a page give 3 pages.
        QTest::newRow("everything after id 1") << "&ID=1&Type=1&Date=2009-1-25&UPDate=2000-1-1" << "3|5";
        // Records after 103 are 123 and 124: two records, one page.
        QTest::newRow("reference id in the middle") << "&ID=103&Type=1" << "1|2";
        QTest::newRow("reference id at the end") << "&ID=124&Type=1" << "0|0";
        QTest::newRow("malformed id counts as absent") << "&ID=abc&Type=1" << "3|5";
        // Records published before the library date, 101 and 102, drop out, leaving 103, 123 and
        // 124: three records on two pages.
        QTest::newRow("library date leaves older items out") << "&ID=1&Type=1&UPDate=2009-2-28" << "2|3";
        QTest::newRow("malformed library date ignored") << "&ID=1&Type=1&UPDate=yesterday" << "3|5";
        // 102 (category 60) and 103 (category 161) are the series records. With LastId=103 both
        // drop out, leaving three records; with LastId=102 only 102 drops, leaving four.
        QTest::newRow("last series id leaves series items out") << "&ID=1&Type=1&LastId=103" << "2|3";
        QTest::newRow("last series id keeps ordinary items") << "&ID=1&Type=1&LastId=102" << "2|4";
        QTest::newRow("main program's form") << "&ID=0&Type=1&Date=2009-3-25" << "3|5";
        // A reply without a known Type is empty rather than a count.
        QTest::newRow("unknown type") << "&ID=1&Type=3" << "";
        QTest::newRow("no type") << "&ID=1" << "";
    }
    void count()
    {
        QFETCH(QString, query);
        auto client = m_site.client();
        // Every query row begins with "&", so it appends straight after the code.
        const std::string path = "/box/caiji2.asp?wWaySent=" + Code + query.toStdString();
        QTEST(QString::fromStdString(Fetch(client, path)), "reply");
    }

    void wrongCode_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("wrong code") << "/box/caiji2.asp?wWaySent=000000000000&ID=1&Type=1";
        QTest::newRow("code with a digit more") << QString::fromStdString("/box/caiji2.asp?wWaySent=" + Code + "0&ID=1&Type=2&pgnum=1");
        QTest::newRow("no code") << "/box/caiji2.asp?ID=1&Type=1";
    }
    void wrongCode()
    {
        QFETCH(QString, path);
        auto client = m_site.client();
        QCOMPARE(QString::fromStdString(Fetch(client, path.toStdString())), QString());
    }

    // Every page, read by the updater's parser, gives the catalogue back in id order.
    void pagesRoundTrip()
    {
        auto client = m_site.client();
        const std::string base = "/box/caiji2.asp?wWaySent=" + Code + "&ID=1";
        // Type=1 asks only for the count, and feedPageCount takes the pages from it.
        const int pages = feedPageCount(QString::fromStdString(Fetch(client, base + "&Type=1")));
        QCOMPARE(pages, 3);
        QStringList itemList;
        // Type=2 with pgnum fetches each page, numbered from 1.
        for (int page = 1; page <= pages; ++page)
            itemList << feedPageItems(QString::fromStdString(Fetch(client, base + "&Type=2&pgnum=" + std::to_string(page))));
        // Each picture is its own item, so 102 and 124 give two items each and the five records
        // give seven. The published date is not part of an item.
        const QStringList expected{"101:22:问候:200901/a.gif",      "102:60:胖胖熊:200902/s1.gif",
                                   "102:60:胖胖熊:200902/s2.gif",   "103:161:小豆芽:200903/t1.gif",
                                   "123:27:开心一下:200903/x.gif", "124:36:可爱:200903/a.gif",
                                   "124:36:可爱:200903/b.gif"};
        QCOMPARE(itemList, expected);
    }

    void pageBounds_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("ids");
        // Pages hold records, not pictures: page 1 is 101 and 102, however many pictures 102 has.
        QTest::newRow("first page") << "&pgnum=1" << QStringList{"101", "102"};
        QTest::newRow("last page") << "&pgnum=3" << QStringList{"124"};
        // Past the last page and page 0 both give an empty reply. A missing page and a malformed
        // one such as "2x" give the first page.
        QTest::newRow("past the end") << "&pgnum=4" << QStringList{};
        QTest::newRow("page zero") << "&pgnum=0" << QStringList{};
        QTest::newRow("no page is the first") << "" << QStringList{"101", "102"};
        QTest::newRow("malformed page is the first") << "&pgnum=2x" << QStringList{"101", "102"};
        // Pages count from the reference id, so page 1 after 102 starts at 103.
        QTest::newRow("pages follow the reference id") << "&pgnum=1&ID=102" << QStringList{"103", "123"};
    }
    void pageBounds()
    {
        QFETCH(QString, query);
        auto client = m_site.client();
        std::string path = "/box/caiji2.asp?wWaySent=" + Code + "&Type=2" + query.toStdString();
        // ID=1 is added unless the row brings its own, so paging covers the whole catalogue.
        if (!query.contains("ID="))
            path += "&ID=1";
        const QString reply = QString::fromStdString(Fetch(client, path));
        QStringList ids;
        // Splitting an empty reply would give one empty string and so the id list {""}. The guard
        // keeps an empty page as an empty list.
        if (!reply.isEmpty()) {
            // Raw records are split on "<->", and the first ":" field of each is its id.
            for (const QString& record : reply.split("<->"))
                ids << record.section(':', 0, 0);
        }
        QTEST(ids, "ids");
    }

    // The addresses the updater stores lead back to the picture and its thumbnail.
    void rowAddressesServeThePictures()
    {
        auto client = m_site.client();
        const QString reply = QString::fromStdString(
            Fetch(client, "/box/caiji2.asp?wWaySent=" + Code + "&ID=103&Type=2&pgnum=1"));
        // The only records after id 103 are 123 and 124, so the first item is record 123.
        const QStringList items = feedPageItems(reply);
        QVERIFY(!items.isEmpty());
        const FeedRow row = feedRowFromItem(items.first(), m_site.address());
        // Category 27 is expected to come back as this name from the parser.
        QCOMPARE(row.category, QStringLiteral("开心"));
        QCOMPARE(row.description, QStringLiteral("开心一下"));
        QCOMPARE(row.pictureId, QStringLiteral("123"));
        QVERIFY(row.SLTLJ.startsWith(m_site.address()));
        // The site address ends in "/", so dropping all but its last character keeps the leading
        // slash of the path.
        const std::string picturePath = row.SLTLJ.mid(m_site.address().size() - 1).toStdString();
        QCOMPARE(Fetch(client, picturePath), std::string("GIF89a full picture"));
        // LJ is relative to /box/ and uses backslashes, which become slashes for the request.
        const std::string thumbnailPath = "/box/" + QString(row.LJ).replace('\\', '/').toStdString();
        QCOMPARE(Fetch(client, thumbnailPath), std::string("GIF89a thumbnail"));
    }

    void failingAndSlowReplies()
    {
        PrivateSite failing;
        // A fail rate of 1 makes every request fail, even one that carries no access code: status
        // 500 and an empty body.
        QVERIFY(failing.start(m_content.path(), {"--fail-rate", "1"}));
        auto failingClient = failing.client();
        const auto result = failingClient.Get("/box/caiji2.asp?ID=1&Type=1");
        QVERIFY(result);
        QCOMPARE(result->status, 500);
        QVERIFY(result->body.empty());

        PrivateSite slow;
        // Each request is held back 400 ms, so fetching one thumbnail takes at least that long.
        QVERIFY(slow.start(m_content.path(), {"--delay", "400"}));
        auto slowClient = slow.client();
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(Fetch(slowClient, "/box/mFACE/200903/x.gif"), std::string("GIF89a thumbnail"));
        QVERIFY2(timer.elapsed() >= 400, qPrintable(QString::number(timer.elapsed())));
    }

private:
    QTemporaryDir m_content;
    PrivateSite m_site;
};

QTEST_GUILESS_MAIN(TestSiteFeed)
#include "test_site_feed.moc"
