// The shared demo site: its texts and pictures, and requests it must refuse without falling over.

#include "SiteHarness.h"

#include "common/net/AccessCode.h"
#include "common/net/FeedReply.h"
#include "common/net/NewsFile.h"
#include "common/net/TickerFile.h"

#include <QSet>
#include <QTcpSocket>
#include <QUrl>

using namespace net;

namespace {

bool looksLikePicture(const std::string& bytes)
{
    // Starts-with checks, through rfind at position 0, for the usual GIF, JPEG and BMP file
    // signatures.
    return bytes.rfind("GIF89a", 0) == 0 || bytes.rfind("\xFF\xD8\xFF", 0) == 0 || bytes.rfind("BM", 0) == 0;
}

} // namespace

class TestSiteServing : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The shared site is started outside this test; an empty address means it is not running.
        m_address = FixtureSiteAddress();
        QVERIFY2(!m_address.isEmpty(), "the Site fixture left no address");
    }

    void demoTicker()
    {
        auto client = ClientFor(m_address);
        const TickerFile ticker = parseTickerFile(QString::fromStdString(Fetch(client, "/box/gd.txt")));
        QVERIFY(!ticker.ticker1.isEmpty());
        QVERIFY(!ticker.ticker2.isEmpty());
        // The demo ticker's flag section must ask for the announcement.
        QVERIFY(ticker.asksForAnnouncement());
        // Its links lead to pages of this site, whatever port it got.
        for (const auto& entry : ticker.ticker1 + ticker.ticker2) {
            // An entry without an address yields an empty string, which fails the startsWith check
            // below.
            const QString address = entry.address.value_or(QString());
            QVERIFY2(address.startsWith(m_address), qPrintable(address));
            // Cuts the site address down to its final "/", so an absolute link becomes a path for
            // this client.
            const std::string page = Fetch(client, address.mid(m_address.size() - 1).toStdString());
            QVERIFY2(page.find("<html") != std::string::npos, qPrintable(address));
        }
    }

    void demoNews()
    {
        auto client = ClientFor(m_address);
        const NewsFile news = parseNewsFile(QString::fromStdString(Fetch(client, "/box/news2.txt")));
        QVERIFY(!news.version.isEmpty());
        QVERIFY(!news.date.isEmpty());
        QVERIFY(!news.settings.isEmpty());
        // The page the news file goes with must be served as well.
        QVERIFY(Fetch(client, "/box/xiaoxi.html").find("<html") != std::string::npos);
    }

    void menuPagesServed_data()
    {
        QTest::addColumn<QString>("path");
        // Both spellings are requested, /Tool and /tool, /Article and /article, as the menus link
        // to them.
        for (const char* path : {"/Tool/qz.html", "/Tool/NanJianZi.htm", "/tool/bz.html", "/tool/zz.html",
                                 "/article/JiQiao/index.html", "/Article/AnQuan/Index.html",
                                 "/guestbook/index.asp", "/TieTu/index.html", "/"})
            QTest::newRow(path) << path;
    }
    void menuPagesServed()
    {
        QFETCH(QString, path);
        auto client = ClientFor(m_address);
        const auto result = client.Get(path.toStdString().c_str());
        QVERIFY(result);
        QCOMPARE(result->status, 200);
        // A position of 0 means Content-Type starts with text/html and may carry a charset after
        // it.
        QVERIFY(result->get_header_value("Content-Type").find("text/html") == 0);
    }

    // The whole demo feed: every category id is one the updater knows, both series are there, and
    // the pictures behind the records are served.
    void demoFeed()
    {
        auto client = ClientFor(m_address);
        // ID=0 asks for the whole catalogue.
        const std::string base = "/box/caiji2.asp?wWaySent=" + std::string(DefaultAccessCode) + "&ID=0";
        const int pages = feedPageCount(QString::fromStdString(Fetch(client, base + "&Type=1")));
        QVERIFY(pages > 0);
        QStringList items;
        for (int page = 1; page <= pages; ++page)
            items << feedPageItems(QString::fromStdString(Fetch(client, base + "&Type=2&pgnum=" + std::to_string(page))));
        // At least 200 items are required, so a cut-down demo catalogue fails here.
        QVERIFY2(items.size() >= 200, qPrintable(QString::number(items.size())));
        QSet<int> categories;
        QSet<QString> series;
        for (const QString& item : items) {
            const FeedRow row = feedRowFromItem(item, m_address);
            QVERIFY2(!row.category.isEmpty(), qPrintable(item));
            // The second ":" field of an item is its numeric category id.
            categories << item.section(':', 1, 1).toInt();
            // Series are told apart by description, and the demo feed must hold exactly two of
            // them.
            if (row.isSeries())
                series << row.description;
        }
        QCOMPARE(categories.size(), 30);  // the 28 ordinary ids, 60 and 161
        QCOMPARE(series.size(), 2);
        // Only the first and the last item are fetched, as a sample of the picture and thumbnail
        // addresses.
        for (const QString& item : {items.first(), items.last()}) {
            const FeedRow row = feedRowFromItem(item, m_address);
            QVERIFY(looksLikePicture(Fetch(client, row.SLTLJ.mid(m_address.size() - 1).toStdString())));
            QVERIFY(looksLikePicture(Fetch(client, "/box/" + QString(row.LJ).replace('\\', '/').toStdString())));
        }
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        // Every path that reaches outside the content folder, into the site's own .site data,
        // through a NUL byte or through a link that points out is refused with 403. Unknown pages,
        // scripts and a folder without an index get 404.
        QTest::newRow("dot dot") << "/box/../../etc/passwd" << 403;
        QTest::newRow("encoded dot dot") << "/%2e%2e/%2e%2e/etc/passwd" << 403;
        QTest::newRow("encoded slash") << "/box/..%2f..%2fetc/passwd" << 403;
        QTest::newRow("backslash") << "/box/%5c..%5c..%5cetc" << 403;
        QTest::newRow("site data") << "/.site/catalogue.txt" << 403;
        QTest::newRow("NUL byte") << "/box/gd.txt%00.gif" << 403;
        QTest::newRow("link out of the folder") << "/escape/passwd" << 403;
        QTest::newRow("unknown page") << "/box/nothing.html" << 404;
        QTest::newRow("unknown script") << "/box/other.asp?ID=1" << 404;
        QTest::newRow("folder without index") << "/box/mFACE" << 404;
    }
    void refusals()
    {
        const QString content = FixtureSiteContent();
        QVERIFY(!content.isEmpty());
        // Each row runs this again; QFile::link fails once the link exists, and its result is not
        // checked, so repeats are harmless.
        QFile::link("/etc", content + "/escape");
        QFETCH(QString, path);
        auto client = ClientFor(m_address);
        const auto result = client.Get(path.toStdString().c_str());
        QVERIFY(result);
        QTEST(result->status, "status");
        // "root:" would mean the system password file had been sent.
        QVERIFY(result->body.find("root:") == std::string::npos);
    }

    void malformedFeedValues()
    {
        auto client = ClientFor(m_address);
        const std::string code = DefaultAccessCode;
        // Malformed ID, Date, UPDate and LastId values all count as absent, so the reply equals a
        // plain Type=1 request.
        const auto reply = Fetch(client, "/box/caiji2.asp?wWaySent=" + code + "&ID=%FF%FE&Type=1&Date=%00&UPDate=99-99-99&LastId=");
        QCOMPARE(reply, Fetch(client, "/box/caiji2.asp?wWaySent=" + code + "&Type=1"));
        // A page number past the integer range is malformed too: the first page comes back.
        QCOMPARE(Fetch(client, "/box/caiji2.asp?wWaySent=" + code + "&ID=1&Type=2&pgnum=99999999999999999999"),
                 Fetch(client, "/box/caiji2.asp?wWaySent=" + code + "&ID=1&Type=2"));
    }

    // Garbage on the wire and bodies past the limit are answered or dropped, and the site goes on.
    void badRequestsKeepItServing_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::newRow("garbage line") << QByteArray("HELLO\r\n\r\n");
        // The size is given because the text starts with a NUL byte, at which the const char*
        // constructor would stop.
        QTest::newRow("binary") << QByteArray("\x00\xFF\x10\x80 / HTTP/9.9\r\n\r\n", 20);
        QTest::newRow("huge header") << "GET / HTTP/1.1\r\nX-A: " + QByteArray(20000, 'a') + "\r\n\r\n";
        // Announces about five million bytes but sends only the start of the body.
        QTest::newRow("body past the limit")
            << QByteArray("POST /box/upload/index.asp HTTP/1.1\r\nHost: x\r\nContent-Length: 5000000\r\n"
                          "Content-Type: multipart/form-data; boundary=b\r\n\r\n--b\r\n");
        // No line end, so the request never completes.
        QTest::newRow("cut off") << QByteArray("GET /box/gd");
    }
    void badRequestsKeepItServing()
    {
        QFETCH(QByteArray, request);
        const QUrl url(m_address);
        QTcpSocket socket;
        socket.connectToHost(url.host(), quint16(url.port()));
        QVERIFY(socket.waitForConnected(3000));
        socket.write(request);
        socket.waitForBytesWritten(3000);
        // Waits up to a second and may read nothing; the only demand is that the answer is not a
        // 200.
        socket.waitForReadyRead(1000);
        const QByteArray answer = socket.readAll();
        QVERIFY2(!answer.startsWith("HTTP/1.1 200"), answer.left(80).constData());
        socket.abort();

        auto client = ClientFor(m_address);
        // A fresh request after the bad one must still get the news file and not an error page
        // that starts with markup.
        QVERIFY(Fetch(client, "/box/news2.txt").rfind("<", 0) != 0);
    }

    void oversizedUploadRefused()
    {
        auto client = ClientFor(m_address);
        // Two MiB of picture, far past the upload limit.
        httplib::MultipartFormDataItems items{{"picfile", "GIF89a" + std::string(2 * 1024 * 1024, 'x'), "big.gif", "image/gif"}};
        const auto result = client.Post("/box/upload/index.asp", items);
        // The site may answer 413 or drop the connection, in which case there is no result.
        QVERIFY(!result || result->status == 413);
        QVERIFY(Fetch(client, "/box/gd.txt").rfind("<", 0) != 0);
    }

private:
    QString m_address;
};

QTEST_GUILESS_MAIN(TestSiteServing)
#include "test_site_serving.moc"
