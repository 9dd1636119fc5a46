// Which toolkit platform a program of ours forces, by the session it starts in.

#include "platform/Session.h"

#include <QtTest>

class TestSession : public QObject {
    Q_OBJECT

private slots:
    void platformByEnvironment_data()
    {
        QTest::addColumn<QStringList>("environment"); // NAME=value
        QTest::addColumn<QByteArray>("forced");
        QTest::newRow("X11 only") << QStringList{"DISPLAY=:0", "XDG_SESSION_TYPE=x11"} << QByteArray();
        QTest::newRow("Wayland with XWayland") << QStringList{"DISPLAY=:0", "WAYLAND_DISPLAY=wayland-0"} << QByteArray("xcb");
        QTest::newRow("Wayland named by the session type, with XWayland")
            << QStringList{"DISPLAY=:1", "XDG_SESSION_TYPE=wayland"} << QByteArray("xcb");
        QTest::newRow("Wayland only") << QStringList{"WAYLAND_DISPLAY=wayland-0", "XDG_SESSION_TYPE=wayland"}
                                      << QByteArray();
        QTest::newRow("the user's platform") << QStringList{"DISPLAY=:0", "WAYLAND_DISPLAY=wayland-0", "QT_QPA_PLATFORM=wayland"}
                                             << QByteArray();
        QTest::newRow("nothing at all") << QStringList{} << QByteArray();
    }
    void platformByEnvironment()
    {
        QFETCH(QStringList, environment);
        QFETCH(QByteArray, forced);
        const auto env = [&](const char* name) {
            for (const QString& e : environment)
                if (e.section('=', 0, 0) == QLatin1String(name))
                    return e.section('=', 1).toUtf8();
            return QByteArray();
        };
        QCOMPARE(platform::platformToForce(env), forced);
    }
};

QTEST_GUILESS_MAIN(TestSession)
#include "test_session.moc"
