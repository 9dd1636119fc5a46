// Start of the real Lumio program, as a user starts it: from exec until its panel is mapped on the
// X server (standalone, so the panel shows at once), and the program's resident memory once the
// panel is up and three seconds later, and until the panel was mapped the CPU time the program
// used and the time it waited for a core (counters). Each run starts the program afresh on a library
// made once before the runs: the default library of a first start, and a copy of the
// 1,000,000-picture library of the panel's benchmarks (MillionLibrary.h, built once beside the
// benchmarks) with the thumbnails of the page the panel opens on, its first 54 series covers. Needs a display with a window manager
// (scripts/with-display.sh -- build/bench/bench_startup); without one the benchmark is skipped.

#include "DesktopBench.h"
#include "MillionLibrary.h"
#include "XUser.h"

#include "common/store/Settings.h"
#include "lumio/store/DefaultLibrary.h"
#include "common/store/Library.h"
#include "common/store/Listing.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

#include <unistd.h>

namespace {

bool g_haveDisplay = false;

// Resident memory of a process in kB, from /proc.
long residentKb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// What all of a process's threads have spent, in ms, from /proc: running on a core, and ready to
// run but waiting for one. On a machine shared with other work the time to the panel holds both;
// the first is the program's own work.
struct Scheduled {
    double cpuMs = 0;
    double waitMs = 0;
};
Scheduled scheduled(qint64 pid)
{
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    Scheduled total;
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile schedstat(tasks.filePath(task + QStringLiteral("/schedstat")));
        if (!schedstat.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> fields = schedstat.readAll().split(' ');
        total.cpuMs += fields.value(0).toDouble() / 1e6;
        total.waitMs += fields.value(1).toDouble() / 1e6;
    }
    return total;
}

enum class Content { Default, Million };

struct Home {
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    bool ready = false;

    explicit Home(Content content)
    {
        const QString folder = dir.path() + QStringLiteral("/data/Lumio/");
        // The first start below records where its library is: in this home, not in the home of
        // whoever runs the benchmark, whose own record would point at a folder deleted after the run.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path() + QStringLiteral("/config")));
        // The big library goes in first: the first start then finds it filled and only adds what
        // else a library folder holds (settings, Images/).
        if (content == Content::Million) {
            const QString source = bench::million::ensureLibrary();
            store::shutdownLibrary();
            if (!QDir().mkpath(folder) || !QFile::copy(source, folder + QStringLiteral("dat.db")))
                return;
            // The panel opens on the series covers: their thumbnails are there, as in a library in use.
            {
                const store::LibraryScope library(folder + QStringLiteral("dat.db"));
                if (!library)
                    return;
                for (const store::SeriesCover& cover : store::readSeriesCovers(1, store::ItemsPerPage))
                    if (!bench::million::writeThumbnail(folder, cover.thumbnailPath))
                        return;
            }
            store::shutdownLibrary();
            // On disk before the runs: written back meanwhile, the copy held up the program's own
            // small syncs (its instance lock) and the first runs measured slower.
            QFile copy(folder + QStringLiteral("dat.db"));
            if (!copy.open(QIODevice::ReadWrite) || ::fsync(copy.handle()) != 0)
                return;
        }
        ready = dir.isValid() && lumio::installDefaultLibrary(folder);
        store::shutdownLibrary();
        store::setSettingsPath(folder + QStringLiteral("sys.ini"));
        store::IniWrite(QStringLiteral("set"), QStringLiteral("TKWZ"), QStringLiteral("2")); // standalone: shown at start
        env.insert(QStringLiteral("HOME"), dir.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir.path() + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path() + QStringLiteral("/config"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    }
};

Home& home(Content content)
{
    static Home defaultHome(Content::Default);
    if (content == Content::Default)
        return defaultHome;
    static Home millionHome(Content::Million);
    return millionHome;
}

void BM_StartToPanelMapped(benchmark::State& state, Content content)
{
    if (!g_haveDisplay) {
        state.SkipWithError("no X display with a window manager");
        return;
    }
    Home& home = ::home(content);
    if (!home.ready) {
        state.SkipWithError("no library");
        return;
    }
    XUser user;
    long mappedKb = 0, settledKb = 0;
    double cpuToMap = 0, waitToMap = 0;
    for (auto _ : state) {
        QProcess lumio;
        lumio.setProcessEnvironment(home.env);
        lumio.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer clock;
        clock.start();
        lumio.start(QStringLiteral(LUMIO_PROGRAM), {});
        if (!lumio.waitForStarted()) {
            state.SkipWithError("Lumio did not start");
            return;
        }
        const qint64 pid = lumio.processId();
        bool mapped = false;
        while (clock.elapsed() < 10000 && !mapped) {
            for (const XUser::Window& w : user.windows())
                if (w.pid == pid && w.viewable && w.title == QLatin1String("Lumio") && w.rect.width() == 287)
                    mapped = true;
            // Polled without a pause, the window list kept the X server (which the program needs
            // too) and one of the two cores busy, and the start measured slower than it was.
            if (!mapped)
                QThread::usleep(1000);
        }
        const double seconds = clock.nsecsElapsed() / 1e9;
        const Scheduled used = scheduled(pid);
        cpuToMap += used.cpuMs;
        waitToMap += used.waitMs;
        if (!mapped) {
            state.SkipWithError("the panel was not mapped");
            return;
        }
        state.SetIterationTime(seconds);
        state.PauseTiming();
        mappedKb = residentKb(pid);
        QThread::msleep(3000);
        settledKb = residentKb(pid);
        lumio.kill();
        lumio.waitForFinished(3000);
        state.ResumeTiming();
    }
    state.counters["rss_at_map_kB"] = double(mappedKb);
    state.counters["rss_after_3s_kB"] = double(settledKb);
    state.counters["cpu_ms_to_map"] = benchmark::Counter(cpuToMap, benchmark::Counter::kAvgIterations);
    state.counters["wait_ms_to_map"] = benchmark::Counter(waitToMap, benchmark::Counter::kAvgIterations);
}
BENCHMARK_CAPTURE(BM_StartToPanelMapped, default_library, Content::Default)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_StartToPanelMapped, million_rows, Content::Million)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    g_haveDisplay = UseX11DisplayOrOffscreen();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
