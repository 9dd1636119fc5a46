// One click into a native Wayland chat window on Plasma: against KWin itself (kwin_wayland
// --virtual, started by the benchmark with a session bus of its own), from the click on a cell
// until the chat window (another process, drawn natively on Wayland) has received Ctrl+V and read
// the picture from the clipboard. Counts the clipboard offer, finding the chat window beside the
// panel through Lumio's KWin script, its activation by the script, the wait until KWin reports it
// active, Ctrl+V typed through KWin's fake input and the clipboard transfer. 50 deliveries; the
// median and the 90th percentile are reported beside the mean. Skipped without kwin_wayland.

#include "ClickToPaste.h"
#include "KWinSession.h"

#include "common/store/LibraryPaths.h"
#include "lumio/panel/Delivery.h"
#include "lumio/panel/HoverPreview.h"
#include "lumio/store/Program.h"
#include "platform/WindowSystem.h"
#include "platform/kwin/KWinFakeInput.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

std::unique_ptr<KWinSession> g_kwin;
QString g_whyNoKWin;
const QString ChatTitle = QStringLiteral("与张三聊天中");

struct Scene : OnePictureLibrary {
    QProcess chat;
    QWidget panel{nullptr, Qt::FramelessWindowHint};
    std::unique_ptr<lumio::Delivery> delivery;
    QString why;

    Scene()
    {
        QProcessEnvironment env = g_kwin->environment();
        env.insert("QT_QPA_PLATFORM", "wayland");
        chat.setProcessEnvironment(env);
        chat.start(QStringLiteral(LUMIO_FAKE_CHAT), {"--class", "TXGuiFoundation", "--caption", ChatTitle, "--record",
                                                    record, "--rect", "300,120,400,400"});
        auto& ws = platform::windowSystem();
        if (!ws.canDock()) {
            why = "the KWin backend did not come up: " + ws.whyNoDocking();
            return;
        }
        if (!chat.waitForStarted() || !WaitFor([&] { return ws.foreground().title == ChatTitle; })) {
            why = "the chat window never came to the front";
            return;
        }
        const QRect frame = ws.foreground().frame;
        // As the tracker shows it: beside the chat window without taking the keyboard from it.
        panel.setAttribute(Qt::WA_ShowWithoutActivating);
        panel.resize(287, 500);
        panel.show();
        const QPoint wanted(frame.left() + frame.width(), frame.top());
        ws.placeOwnWindow(panel.windowHandle(), wanted);
        if (!WaitFor([&] { return ws.describe(panel.winId()).frame.topLeft() == wanted; })) {
            why = "the panel was never placed beside the chat window";
            return;
        }
        if (!platform::KWinFakeInput().valid()) {
            why = "KWin offers no fake input to the benchmark";
            return;
        }
        delivery = std::make_unique<lumio::Delivery>(&panel, new lumio::HoverPreview(&panel));
    }
    ~Scene()
    {
        chat.terminate();
        chat.waitForFinished(3000);
    }

    // The panel has the keyboard, as it has just after the user clicked it (the clipboard needs
    // it). KWin's script gives it, as the X11 benchmark asks the window manager.
    bool focusPanel()
    {
        // Asked again while it is not there, as the X11 benchmark does: KWin was seen giving the
        // chat window the focus back just after the panel had taken it.
        auto& ws = platform::windowSystem();
        QElapsedTimer asked;
        return WaitFor([&] {
            if (ws.foreground().id == panel.winId() && panel.isActiveWindow())
                return true;
            if (!asked.isValid() || asked.hasExpired(100)) {
                ws.activate(panel.winId());
                asked.start();
            }
            return false;
        });
    }
};

void BM_ClickToPasteReceivedOnKWin(benchmark::State& state)
{
    if (!g_kwin) {
        state.SkipWithError(g_whyNoKWin.toStdString().c_str());
        return;
    }
    Scene scene;
    if (!scene.delivery) {
        state.SkipWithError(scene.why.toStdString().c_str());
        return;
    }
    MeasureClickToPaste(
        state, [&] { return scene.focusPanel(); }, [&] { scene.delivery->sendPicture(0, scene.item); }, scene.record);
}

} // namespace

BENCHMARK(BM_ClickToPasteReceivedOnKWin)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(50);

int main(int argc, char** argv)
{
    {
        // The compositor comes first: the application below is one of its clients.
        QCoreApplication starting(argc, argv);
        g_kwin = std::make_unique<KWinSession>();
        if (!g_kwin->start({QCoreApplication::applicationFilePath()}, &g_whyNoKWin))
            g_kwin.reset();
    }
    if (g_kwin) {
        const QProcessEnvironment session = g_kwin->environment();
        for (const char* name : {"XDG_RUNTIME_DIR", "DBUS_SESSION_BUS_ADDRESS", "WAYLAND_DISPLAY"})
            qputenv(name, session.value(name).toLocal8Bit());
        qunsetenv("DISPLAY");
        qputenv("QT_QPA_PLATFORM", "wayland");
        qputenv("XDG_CURRENT_DESKTOP", "KDE");
        // Lumio's script, as the build folder holds it.
        qputenv("XDG_DATA_DIRS", LUMIO_BINARY_DIR "/lumio");
    }
    // Ended after the application, whose connection to it would otherwise break under it.
    struct EndCompositor {
        ~EndCompositor() { g_kwin.reset(); }
    } endCompositor;
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
