#pragma once
// The measured loop of the click-to-paste benchmarks, whatever the window system: the panel gets
// the keyboard (as the user's click gives it), the clock runs from the click's delivery until the
// chat window (another process) has recorded the paste, with the event loop serving the clipboard
// meanwhile. The median and the 90th percentile are reported beside the mean.

#include "DesktopBench.h"

#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <vector>

// Paste lines the chat window has recorded so far.
inline int Pastes(const QString& record)
{
    QFile f(record);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return int(f.readAll().count("\"event\":\"paste\""));
}

inline void MeasureClickToPaste(benchmark::State& state, const std::function<bool()>& focusPanel,
                                const std::function<void()>& click, const QString& record)
{
    std::vector<double> samples;
    for (auto _ : state) {
        if (!focusPanel()) {
            state.SkipWithError("the panel did not get the focus");
            return;
        }
        const int before = Pastes(record);
        QElapsedTimer clock;
        clock.start();
        click();
        if (!WaitFor([&] { return Pastes(record) > before; }, 5000)) {
            state.SkipWithError("the chat window received no paste");
            return;
        }
        const double seconds = clock.nsecsElapsed() / 1e9;
        state.SetIterationTime(seconds);
        samples.push_back(seconds);
    }
    std::sort(samples.begin(), samples.end());
    state.counters["median_ms"] = samples[samples.size() / 2] * 1e3;
    state.counters["p90_ms"] = samples[samples.size() * 9 / 10] * 1e3;
}
