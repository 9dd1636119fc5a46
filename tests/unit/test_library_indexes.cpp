// The library's index layout: an existing file is brought to it when opened, and the statements
// about series rows are ones the series index can serve (it holds only the series category's rows,
// so a statement that binds the category's name instead of naming it falls back to a wider walk).

#include "OrderingFixture.h"
#include "common/store/Listing.h"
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
                     "('系列','乙一',1,'乙',2),('大','d1',1,'',0),('大','d2',2,'',0);"
                     "PRAGMA user_version=2;");
        }
        {
            const store::LibraryScope library(path());
            QVERIFY(library);
            QCOMPARE(indexes(), QStringList({"TX_FL_SLTLJ", "TX_FL_XH", "TX_LJ", "TX_SERIES_XLMC_XH", "TX_TPID", "TX_YTLJ"}));
            QCOMPARE(library.db().execAndGet("PRAGMA user_version").getInt(), store::SchemaVersion);
            QCOMPARE(store::countSeries(), 2);
            QCOMPARE(store::countSeriesMembers(QStringLiteral("甲")), 2);
            QCOMPARE(store::readSeriesMembers(QStringLiteral("甲"), 1, 54).at(1).description, QStringLiteral("甲二"));
            QCOMPARE(rows("SELECT SM FROM TX WHERE FL='大' ORDER BY XH"), QStringList({"d1", "d2"}));
        }
        // Opened again (another program, the next start): nothing left to change.
        store::shutdownLibrary();
        const store::LibraryScope again(path());
        QVERIFY(again);
        QCOMPARE(indexes(), QStringList({"TX_FL_SLTLJ", "TX_FL_XH", "TX_LJ", "TX_SERIES_XLMC_XH", "TX_TPID", "TX_YTLJ"}));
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
};

QTEST_GUILESS_MAIN(TestLibraryIndexes)
#include "test_library_indexes.moc"
