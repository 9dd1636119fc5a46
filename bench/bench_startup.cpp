// Start of the real Lumio program, as a user starts it: from exec until its panel is mapped on the
// X server (standalone, so the panel shows at once), and the program's resident memory once the
// panel is up and three seconds later (counters). Each run starts the program afresh on a library
// made once before the runs. Needs a display with a window manager
// (scripts/with-display.sh -- build/bench/bench_startup); without one the benchmark is skipped.

#include "DesktopBench.h"
#include "XUser.h"

#include "common/store/Settings.h"
#include "lumio/store/DefaultLibrary.h"
#include "common/store/Library.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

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

struct Home {
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    bool ready = false;

    Home()
    {
        const QString folder = dir.path() + QStringLiteral("/data/Lumio/");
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

void BM_StartToPanelMapped(benchmark::State& state)
{
    if (!g_haveDisplay) {
        state.SkipWithError("no X display with a window manager");
        return;
    }
    static Home home;
    if (!home.ready) {
        state.SkipWithError("no library");
        return;
    }
    XUser user;
    long mappedKb = 0, settledKb = 0;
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
        }
        const double seconds = clock.nsecsElapsed() / 1e9;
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
}
BENCHMARK(BM_StartToPanelMapped)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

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
