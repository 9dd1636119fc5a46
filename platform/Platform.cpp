/*
 * Builds the window-system backend chosen by windowSystemFor and keeps one per process, plus
 * environment probes that run before the GUI application object exists. createWindowSystem runs
 * through windowSystem() on the first call made while no replacement is set. setWindowSystem swaps
 * in another object without creating the real backend.
 */
#include "platform/WindowSystem.h"

#include "common/log/Log.h"
#include "platform/Session.h"
#include "platform/kwin/KWinWindowSystem.h"
#include "platform/null/NullWindowSystem.h"
#include "platform/x11/X11WindowSystem.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QGuiApplication>

namespace platform {

std::unique_ptr<WindowSystem> createWindowSystem()
{
    std::unique_ptr<X11WindowSystem> x11;
    // Probes X only when DISPLAY is set, and keeps the opened backend in x11 so that the X11 case
    // returns that same object instead of connecting again. windowSystemFor gives X11 only after
    // this lambda said yes, so x11 is set there.
    const auto xServerReachable = [&] {
        if (!qEnvironmentVariableIsSet("DISPLAY"))
            return false;
        x11 = std::make_unique<X11WindowSystem>();
        return x11->valid();
    };
    switch (windowSystemFor(QGuiApplication::platformName(), xServerReachable, plasmaWithKWinHere)) {
    case WindowSystemKind::KWin: {
        auto kwin = std::make_unique<KWinWindowSystem>(KWinWindowSystem::findScript());
        if (kwin->valid()) {
            qCInfo(lcPlatform) << "Plasma on Wayland: windows seen and placed through KWin's script"
                               << (kwin->canType() ? "and pasted into through KWin's fake input" : "; no pasting");
            return kwin;
        }
        // When KWin refuses, the copy-only backend carries a message with whyNot()'s text for the
        // settings window.
        qCWarning(lcPlatform) << "no docking on Plasma Wayland:" << kwin->whyNot()
                              << "; the panel stands alone and copies";
        // The details are the log's; the settings window tells the user what it means.
        return std::make_unique<CopyOnlyWindowSystem>(
            QStringLiteral("KWin 未能运行 Lumio 的脚本（%1），面板无法停靠在聊天窗口旁，只能独立运行。").arg(kwin->whyNot()));
    }
    case WindowSystemKind::X11:
        qCInfo(lcPlatform) << "windows seen and pasted into through X";
        return x11;
    case WindowSystemKind::CopyOnly:
        qCInfo(lcPlatform) << "no docking on the" << QGuiApplication::platformName()
                           << "platform: the panel stands alone and copies";
        return std::make_unique<CopyOnlyWindowSystem>();
    case WindowSystemKind::None:
        break;
    }
    return std::make_unique<NullWindowSystem>();
}

bool windowsCanOpenHere()
{
    // The probe backend uses Xlib queries and is thrown away at once; it is built only when
    // DISPLAY is set and windowsCanOpen asks.
    return windowsCanOpen([](const char* name) { return qgetenv(name); },
                          [] { return qEnvironmentVariableIsSet("DISPLAY") && X11WindowSystem(X11WindowSystem::Queries::Xlib).valid(); });
}

bool plasmaWithKWinHere()
{
    return plasmaWithKWin([](const char* name) { return qgetenv(name); }, [] {
        // Asked before the application object exists, so on a connection of its own that is
        // closed again at once.
        const QString name = QStringLiteral("lumio-kwin-probe");
        bool found = false;
        {
            // The connection handle lives in this block, so it is gone before disconnectFromBus
            // closes the named connection.
            QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
            const QDBusMessage ask = QDBusMessage::createMethodCall(
                QStringLiteral("org.kde.KWin"), QStringLiteral("/Scripting"),
                QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect"));
            // Blocks at most 2000 ms; found is true only for a real reply whose introspection of
            // /Scripting lists the scripting interface.
            const QDBusMessage reply = bus.call(ask, QDBus::Block, 2000);
            found = reply.type() == QDBusMessage::ReplyMessage &&
                    reply.arguments().value(0).toString().contains(QLatin1String("org.kde.kwin.Scripting"));
        }
        QDBusConnection::disconnectFromBus(name);
        return found;
    });
}

namespace {
WindowSystem* g_replacement = nullptr;
}

WindowSystem& windowSystem()
{
    if (g_replacement)
        return *g_replacement;
    // Created on first use so that a program without windows to track never opens a display.
    static std::unique_ptr<WindowSystem> real = createWindowSystem();
    return *real;
}

void setWindowSystem(WindowSystem* replacement)
{
    // Not owned: the caller keeps the object alive while it is in use. nullptr returns to the real
    // backend, which once made is kept for the process.
    g_replacement = replacement;
}

} // namespace platform
