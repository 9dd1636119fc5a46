// Importing a folder of 5,000 mixed pictures (GIF, a quarter of them animated, JPEG, BMP; sides
// 24-600 px, log-uniform, so that small emoticons are the most frequent) into a category of a
// 100,000-row library: the import as built (decoding on the thread pool, one transaction a batch)
// against the import as first described (one picture after another on one thread: copy, full
// decode for the thumbnail, BMP file, one autocommit INSERT each; the end of the category read
// once by reading the category in order). Also one picture added from the add window, from the
// click to the row committed.
//
// The pictures and the library are generated once and kept beside the program
// (bench_import-data/); delete that folder to generate them again.

#include "../tests/unit/PictureFixtures.h"
#include "common/intake/Intake.h"
#include "common/intake/PictureImport.h"
#include "common/store/Library.h"
#include "common/ui/MessageBox.h"
#include "lumio/adding/F_TJBQ.h"
#include "lumio/store/Program.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <SQLiteCpp/SQLiteCpp.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <random>

#include <sys/resource.h>

namespace {

constexpr int PictureCount = 5000;
constexpr int LibraryRows = 100000;
const QString BigCategory = QStringLiteral("大类");
const QString Target = QStringLiteral("导入");

QString dataFolder() { return QCoreApplication::applicationDirPath() + QStringLiteral("/bench_import-data/"); }
QString pictureFolder() { return dataFolder() + QStringLiteral("pictures/"); }
QString templateLibrary() { return dataFolder() + QStringLiteral("template/dat.db"); }

QImage drawn(QSize size, std::mt19937& rng, int frame)
{
    QImage img(size, QImage::Format_RGB32);
    std::uniform_int_distribution<int> hue(0, 359);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor::fromHsv(hue(rng), 200, 255));
    g.setColorAt(1, QColor::fromHsv(hue(rng), 255, 160));
    QPainter p(&img);
    p.fillRect(img.rect(), g);
    p.setBrush(QColor::fromHsv(hue(rng), 255, 255));
    p.drawEllipse(QRect(QPoint(frame * 3, frame * 2), size / 2));
    return img;
}

void generatePictures()
{
    if (QDir(pictureFolder()).entryList(QDir::Files).size() == PictureCount)
        return;
    std::fprintf(stderr, "generating %d pictures (once)...\n", PictureCount);
    QDir(pictureFolder()).removeRecursively();
    QDir().mkpath(pictureFolder());
    std::mt19937 rng(20260313);
    std::uniform_real_distribution<double> logSide(std::log(24.0), std::log(600.0));
    std::uniform_real_distribution<double> aspect(0.7, 1.4);
    for (int i = 0; i < PictureCount; ++i) {
        const int w = static_cast<int>(std::exp(logSide(rng)));
        const int h = std::clamp(static_cast<int>(w * aspect(rng)), 24, 600);
        const int kind = i % 20; // 8 GIF (2 animated), 7 JPEG, 5 BMP in every 20
        QString name = QStringLiteral("p%1").arg(i, 5, 10, QLatin1Char('0'));
        QByteArray bytes;
        if (kind < 8) {
            std::vector<QImage> frames{drawn({w, h}, rng, 0)};
            if (kind < 2) {
                frames.push_back(drawn({w, h}, rng, 1));
                frames.push_back(drawn({w, h}, rng, 2));
            }
            bytes = picture_fixtures::gifBytes(frames);
            name += QStringLiteral(".gif");
        } else if (kind < 15) {
            bytes = picture_fixtures::pictureBytes(drawn({w, h}, rng, 0), "JPEG");
            name += QStringLiteral(".jpg");
        } else {
            bytes = picture_fixtures::pictureBytes(drawn({w, h}, rng, 0), "BMP");
            name += QStringLiteral(".bmp");
        }
        QFile f(pictureFolder() + name);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            std::abort();
    }
}

