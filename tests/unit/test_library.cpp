// The library file: schema upgrade, the update merge, the series listing, bound texts.

#include "common/store/Library.h"
#include "common/store/Listing.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <SQLiteCpp/SQLiteCpp.h>

using namespace store;

namespace {

// Converts through toStdString, which gives UTF-8, so the Chinese names reach SQLite as UTF-8
// text.
std::string s(const QString& q) { return q.toStdString(); }

// One TX row as the tests write it; addRow binds each field to the column of the same name, and sm
// also names the row's two picture files.
struct Row {
    QString fl;
    int xh;
    QString xlmc;
    int xlxh;
    QString sm;
};

// An id of 0 binds NULL to ID and leaves the choice of key to the table, which lets rows added
// later, as in seriesListIgnoresLeftoverView, avoid the IDs makeLibrary fixed. Every row gets BCBZ
// 1.
void addRow(SQLite::Database& db, const Row& r, long long id = 0)
{
    SQLite::Statement q(db, "INSERT INTO TX(ID,FL,SM,XH,LJ,YTLJ,XLMC,XLXH,BCBZ) VALUES(?,?,?,?,?,?,?,?,1)");
    // SQLiteCpp's bind with only an index binds NULL.
    if (id)
        q.bind(1, static_cast<int64_t>(id));
    else
        q.bind(1);
    q.bind(2, s(r.fl));
    q.bind(3, s(r.sm));
    q.bind(4, r.xh);
    // LJ and YTLJ are built from sm: for sm "笑", LJ is "mFACE\200903\笑.gif" and YTLJ is
    // "FACE\200903\笑.gif".
    q.bind(5, s(QStringLiteral("mFACE\\200903\\") + r.sm + ".gif"));
    q.bind(6, s(QStringLiteral("FACE\\200903\\") + r.sm + ".gif"));
    q.bind(7, s(r.xlmc));
    q.bind(8, r.xlxh);
    q.exec();
}

void addCategory(SQLite::Database& db, const QString& name, int lx, int xh)
{
    SQLite::Statement q(db, "INSERT INTO FL(MC,LX,XH) VALUES(?,?,?)");
    q.bind(1, s(name));
    q.bind(2, lx);
    q.bind(3, xh);
    q.exec();
}

// Reads all rows of sql through the library connection, each row's columns joined with '|'. For
// example, a row with ID 2 and XH 1 becomes "2|1", so expected results can be written as plain
// string lists.
QStringList column(const char* sql)
{
    QStringList out;
    SQLite::Statement q(LibraryConnection(), sql);
    while (q.executeStep()) {
        QStringList fields;
        for (int i = 0; i < q.getColumnCount(); ++i)
            fields << QString::fromStdString(q.getColumn(i).getString());
        out << fields.join(QLatin1Char('|'));
    }
    return out;
}

// Every invariant the panel relies on, as one list of complaints (empty when all hold).
QStringList invariantViolations()
{
    QStringList bad;
    // Each ordinary category's XH values must be exactly 1..n. With {1,2,4}, MAX 4 differs from
    // COUNT 3; with {1,1,2}, COUNT DISTINCT 2 differs from COUNT 3. Either case reports "gap in"
    // plus the category.
    bad << column("SELECT 'gap in ' || FL FROM TX WHERE FL<>'系列' GROUP BY FL HAVING MIN(XH)<>1 OR MAX(XH)<>COUNT(*) "
                  "OR COUNT(DISTINCT XH)<>COUNT(*)");
    // The same 1..n rule holds inside each series, and all of a series' rows must share one XLXH.
    bad << column("SELECT 'series gap ' || XLMC FROM TX WHERE FL='系列' GROUP BY XLMC "
                  "HAVING MIN(XH)<>1 OR MAX(XH)<>COUNT(*) OR COUNT(DISTINCT XH)<>COUNT(*) OR COUNT(DISTINCT XLXH)<>1");
    // Across series, the distinct (XLMC, XLXH) pairs must have XLXH 1..n with no repeats. The n>0
    // test lets a library without series pass.
    bad << column("SELECT 'series order' FROM (SELECT MIN(XLXH) AS lo, MAX(XLXH) AS hi, COUNT(*) AS n, "
                  "COUNT(DISTINCT XLXH) AS d FROM (SELECT DISTINCT XLMC, XLXH FROM TX WHERE FL='系列')) "
                  "WHERE n>0 AND (lo<>1 OR hi<>n OR d<>n)");
    // Category positions in FL follow the same 1..n rule.
    bad << column("SELECT 'category order' FROM (SELECT MIN(XH) AS lo, MAX(XH) AS hi, COUNT(*) AS n, "
                  "COUNT(DISTINCT XH) AS d FROM FL) WHERE n>0 AND (lo<>1 OR hi<>n OR d<>n)");
    // Every TX row must name a category that exists in FL.
    bad << column("SELECT 'orphan ' || FL FROM TX WHERE FL NOT IN (SELECT MC FROM FL)");
    return bad;
}

} // namespace

