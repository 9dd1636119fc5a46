// The library's index layout: an existing file is brought to it when opened, the statements
// about series rows are ones the series index can serve (it holds only the series category's rows,
// so a statement that binds the category's name instead of naming it falls back to a wider walk),
// and those about positions in an ordinary category find them through their blocks.

#include "OrderingFixture.h"
#include "common/store/Listing.h"
#include "common/store/Positions.h"
#include "lumio/editing/OrderingRules.h"

#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>

#include <optional>

using namespace ordering_fixture;

namespace {

// The texts of the statements run on the connection while it is installed.
struct StatementLog {
    explicit StatementLog(SQLite::Database& db) : m_db(db.getHandle())
    {
        sqlite3_trace_v2(m_db, SQLITE_TRACE_STMT, &StatementLog::record, this);
    }
    ~StatementLog() { sqlite3_trace_v2(m_db, 0, nullptr, nullptr); }
    static int record(unsigned, void* self, void* stmt, void*)
    {
        static_cast<StatementLog*>(self)->texts << QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(stmt)));
        return 0;
    }
    sqlite3* m_db;
    QStringList texts;
};

QString plan(const QString& sql)
{
    return rows(("EXPLAIN QUERY PLAN " + sql).toStdString()).join(QLatin1Char('\n'));
}

// The indexes of TX a library has once opened.
const QStringList Layout = {"TX_FL_SLTLJ", "TX_FL_XHY", "TX_LJ", "TX_SERIES_COVERS", "TX_SERIES_XH", "TX_SERIES_XLMC_XH",
                            "TX_TPID", "TX_YTLJ"};

QStringList indexes() { return rows("SELECT name FROM sqlite_master WHERE type='index' AND tbl_name='TX' ORDER BY name"); }

} // namespace

class TestLibraryIndexes : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;
    QString m_folder;
    QString path() const { return m_folder + QStringLiteral("dat.db"); }

