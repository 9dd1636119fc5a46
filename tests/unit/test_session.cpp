// Which toolkit platform a program of ours forces, and which window-system backend it then uses,
// by the session it starts in.

#include "platform/Session.h"
#include "tests/support/FakeEnvironment.h"

#include <QtTest>

using platform::WindowSystemKind;
Q_DECLARE_METATYPE(platform::WindowSystemKind)

class TestSession : public QObject {
    Q_OBJECT

private slots:
    // From the environment to the backend: the platform forced, the one the toolkit then runs
    // (its own choice where nothing is forced), whether X answers there, and the backend.
    void platformAndBackendByEnvironment_data()
    {
        QTest::addColumn<QStringList>("environment"); // NAME=value
        QTest::addColumn<QByteArray>("forced");
        QTest::addColumn<QString>("toolkitRuns");
        QTest::addColumn<bool>("xAnswers");
        QTest::addColumn<bool>("kwinAnswers"); // KWin's scripting service is on the session bus
        QTest::addColumn<WindowSystemKind>("backend");
        QTest::newRow("X11 only") << QStringList{"DISPLAY=:0", "XDG_SESSION_TYPE=x11"} << QByteArray() << "xcb"
                                  << true << false << WindowSystemKind::X11;
        QTest::newRow("Wayland with XWayland")
            << QStringList{"DISPLAY=:0", "WAYLAND_DISPLAY=wayland-0"} << QByteArray("xcb") << "xcb" << true << false
            << WindowSystemKind::X11;
        QTest::newRow("Wayland named by the session type, with XWayland")
            << QStringList{"DISPLAY=:1", "XDG_SESSION_TYPE=wayland"} << QByteArray("xcb") << "xcb" << true << false
            << WindowSystemKind::X11;
        QTest::newRow("Wayland only") << QStringList{"WAYLAND_DISPLAY=wayland-0", "XDG_SESSION_TYPE=wayland"}
                                      << QByteArray() << "wayland" << false << false << WindowSystemKind::CopyOnly;
        // X answers, but our windows are the compositor's: X does not know them.
        QTest::newRow("the user's platform: Wayland")
            << QStringList{"DISPLAY=:0", "WAYLAND_DISPLAY=wayland-0", "QT_QPA_PLATFORM=wayland"} << QByteArray()
            << "wayland" << true << false << WindowSystemKind::CopyOnly;
        QTest::newRow("the user's platform: X11 in a Wayland session")
            << QStringList{"DISPLAY=:0", "WAYLAND_DISPLAY=wayland-0", "QT_QPA_PLATFORM=xcb"} << QByteArray() << "xcb"
            << true << false << WindowSystemKind::X11;
        QTest::newRow("X11 whose server does not answer")
            << QStringList{"DISPLAY=:9", "XDG_SESSION_TYPE=x11"} << QByteArray() << "xcb" << false << false
            << WindowSystemKind::CopyOnly;
        QTest::newRow("offscreen tests with a display set")
            << QStringList{"DISPLAY=:0", "QT_QPA_PLATFORM=offscreen"} << QByteArray() << "offscreen" << true << false
            << WindowSystemKind::None;
        QTest::newRow("no GUI application, X reachable")
            << QStringList{"DISPLAY=:0"} << QByteArray() << "" << true << false << WindowSystemKind::X11;
        // Plasma on Wayland: native, through KWin's script, wherever KWin answers; otherwise as on
        // any Wayland session.
        const QString plasma = "XDG_CURRENT_DESKTOP=KDE";
        QTest::newRow("Plasma Wayland with XWayland, KWin answers")
            << QStringList{plasma, "DISPLAY=:0", "WAYLAND_DISPLAY=wayland-0"} << QByteArray("wayland") << "wayland"
            << true << true << WindowSystemKind::KWin;
        QTest::newRow("Plasma Wayland without X, KWin answers")
            << QStringList{"XDG_CURRENT_DESKTOP=KDE:plasma", "WAYLAND_DISPLAY=wayland-0"} << QByteArray("wayland")
            << "wayland" << false << true << WindowSystemKind::KWin;
        QTest::newRow("Plasma Wayland, no scripting service: XWayland")
            << QStringList{plasma, "DISPLAY=:0", "WAYLAND_DISPLAY=wayland-0"} << QByteArray("xcb") << "xcb" << true
            << false << WindowSystemKind::X11;
        QTest::newRow("Plasma Wayland, no scripting service, no X")
            << QStringList{plasma, "WAYLAND_DISPLAY=wayland-0"} << QByteArray() << "wayland" << false << false
            << WindowSystemKind::CopyOnly;
        QTest::newRow("Plasma on X11") << QStringList{plasma, "DISPLAY=:0", "XDG_SESSION_TYPE=x11"} << QByteArray()
                                       << "xcb" << true << true << WindowSystemKind::X11;
        QTest::newRow("another desktop's Wayland, a KWin on the bus")
            << QStringList{"XDG_CURRENT_DESKTOP=GNOME", "DISPLAY=:0", "WAYLAND_DISPLAY=wayland-0"} << QByteArray("xcb")
            << "xcb" << true << true << WindowSystemKind::X11;
        QTest::newRow("Plasma Wayland, the user's platform: X11")
            << QStringList{plasma, "DISPLAY=:0", "WAYLAND_DISPLAY=wayland-0", "QT_QPA_PLATFORM=xcb"} << QByteArray()
            << "xcb" << true << true << WindowSystemKind::X11;
        QTest::newRow("nothing at all") << QStringList{} << QByteArray() << "" << false << false << WindowSystemKind::None;
    }
    void platformAndBackendByEnvironment()
    {
        QFETCH(QStringList, environment);
        QFETCH(QByteArray, forced);
        QFETCH(QString, toolkitRuns);
        QFETCH(bool, xAnswers);
        QFETCH(bool, kwinAnswers);
        QFETCH(WindowSystemKind, backend);
        const auto env = FakeEnvironment(environment);
        const auto kwin = [&] { return kwinAnswers; };
        QCOMPARE(platform::platformToForce(env, kwin), forced);
        QCOMPARE(platform::windowSystemFor(toolkitRuns, [&] { return xAnswers; },
                                           [&] { return platform::plasmaWithKWin(env, kwin); }),
                 backend);
        // A program without a backend for KWin (the updater, the capture window) keeps the rule of
        // any Wayland session.
        if (forced == "wayland")
            QCOMPARE(platform::platformToForce(env), env("DISPLAY").isEmpty() ? QByteArray() : QByteArray("xcb"));
    }