void generateLibrary()
{
    if (QFileInfo::exists(templateLibrary())) {
        // A library that has taken pictures before has the index of their names (made by the first add).
        const store::LibraryScope library(templateLibrary());
        intake::namesInRows(library.db(), intake::currentMonthFolder());
        library.db().exec("PRAGMA wal_checkpoint(TRUNCATE)");
        store::shutdownLibrary();
        return;
    }
    std::fprintf(stderr, "building the %d-row library (once)...\n", LibraryRows);
    QDir().mkpath(QFileInfo(templateLibrary()).absolutePath());
    const QString building = templateLibrary() + QStringLiteral(".building");
    QFile::remove(building);
    {
        const store::LibraryScope library(building);
        SQLite::Transaction tx(library.db());
        library.db().exec("INSERT INTO FL(MC,LX,XH) VALUES('系列',0,1),('大类',1,2),('导入',1,3)");
        SQLite::Statement ins(library.db(), "INSERT INTO TX(FL,SM,XH,BCBZ,LJ,YTLJ) VALUES(?,?,?,1,?,?)");
        for (int i = 1; i <= LibraryRows; ++i) {
            const std::string n = std::to_string(i);
            ins.reset();
            ins.bind(1, BigCategory.toStdString());
            ins.bind(2, "表情 " + n);
            ins.bind(3, i);
            ins.bind(4, "mFACE\\200903\\x" + n + ".gif");
            ins.bind(5, "FACE\\200903\\x" + n + ".gif");
            ins.exec();
        }
        tx.commit();
        intake::namesInRows(library.db(), intake::currentMonthFolder());
        library.db().exec("PRAGMA wal_checkpoint(TRUNCATE)");
    }
    store::shutdownLibrary();
    QFile::rename(building, templateLibrary());
}

// A fresh copy of the library in its own folder, for one run.
struct FreshLibrary {
    QTemporaryDir dir;
    QString app;
    FreshLibrary()
    {
        store::shutdownLibrary();
        app = dir.path() + QLatin1Char('/');
        QFile::copy(templateLibrary(), app + QStringLiteral("dat.db"));
        QFile::setPermissions(app + QStringLiteral("dat.db"), QFile::ReadOwner | QFile::WriteOwner);
    }
    ~FreshLibrary() { store::shutdownLibrary(); }
};

// CPU seconds of the whole process (every thread) so far.
double processCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

std::vector<intake::ImportEntry> entries()
{
    const QStringList files = intake::listPictureFiles(pictureFolder());
    return intake::folderEntries(pictureFolder(), files, QString());
}