private slots:
    void init()
    {
        QVERIFY(m_tmp.isValid());
        m_folder = m_tmp.path() + QStringLiteral("/lib%1/").arg(QRandomGenerator::global()->generate());
        QDir().mkpath(m_folder);
    }
    void cleanup() { store::shutdownLibrary(); }

    void existingFileGetsTheSeriesIndex()
    {
        {
            // A file as the previous version left it: the series index over every row.
            SQLite::Database old(u8(path()), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            old.exec("CREATE TABLE FL (ID INTEGER PRIMARY KEY AUTOINCREMENT, MC TEXT NOT NULL UNIQUE, "
                     "LX INTEGER NOT NULL DEFAULT 1, XH INTEGER);"
                     "CREATE TABLE TX (ID INTEGER PRIMARY KEY AUTOINCREMENT, FL TEXT, SM TEXT, XH INTEGER, LJ TEXT, "
                     "YTLJ TEXT, SLTLJ TEXT, XLMC TEXT, XLXH INTEGER, BCBZ INTEGER, TPID INTEGER);"
                     "CREATE INDEX TX_FL_XH ON TX(FL, XH);"
                     "CREATE INDEX TX_FL_XLMC_XH ON TX(FL, XLMC, XH);"
                     "CREATE INDEX TX_TPID ON TX(TPID);"
                     "INSERT INTO FL(MC,LX,XH) VALUES('系列',0,1),('大',1,2);"
                     "INSERT INTO TX(FL,SM,XH,XLMC,XLXH) VALUES('系列','甲一',1,'甲',1),('系列','甲二',2,'甲',1),"
                     "('系列','乙一',1,'乙',2);"
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<120) "
                     "INSERT INTO TX(FL,SM,XH,XLMC,XLXH) SELECT '大','d'||i,i,'',0 FROM n;"
                     "PRAGMA user_version=2;");
        }
        {
            const store::LibraryScope library(path());
            QVERIFY(library);
            QCOMPARE(indexes(), Layout);
            QCOMPARE(library.db().execAndGet("PRAGMA user_version").getInt(), store::SchemaVersion);
            QCOMPARE(store::countSeries(), 2);
            QCOMPARE(store::countSeriesMembers(QStringLiteral("甲")), 2);
            QCOMPARE(store::readSeriesMembers(QStringLiteral("甲"), 1, 54).at(1).description, QStringLiteral("甲二"));
            QCOMPARE(invariantViolations(), QStringList());
            QCOMPARE(store::categoryLength(QStringLiteral("大")), 120);
            const auto page2 = store::readCategoryItems(QStringLiteral("大"), 55, 108);
            QCOMPARE(page2.size(), size_t(54));
            QCOMPARE(page2.front().description, QStringLiteral("d55"));
            QCOMPARE(page2.back().description, QStringLiteral("d108"));
            // A program that inserts rows without their block (an older one, a tool) still files them.
            library.db().exec("INSERT INTO TX(FL,SM,XH,XLMC,XLXH) VALUES('大','d121',121,'',0)");
            QCOMPARE(store::readCategoryItems(QStringLiteral("大"), 109, 162).back().description, QStringLiteral("d121"));
        }
        // Opened again (another program, the next start): nothing left to change.
        store::shutdownLibrary();
        const store::LibraryScope again(path());
        QVERIFY(again);
        QCOMPARE(indexes(), Layout);
        QCOMPARE(invariantViolations(), QStringList());
    }

    // SQLite's integer division and ours give every position the same block, also at 0 and below.
    void blockOfAPositionIsTheSameInSqlAndHere()
    {
        const store::LibraryScope library(path());
        QVERIFY(library);
        SQLite::Statement q(library.db(), std::string("SELECT ") + std::string(store::BlockOfXH).replace(1, 2, "?"));
        for (long long position : {-109LL, -55LL, -54LL, -53LL, -1LL, 0LL, 1LL, 54LL, 55LL, 108LL, 109LL, 100000LL}) {
            q.reset();
            q.bind(1, static_cast<int64_t>(position));
            QVERIFY(q.executeStep());
            QCOMPARE(q.getColumn(0).getInt64(), store::positionBlock(position));
        }
        QCOMPARE(store::positionBlock(1), 0);
        QCOMPARE(store::positionBlock(54), 0);
        QCOMPARE(store::positionBlock(55), 1);
    }

    // A move of positions notes the rows that leave their block while it runs; run without its
    // watch it must fail rather than leave rows filed under the wrong block.
    void positionMovesNeedTheirWatch()
    {
        const store::LibraryScope library(path());
        QVERIFY(library);
        addCategory(QStringLiteral("大"));
        for (int i = 1; i <= 60; ++i)
            addPicture(QStringLiteral("大"), i, QStringLiteral("d%1").arg(i));
        std::string sql;
        {
            store::BlockWatch watch(library.db());
            sql = "UPDATE TX SET XH=" + watch.newPosition("XH+1") + " WHERE FL='大' AND XHY=0";
            QCOMPARE(library.db().exec(sql), 54);
            watch.apply();
        }
        QCOMPARE(rows("SELECT XH, XHY FROM TX WHERE SM IN ('d53','d54','d55') ORDER BY XH"),
                 QStringList({"54|0", "55|1", "55|1"}));
        QVERIFY_THROWS_EXCEPTION(SQLite::Exception, library.db().exec(sql));
        QCOMPARE(rows("SELECT MAX(XH) FROM TX WHERE XHY=0"), QStringList({"54"}));
    }

    // Every statement about positions in an ordinary category reads a range of blocks, never the
    // whole category: a locate across a long category must not pay for the rest of it.
    void ordinaryCategoryStatementsFindPositionsByBlock()
    {
        const store::LibraryScope library(path());
        QVERIFY(library);
        addCategory(store::SeriesCategory);
        addCategory(QStringLiteral("大"));
        addCategory(QStringLiteral("小"));
        for (int i = 1; i <= 300; ++i)
            addPicture(QStringLiteral("大"), i, QStringLiteral("d%1").arg(i), {}, 0, m_folder);
        addPicture(QStringLiteral("小"), 1, QStringLiteral("s1"));

        StatementLog log(library.db());
        using namespace editing;
        QCOMPARE(store::categoryLength(QStringLiteral("大")), 300);
        QCOMPARE(store::readCategoryItems(QStringLiteral("大"), 109, 162).size(), size_t(54));
        QCOMPARE(locate(library.db(), pictureAt(QStringLiteral("大"), 250), 10), Outcome::Done);
        QCOMPARE(moveForward(library.db(), pictureAt(QStringLiteral("大"), 55)).outcome, Outcome::Done);
        QCOMPARE(moveBack(library.db(), pictureAt(QStringLiteral("大"), 108), NoListEnd).outcome, Outcome::Done);
        QCOMPARE(moveToCategory(library.db(), pictureAt(QStringLiteral("大"), 200), QStringLiteral("小")), Outcome::Done);
        QCOMPARE(deleteItems(library.db(), m_folder,
                             {pictureAt(QStringLiteral("大"), 60), pictureAt(QStringLiteral("大"), 61),
                              pictureAt(QStringLiteral("大"), 170)},
                             {})
                     .outcome,
                 Outcome::Done);
        QCOMPARE(invariantViolations(), QStringList());
        QCOMPARE(store::categoryLength(QStringLiteral("大")), 296);

        int seen = 0;
        for (const QString& sql : log.texts) {
            if (!sql.section(QLatin1String("WHERE"), 1).contains(QLatin1String("FL=?")) ||
                sql.contains(QLatin1String("FROM FL")))
                continue;
            ++seen;
            const QString p = plan(sql);
            QVERIFY2(p.contains(QLatin1String("TX_FL_XHY (FL=? AND XHY")) && !p.contains(QLatin1String("SCAN TX")),
                     qPrintable(sql + "\n" + p));
        }
        QVERIFY(seen >= 10);
    }

    void seriesStatementsUseTheSeriesIndex()
    {
        const store::LibraryScope library(path());
        QVERIFY(library);
        addCategory(store::SeriesCategory);
        addCategory(QStringLiteral("大"));
        for (int i = 1; i <= 3; ++i) {
            addPicture(store::SeriesCategory, i, QStringLiteral("甲%1").arg(i), QStringLiteral("甲"), 1, m_folder);
            addPicture(store::SeriesCategory, i, QStringLiteral("乙%1").arg(i), QStringLiteral("乙"), 2, m_folder);
        }

        StatementLog log(library.db());
        store::countSeries();
        store::countSeriesMembers(QStringLiteral("甲"));
        store::readSeriesMembers(QStringLiteral("甲"), 1, 54);
        using namespace editing;
        QCOMPARE(locate(library.db(), seriesPictureAt(QStringLiteral("甲"), 3), 1), Outcome::Done);
        QCOMPARE(moveForward(library.db(), seriesPictureAt(QStringLiteral("甲"), 2)).outcome, Outcome::Done);
        QCOMPARE(moveToCategory(library.db(), seriesPictureAt(QStringLiteral("甲"), 1), QStringLiteral("大")),
                 Outcome::Done);
        QCOMPARE(deleteItems(library.db(), m_folder, {seriesNamed(QStringLiteral("乙"))}, {}).outcome, Outcome::Done);

        int seen = 0;
        for (const QString& sql : log.texts) {
            if (!sql.contains(QLatin1String("XLMC=?")) && !sql.contains(QLatin1String("GROUP BY XLMC")))
                continue;
            ++seen;
            QVERIFY2(plan(sql).contains(QLatin1String("TX_SERIES_XLMC_XH")), qPrintable(sql + "\n" + plan(sql)));
        }
        QVERIFY(seen >= 8);
    }

    // A page of series covers reads that page's covers in order, without sorting all of them.
    void seriesCoverPageReadsOnlyItsCovers()
    {
        const store::LibraryScope library(path());
        QVERIFY(library);
        addCategory(store::SeriesCategory);
        for (int series = 1; series <= 60; ++series)
            addPicture(store::SeriesCategory, 1, QStringLiteral("s%1").arg(series), QStringLiteral("系列%1").arg(series),
                       61 - series);
        StatementLog log(library.db());
        const auto covers = store::readSeriesCovers(55, 108);
        QCOMPARE(covers.size(), size_t(6));
        QCOMPARE(covers.front().description, QStringLiteral("s6"));
        QCOMPARE(covers.back().description, QStringLiteral("s1"));
        const QString sql = log.texts.filter(QLatin1String("XH=1")).value(0);
        QVERIFY2(plan(sql).contains(QLatin1String("TX_SERIES_COVERS")) && !plan(sql).contains(QLatin1String("B-TREE")),
                 qPrintable(sql + "\n" + plan(sql)));
    }
};

QTEST_GUILESS_MAIN(TestLibraryIndexes)
#include "test_library_indexes.moc"
