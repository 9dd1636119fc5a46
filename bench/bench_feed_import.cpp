// The database part of the updater's import: 100,000 feed items, fetched 30 a page from the
// reference site's generated feed, into a library of 1,000,000 pictures. The import as built
// (positions counted in memory, duplicates through the (FL, SLTLJ) index, one transaction a
// page) runs against the statements as the import has always made them: per item the category
// lookup, a walk of the category for its last position, the duplicate query and an INSERT in
// its own transaction. The old way is run on the first 200 items only (it reads a whole category
// per item); both report items per second, and their ratio is printed at the end.
//
// The library is built once and kept beside the program (bench_feed_import.db); each run works on
// a copy. The site is started from the build tree with --feed-items.

#include "BulkLibrary.h"

#include "common/net/FeedReply.h"
#include "common/store/FeedImport.h"
#include "common/store/Library.h"
#include "common/store/Positions.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <SQLiteCpp/SQLiteCpp.h>
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <cstdio>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

constexpr int LibraryRows = 1'000'000;
constexpr int FeedItems = 100'000;
constexpr int ItemsPerPage = 30;
constexpr int OldWayItems = 200;
// Bump when the generated content changes, so that an older cached file is not used.
constexpr int LibraryFormat = 3; // 2: the schema with the feed's lookup index; 3: position blocks
const char* const AccessCode = "200903251237";

QString benchFile(const char* name) { return QFileInfo(QCoreApplication::applicationDirPath() + "/" + name).absoluteFilePath(); }

// The 28 feed categories and the series category, with about 35,000 pictures each, as an earlier
// import left them: web addresses under the store, picture ids above the generated feed's.
void buildLibrary(const QString& path)
{
    bench::BulkLibrary library(path, LibraryFormat);
    auto& db = library.db();
    {
        SQLite::Transaction tx(db);
        SQLite::Statement fl(db, "INSERT INTO FL(MC,LX,XH) VALUES(?,1,?)");
        for (int id = 22; id <= 49; ++id) {
            fl.reset();
            fl.bind(1, net::Q_FLID(id).toStdString());
            fl.bind(2, id - 21);
            fl.exec();
        }
        fl.reset();
        fl.bind(1, store::SeriesCategory.toStdString());
        fl.bind(2, 29);
        fl.exec();
        SQLite::Statement q(db, "INSERT INTO TX(FL,SM,XH,LJ,YTLJ,SLTLJ,XLMC,XLXH,BCBZ,TPID,XHY) VALUES(?,?,?,?,?,?,?,?,1,?,?)");
        std::vector<int> nextXH(29, 1);
        int seriesXH = 0;
        for (int row = 0; row < LibraryRows; ++row) {
            const int c = row % 29;
            const bool series = c == 28;
            const std::string category = (series ? store::SeriesCategory : net::Q_FLID(22 + c)).toStdString();
            const std::string file = "200801\\old" + std::to_string(row) + ".gif";
            q.reset();
            q.bind(1, category);
            q.bind(2, "旧表情" + std::to_string(row));
            if (series) {
                // Series of 20 pictures each.
                const int s = seriesXH / 20;
                q.bind(3, seriesXH % 20 + 1);
                q.bind(10, static_cast<int64_t>(store::positionBlock(seriesXH % 20 + 1)));
                q.bind(7, "旧系列" + std::to_string(s));
                q.bind(8, s + 1);
                ++seriesXH;
            } else {
                q.bind(10, static_cast<int64_t>(store::positionBlock(nextXH[c])));
                q.bind(3, nextXH[c]++);
                q.bind(7);
                q.bind(8);
            }
            q.bind(4, "mFACE\\" + file);
            q.bind(5, "FACE\\" + file);
            q.bind(6, "http://127.0.0.1/BiaoQin/UploadFiles_1237/200801/old" + std::to_string(row) + ".gif");
            q.bind(9, 200000 + row);
            q.exec();
        }
        tx.commit();
    }
    library.finish();
}

const QString& baseLibrary()
{
    static const QString path = [] {
        const QString file = benchFile("bench_feed_import.db");
        if (!bench::bulkLibraryUsable(file, LibraryFormat)) {
            std::fprintf(stderr, "building the 1,000,000-row library once (bench_feed_import.db)...\n");
            buildLibrary(file);
        }
        return file;
    }();
    return path;
}

// A fresh copy of the library to import into.
QString workingCopy(QTemporaryDir& dir)
{
    store::shutdownLibrary();
    const QString copy = dir.filePath("dat.db");
    for (const QString& f : {copy, copy + "-wal", copy + "-shm"})
        QFile::remove(f);
    if (!QFile::copy(baseLibrary(), copy))
        throw std::runtime_error("cannot copy the benchmark library");
    return copy;
}

// The generated feed, page by page, as the updater receives it from the reference site.
struct Feed {
    QString siteBase;
    std::vector<std::vector<net::FeedRow>> pages;
    int items = 0;
    double fetchSeconds = 0;
};

