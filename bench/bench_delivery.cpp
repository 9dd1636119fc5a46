// One click into the chat against the real X server: from the left click on a cell until the chat
// window (another process) has received Ctrl+V and read the picture from the clipboard. Counts
// the clipboard offer, finding and activating the chat window beside the panel, the wait for its
// focus, the synthesised keys and the clipboard transfer to the other process. 50 deliveries; the
// median and the 90th percentile are reported beside the mean. Needs a display with a window
// manager (scripts/with-display.sh -- build/bench/bench_delivery); without one it is skipped.

#include "common/store/LibraryPaths.h"
#include "lumio/panel/Delivery.h"
#include "lumio/panel/HoverPreview.h"
#include "lumio/store/Program.h"
#include "ClickToPaste.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

bool g_haveDisplay = false;
const QString ChatTitle = QStringLiteral("与张三聊天中");

struct Scene : OnePictureLibrary {
    QProcess chat;
    QWidget panel{nullptr, Qt::FramelessWindowHint};
    std::unique_ptr<lumio::Delivery> delivery;
    bool ready = false;

    Scene()
    {
        chat.start(QStringLiteral(LUMIO_FAKE_CHAT), {"--class", "TXGuiFoundation", "--caption", ChatTitle, "--record",
                                                    record, "--rect", "300,120,400,400"});
        auto& ws = platform::windowSystem();
        if (!chat.waitForStarted() || !WaitFor([&] { return ws.windowWithTitleExists(ChatTitle); }))
            return;
        platform::WindowId chatId = 0;
        if (!WaitFor([&] {
                const auto front = ws.foreground();
                if (front.title == ChatTitle)
                    chatId = front.id;
                else
                    ws.activateByTitle(ChatTitle);
                return chatId != 0;
            }))
            return;
        const QRect frame = ws.describe(chatId).frame;
        panel.setWindowTitle(QStringLiteral("Lumio"));
        panel.setGeometry(frame.right() + 1, frame.top(), 287, 500);
        panel.show();
        const QPoint wanted(frame.right() + 1, frame.top());
        if (!WaitFor([&] { return ws.describe(panel.winId()).frame.topLeft() == wanted; }))
            return;
        delivery = std::make_unique<lumio::Delivery>(&panel, new lumio::HoverPreview(&panel));
        ready = true;
    }
    ~Scene()
    {
        chat.terminate();
        chat.waitForFinished(3000);
    }

    // The panel has the focus, as it has just after the user clicked it.
    bool focusPanel()
    {
        auto& ws = platform::windowSystem();
        return WaitFor([&] {
            if (ws.foreground().id == panel.winId())
                return true;
            panel.raise();
            panel.activateWindow();
            return false;
        });
    }
};

void BM_ClickToPasteReceived(benchmark::State& state)
{
    if (!g_haveDisplay) {
        state.SkipWithError("no X display with a window manager");
        return;
    }
    Scene scene;
    if (!scene.ready) {
        state.SkipWithError("the chat window or the panel did not come up");
        return;
    }
    MeasureClickToPaste(
        state, [&] { return scene.focusPanel(); }, [&] { scene.delivery->sendPicture(0, scene.item); }, scene.record);
}

} // namespace

BENCHMARK(BM_ClickToPasteReceived)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(50);

int main(int argc, char** argv)
{
    g_haveDisplay = UseX11DisplayOrOffscreen();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
