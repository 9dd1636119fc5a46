// The editing window on a library of 1,000,000 pictures whose second category holds 100,000:
// opening the window to its first painted page, a page switch, and deleting a selection of 54
// pictures from the first page of a 100,000-picture category with the order closed up. Each is
// measured beside the way the window's statements were written before (every row of the category
// read to count it, the page found by walking the category from its first row, and for the
// delete one read, one delete and one close-up per selected cell), in the same run; the ratios are
// printed at the end. The widgets are drawn offscreen.
//
// The library is built once and kept beside the program (the folder bench_editing.library, with the
// thumbnails of the pages shown); delete the folder to build it again.

#include "BulkLibrary.h"

#include "common/store/Library.h"
#include "common/store/Positions.h"
#include "common/store/Listing.h"
#include "common/controls/UsCmb.h"
#include "lumio/editing/Form3.h"
#include "lumio/editing/OrderingRules.h"
#include "lumio/panel/PanelGrid.h"
#include "lumio/panel/Thumbnails.h"
#include "lumio/store/Program.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <SQLiteCpp/SQLiteCpp.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace {

constexpr int TotalRows = 1'000'000;
constexpr int BigRows = 100'000;
constexpr int OtherCategories = 80; // 10,000 rows each
const QString BigCategory = QStringLiteral("大类");     // shown when the window opens (second entry)
const QString DeleteCategory = QStringLiteral("删除类"); // where the selections are deleted
constexpr int Selection = 54;
// Bump when the generated content changes, so that an older cached file is not used.
constexpr int LibraryFormat = 3; // 2: the schema's indexes on the file paths; 3: position blocks
// Pages of the big category whose thumbnails exist on disk.
constexpr int PagesWithThumbnails = 2;

QString folder() { return QFileInfo(QCoreApplication::applicationDirPath()).absoluteFilePath() + "/bench_editing.library/"; }
QString libraryPath() { return folder() + "dat.db"; }

void buildLibrary()
{
    QDir(folder()).removeRecursively();
    QDir().mkpath(folder() + "mFACE/200903");
    bench::BulkLibrary library(libraryPath(), LibraryFormat);
    auto& db = library.db();
    {
        SQLite::Transaction tx(db);
        SQLite::Statement fl(db, "INSERT INTO FL(MC,LX,XH) VALUES(?,1,?)");
        SQLite::Statement q(db, "INSERT INTO TX(FL,SM,XH,LJ,YTLJ,SLTLJ,XLMC,XLXH,BCBZ,XHY) VALUES(?,?,?,?,?,NULL,'',0,1,?)");
        QStringList names{store::SeriesCategory, BigCategory, DeleteCategory};
        for (int c = 1; c <= OtherCategories; ++c)
            names << QStringLiteral("分类%1").arg(c);
        int row = 0;
        for (int c = 0; c < names.size(); ++c) {
            const std::string name = names[c].toStdString();
            fl.reset();
            fl.bind(1, name);
            fl.bind(2, c + 1);
            fl.exec();
            const int rows = c == 0 ? 0 : c <= 2 ? BigRows : (TotalRows - 2 * BigRows) / OtherCategories;
            for (int xh = 1; xh <= rows; ++xh, ++row) {
                const std::string file = QStringLiteral("200903\\e%1.gif").arg(row).toStdString();
                q.reset();
                q.bind(1, name);
                q.bind(2, "表情" + std::to_string(row));
                q.bind(3, xh);
                q.bind(4, "mFACE\\" + file);
                q.bind(5, "FACE\\" + file);
                q.bind(6, static_cast<int64_t>(store::positionBlock(xh)));
                q.exec();
            }
        }
        tx.commit();
    }
    // The thumbnails of the big category's first pages, 39 x 39 pictures.
    {
        QImage picture(39, 39, QImage::Format_ARGB32);
        SQLite::Statement pages(db, "SELECT LJ FROM TX WHERE FL=? AND XH<=? ORDER BY XH");
        pages.bind(1, BigCategory.toStdString());
        pages.bind(2, PagesWithThumbnails * store::ItemsPerPage);
        int n = 0;
        while (pages.executeStep()) {
            picture.fill(QColor::fromHsv((n++ * 37) % 360, 160, 220));
            const QString path = folder() + QString::fromStdString(pages.getColumn(0).getString()).replace('\\', '/');
            if (!picture.save(path, "PNG"))
                throw std::runtime_error("cannot write a thumbnail");
        }
    }
    library.finish();
}

