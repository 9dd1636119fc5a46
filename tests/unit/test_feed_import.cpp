// The updater's import against a real library file: where each feed item goes, what is refused,
// one transaction a page, the reference ids, the category fix-up and the lookup plans.

#include "OrderingFixture.h"
#include "common/net/FeedReply.h"
#include "common/store/FeedImport.h"
#include "common/store/Library.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace ordering_fixture;

namespace {

const QString Site = QStringLiteral("http://site.test/");

std::vector<net::FeedRow> rowsOf(const QStringList& items)
{
    std::vector<net::FeedRow> rows;
    for (const QString& item : items)
        rows.push_back(net::feedRowFromItem(item, Site));
    return rows;
}

// The page replies as the feed sends them, through the parser, as one page.
std::vector<net::FeedRow> page(const QString& reply) { return rowsOf(net::feedPageItems(reply)); }

} // namespace

class TestFeedImport : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        store::shutdownLibrary();
        m_dir = std::make_unique<QTemporaryDir>();
        m_folder = m_dir->path() + QLatin1Char('/');
        m_scope = std::make_unique<store::LibraryScope>(m_folder + "dat.db");
        QVERIFY(bool(*m_scope));
        for (const char* c : {"问候", "开心", "可爱", "系列"})
            addCategory(QString::fromUtf8(c));
        // An existing picture and an existing series of two.
        addPicture("开心", 1, "old");
        addPicture("系列", 1, "熊1", "胖胖熊", 1);
        addPicture("系列", 2, "熊2", "胖胖熊", 1);
    }
    void cleanup()
    {
        m_scope.reset();
        store::shutdownLibrary();
    }

    // Where the items of one page reply go; each case ends with the invariants checked.
    void placement_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QStringList>("expected"); // "FL|SM|XH|XLMC|XLXH|TPID|LJ|YTLJ|SLTLJ" of the new rows
        QTest::addColumn<int>("skipped");
        QTest::newRow("one item at the end of its category")
            << "123:27:开心一下:2009-03-09:/a/b/200903/x.gif"
            << QStringList{"开心|开心一下|2||0|123|mFACE\\200903\\x.gif|FACE\\200903\\x.gif|"
                           "http://site.test/BiaoQin/UploadFiles_1237/200903/x.gif"}
            << 0;
        QTest::newRow("several pictures of one record, in order")
            << "7:22:早:200903/a.gif|200903/b.gif"
            << QStringList{"问候|早|1||0|7|mFACE\\200903\\a.gif|FACE\\200903\\a.gif|"
                           "http://site.test/BiaoQin/UploadFiles_1237/200903/a.gif",
                           "问候|早|2||0|7|mFACE\\200903\\b.gif|FACE\\200903\\b.gif|"
                           "http://site.test/BiaoQin/UploadFiles_1237/200903/b.gif"}
            << 0;
        QTest::newRow("upper-case extension is no picture") << "9:27:x:/a/200903/X.GIF" << QStringList{} << 0;
        QTest::newRow("existing series takes the item at its end")
            << "88:60:胖胖熊:/s/200903/p.gif"
            << QStringList{"系列|胖胖熊|3|胖胖熊|1|88|mFACE\\200903\\p.gif|FACE\\200903\\p.gif|"
                           "http://site.test/BiaoQin/UploadFiles_1237/200903/p.gif"}
            << 0;
        QTest::newRow("id 161: a new series after the existing ones")
            << "90:161:小豆芽:200903/d1.gif|200903/d2.gif"
            << QStringList{"系列|小豆芽|1|小豆芽|2|90|mFACE\\200903\\d1.gif|FACE\\200903\\d1.gif|"
                           "http://site.test/BiaoQin/UploadFiles_1237/200903/d1.gif",
                           "系列|小豆芽|2|小豆芽|2|90|mFACE\\200903\\d2.gif|FACE\\200903\\d2.gif|"
                           "http://site.test/BiaoQin/UploadFiles_1237/200903/d2.gif"}
            << 0;
        QTest::newRow("category id outside the table") << "5:50:x:/a/200903/u.gif" << QStringList{} << 1;
        QTest::newRow("category deleted from the library") << "5:37:x:/a/200903/u.gif<->6:49:y:/a/200903/v.gif"
                                                          << QStringList{} << 2;
        QTest::newRow("apostrophes and percent signs go in as written")
            << "11:22:it's 100% '好'  :/a/200903/q.gif"
            << QStringList{"问候|it's 100% '好'  |1||0|11|mFACE\\200903\\q.gif|FACE\\200903\\q.gif|"
                           "http://site.test/BiaoQin/UploadFiles_1237/200903/q.gif"}
            << 0;
        QTest::newRow("paths leading elsewhere are refused")
            << "12:22:a:200903/ok.gif|../../x.gif|200903/..|200903/sub/x.gif|/200903/x.gif|20090/x.gif|"
               "200903\\..\\x.gif<->13:22:b:/BiaoQin/UploadFiles_1237/../x.gif"
            << QStringList{"问候|a|1||0|12|mFACE\\200903\\ok.gif|FACE\\200903\\ok.gif|"
                           "http://site.test/BiaoQin/UploadFiles_1237/200903/ok.gif"}
            << 7;
        QTest::newRow("a picture id that is not a number") << "1x:22:a:/p/200903/n.gif" << QStringList{} << 1;
        // What comes from outside is cut to what the library keeps: 1,000 characters of a
        // description (and series name), 255 bytes of a file name with its extension; the web
        // address stays whole.
        const QString longText = QString(1200, QChar(0x7B11));
        const QString longName = QString(300, QLatin1Char('n'));
        QTest::newRow("long description and file name are cut")
            << "16:22:" + longText + ":/p/200903/" + longName + ".gif"
            << QStringList{"问候|" + longText.left(1000) + "|1||0|16|mFACE\\200903\\" + longName.left(251) +
                           ".gif|FACE\\200903\\" + longName.left(251) + ".gif|http://site.test/BiaoQin/UploadFiles_1237/200903/" +
                           longName + ".gif"}
            << 0;
        QTest::newRow("long series name is cut")
            << "17:60:" + longText + ":/p/200903/s.gif"
            << QStringList{"系列|" + longText.left(1000) + "|1|" + longText.left(1000) + "|2|17|mFACE\\200903\\s.gif|"
                           "FACE\\200903\\s.gif|http://site.test/BiaoQin/UploadFiles_1237/200903/s.gif"}
            << 0;
        QTest::newRow("the same picture twice in one page goes in once")
            << "14:22:a:/p/200903/t.gif<->15:22:a:/p/200903/t.gif"
            << QStringList{"问候|a|1||0|14|mFACE\\200903\\t.gif|FACE\\200903\\t.gif|"
                           "http://site.test/BiaoQin/UploadFiles_1237/200903/t.gif"}
            << 1;
    }
    void placement()
    {
        QFETCH(QString, reply);
        QFETCH(QStringList, expected);
        store::FeedImporter importer(m_scope->db(), m_folder);
        const store::PageImport result = importer.importPage(page(reply));
        QVERIFY(result.kept);
        QVERIFY(importer.commit());
        QCOMPARE(result.inserted, int(expected.size()));
        QTEST(result.skipped, "skipped");
        QCOMPARE(newRows(), expected);
        QCOMPARE(invariantViolations(), QStringList());
    }

    // A second run over the same pages inserts nothing, also when the pages come again in
    // another importer (the next start of the updater).
    void secondRunInsertsNothing()
    {
        const QString reply = "20:22:a:/p/200903/a.gif<->21:60:胖胖熊:/p/200903/s.gif<->22:161:新:200904/n.gif";
        {
            store::FeedImporter first(m_scope->db(), m_folder);
            QCOMPARE(first.importPage(page(reply)).inserted, 3);
        }
        const QStringList before = rows("SELECT ID FROM TX ORDER BY ID");
        store::FeedImporter second(m_scope->db(), m_folder);
        const store::PageImport again = second.importPage(page(reply));
        QCOMPARE(again.inserted, 0);
        QCOMPARE(again.skipped, 3);
        QCOMPARE(rows("SELECT ID FROM TX ORDER BY ID"), before);
    }

    // Pages after one another count on from where the last page ended, and see what the user
    // changed in between (a picture deleted in the main program).
    void pagesFollowEachOther()
    {
        store::FeedImporter importer(m_scope->db(), m_folder);
        QCOMPARE(importer.importPage(page("30:27:p1:/p/200903/1.gif<->31:60:新系列:/p/200903/2.gif")).inserted, 2);
        QVERIFY(importer.commit());
        {
            // The main program, with a connection of its own.
            SQLite::Database lumio((m_folder + "dat.db").toStdString(), SQLite::OPEN_READWRITE);
            lumio.exec("DELETE FROM TX WHERE SM='old'; UPDATE TX SET XH=XH-1, XHY=(XH-2)/54 WHERE FL='开心'");
        }
        QCOMPARE(importer.importPage(page("32:27:p2:/p/200903/3.gif<->33:60:新系列:/p/200903/4.gif")).inserted, 2);
        QVERIFY(importer.commit());
        QCOMPARE(rows("SELECT SM, XH FROM TX WHERE FL='开心' ORDER BY XH"), QStringList({"p1|1", "p2|2"}));
        QCOMPARE(rows("SELECT XH, XLXH FROM TX WHERE XLMC='新系列' ORDER BY XH"), QStringList({"1|2", "2|2"}));
        QCOMPARE(invariantViolations(), QStringList());
    }

    // A page that cannot be written leaves nothing of itself, and the next page still goes in at
    // the right positions.
    void failedPageLeavesNothing()
    {
        store::FeedImporter importer(m_scope->db(), m_folder);
        // Another connection holds the write lock: the page's transaction cannot begin.
        SQLite::Database other((m_folder + "dat.db").toStdString(), SQLite::OPEN_READWRITE);
        other.exec("PRAGMA busy_timeout=0");
        store::LibraryConnection().exec("PRAGMA busy_timeout=0");
        other.exec("BEGIN IMMEDIATE");
        const store::PageImport blocked = importer.importPage(page("40:22:a:/p/200903/a.gif<->41:22:b:/p/200903/b.gif"));
        QVERIFY(!blocked.kept);
        QCOMPARE(blocked.inserted, 0);
        other.exec("ROLLBACK");
        store::LibraryConnection().exec("PRAGMA busy_timeout=5000");
        QCOMPARE(rows("SELECT COUNT(*) FROM TX WHERE FL='问候'"), QStringList{"0"});
        QVERIFY(importer.importPage(page("42:22:c:/p/200903/c.gif")).kept);
        QVERIFY(importer.commit());
        QCOMPARE(rows("SELECT SM, XH FROM TX WHERE FL='问候'"), QStringList{"c|1"});
        QCOMPARE(invariantViolations(), QStringList());
    }

    // Pages share a transaction and their rows go in together; when that statement fails, the
    // rows go in one by one and only the failing one is left out, with no gap in the positions.
    void failingRowInAGroup()
    {
        store::FeedImporter importer(m_scope->db(), m_folder);
        QVERIFY(importer.importPage(page("60:22:a:/p/200903/a.gif")).kept);
        QVERIFY(importer.importPage(page("61:22:bad:/p/200903/b.gif<->62:22:c:/p/200903/c.gif")).kept);
        // A trigger that refuses one description stands for a row the library will not take.
        store::LibraryConnection().exec("CREATE TEMP TRIGGER refuse BEFORE INSERT ON TX WHEN new.SM='bad' "
                                        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
        QVERIFY(importer.commit());
        store::LibraryConnection().exec("DROP TRIGGER refuse");
        QCOMPARE(rows("SELECT SM, XH FROM TX WHERE FL='问候' ORDER BY XH"), QStringList({"a|1", "c|2"}));
        QCOMPARE(invariantViolations(), QStringList());
    }

    void itemProgress()
    {
        store::FeedImporter importer(m_scope->db(), m_folder);
        QList<int> seen;
        importer.importPage(page("50:22:a:200903/a.gif|200903/b.gif<->51:99:x:/p/200903/c.gif"),
                            [&](int done) { seen << done; });
        QCOMPARE(seen, QList<int>({1, 2, 3}));
    }

    // Duplicates are looked up through the index, not by a scan of the category.
    void duplicateLookupsUseTheIndex_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("ordinary") << "SELECT 1 FROM TX WHERE FL=? AND SLTLJ=?";
        QTest::newRow("series") << "SELECT 1 FROM TX INDEXED BY TX_FL_SLTLJ WHERE FL='系列' AND SLTLJ=? AND XLMC=?";
    }
    void duplicateLookupsUseTheIndex()
    {
        QFETCH(QString, sql);
        store::FeedImporter importer(m_scope->db(), m_folder);
        const QString plan = rows("EXPLAIN QUERY PLAN " + sql.toStdString()).join(' ');
        QVERIFY2(plan.contains("TX_FL_SLTLJ (FL=? AND SLTLJ=?)"), qPrintable(plan));
    }

    void referenceIds_data()
    {
        QTest::addColumn<QStringList>("ids"); // TPID of each row; "-" for none
        QTest::addColumn<qlonglong>("count");
        QTest::addColumn<qlonglong>("update");
        QTest::newRow("no rows") << QStringList{} << 1LL << 1LL;
        QTest::newRow("rows without ids") << QStringList{"-", "-"} << 0LL << 0LL;
        QTest::newRow("one id") << QStringList{"7", "7", "-"} << 7LL << 7LL;
        QTest::newRow("the count asks from the one below the largest") << QStringList{"3", "9", "9", "5", "-"} << 5LL << 9LL;
    }
    void referenceIds()
    {
        QFETCH(QStringList, ids);
        store::LibraryConnection().exec("DELETE FROM TX");
        for (const QString& id : ids) {
            SQLite::Statement q(store::LibraryConnection(), "INSERT INTO TX(FL,XH,TPID) VALUES('开心',1,?)");
            if (id != "-")
                q.bind(1, static_cast<int64_t>(id.toLongLong()));
            q.exec();
        }
        QTEST(qlonglong(store::countReferenceId(m_scope->db())), "count");
        QTEST(qlonglong(store::updateReferenceId(m_scope->db())), "update");
    }

    void categoryFixUp()
    {
        store::LibraryConnection().exec("UPDATE FL SET LX=0");
        QCOMPARE(store::fixCategoryTypes(m_scope->db()), 3);
        QCOMPARE(rows("SELECT MC FROM FL WHERE LX=0"), QStringList{"系列"});
    }

private:
    QStringList newRows()
    {
        return rows("SELECT FL, SM, XH, COALESCE(XLMC,''), COALESCE(XLXH,0), TPID, LJ, YTLJ, SLTLJ FROM TX "
                    "WHERE TPID IS NOT NULL ORDER BY ID");
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_folder;
    std::unique_ptr<store::LibraryScope> m_scope;
};

QTEST_GUILESS_MAIN(TestFeedImport)
#include "test_feed_import.moc"