void BM_ImportFolder(benchmark::State& state)
{
    generatePictures();
    generateLibrary();
    const auto list = entries();
    int added = 0;
    double cpuSeconds = 0;
    // Made and removed outside the timed part: the run's library is dropped at the next pause.
    std::optional<store::LibraryScope> library;
    std::optional<FreshLibrary> fresh;
    for (auto _ : state) {
        state.PauseTiming();
        library.reset();
        fresh.emplace();
        library.emplace(fresh->app + QStringLiteral("dat.db"));
        const double cpuBefore = processCpuSeconds();
        state.ResumeTiming();
        added = intake::importPictures(library->db(), fresh->app, Target, list).added;
        state.PauseTiming();
        cpuSeconds += processCpuSeconds() - cpuBefore;
        state.ResumeTiming();
    }
    library.reset();
    fresh.reset();
    if (added != PictureCount)
        state.SkipWithError("not every picture was imported");
    // On a machine shared with other work the wall-clock rate understates the import; the CPU
    // it took in all threads says what two free cores would do with it.
    state.counters["pictures/cpu-s"] = PictureCount * static_cast<double>(state.iterations()) / cpuSeconds;
    state.counters["pictures/s"] =
        benchmark::Counter(static_cast<double>(PictureCount), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ImportFolder)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The end of the category as first described: its rows read in position order, the last one's + 1.
int literalNextOrderNumber(SQLite::Database& db, const QString& category)
{
    SQLite::Statement q(db, "SELECT * FROM TX WHERE FL=? ORDER BY XH");
    q.bind(1, category.toStdString());
    int last = 0;
    bool any = false;
    while (q.executeStep()) {
        last = q.getColumn("XH").getInt();
        any = true;
    }
    return any ? last + 1 : 1;
}

void BM_ImportFolderAsFirstDescribed(benchmark::State& state)
{
    generatePictures();
    generateLibrary();
    const auto list = entries();
    double cpuSeconds = 0;
    std::optional<store::LibraryScope> scope;
    std::optional<FreshLibrary> fresh;
    for (auto _ : state) {
        state.PauseTiming();
        scope.reset();
        fresh.emplace();
        scope.emplace(fresh->app + QStringLiteral("dat.db"));
        auto& library = *scope;
        const QString app = fresh->app;
        const double cpuBefore = processCpuSeconds();
        state.ResumeTiming();
        const QString month = intake::currentMonthFolder();
        QDir(app).mkpath(QStringLiteral("FACE/") + month);
        QDir(app).mkpath(QStringLiteral("mFACE/") + month);
        int order = literalNextOrderNumber(library.db(), Target);
        for (const auto& e : list) {
            const QString picture = app + QStringLiteral("FACE/%1/%2").arg(month, e.fileName);
            QFile::remove(picture);
            QFile::copy(e.source, picture);
            intake::makeThumbnail(e.source)
                .convertToFormat(QImage::Format_RGB888)
                .save(app + QStringLiteral("mFACE/%1/%2").arg(month, e.fileName), "BMP");
            SQLite::Statement ins(library.db(), "INSERT INTO TX(FL,SM,XH,BCBZ,LJ,YTLJ) VALUES(?,?,?,1,?,?)");
            ins.bind(1, Target.toStdString());
            ins.bind(2, e.description.toStdString());
            ins.bind(3, order++);
            ins.bind(4, QStringLiteral("mFACE\\%1\\%2").arg(month, e.fileName).toStdString());
            ins.bind(5, QStringLiteral("FACE\\%1\\%2").arg(month, e.fileName).toStdString());
            ins.exec();
        }
        state.PauseTiming();
        cpuSeconds += processCpuSeconds() - cpuBefore;
        state.ResumeTiming();
    }
    scope.reset();
    fresh.reset();
    state.counters["pictures/cpu-s"] = PictureCount * static_cast<double>(state.iterations()) / cpuSeconds;
    state.counters["pictures/s"] =
        benchmark::Counter(static_cast<double>(PictureCount), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ImportFolderAsFirstDescribed)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The add window's add button, from the click to the row committed, one picture after another
// (each a different file of the set) into the 100,000-row library.
void BM_AddWindowClickToRow(benchmark::State& state)
{
    generatePictures();
    generateLibrary();
    const auto list = entries();
    FreshLibrary fresh;
    lumio::program().AppFolder = fresh.app;
    lumio::program().LibraryPath = fresh.app + QStringLiteral("dat.db");
    lumio::F_TJBQ window(nullptr, Target);
    // A refused picture's message box must not wait for a person.
    lumio::messages::setHandler([](const lumio::messages::Request&) { return QMessageBox::Ok; });
    std::vector<double> times;
    size_t next = 0;
    for (auto _ : state) {
        window.setPicture(list[next++ % list.size()].source);
        const auto start = std::chrono::steady_clock::now();
        window.AddEmoticon();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        times.push_back(took.count() * 1000.0);
    }
    lumio::messages::setHandler({});
    if (window.addedCount() != static_cast<int>(times.size()))
        state.SkipWithError("a click added nothing");
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times.empty() ? 0.0 : times[times.size() / 2];
}
BENCHMARK(BM_AddWindowClickToRow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(300);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