// Each test works in its own random subfolder of the one temporary directory, so files from one
// test never meet another's.
class TestLibrary : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // m_folder always ends in '/', so file names can be appended directly.
    QString m_folder;

    QString libraryPath() const { return m_folder + "dat.db"; }

    // A library with the series category, two fixed categories, two series and three pictures.
    void makeLibrary()
    {
        // The scope's bool conversion reports whether the file opened. The rows written here keep
        // every rule invariantViolations checks.
        const LibraryScope library(libraryPath());
        QVERIFY(library);
        auto& db = LibraryConnection();
        addCategory(db, SeriesCategory, 0, 1);
        addCategory(db, "开心", 0, 2);
        addCategory(db, "伤心", 0, 3);
        addRow(db, {"开心", 1, "", 0, "笑"}, 1);
        addRow(db, {"开心", 2, "", 0, "大笑"}, 2);
        addRow(db, {"伤心", 1, "", 0, "哭"}, 3);
        addRow(db, {SeriesCategory, 1, "旧系列", 1, "旧一"}, 4);
        addRow(db, {SeriesCategory, 2, "旧系列", 1, "旧二"}, 5);
    }

    // gxData.db with the given rows in a TX table of the library's columns.
    void makeUpdate(const QList<QPair<long long, Row>>& rows)
    {
        // The update's TX also has SLTLJ and TPID columns, which addRow leaves NULL. The
        // connection closes at the end of this function, before any merge reads the file.
        SQLite::Database upd(s(m_folder + UpdateFileName), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        upd.exec("CREATE TABLE TX (ID INTEGER PRIMARY KEY, FL TEXT, SM TEXT, XH INTEGER, LJ TEXT, YTLJ TEXT, "
                 "SLTLJ TEXT, XLMC TEXT, XLXH INTEGER, BCBZ INTEGER, TPID INTEGER)");
        for (const auto& [id, row] : rows)
            addRow(upd, row, id);
    }

private slots:
    void init()
    {
        // Shutting down first ensures no connection from the previous test still holds a file when
        // the new folder is set.
        shutdownLibrary();
        QVERIFY(m_dir.isValid());
        m_folder = m_dir.path() + QStringLiteral("/lib%1/").arg(QRandomGenerator::global()->generate());
        QDir().mkpath(m_folder);
    }
    void cleanup() { shutdownLibrary(); }

    void upgradeNumbersCategoriesInCreationOrder()
    {
        {
            SQLite::Database old(s(libraryPath()), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            old.exec("CREATE TABLE FL (ID INTEGER PRIMARY KEY, MC TEXT, LX INTEGER)");
            old.exec("INSERT INTO FL(ID,MC,LX) VALUES(5,'甲',0),(2,'乙',0),(9,'丙',1)");
        }
        UpgradeSchema(libraryPath());
        // Positions follow ID order: IDs 5, 2, 9 were inserted in that order, yet 2 gets XH 1, 5
        // gets 2 and 9 gets 3.
        QCOMPARE(column("SELECT ID, XH FROM FL ORDER BY ID"), QStringList({"2|1", "5|2", "9|3"}));

        // A second upgrade finds the column and changes nothing.
        LibraryConnection().exec("UPDATE FL SET XH=7 WHERE ID=9");
        UpgradeSchema(libraryPath());
        QCOMPARE(column("SELECT ID, XH FROM FL ORDER BY ID"), QStringList({"2|1", "5|2", "9|7"}));
    }

    void mergeReplacesSeriesAndAddsOtherRows()
    {
        makeLibrary();
        makeUpdate({
            {1, {"开心", 1, "", 0, "新笑"}},            // ID and position both taken
            {20, {"伤心", 5, "", 0, "新哭"}},           // position beyond the end
            {21, {SeriesCategory, 2, "新系列", 3, "新二"}},
            {22, {SeriesCategory, 1, "新系列", 3, "新一"}},
            {23, {SeriesCategory, 1, "第二", 5, "二一"}},
            {24, {"新分类", 1, "", 0, "新"}},           // category the library does not have
        });
        // A successful merge deletes the update file.
        QCOMPARE(MergeUpdateDatabase(m_folder), MergeResult::Merged);
        QVERIFY(!QFile::exists(m_folder + UpdateFileName));

        const LibraryScope library(libraryPath());
        QVERIFY(library);
        // The old series 旧系列 is gone entirely. The new series are ordered by their incoming XLXH
        // (3 before 5) and renumbered to 1 and 2. Members are ordered by incoming XH, so 新一 comes
        // before 新二. SeriesCategory matches FL='系列' here.
        QCOMPARE(column("SELECT XLMC, XH, SM, XLXH FROM TX WHERE FL='系列' ORDER BY XLXH, XH"),
                 QStringList({"新系列|1|新一|1", "新系列|2|新二|1", "第二|1|二一|2"}));
        // The update row whose ID 1 and position 1 were both taken is appended at position 3. The
        // original 笑 keeps ID 1, which is why the count of ID 1 stays 1.
        QCOMPARE(column("SELECT XH, SM FROM TX WHERE FL='开心' ORDER BY XH"),
                 QStringList({"1|笑", "2|大笑", "3|新笑"}));
        // Position 5 beyond the end of 伤心, which has one row, becomes 2.
        QCOMPARE(column("SELECT XH, SM FROM TX WHERE FL='伤心' ORDER BY XH"), QStringList({"1|哭", "2|新哭"}));
        // The unknown category is added after the existing ones. The expected LX for 开心 and 伤心 is
        // 1, although makeLibrary wrote 0.
        QCOMPARE(column("SELECT MC, LX FROM FL ORDER BY XH"),
                 QStringList({"系列|0", "开心|1", "伤心|1", "新分类|1"}));
        QCOMPARE(column("SELECT COUNT(*) FROM TX WHERE ID=1"), QStringList({"1"}));
        QCOMPARE(invariantViolations(), QStringList());
    }

    void failedMergeKeepsLibraryAndFile()
    {
        makeLibrary();
        const LibraryScope library(libraryPath());
        QVERIFY(library);
        // A snapshot of both tables, compared after each failed merge to show nothing was written.
        const QStringList before = column("SELECT * FROM TX ORDER BY ID") + column("SELECT * FROM FL ORDER BY ID");
        {
            // A TX table without the library's columns cannot be merged.
            SQLite::Database upd(s(m_folder + UpdateFileName), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            upd.exec("CREATE TABLE TX (ID INTEGER PRIMARY KEY, FL TEXT)");
            upd.exec("INSERT INTO TX VALUES(1,'开心')");
        }
        QCOMPARE(MergeUpdateDatabase(m_folder), MergeResult::Failed);
        // A failed merge keeps the update file.
        QVERIFY(QFile::exists(m_folder + UpdateFileName));
        QCOMPARE(column("SELECT * FROM TX ORDER BY ID") + column("SELECT * FROM FL ORDER BY ID"), before);

        // Not a database at all: the same.
        QFile::remove(m_folder + UpdateFileName);
        QFile junk(m_folder + UpdateFileName);
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("this is not a database file, just some bytes that came with an update");
        junk.close();
        QCOMPARE(MergeUpdateDatabase(m_folder), MergeResult::Failed);
        QVERIFY(QFile::exists(m_folder + UpdateFileName));
        QCOMPARE(column("SELECT * FROM TX ORDER BY ID") + column("SELECT * FROM FL ORDER BY ID"), before);
    }

    void noUpdateFileChangesNothing()
    {
        makeLibrary();
        const LibraryScope library(libraryPath());
        QVERIFY(library);
        const QStringList before = column("SELECT * FROM TX ORDER BY ID") + column("SELECT * FROM FL ORDER BY ID");
        QCOMPARE(MergeUpdateDatabase(m_folder), MergeResult::NoUpdateFile);
        QCOMPARE(column("SELECT * FROM TX ORDER BY ID") + column("SELECT * FROM FL ORDER BY ID"), before);
    }

    void seriesListIgnoresLeftoverView()
    {
        makeLibrary();
        const LibraryScope library(libraryPath());
        QVERIFY(library);
        auto& db = LibraryConnection();
        // Added with no ID; its XLXH 0 is replaced below so that series order reads 先 = 1, 旧系列 =
        // 2.
        addRow(db, {SeriesCategory, 1, "先", 0, "先一"});
        db.exec("UPDATE TX SET XLXH=2 WHERE XLMC='旧系列'");
        db.exec("UPDATE TX SET XLXH=1 WHERE XLMC='先'");
        // What an interrupted listing of an older version leaves behind.
        db.exec("CREATE VIEW QTMP1 AS SELECT SM,XLMC FROM TX WHERE FL='开心'");

        // The view left in place must neither change the listing nor survive it. Covers come in
        // series order, each described by the member at XH 1.
        const auto covers = readSeriesCovers(1, ItemsPerPage);
        QCOMPARE(covers.size(), size_t(2));
        QCOMPARE(covers[0].seriesName, QStringLiteral("先"));
        QCOMPARE(covers[1].seriesName, QStringLiteral("旧系列"));
        QCOMPARE(covers[1].description, QStringLiteral("旧一"));
        QCOMPARE(column("SELECT COUNT(*) FROM sqlite_master WHERE type='view'"), QStringList({"0"}));
        QCOMPARE(countSeries(), 2LL);
    }

    // The end of an operation: a transaction it left open is rolled back when the outermost scope
    // ends, so the file is not kept locked from the other programs; an inner scope ends nothing.
    void scopeEndRollsBackWhatWasLeftOpen()
    {
        makeLibrary();
        {
            const LibraryScope outer(libraryPath());
            QVERIFY(outer);
            // The write lock is taken and all rows are deleted without committing.
            outer.db().exec("BEGIN IMMEDIATE");
            outer.db().exec("DELETE FROM TX");
            {
                const LibraryScope inner(libraryPath());
                QVERIFY(inner);
            }
            // Ending the inner scope neither rolled back nor committed: the deletion is still
            // visible through outer.
            QCOMPARE(outer.db().execAndGet("SELECT COUNT(*) FROM TX").getInt(), 0);
            // The warning is expected when the outer scope ends, just below, so it is registered
            // before then.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("left a transaction open"));
        }
        // Another program can write at once, and finds the rows the operation did not commit.
        SQLite::Database other(s(libraryPath()), SQLite::OPEN_READWRITE);
        other.exec("INSERT INTO FL(MC,LX,XH) VALUES('别的程序',1,4)");
        // Five rows are the ones makeLibrary wrote, so the deletion was rolled back.
        QCOMPARE(other.execAndGet("SELECT COUNT(*) FROM TX").getInt(), 5);
    }

    // While an operation runs, a scope for another file stays closed instead of switching the
    // connection under it; once it has ended, the other file opens.
    void scopeKeepsItsFileWhileOpen()
    {
        makeLibrary();
        const QString otherPath = m_folder + "other.db";
        {
            const LibraryScope library(libraryPath());
            QVERIFY(library);
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("still running"));
            // The temporary scope for the other file reports failure while library is open and
            // logs a "still running" warning.
            QVERIFY(!LibraryScope(otherPath));
            QCOMPARE(libraryFilePath(), libraryPath());
            QCOMPARE(library.db().execAndGet("SELECT COUNT(*) FROM TX").getInt(), 5);
        }
        // Only after the first scope has ended does a new path open.
        const LibraryScope other(otherPath);
        QVERIFY(other);
        QCOMPARE(libraryFilePath(), otherPath);
    }

    // The page load's statements are kept between page loads: another program's write must still
    // show at the next one, also after a read that stopped early, and a kept statement used again
    // while held gets one of its own.
    void keptStatementsSeeOtherProgramsWrites()
    {
        makeLibrary();
        const LibraryScope library(libraryPath());
        QVERIFY(library);
        QCOMPARE(categoryLength("开心"), 2);
        QCOMPARE(readCategoryItems("开心", 1, 54).size(), size_t(2));
        {
            SQLite::Database other(s(libraryPath()), SQLite::OPEN_READWRITE);
            // The other connection commits and closes before the next page load.
            other.exec("INSERT INTO TX(FL,SM,XH,XLMC,XLXH,BCBZ) VALUES('开心','又笑',3,'',0,1)");
        }
        QCOMPARE(categoryLength("开心"), 3);
        // The new row goes at XH 3, so it is last in the page.
        const auto items = readCategoryItems("开心", 1, 54);
        QCOMPARE(items.size(), size_t(3));
        QCOMPARE(items.back().description, QStringLiteral("又笑"));

        const std::string sql = "SELECT SM FROM TX WHERE FL=? ORDER BY ID";
        const KeptStatement outer(sql);
        outer->bind(1, "开心");
        // The first row by ID is 笑 (ID 1).
        QVERIFY(outer->executeStep());
        {
            // The same SQL text while outer is still stepping; inner must get its own statement,
            // or outer would lose its place.
            const KeptStatement inner(sql);
            inner->bind(1, "伤心");
            QVERIFY(inner->executeStep());
            QCOMPARE(inner->getColumn(0).getString(), std::string("哭"));
        }
        // outer resumes at its second row, 大笑 (ID 2), unaffected by inner.
        QVERIFY(outer->executeStep());
        QCOMPARE(outer->getColumn(0).getString(), std::string("大笑"));
    }

    void pageCounts_data()
    {
        QTest::addColumn<long long>("items");
        QTest::addColumn<int>("pages");
        // Even zero items count as one page.
        QTest::newRow("empty") << 0LL << 1;
        QTest::newRow("one") << 1LL << 1;
        QTest::newRow("full page") << 54LL << 1;
        // 55 items spill one item onto a second page, so a page holds 54.
        QTest::newRow("one more") << 55LL << 2;
        QTest::newRow("two full") << 108LL << 2;
    }
    void pageCounts()
    {
        QFETCH(long long, items);
        QFETCH(int, pages);
        QCOMPARE(pagesFor(items), pages);
    }

    void emptyLibraryListsNothing()
    {
        // A fresh file with no rows.
        const LibraryScope library(libraryPath());
        QVERIFY(library);
        QCOMPARE(pagesFor(countCategoryItems("开心")), 1);
        QCOMPARE(pagesFor(countSeries()), 1);
        QVERIFY(readSeriesCovers(1, ItemsPerPage).empty());
    }

    void textsAreStoredAsTyped()
    {
        const LibraryScope library(libraryPath());
        QVERIFY(library);
        auto& db = LibraryConnection();
        // Names with quotes, '%', '_' and comment marks must be stored and matched as literal
        // text.
        const QStringList names = {"it's", "100%", "a_b", "x -- y", "'; DROP TABLE TX; --", "引号\"与'"};
        for (const QString& n : names) {
            // indexOf + 1 gives positions 1..6, in list order.
            addCategory(db, n, 1, names.indexOf(n) + 1);
            addRow(db, {n, 1, "", 0, n});
        }
        for (const QString& n : names) {
            QCOMPARE(countCategoryItems(n), 1LL);
            SQLite::Statement q(db, "SELECT SM FROM TX WHERE FL=?");
            q.bind(1, s(n));
            QVERIFY(q.executeStep());
            QCOMPARE(QString::fromStdString(q.getColumn(0).getString()), n);
        }
        // "100" is a prefix of the stored "100%" but counts nothing.
        QCOMPARE(countCategoryItems("100"), 0LL);
    }
};

// The tests run with a QCoreApplication and need no display.
QTEST_GUILESS_MAIN(TestLibrary)
#include "test_library.moc"
