// The feed's count and page replies as the updater reads them.

#include "common/net/FeedReply.h"

#include <QTest>

using namespace net;

class TestFeedReply : public QObject {
    Q_OBJECT

private slots:
    // Pins how the count reply is split at "|". The first field, trimmed of blanks (" 2 " gives
    // 2), is the page count. Anything that is not a usable non-negative number gives 0, as "",
    // "abc", "-4", an HTML page and "99999999999" all show. The second field is the announced item
    // count. It is -1 when missing, negative ("-3") or not a number ("x"). Fields after the second
    // are ignored, so "2| 31 |x" gives 31.
    void pageCount_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("items"); // announced, -1 when the reply does not say
        QTest::newRow("pages and more") << "3|75" << 3 << 75;
        QTest::newRow("number alone") << "12" << 12 << -1;
        QTest::newRow("blanks around") << " 2 |x" << 2 << -1;
        QTest::newRow("zero") << "0|0" << 0 << 0;
        QTest::newRow("empty") << "" << 0 << -1;
        QTest::newRow("not a number") << "abc|3" << 0 << 3;
        QTest::newRow("error page") << "<html>500</html>" << 0 << -1;
        QTest::newRow("negative") << "-4|1" << 0 << 1;
        QTest::newRow("too large") << "99999999999|1" << 0 << 1;
        QTest::newRow("negative items") << "1|-3" << 1 << -1;
        QTest::newRow("items and more") << "2| 31 |x" << 2 << 31;
    }
    // Both functions read the same reply on their own, so a bad first field does not spoil the
    // second: "abc|3" yields 0 pages and still 3 items.
    void pageCount()
    {
        QFETCH(QString, reply);
        QTEST(feedPageCount(reply), "pages");
        QTEST(feedAnnouncedItems(reply), "items");
    }

    // Records are split at "<->" and blank ones are dropped. Each record keeps its first three
    // fields, skips any fields up to the last, and reads the last as a "|"-separated list of
    // paths. Each path becomes one item, trimmed to month folder and name. Only lower-case
    // extensions such as .gif, .jpg and .bmp pass, so "X.GIF" gives no item, though the record
    // still counts.
    void pageItems_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<int>("records"); // not blank, usable or not
        QTest::newRow("one path keeps month and name")
            << "123:27:开心一下:/a/b/200903/x.gif" << QStringList{"123:27:开心一下:200903/x.gif"} << 1;
        QTest::newRow("several paths give one item each")
            << "7:161:小豆芽:200903/a.gif|200903/b.gif"
            << QStringList{"7:161:小豆芽:200903/a.gif", "7:161:小豆芽:200903/b.gif"} << 1;
        QTest::newRow("fields between description and picture are skipped")
            << "5:22:hi:2009-03-01:extra:/p/200901/q.jpg" << QStringList{"5:22:hi:200901/q.jpg"} << 1;
        QTest::newRow("upper-case extension is not a picture") << "9:27:x:/a/200903/X.GIF" << QStringList{} << 1;
        QTest::newRow("blank and empty records dropped")
            << "<->  <->1:22:a:/x/200901/a.bmp<->" << QStringList{"1:22:a:200901/a.bmp"} << 1;
        QTest::newRow("record without a picture field") << "1:22:a.gif" << QStringList{} << 1;
        QTest::newRow("blank picture field") << "1:22:a:  " << QStringList{} << 1;
        QTest::newRow("order of records kept")
            << "2:22:b:/q/200902/b.gif<->1:23:a:/q/200901/a.gif"
            << QStringList{"2:22:b:200902/b.gif", "1:23:a:200901/a.gif"} << 2;
        QTest::newRow("empty reply") << "" << QStringList{} << 0;
    }
    void pageItems()
    {
        QFETCH(QString, reply);
        QTEST(feedPageItems(reply), "items");
        QTEST(feedRecordCount(reply), "records");
    }

    // Q_WJM keeps the text from the second-to-last "/" onward, so
    // "/BiaoQin/UploadFiles_1237/200903/x.gif" becomes "200903/x.gif". A path with no "/" gives an
    // empty string, and one with a single "/" comes back whole.
    void wjm_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("server path") << "/BiaoQin/UploadFiles_1237/200903/x.gif" << "200903/x.gif";
        QTest::newRow("no slash") << "x.gif" << "";
        QTest::newRow("short folder") << "ab/x.gif" << "ab/x.gif";
    }
    void wjm()
    {
        QFETCH(QString, path);
        QTEST(Q_WJM(path), "expected");
    }

    // Ids 22 and 49 are the ends of the plain table, and 60 and 161 give the same name. Ids just
    // outside the table (21, 50) and 0 give an empty name.
    void categoryTable_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("name");
        QTest::newRow("first") << 22 << "问候";
        QTest::newRow("happy") << 27 << "开心";
        QTest::newRow("cute") << 36 << "可爱";
        QTest::newRow("last") << 49 << "其他";
        QTest::newRow("series") << 60 << "系列";
        QTest::newRow("series marker") << 161 << "系列";
        QTest::newRow("below table") << 21 << "";
        QTest::newRow("above table") << 50 << "";
        QTest::newRow("zero") << 0 << "";
    }
    void categoryTable()
    {
        QFETCH(int, id);
        QTEST(Q_FLID(id), "name");
    }

    // Traced for "123:27:开心一下:200903/x.gif": the category name comes from Q_FLID(27). SLTLJ is the
    // base address plus "BiaoQin/UploadFiles_1237/" plus the month path. YTLJ is the same month
    // path under FACE, written with backslashes.
    void rowValues()
    {
        const FeedRow row = feedRowFromItem(QStringLiteral("123:27:开心一下:200903/x.gif"),
                                            QStringLiteral("http://site.test/"));
        QCOMPARE(row.pictureId, QStringLiteral("123"));
        QCOMPARE(row.category, QStringLiteral("开心"));
        QCOMPARE(row.description, QStringLiteral("开心一下"));
        QCOMPARE(row.SLTLJ, QStringLiteral("http://site.test/BiaoQin/UploadFiles_1237/200903/x.gif"));
        QCOMPARE(row.LJ, QStringLiteral("mFACE\\200903\\x.gif"));
        QCOMPARE(row.YTLJ, QStringLiteral("FACE\\200903\\x.gif"));
        QVERIFY(!row.isSeries());
        QVERIFY(!row.marksLastSeries);
    }

    // Id 161 is read as a marker. The row is stored with categoryId 60 and flagged
    // marksLastSeries, while a plain 60 is a series row without the flag.
    void seriesMarker()
    {
        const FeedRow marked = feedRowFromItem(QStringLiteral("88:161:小豆芽:200903/a.gif"), QStringLiteral("http://s/"));
        QVERIFY(marked.isSeries());
        QVERIFY(marked.marksLastSeries);
        QCOMPARE(marked.categoryId, 60);
        const FeedRow plain = feedRowFromItem(QStringLiteral("89:60:胖胖熊:200902/b.gif"), QStringLiteral("http://s/"));
        QVERIFY(plain.isSeries());
        QVERIFY(!plain.marksLastSeries);
    }
};

QTEST_GUILESS_MAIN(TestFeedReply)
#include "test_feed_reply.moc"
