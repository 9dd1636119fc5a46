#pragma once
// The measured loop of the click-to-paste benchmarks, whatever the window system: the panel gets
// the keyboard (as the user's click gives it), the clock runs from the click's delivery until the
// chat window (another process) has recorded the paste, with the event loop serving the clipboard
// meanwhile. The median and the 90th percentile are reported beside the mean.

#include "DesktopBench.h"

#include "common/store/LibraryPaths.h"
#include "lumio/panel/PanelListing.h"
#include "lumio/store/Program.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <vector>

// The picture clicked: an animated GIF in a library of its own, with the chat window's record
// beside it. The chat window stands left of the panel (TKWZ 0).
struct OnePictureLibrary {
    QTemporaryDir dir;
    QString record = dir.path() + QStringLiteral("/chat.jsonl");
    lumio::PageItem item;

    OnePictureLibrary()
    {
        const QString stored = QStringLiteral("FACE\\202401\\bye.gif");
        lumio::program().AppFolder = dir.path() + QStringLiteral("/");
        lumio::program().settings.TKWZ = 0;
        const QString picture = *store::pathInsideLibrary(lumio::program().AppFolder, stored);
        QDir().mkpath(QFileInfo(picture).absolutePath());
        QFile::copy(QStringLiteral(LUMIO_SOURCE_DIR "/resources/library/pictures/bye_anim.gif"), picture);
        item.tag = QStringLiteral("1");
        item.saveFlag = QStringLiteral("1");
        item.picturePath = stored;
    }
};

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
