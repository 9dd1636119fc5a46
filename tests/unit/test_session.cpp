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
        QTest::addColumn<WindowSystemKind>("backend");
        QTest::newRow("X11 only") << QStringList{"DISPLAY=:0", "XDG_SESSION_TYPE=x11"} << QByteArray() << "xcb"
                                  << true << WindowSystemKind::X11;
        QTest::newRow("Wayland with XWayland")
            << QStringList{"DISPLAY=:0", "WAYLAND_DISPLAY=wayland-0"} << QByteArray("xcb") << "xcb" << true
            << WindowSystemKind::X11;
        QTest::newRow("Wayland named by the session type, with XWayland")
            << QStringList{"DISPLAY=:1", "XDG_SESSION_TYPE=wayland"} << QByteArray("xcb") << "xcb" << true
            << WindowSystemKind::X11;
        QTest::newRow("Wayland only") << QStringList{"WAYLAND_DISPLAY=wayland-0", "XDG_SESSION_TYPE=wayland"}
                                      << QByteArray() << "wayland" << false << WindowSystemKind::CopyOnly;
        // X answers, but our windows are the compositor's: X does not know them.
        QTest::newRow("the user's platform: Wayland")
            << QStringList{"DISPLAY=:0", "WAYLAND_DISPLAY=wayland-0", "QT_QPA_PLATFORM=wayland"} << QByteArray()
            << "wayland" << true << WindowSystemKind::CopyOnly;
        QTest::newRow("the user's platform: X11 in a Wayland session")
            << QStringList{"DISPLAY=:0", "WAYLAND_DISPLAY=wayland-0", "QT_QPA_PLATFORM=xcb"} << QByteArray() << "xcb"
            << true << WindowSystemKind::X11;
        QTest::newRow("X11 whose server does not answer")
            << QStringList{"DISPLAY=:9", "XDG_SESSION_TYPE=x11"} << QByteArray() << "xcb" << false
            << WindowSystemKind::CopyOnly;
        QTest::newRow("offscreen tests with a display set")
            << QStringList{"DISPLAY=:0", "QT_QPA_PLATFORM=offscreen"} << QByteArray() << "offscreen" << true
            << WindowSystemKind::None;
        QTest::newRow("no GUI application, X reachable")
            << QStringList{"DISPLAY=:0"} << QByteArray() << "" << true << WindowSystemKind::X11;
        QTest::newRow("nothing at all") << QStringList{} << QByteArray() << "" << false << WindowSystemKind::None;
    }
    void platformAndBackendByEnvironment()
    {
        QFETCH(QStringList, environment);
        QFETCH(QByteArray, forced);
        QFETCH(QString, toolkitRuns);
        QFETCH(bool, xAnswers);
        QFETCH(WindowSystemKind, backend);
        const auto env = FakeEnvironment(environment);
        QCOMPARE(platform::platformToForce(env), forced);
        QCOMPARE(platform::windowSystemFor(toolkitRuns, [&] { return xAnswers; }), backend);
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