// Opens the cached library, building it when missing or of another format, and holds it for the run.
void openLibrary()
{
    static std::optional<store::LibraryScope> held;
    if (held)
        return;
    if (!bench::bulkLibraryUsable(libraryPath(), LibraryFormat)) {
        std::fprintf(stderr, "building the 1,000,000-row library (once)...\n");
        buildLibrary();
    }
    store::shutdownLibrary();
    held.emplace(libraryPath());
    if (!*held)
        throw std::runtime_error("cannot open the benchmark library");
    lumio::program().AppFolder = folder();
    lumio::program().LibraryPath = libraryPath();
}

long long readAll(const std::string& sql)
{
    SQLite::Statement q(store::LibraryConnection(), sql);
    long long n = 0;
    while (q.executeStep())
        ++n;
    return n;
}

// The literal page load: walk the category from its first row and draw the page's thumbnails.
void walkToPage(lumio::PanelGrid& grid, int page)
{
    const int first = (page - 1) * store::ItemsPerPage + 1, last = page * store::ItemsPerPage;
    SQLite::Statement q(store::LibraryConnection(), "SELECT * FROM TX WHERE FL='" + BigCategory.toStdString() + "' ORDER BY XH");
    int position = 0, cell = 0;
    grid.clearPictures();
    while (q.executeStep()) {
        if (++position < first || position > last)
            continue;
        const QString thumb = QString::fromStdString(q.getColumn("LJ").getString()).replace('\\', '/');
        grid.setPicture(cell++, lumio::Thumbnails::read(folder() + thumb));
    }
    grid.repaint();
}

