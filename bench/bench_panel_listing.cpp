// The database part of the panel's page loads and of the keyword search, on a library of
// 1,000,000 pictures with one category of 100,000, each against the plain way of reading every
// row: a page load that walks the category from its first row, and a LIKE scan of the table.
// The ratios of the two come from the same run and are printed at the end.
//
// The whole page switch is measured too, offscreen: the panel's page selector set to a page, the
// page's 54 thumbnails read from disk and the grid painted; its baseline does the same after the
// plain walk. Switching to a page shown before finds its thumbnails decoded already; the
// "Changed" variant touches the page's thumbnail files before every switch, so each one is
// decoded again, as on a page's first showing.
//
// The library is built once and kept beside the program (MillionLibrary.h).

#include "MillionLibrary.h"

#include "common/store/Library.h"
#include "common/store/Positions.h"
#include "common/store/Listing.h"
#include "common/store/SearchIndex.h"

#include "common/controls/UsCmb.h"
#include "lumio/panel/Form1.h"
#include "lumio/panel/PanelGrid.h"
#include "lumio/panel/Thumbnails.h"
#include "lumio/store/Program.h"

#include <QApplication>
#include <QDateTime>
#include <QCoreApplication>
#include <QFile>
#include <SQLiteCpp/SQLiteCpp.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>

namespace {

using bench::million::BigCategory;
using bench::million::BigCategoryRows;
using bench::million::libraryPath;

// Opens the cached library, building it when it is missing or from another format, and holds it
// for the rest of the run.
void openLibrary()
{
    static std::optional<store::LibraryScope> held;
    if (held)
        return;
    const QString path = bench::million::ensureLibrary();
    store::shutdownLibrary();
    held.emplace(path);
    if (!*held) {
        held.reset();
        throw std::runtime_error("cannot open the benchmark library");
    }
}

int pageOf(int which)
{
    const int pages = store::pagesFor(BigCategoryRows);
    return which == 0 ? 1 : which == 1 ? (pages + 1) / 2 : pages;
}

// What a category page load asks of the library: the listing's length and the page's rows.
void BM_CategoryPage(benchmark::State& state)
{
    openLibrary();
    const int page = pageOf(static_cast<int>(state.range(0)));
    const int first = (page - 1) * store::ItemsPerPage + 1;
    for (auto _ : state) {
        const long long length = store::categoryLength(BigCategory);
        auto items = store::readCategoryItems(BigCategory, first, first + store::ItemsPerPage - 1);
        benchmark::DoNotOptimize(length);
        benchmark::DoNotOptimize(items);
    }
}

// The literal way: walk the whole category from its first row, keep the page's rows, count all.
void BM_CategoryPageWalk(benchmark::State& state)
{
    openLibrary();
    const int page = pageOf(static_cast<int>(state.range(0)));
    const int first = (page - 1) * store::ItemsPerPage + 1;
    const int last = first + store::ItemsPerPage - 1;
    SQLite::Statement q(store::LibraryConnection(),
                        std::string("SELECT ") + store::ListedItemColumns + " FROM TX WHERE FL=? ORDER BY XH");
    for (auto _ : state) {
        q.reset();
        q.bind(1, BigCategory.toStdString());
        std::vector<store::ListedItem> items;
        int position = 0;
        while (q.executeStep()) {
            ++position;
            if (position >= first && position <= last)
                items.push_back(store::readListedItem(q));
        }
        benchmark::DoNotOptimize(position);
        benchmark::DoNotOptimize(items);
    }
}

// Keywords of 1, 2 and 3 characters that occur in the generated descriptions.
QString keyword(int length)
{
    const QStringList& words = bench::million::vocabulary();
    if (length == 1)
        return words[0].left(1);
    for (const QString& w : words) {
        if (w.size() == length)
            return w;
    }
    return words[0];
}

// The first page of results and their number, as the search button asks for them.
void BM_Search(benchmark::State& state)
{
    openLibrary();
    const QString k = keyword(static_cast<int>(state.range(0)));
    long long total = 0;
    for (auto _ : state) {
        const auto r = store::searchDescriptions(k, 1, store::ItemsPerPage);
        total = r.total;
        benchmark::DoNotOptimize(r);
    }
    state.counters["matches"] = static_cast<double>(total);
}

// The same with LIKE over every row: the first page and the count from one walk.
void BM_SearchLikeScan(benchmark::State& state)
{
    openLibrary();
    const QString k = keyword(static_cast<int>(state.range(0)));
    SQLite::Statement q(store::LibraryConnection(),
                        std::string("SELECT ") + store::ListedItemColumns + " FROM TX WHERE SM LIKE ? ORDER BY XH");
    long long total = 0;
    for (auto _ : state) {
        q.reset();
        q.bind(1, ("%" + k + "%").toStdString());
        std::vector<store::ListedItem> items;
        total = 0;
        while (q.executeStep()) {
            if (++total <= store::ItemsPerPage)
                items.push_back(store::readListedItem(q));
        }
        benchmark::DoNotOptimize(items);
    }
    state.counters["matches"] = static_cast<double>(total);
}

BENCHMARK(BM_CategoryPage)->ArgName("page")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CategoryPageWalk)->ArgName("page")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Search)->ArgName("chars")->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchLikeScan)->ArgName("chars")->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// The measured panel; it goes before the application object does.
std::unique_ptr<lumio::Form1> measuredPanel;

