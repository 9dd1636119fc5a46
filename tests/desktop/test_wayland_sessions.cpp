// Lumio in a Wayland session. A real compositor (weston) runs as a window of the test's X server,
// so that it has a seat (its X window has the keyboard and the pointer of the test's X server),
// and with XWayland, where Lumio must be an X11 client that finds the chat window through X.

#include "LumioRun.h"
#include "XUser.h"

#include "common/ui/SkinLayout.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace lumio;

namespace {

const QString ChatTitle = QStringLiteral("与李四聊天中");
const QSize OutputSize(1000, 720);

// A weston of the test's own, drawing into a window of the test's X server.
class Compositor {
public:
    ~Compositor()
    {
        m_weston.terminate();
        if (!m_weston.waitForFinished(3000))
            m_weston.kill();
    }

    bool start(bool xwayland, QString* why)
    {
        static int count = 0;
        m_socket = QStringLiteral("lumio-test-%1-%2").arg(QCoreApplication::applicationPid()).arg(++count);
        m_log = m_runtime.path() + "/weston.log";
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", m_runtime.path());
        env.remove("WAYLAND_DISPLAY");
        m_weston.setProcessEnvironment(env);
        m_weston.setStandardOutputFile(m_log);
        m_weston.setStandardErrorFile(m_log, QIODevice::Append);
        QStringList args = {"--backend=x11-backend.so", "--socket=" + m_socket, "--idle-time=0",
                            QStringLiteral("--width=%1").arg(OutputSize.width()),
                            QStringLiteral("--height=%1").arg(OutputSize.height())};
        if (xwayland)
            args << "--xwayland";
        m_weston.start(QStandardPaths::findExecutable("weston"), args);
        if (!m_weston.waitForStarted()) {
            *why = "weston did not start (is it installed?)";
            return false;
        }
        const bool up = QTest::qWaitFor([&] { return QFile::exists(m_runtime.path() + "/" + m_socket); }, 10000);
        if (!up) {
            *why = "weston never opened its socket: " + log();
            return false;
        }
        if (xwayland) {
            const QRegularExpression listening(QStringLiteral("xserver listening on display (:\\d+)"));
            QTest::qWaitFor([&] { return listening.match(log()).hasMatch(); }, 10000);
            m_xDisplay = listening.match(log()).captured(1);
            if (m_xDisplay.isEmpty()) {
                *why = "XWayland never listened: " + log();
                return false;
            }
        }
        return true;
    }

    QString runtimeDir() const { return m_runtime.path(); }
    QString socket() const { return m_socket; }
    QString xDisplay() const { return m_xDisplay; }
    QString log() const
    {
        QFile f(m_log);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private:
    QTemporaryDir m_runtime; // private (0700), as the compositor demands
    QString m_socket;
    QString m_log;
    QString m_xDisplay;
    QProcess m_weston;
};

} // namespace

class TestWaylandSessions : public QObject {
    Q_OBJECT

    XUser m_user;
    // Per test; they end after the screen is saved, so that a failure shows what the user saw.
    std::unique_ptr<Compositor> m_weston;
    std::unique_ptr<LumioRun> m_run;

private slots:
    void initTestCase() { QVERIFY(m_user.ok()); }
    void init()
    {
        m_weston = std::make_unique<Compositor>();
        m_run = std::make_unique<LumioRun>();
    }
    void cleanup()
    {
        LumioRun::saveScreenOnFailure("wayland-sessions");
        m_run.reset();
        m_weston.reset();
    }

    void with_xwayland_lumio_is_an_x11_client_that_tracks_the_chat()
    {
        Compositor& weston = *m_weston;
        LumioRun& run = *m_run;
        QString why;
        QVERIFY2(weston.start(/*xwayland=*/true, &why), qPrintable(why));
        QVERIFY2(run.prepare(&why), qPrintable(why));
        // The chat program is an X11 client of XWayland, as most chat programs are there.
        QProcess chat;
        QProcessEnvironment chatEnv = QProcessEnvironment::systemEnvironment();
        chatEnv.insert("DISPLAY", weston.xDisplay());
        chatEnv.insert("QT_QPA_PLATFORM", "xcb");
        chatEnv.insert("XDG_RUNTIME_DIR", weston.runtimeDir());
        chat.setProcessEnvironment(chatEnv);
        chat.start(QStringLiteral(LUMIO_FAKE_CHAT), {"--class", "TXGuiFoundation", "--caption", ChatTitle, "--record",
                                                    run.home() + "/chat.jsonl", "--rect", "100,100,360,420"});
        QVERIFY(chat.waitForStarted());

        // The session as a desktop sets it up: both displays, no platform chosen by the user.
        run.setVariable("DISPLAY", weston.xDisplay());
        run.setVariable("WAYLAND_DISPLAY", weston.socket());
        run.setVariable("XDG_RUNTIME_DIR", weston.runtimeDir());
        run.setVariable("QT_QPA_PLATFORM", QString());
        QVERIFY(run.start());

        // X's own list shows Lumio's mini toolbar: Lumio is an X11 client, and its tracker found the
        // chat window in front through X. (Where this compositor's X window manager puts it is its
        // own affair: it places X windows itself, so the docked position is tested on openbox.)
        const XUser xwayland(weston.xDisplay().toLocal8Bit());
        QVERIFY(xwayland.ok());
        const auto chatWindow = xwayland.waitForWindow(titled(ChatTitle), 10000);
        QVERIFY2(chatWindow, "the chat window never showed on XWayland");
        const auto toolbar = xwayland.waitForWindow(run.window("Lumio", skin::F_ZJM.size), 10000);
        QVERIFY2(toolbar, "no X11 window of Lumio beside the chat: it did not run as an X11 client, or did not track");
        chat.terminate();
        chat.waitForFinished(3000);
    }
};

QTEST_MAIN(TestWaylandSessions)
#include "test_wayland_sessions.moc"