void BM_OpenWindow(benchmark::State& state)
{
    openLibrary();
    for (auto _ : state) {
        auto window = std::make_unique<lumio::Form3>();
        window->load();
        window->show();
        window->grid()->repaint();
        if (window->EditItems()[0].tag.isEmpty() || window->grid()->picture(0).isNull())
            state.SkipWithError("the first page was not shown");
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}

// The opening as written before: the category list, the second category counted by reading all
// its rows, its first page found by walking it.
void BM_OpenWindowLiteral(benchmark::State& state)
{
    openLibrary();
    for (auto _ : state) {
        auto window = std::make_unique<QWidget>();
        auto* grid = new lumio::PanelGrid(window.get(), editing::EditGridOrigin);
        window->resize(459, 535);
        window->show();
        benchmark::DoNotOptimize(readAll("SELECT * FROM FL   ORDER BY XH"));
        benchmark::DoNotOptimize(readAll("SELECT * FROM TX WHERE FL='" + BigCategory.toStdString() + "'"));
        walkToPage(*grid, 1);
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}

lumio::Form3& windowOnBigCategory()
{
    openLibrary();
    static lumio::Form3* window = [] {
        auto* w = new lumio::Form3;
        w->load();
        w->show();
        return w;
    }();
    return *window;
}

void BM_PageSwitch(benchmark::State& state)
{
    lumio::Form3& window = windowOnBigCategory();
    int page = 1;
    for (auto _ : state) {
        page = page == 1 ? 2 : 1;
        window.pageSelector()->setText(QString::number(page));
        window.grid()->repaint();
    }
    if (window.grid()->picture(0).isNull())
        state.SkipWithError("the page was not shown");
}

void BM_PageSwitchLiteral(benchmark::State& state)
{
    lumio::Form3& window = windowOnBigCategory();
    int page = 1;
    for (auto _ : state) {
        page = page == 1 ? 2 : 1;
        walkToPage(*window.grid(), page);
    }
}

// Puts `Selection` rows back at the end of the delete category, so that every delete finds 100,000.
void refill()
{
    SQLite::Statement q(store::LibraryConnection(),
                        "INSERT INTO TX(FL,SM,XH,LJ,YTLJ,XLMC,XLXH,BCBZ) VALUES(?,'补',"
                        "(SELECT MAX(XH)+1 FROM TX WHERE FL=?),'mFACE\\200903\\r.gif','FACE\\200903\\r.gif','',0,1)");
    SQLite::Transaction tx(store::LibraryConnection());
    for (int i = 0; i < Selection; ++i) {
        q.reset();
        q.bind(1, DeleteCategory.toStdString());
        q.bind(2, DeleteCategory.toStdString());
        q.exec();
    }
    tx.commit();
}

// The first page of the delete category, selected whole: the worst case, every other row moves.
std::vector<editing::ItemRef> firstPage()
{
    std::vector<editing::ItemRef> items;
    SQLite::Statement q(store::LibraryConnection(), "SELECT ID FROM TX WHERE FL=? AND XH<=? ORDER BY XH");
    q.bind(1, DeleteCategory.toStdString());
    q.bind(2, Selection);
    while (q.executeStep())
        items.push_back(editing::pictureById(q.getColumn(0).getInt64()));
    return items;
}

void BM_DeleteSelection(benchmark::State& state)
{
    openLibrary();
    for (auto _ : state) {
        state.PauseTiming();
        const auto items = firstPage();
        state.ResumeTiming();
        const auto r = editing::deleteItems(store::LibraryConnection(), folder(), items, {});
        if (r.outcome != editing::Outcome::Done || r.rowsDeleted != Selection)
            state.SkipWithError("the selection was not deleted");
        state.PauseTiming();
        refill();
        state.ResumeTiming();
    }
}

// The selection deleted as written before, cell by cell from the highest: read the row, delete
// it, close the category up behind it; each statement its own autocommit.
void BM_DeleteSelectionLiteral(benchmark::State& state)
{
    openLibrary();
    auto& db = store::LibraryConnection();
    const std::string category = DeleteCategory.toStdString();
    for (auto _ : state) {
        for (int p = Selection; p >= 1; --p) {
            const std::string where = " WHERE XH=" + std::to_string(p) + " AND FL='" + category + "'";
            benchmark::DoNotOptimize(readAll("SELECT * FROM TX" + where));
            db.exec("DELETE FROM TX" + where);
            db.exec("UPDATE TX set XH=XH-1 WHERE XH>" + std::to_string(p) + " AND FL='" + category + "'");
        }
        state.PauseTiming();
        refill();
        state.ResumeTiming();
    }
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& r : runs) {
            if (r.aggregate_name == "median")
                m_times[r.run_name.function_name] = r.GetAdjustedRealTime();
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\nas written before / now (medians, same run):\n");
        for (const char* name : {"BM_OpenWindow", "BM_PageSwitch", "BM_DeleteSelection"}) {
            const std::string literal = std::string(name) + "Literal";
            if (m_times.count(name) && m_times.count(literal) && m_times[name] > 0)
                std::printf("  %-22s %10.1fx\n", name, m_times[literal] / m_times[name]);
        }
    }

private:
    std::map<std::string, double> m_times;
};

} // namespace

BENCHMARK(BM_OpenWindow)->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenWindowLiteral)->Iterations(3)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PageSwitch)->Iterations(50)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PageSwitchLiteral)->Iterations(3)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DeleteSelection)->Iterations(4)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DeleteSelectionLiteral)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    // The window is drawn offscreen: the benchmark needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    store::shutdownLibrary();
    return 0;
}
