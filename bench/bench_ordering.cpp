// The ordering rules in a category of 100,000 emoticons: a move by one, a locate across 90,000
// positions, a delete from the middle, and the editing window's delete of a selected first page. Each is measured twice in the same run: as the library
// code does it (bound statements, one transaction, positions found by block) and as the old statement
// sequence did it (texts with the values pasted in, one autocommit per statement, no index) on a
// copy of the same rows. Look at the median lines.

#include "common/store/Library.h"
#include "lumio/editing/OrderingRules.h"

#include <QDir>
#include <QTemporaryDir>
#include <SQLiteCpp/SQLiteCpp.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>

namespace {

constexpr int Rows = 100000;
const std::string Big = "大";

struct Libraries {
    QTemporaryDir dir;
    QString folder;
    std::optional<store::LibraryScope> library; // held by every benchmark of the run
    std::unique_ptr<SQLite::Database> plain; // the copy without indexes
    long long middleId = 0;                  // the emoticon at position 50,000
    long long farId = 0;                     // the emoticon at position 95,000
};

void fill(SQLite::Database& db)
{
    SQLite::Transaction tx(db);
    db.exec("INSERT INTO FL(MC,LX,XH) VALUES('系列',0,1),('大',1,2),('小',1,3)");
    SQLite::Statement q(db, "INSERT INTO TX(FL,SM,XH,LJ,YTLJ,XLMC,XLXH,BCBZ) VALUES(?,?,?,?,?,'',0,1)");
    for (int i = 1; i <= Rows; ++i) {
        const std::string name = "p" + std::to_string(i) + ".gif";
        q.reset();
        q.bind(1, Big);
        q.bind(2, "表情" + std::to_string(i));
        q.bind(3, i);
        q.bind(4, "mFACE\\202401\\" + name);
        q.bind(5, "FACE\\202401\\" + name);
        q.exec();
    }
    tx.commit();
}

Libraries& libraries()
{
    static Libraries* libs = [] {
        auto* l = new Libraries;
        l->folder = l->dir.path() + "/lib/";
        l->library.emplace(l->folder + "dat.db");
        fill(store::LibraryConnection());
        l->middleId = store::LibraryConnection().execAndGet("SELECT ID FROM TX WHERE XH=50000").getInt64();
        l->farId = store::LibraryConnection().execAndGet("SELECT ID FROM TX WHERE XH=95000").getInt64();

        l->plain = std::make_unique<SQLite::Database>((l->folder + "plain.db").toStdString(),
                                                      SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        l->plain->exec("PRAGMA journal_mode=WAL");
        l->plain->exec("CREATE TABLE FL (ID INTEGER PRIMARY KEY AUTOINCREMENT, MC TEXT, LX INTEGER, XH INTEGER);"
                       "CREATE TABLE TX (ID INTEGER PRIMARY KEY AUTOINCREMENT, FL TEXT, SM TEXT, XH INTEGER, "
                       "LJ TEXT, YTLJ TEXT, SLTLJ TEXT, XLMC TEXT, XLXH INTEGER, BCBZ INTEGER, TPID INTEGER)");
        fill(*l->plain);
        return l;
    }();
    return *libs;
}

// A statement run the old way: its text, no bound values, its own autocommit.
void run(SQLite::Database& db, const std::string& sql) { db.exec(sql); }
// A query run the old way, reading every row as a client-side recordset did to count them.
long long readAll(SQLite::Database& db, const std::string& sql)
{
    SQLite::Statement q(db, sql);
    long long n = 0;
    while (q.executeStep())
        ++n;
    return n;
}
int readXh(SQLite::Database& db, long long id)
{
    SQLite::Statement q(db, "SELECT * FROM TX WHERE ID=" + std::to_string(id));
    q.executeStep();
    return q.getColumn("XH").getInt();
}

// Re-adds a row at the end so that every delete finds 100,000 rows.
void refill(SQLite::Database& db)
{
    db.exec("INSERT INTO TX(FL,SM,XH,LJ,YTLJ,XLMC,XLXH,BCBZ) "
            "VALUES('大','补',(SELECT MAX(XH)+1 FROM TX WHERE FL='大'),'mFACE\\202401\\r.gif','FACE\\202401\\r.gif','',0,1)");
}

void BM_MoveByOne(benchmark::State& state)
{
    auto& libs = libraries();
    auto& db = store::LibraryConnection();
    bool forward = true;
    for (auto _ : state) {
        const auto r = forward ? editing::moveForward(db, editing::pictureById(libs.middleId))
                               : editing::moveBack(db, editing::pictureById(libs.middleId), Rows + 1);
        if (r.outcome != editing::Outcome::Done)
            state.SkipWithError("move did not happen");
        forward = !forward;
    }
}

// The panel's forward and back: read p by ID, count the category for the parking value, then
// park, neighbour, place.
void BM_MoveByOne_Baseline(benchmark::State& state)
{
    auto& libs = libraries();
    auto& db = *libs.plain;
    bool forward = true;
    for (auto _ : state) {
        const int p = readXh(db, libs.middleId);
        const int q = forward ? p - 1 : p + 1;
        const std::string park = std::to_string(readAll(db, "SELECT * FROM TX WHERE FL='大'") + 10000);
        run(db, "UPDATE TX SET XH=" + park + " WHERE XH=" + std::to_string(p) + " AND FL='大'");
        run(db, "UPDATE TX SET XH=" + std::to_string(p) + " WHERE XH=" + std::to_string(q) + " AND FL='大'");
        run(db, "UPDATE TX SET XH=" + std::to_string(q) + " WHERE XH=" + park + " AND FL='大'");
        forward = !forward;
    }
}

void BM_Locate90000(benchmark::State& state)
{
    auto& libs = libraries();
    auto& db = store::LibraryConnection();
    bool there = true;
    for (auto _ : state) {
        if (editing::locate(db, editing::pictureById(libs.farId), there ? 5000 : 95000) != editing::Outcome::Done)
            state.SkipWithError("locate did not happen");
        there = !there;
    }
}

void BM_Locate90000_Baseline(benchmark::State& state)
{
    auto& libs = libraries();
    auto& db = *libs.plain;
    const std::string P = std::to_string(Rows + 1);
    bool there = true;
    for (auto _ : state) {
        const std::string a = there ? "95000" : "5000";
        const std::string b = there ? "5000" : "95000";
        run(db, "UPDATE TX set XH=" + P + " WHERE XH=" + a + " AND FL='大' ");
        if (there)
            run(db, "UPDATE TX set XH=XH+1 WHERE XH>=" + b + " AND XH<=" + a + " AND FL='大'");
        else
            run(db, "UPDATE TX set XH=XH-1 WHERE XH>=" + a + " AND XH<=" + b + " AND FL='大'");
        run(db, "UPDATE TX set XH=" + b + " WHERE XH=" + P + " AND FL='大'");
        there = !there;
    }
}

void BM_DeleteMiddle(benchmark::State& state)
{
    auto& libs = libraries();
    auto& db = store::LibraryConnection();
    for (auto _ : state) {
        const auto r = editing::deleteItems(db, libs.folder, {editing::pictureAt(QString::fromStdString(Big), 50000)}, {});
        if (r.outcome != editing::Outcome::Done)
            state.SkipWithError("delete did not happen");
        state.PauseTiming();
        refill(db);
        state.ResumeTiming();
    }
}

// The panel's delete: read the row by ID (its files would go here), delete it, close the gap.
void BM_DeleteMiddle_Baseline(benchmark::State& state)
{
    auto& libs = libraries();
    auto& db = *libs.plain;
    for (auto _ : state) {
        state.PauseTiming();
        const long long id = db.execAndGet("SELECT ID FROM TX WHERE FL='大' AND XH=50000").getInt64();
        state.ResumeTiming();
        const int p = readXh(db, id);
        run(db, "DELETE FROM TX WHERE ID=" + std::to_string(id));
        run(db, "UPDATE TX SET XH=XH-1 WHERE FL='大' And XH > " + std::to_string(p));
        state.PauseTiming();
        refill(db);
        state.ResumeTiming();
    }
}

// The editing window's selection of a whole first page, 54 pictures, deleted at once: every row
// after them moves up (the worst case).
void refillSelection(SQLite::Database& db)
{
    SQLite::Transaction tx(db);
    for (int i = 0; i < 54; ++i)
        refill(db);
    tx.commit();
}

void BM_DeleteSelection54(benchmark::State& state)
{
    auto& libs = libraries();
    auto& db = store::LibraryConnection();
    for (auto _ : state) {
        std::vector<editing::ItemRef> cells;
        for (int p = 1; p <= 54; ++p)
            cells.push_back(editing::pictureAt(QString::fromStdString(Big), p));
        const auto r = editing::deleteItems(db, libs.folder, cells, {});
        if (r.outcome != editing::Outcome::Done || r.rowsDeleted != 54)
            state.SkipWithError("the selection was not deleted");
        state.PauseTiming();
        refillSelection(db);
        state.ResumeTiming();
    }
}

// The same selection as the editing window deleted it before: from the highest cell down, read
// the row, delete it, close the gap, each statement on its own.
void BM_DeleteSelection54_Baseline(benchmark::State& state)
{
    auto& libs = libraries();
    auto& db = *libs.plain;
    for (auto _ : state) {
        for (int p = 54; p >= 1; --p) {
            const std::string where = " WHERE XH=" + std::to_string(p) + " AND FL='大'";
            readAll(db, "SELECT * FROM TX" + where);
            run(db, "DELETE FROM TX" + where);
            run(db, "UPDATE TX set XH=XH-1 WHERE XH>" + std::to_string(p) + " AND FL='大'");
        }
        state.PauseTiming();
        refillSelection(db);
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_MoveByOne)->Iterations(200)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_MoveByOne_Baseline)->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Locate90000)->Iterations(4)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Locate90000_Baseline)->Iterations(4)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DeleteMiddle)->Iterations(4)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DeleteMiddle_Baseline)->Iterations(4)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DeleteSelection54)->Iterations(4)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DeleteSelection54_Baseline)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
