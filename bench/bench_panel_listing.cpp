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
// The library is built once and kept beside the program (bench_panel_listing.db); delete the file
// to build it again.

#include "BulkLibrary.h"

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
#include <QDir>
#include <QImage>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <SQLiteCpp/SQLiteCpp.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>

namespace {

constexpr int TotalRows = 1'000'000;
constexpr int BigCategoryRows = 100'000;
constexpr int OtherCategories = 90; // 10,000 rows each
const QString BigCategory = QStringLiteral("大类");
// Bump when the generated content changes, so that an older cached file is not used.
constexpr int LibraryFormat = 2; // 2: position blocks

// Descriptions are 1 to 3 words of a vocabulary of 2,000 words of 2 or 3 characters drawn from
// 600 common characters: a single character then matches about 1% of the rows, a word about 0.1%.
const QString Characters = QStringLiteral(
    "的一是在不了有和人这中大为上个国我以要他时来用们生到作地于出就分对成会可主发年动同工也能下过子说产种面而方后"
    "多定行学法所民得经十三之进着等部度家电力里如水化高自二理起小物现实加量都两体制机当使点从业本去把性好应开它合"
    "还因由其些然前外天政四日那社义事平形相全表间样与关各重新线内数正心反你明看原又么利比或但质气第向道命此变条只"
    "没结解问意建月公无系军很情者最立代想已通并提直题党程展五果料象员革位入常文总次品式活设及管特件长求老头基资边"
    "流路级少图山统接知较将组见计别她手角期根论运农指几九区强放决西被干做必战先回则任取据处队南给色光门即保治北造"
    "百规热领七海口东导器压志世金增争济阶油思术极交受联什认六共权收证改清己美再采转更单风切打白教速花带安场身车例"
    "真务具万每目至达走积示议声报斗完类八离华名确才科张信马节话米整空元况今集温传土许步群广石记需段研界拉林律叫且"
    "究观越织装影算低持音众书布复容儿须际商非验连断深难近矿千周委素技备半办青省列习响约支般史感劳便团往酸历市克何"
    "除消构府称太准精值号率族维划选标写存候毛亲快效斯院查江型眼王按格养易置派层片始却专状育厂京识适属圆包火住调满"
    "县局照参红细引听该铁价严笑哭开心猫狗哈");

struct Vocabulary {
    QStringList words;
};

Vocabulary makeVocabulary()
{
    QRandomGenerator rng(2024);
    Vocabulary v;
    for (int i = 0; i < 2000; ++i) {
        const int length = 2 + rng.bounded(2);
        QString w;
        for (int c = 0; c < length; ++c)
            w += Characters[rng.bounded(Characters.size())];
        v.words << w;
    }
    return v;
}

QString libraryPath()
{
    return QFileInfo(QCoreApplication::applicationDirPath() + "/bench_panel_listing.db").absoluteFilePath();
}

void buildLibrary(const QString& path, const Vocabulary& vocabulary)
{
    bench::BulkLibrary library(path, LibraryFormat);
    auto& db = library.db();
    QRandomGenerator rng(7);
    {
        SQLite::Transaction tx(db);
        SQLite::Statement fl(db, "INSERT INTO FL(MC,LX,XH) VALUES(?,1,?)");
        fl.bind(1, store::SeriesCategory.toStdString());
        fl.bind(2, 1);
        fl.exec();
        SQLite::Statement q(db, "INSERT INTO TX(FL,SM,XH,LJ,YTLJ,SLTLJ,XLMC,XLXH,BCBZ,XHY) VALUES(?,?,?,?,?,NULL,'',0,1,?)");
        int row = 0;
        for (int c = 0; c <= OtherCategories; ++c) {
            const QString name = c == 0 ? BigCategory : QStringLiteral("分类%1").arg(c);
            const std::string nameUtf8 = name.toStdString();
            fl.reset();
            fl.bind(1, nameUtf8);
            fl.bind(2, c + 2);
            fl.exec();
            const int rows = c == 0 ? BigCategoryRows : (TotalRows - BigCategoryRows) / OtherCategories;
            for (int xh = 1; xh <= rows; ++xh, ++row) {
                QString sm;
                for (int w = 1 + rng.bounded(3); w > 0; --w)
                    sm += vocabulary.words[rng.bounded(vocabulary.words.size())];
                const std::string file = QStringLiteral("200903\\b%1.gif").arg(row).toStdString();
                q.reset();
                q.bind(1, nameUtf8);
                q.bind(2, sm.toStdString());
                q.bind(3, xh);
                q.bind(4, "mFACE\\" + file);
                q.bind(5, "FACE\\" + file);
                q.bind(6, static_cast<int64_t>(store::positionBlock(xh)));
                q.exec();
            }
        }
        tx.commit();
    }
    library.finish();
}

const Vocabulary& vocabulary()
{
    static const Vocabulary v = makeVocabulary();
    return v;
}

// Opens the cached library, building it when it is missing or from another format, and holds it
// for the rest of the run.
void openLibrary()
{
    static std::optional<store::LibraryScope> held;
    if (held)
        return;
    const QString path = libraryPath();
    if (!bench::bulkLibraryUsable(path, LibraryFormat)) {
        std::fprintf(stderr, "building the 1,000,000-row library (once)...\n");
        buildLibrary(path, vocabulary());
    }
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
    const auto& words = vocabulary().words;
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
    QImage thumbnail(39, 39, QImage::Format_RGB32);
    thumbnail.fill(QColor(0xDB, 0xEE, 0x81));
    for (int which = 0; which < 3; ++which) {
        const int first = (pageOf(which) - 1) * store::ItemsPerPage + 1;
        for (const auto& item : store::readCategoryItems(BigCategory, first, first + store::ItemsPerPage - 1)) {
            const QString path = folder + QString(item.thumbnailPath).replace(QLatin1Char('\\'), QLatin1Char('/'));
            if (!QFileInfo::exists(path)) {
                QDir().mkpath(QFileInfo(path).absolutePath());
                thumbnail.save(path, "BMP");
            }
        }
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
