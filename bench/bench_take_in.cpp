// Taking the old-format fixture library (tests/data/old-library: 299 rows, 543 picture files,
// 29 character emoticons) into an empty library: reading the old file through libmdb, copying the
// files under free names and the one transaction of rows. Each iteration starts from a fresh
// library folder, made outside the timing.

#include "common/intake/LibraryTakeIn.h"
#include "common/store/Library.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void BM_TakeInFixtureLibrary(benchmark::State& state)
{
    const QString old = QStringLiteral(LUMIO_SOURCE_DIR "/tests/data/old-library/");
    QTemporaryDir dir;
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        store::shutdownLibrary();
        const QString app = dir.filePath(QStringLiteral("lib%1/").arg(run++));
        QDir().mkpath(app);
        {
            const store::LibraryScope make(app + QStringLiteral("dat.db"));
        }
        state.ResumeTiming();
        const store::LibraryScope library(app + QStringLiteral("dat.db"));
        const intake::TakeInSummary summary = intake::takeInOldLibrary(library.db(), app, old);
        if (!summary.ok() || summary.pictures == 0)
            state.SkipWithError("the fixture library was not taken in");
        state.PauseTiming();
        QDir(app).removeRecursively();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TakeInFixtureLibrary)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