    // Whether a program may make its GUI application object (the toolkit ends the process where
    // it cannot open its platform), by the environment and whether X answers.
    void windowsCanOpen_data()
    {
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<bool>("xAnswers");
        QTest::addColumn<bool>("windows");
        QTest::newRow("X answers") << QStringList{"DISPLAY=:0"} << true << true;
        QTest::newRow("X named but silent") << QStringList{"DISPLAY=:9"} << false << false;
        QTest::newRow("Wayland socket") << QStringList{"WAYLAND_DISPLAY=wayland-0"} << false << true;
        QTest::newRow("nothing at all") << QStringList{} << false << false;
        QTest::newRow("offscreen chosen") << QStringList{"QT_QPA_PLATFORM=offscreen"} << false << true;
        QTest::newRow("xcb chosen, X silent") << QStringList{"QT_QPA_PLATFORM=xcb", "WAYLAND_DISPLAY=w"} << false
                                              << false;
        QTest::newRow("wayland chosen, no socket") << QStringList{"QT_QPA_PLATFORM=wayland", "DISPLAY=:0"} << true
                                                   << false;
        QTest::newRow("a list: the second one opens") << QStringList{"QT_QPA_PLATFORM=wayland;xcb", "DISPLAY=:0"}
                                                      << true << true;
        QTest::newRow("with options") << QStringList{"QT_QPA_PLATFORM=xcb:nograb"} << true << true;
    }
    void windowsCanOpen()
    {
        QFETCH(QStringList, environment);
        QFETCH(bool, xAnswers);
        QFETCH(bool, windows);
        QCOMPARE(platform::windowsCanOpen(FakeEnvironment(environment), [&] { return xAnswers; }), windows);
    }

    // Where the toolkit is not on X, the X display is not opened for nothing.
    void waylandNeverOpensTheXDisplay()
    {
        bool asked = false;
        const auto reachable = [&] {
            asked = true;
            return true;
        };
        QCOMPARE(platform::windowSystemFor(QStringLiteral("wayland-egl"), reachable), WindowSystemKind::CopyOnly);
        QCOMPARE(platform::windowSystemFor(QStringLiteral("offscreen"), reachable), WindowSystemKind::None);
        QVERIFY(!asked);
    }
};

QTEST_GUILESS_MAIN(TestSession)
#include "test_session.moc"