const Feed& feed()
{
    static const Feed fetched = [] {
        QTemporaryDir content;
        QProcess site;
        site.setProgram(QStringLiteral(LUMIO_SITE));
        site.setArguments({"--port", "0", "--quiet", "--exit-after", "3600", "--content", content.path(),
                           "--feed-items", QString::number(FeedItems), "--page-size", QString::number(ItemsPerPage)});
        site.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        site.start();
        if (!site.waitForStarted(5000) || !site.waitForReadyRead(60000))
            throw std::runtime_error("the reference site did not start");
        Feed f;
        f.siteBase = QString::fromUtf8(site.readLine()).trimmed();
        QElapsedTimer timer;
        timer.start();
        httplib::Client client(f.siteBase.chopped(1).toStdString());
        const std::string base = std::string("/box/caiji2.asp?wWaySent=") + AccessCode + "&ID=0";
        const auto count = client.Get(base + "&Type=1");
        if (!count || count->status != 200)
            throw std::runtime_error("no count reply");
        const int pages = net::feedPageCount(QString::fromStdString(count->body));
        for (int page = 1; page <= pages; ++page) {
            const auto reply = client.Get(base + "&Type=2&pgnum=" + std::to_string(page));
            if (!reply || reply->status != 200)
                throw std::runtime_error("a page could not be fetched");
            std::vector<net::FeedRow> rows;
            for (const QString& item : net::feedPageItems(QString::fromStdString(reply->body)))
                rows.push_back(net::feedRowFromItem(item, f.siteBase));
            f.items += static_cast<int>(rows.size());
            f.pages.push_back(std::move(rows));
        }
        f.fetchSeconds = timer.elapsed() / 1000.0;
        site.terminate();
        site.waitForFinished(5000);
        std::fprintf(stderr, "feed: %d items on %d pages fetched and parsed in %.1f s\n", f.items, pages, f.fetchSeconds);
        return f;
    }();
    return fetched;
}

void BM_ImportAsBuilt(benchmark::State& state)
{
    const Feed& f = feed();
    QTemporaryDir dir;
    int inserted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        store::LibraryScope scope(workingCopy(dir));
        store::FeedImporter importer(scope.db(), dir.path() + "/");
        state.ResumeTiming();
        for (const auto& page : f.pages)
            inserted += importer.importPage(page).inserted;
    }
    if (inserted != f.items * static_cast<int>(state.iterations()))
        state.SkipWithError("not every item was inserted");
    state.counters["items_per_s"] = benchmark::Counter(f.items, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ImportAsBuilt)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The statements of the old import, item by item, each INSERT its own transaction.
void BM_ImportOldWay(benchmark::State& state)
{
    const Feed& f = feed();
    QTemporaryDir dir;
    std::vector<const net::FeedRow*> rows;
    for (const auto& page : f.pages)
        for (const auto& row : page)
            if (static_cast<int>(rows.size()) < OldWayItems)
                rows.push_back(&row);
    for (auto _ : state) {
        state.PauseTiming();
        store::LibraryScope scope(workingCopy(dir));
        auto& db = scope.db();
        state.ResumeTiming();
        for (const net::FeedRow* row : rows) {
            const std::string fl = row->category.toStdString();
            SQLite::Statement category(db, "SELECT * FROM FL WHERE MC=?");
            category.bind(1, fl);
            if (!category.executeStep())
                continue;
            long long xh = 1;
            const bool series = row->isSeries();
            SQLite::Statement last(db, series ? "SELECT * FROM TX WHERE FL='系列' AND XLMC=? ORDER BY XH"
                                              : "SELECT * FROM TX WHERE FL=? ORDER BY XH");
            last.bind(1, series ? row->description.toStdString() : fl);
            while (last.executeStep())
                xh = last.getColumn("XH").getInt64() + 1;
            long long xlxh = 0;
            if (series) {
                SQLite::Statement first(db, "SELECT * FROM TX WHERE FL='系列' AND XLMC=?");
                first.bind(1, row->description.toStdString());
                if (first.executeStep()) {
                    xlxh = first.getColumn("XLXH").getInt64();
                } else {
                    SQLite::Statement groups(db, "SELECT XLMC FROM TX WHERE FL='系列'  GROUP BY XLMC");
                    while (groups.executeStep())
                        ++xlxh;
                    ++xlxh;
                }
            }
            SQLite::Statement duplicate(db, series ? "SELECT * FROM TX WHERE FL='系列' AND XLMC=? AND SLTLJ=?"
                                                   : "SELECT * FROM TX WHERE FL=? AND SLTLJ=?");
            duplicate.bind(1, series ? row->description.toStdString() : fl);
            duplicate.bind(2, row->SLTLJ.toStdString());
            if (duplicate.executeStep())
                continue;
            SQLite::Statement insert(db, "INSERT INTO TX(SM,XH,FL,LJ,BCBZ,SLTLJ,TPID,YTLJ,XLMC,XLXH) VALUES(?,?,?,?,1,?,?,?,?,?)");
            insert.bind(1, row->description.toStdString());
            insert.bind(2, static_cast<int64_t>(xh));
            insert.bind(3, fl);
            insert.bind(4, row->LJ.toStdString());
            insert.bind(5, row->SLTLJ.toStdString());
            insert.bind(6, static_cast<int64_t>(row->pictureId.toLongLong()));
            insert.bind(7, row->YTLJ.toStdString());
            if (series) {
                insert.bind(8, row->description.toStdString());
                insert.bind(9, static_cast<int64_t>(xlxh));
            }
            insert.exec();
        }
    }
    state.counters["items_per_s"] = benchmark::Counter(static_cast<double>(rows.size()),
                                                       benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ImportOldWay)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Prints how many times faster the import as built is than the old way.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // With repetitions, the median stands for the benchmark (the spread would overwrite it).
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")
                continue;
            const auto rate = run.counters.find("items_per_s");
            if (rate != run.counters.end())
                m_rates[run.benchmark_name()] = rate->second.value;
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        double built = 0, old = 0;
        for (const auto& [name, rate] : m_rates) {
            if (name.rfind("BM_ImportAsBuilt", 0) == 0)
                built = rate;
            if (name.rfind("BM_ImportOldWay", 0) == 0)
                old = rate;
        }
        if (built > 0 && old > 0)
            std::printf("\nimport as built: %.0f items/s; old way: %.0f items/s; %.1fx\n", built, old, built / old);
    }

private:
    std::map<std::string, double> m_rates;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    store::shutdownLibrary();
    return 0;
}