// A panel showing the big category, with every thumbnail of the measured pages on disk.
lumio::Form1& panelOnBigCategory()
{
    if (measuredPanel)
        return *measuredPanel;
    openLibrary();
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/bench_panel_folder/");
    for (int which = 0; which < 3; ++which) {
        const int first = (pageOf(which) - 1) * store::ItemsPerPage + 1;
        for (const auto& item : store::readCategoryItems(BigCategory, first, first + store::ItemsPerPage - 1))
            bench::million::writeThumbnail(folder, item.thumbnailPath);
    }
    lumio::program().AppFolder = folder;
    lumio::program().LibraryPath = libraryPath();
    measuredPanel = std::make_unique<lumio::Form1>();
    measuredPanel->loadPanel();
    measuredPanel->listing().ShowCategory(BigCategory);
    measuredPanel->show();
    return *measuredPanel;
}

// The page switch as the user causes it: the selector's text set, the page loaded and painted.
void BM_PageSwitch(benchmark::State& state)
{
    lumio::Form1& panel = panelOnBigCategory();
    const QString page = QString::number(pageOf(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        panel.pageSelector()->setText(page);
        panel.grid()->repaint();
    }
    if (panel.listing().PageItems()[0].tag.isEmpty() || panel.grid()->picture(0).isNull())
        state.SkipWithError("the page was not shown");
}

// The same page switch after walking the category from its first row.
void BM_PageSwitchWalk(benchmark::State& state)
{
    lumio::Form1& panel = panelOnBigCategory();
    const int page = pageOf(static_cast<int>(state.range(0)));
    const int first = (page - 1) * store::ItemsPerPage + 1;
    const int last = first + store::ItemsPerPage - 1;
    const QString folder = lumio::program().AppFolder;
    SQLite::Statement q(store::LibraryConnection(),
                        std::string("SELECT ") + store::ListedItemColumns + " FROM TX WHERE FL=? ORDER BY XH");
    for (auto _ : state) {
        q.reset();
        q.bind(1, BigCategory.toStdString());
        int position = 0, cell = 0;
        panel.grid()->clearPictures();
        while (q.executeStep()) {
            ++position;
            if (position >= first && position <= last) {
                const auto item = store::readListedItem(q);
                panel.grid()->setPicture(cell++, lumio::Thumbnails::read(
                    folder + QString(item.thumbnailPath).replace(QLatin1Char('\\'), QLatin1Char('/'))));
            }
        }
        panel.grid()->repaint();
        benchmark::DoNotOptimize(position);
    }
}

// The same page switch when every thumbnail of the page changed on disk since it was last shown.
void BM_PageSwitchChanged(benchmark::State& state)
{
    lumio::Form1& panel = panelOnBigCategory();
    const int page = pageOf(static_cast<int>(state.range(0)));
    const QString text = QString::number(page);
    const int first = (page - 1) * store::ItemsPerPage + 1;
    QStringList files;
    for (const auto& item : store::readCategoryItems(BigCategory, first, first + store::ItemsPerPage - 1))
        files << lumio::program().AppFolder + QString(item.thumbnailPath).replace(QLatin1Char('\\'), QLatin1Char('/'));
    QDateTime stamp = QDateTime::currentDateTime();
    for (auto _ : state) {
        state.PauseTiming();
        stamp = stamp.addSecs(1);
        for (const QString& f : files) {
            QFile file(f);
            if (!file.open(QIODevice::ReadWrite) || !file.setFileTime(stamp, QFileDevice::FileModificationTime))
                state.SkipWithError("a thumbnail's time could not be changed");
        }
        state.ResumeTiming();
        panel.pageSelector()->setText(text);
        panel.grid()->repaint();
    }
    if (panel.listing().PageItems()[0].tag.isEmpty() || panel.grid()->picture(0).isNull())
        state.SkipWithError("the page was not shown");
}

BENCHMARK(BM_PageSwitch)->ArgName("page")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageSwitchChanged)->ArgName("page")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageSwitchWalk)->ArgName("page")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Prints each benchmark as it runs and, at the end, how many times faster than the plain way.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type == Run::RT_Iteration && !r.error_occurred)
                m_times[r.benchmark_name()] = r.GetAdjustedRealTime();
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const std::pair<const char*, const char*> pairs[] = {{"BM_CategoryPage", "BM_CategoryPageWalk"},
                                                             {"BM_PageSwitch", "BM_PageSwitchWalk"},
                                                             {"BM_Search", "BM_SearchLikeScan"}};
        std::printf("\nplain way / indexed (same run):\n");
        for (const auto& [fast, slow] : pairs) {
            for (const auto& [name, time] : m_times) {
                if (name.rfind(std::string(fast) + "/", 0) != 0)
                    continue;
                const std::string other = std::string(slow) + name.substr(std::string(fast).size());
                if (m_times.count(other) && time > 0)
                    std::printf("  %-28s %10.1fx\n", name.c_str(), m_times[other] / time);
            }
        }
    }

private:
    std::map<std::string, double> m_times;
};

} // namespace

int main(int argc, char** argv)
{
    // The panel is drawn offscreen: the benchmark needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    measuredPanel.reset();
    store::shutdownLibrary();
    return 0;
}
