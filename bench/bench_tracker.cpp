// One tracking tick against the real X server, twice a second for as long as the program runs:
// with a chat window in front (foreground query, the panel's place asked of X, a raise) and with
// another program in front (foreground query, hide), beside the bare foreground query. Needs a
// display with a window manager (scripts/with-display.sh -- build/bench/bench_tracker); without
// one every benchmark is skipped.

#include "lumio/companions/F_ZJM.h"
#include "lumio/companions/Tracker.h"
#include "lumio/store/Program.h"
#include "lumio/store/StartupRules.h"
#include "DesktopBench.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

bool g_haveDisplay = false;

struct Scene {
    QProcess chat;
    QProcess other;
    QWidget panel{nullptr, Qt::Tool | Qt::FramelessWindowHint};
    lumio::F_ZJM toolbar;
    std::unique_ptr<lumio::Tracker> tracker;
    bool ready = false;

    bool bringToFront(const QString& title)
    {
        auto& ws = platform::windowSystem();
        return WaitFor([&] {
            if (ws.foreground().title == title)
                return true;
            ws.activateByTitle(title);
            return false;
        });
    }

    Scene()
    {
        lumio::program().settings.ExcludedTitles = lumio::BuiltInExcludedTitles;
        lumio::program().settings.TKWZ = 0;
        lumio::program().PanelMode = 2;
        panel.setWindowTitle(QStringLiteral("Lumio"));
        panel.setFixedSize(287, 500);
        tracker = std::make_unique<lumio::Tracker>(&panel, &toolbar);
        // Each window activates itself once it is shown; started one after the other, and each
        // waited for until it is in front, neither takes the focus later while ticks are measured.
        auto& ws = platform::windowSystem();
        other.start(QStringLiteral(LUMIO_FAKE_CHAT),
                    {"--class", "Mousepad", "--caption", "记事本", "--rect", "40,600,300,120"});
        ready = other.waitForStarted() && WaitFor([&] { return ws.foreground().title == QStringLiteral("记事本"); });
        chat.start(QStringLiteral(LUMIO_FAKE_CHAT),
                   {"--class", "TXGuiFoundation", "--caption", "与张三聊天中", "--rect", "300,120,500,400"});
        ready = ready && chat.waitForStarted() &&
                WaitFor([&] { return ws.foreground().title == QStringLiteral("与张三聊天中"); });
    }
    ~Scene()
    {
        for (QProcess* p : {&chat, &other}) {
            p->terminate();
            p->waitForFinished(3000);
        }
    }
};

Scene* g_scene = nullptr;

Scene* scene()
{
    if (!g_scene)
        g_scene = new Scene;
    return g_scene;
}

void BM_ForegroundQuery(benchmark::State& state)
{
    if (!g_haveDisplay) {
        state.SkipWithError("no X display with a window manager");
        return;
    }
    auto& ws = platform::windowSystem();
    for (auto _ : state)
        benchmark::DoNotOptimize(ws.foreground());
}

void BM_TickChatInFront(benchmark::State& state)
{
    if (!g_haveDisplay || !scene()->ready || !scene()->bringToFront("与张三聊天中")) {
        state.SkipWithError("no X display with a window manager, or the chat window did not come up");
        return;
    }
    Scene& s = *scene();
    s.tracker->tick(); // the first tick shows the panel; the measured ones move and raise it
    QCoreApplication::processEvents();
    for (auto _ : state)
        s.tracker->tick();
    QCoreApplication::processEvents();
    if (!s.panel.isVisible())
        state.SkipWithError("the panel was not docked");
}

void BM_TickOtherInFront(benchmark::State& state)
{
    if (!g_haveDisplay || !scene()->ready || !scene()->bringToFront("记事本")) {
        state.SkipWithError("no X display with a window manager, or the other window did not come up");
        return;
    }
    Scene& s = *scene();
    for (auto _ : state)
        s.tracker->tick();
    QCoreApplication::processEvents();
    if (s.panel.isVisible())
        state.SkipWithError("the panel was not hidden");
}

} // namespace

BENCHMARK(BM_ForegroundQuery)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_TickChatInFront)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_TickOtherInFront)->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char** argv)
{
    g_haveDisplay = UseX11DisplayOrOffscreen();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete g_scene;
    return 0;
}
