// Lumio in a Wayland session. A real compositor (weston) runs as a window of the test's X server,
// so that it has a seat (its X window has the keyboard and the pointer of the test's X server): the
// pointer moved over it with XTest reaches its clients as Wayland input, and its clipboard is read
// with wl-paste. Two sessions: one with XWayland, where Lumio must be an X11 client that finds the
// chat window through X, and one without any X server, where Lumio runs on Wayland and copies what
// is clicked.

#include "LumioRun.h"
#include "XUser.h"

#include "common/ui/SkinLayout.h"
#include "lumio/panel/PanelGrid.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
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

    // kiosk: the shell that centres fixed-size windows, so the test knows where the panel is.
    bool start(bool xwayland, bool kiosk, QString* why)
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
        if (kiosk)
            args << "--shell=kiosk-shell.so";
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
            if (!QTest::qWaitFor([&] { return listening.match(log()).hasMatch(); }, 10000)) {
                *why = "XWayland never listened: " + log();
                return false;
            }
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

    // The compositor's output on the test's screen (its window there, without the frame), with the
    // keyboard focus of the test's X server: a compositor nested in X gives its clients the keyboard
    // (and so the clipboard) only while its window has the focus, as a desktop session always has.
    QRect output(XUser& user) const
    {
        const auto window = user.waitForWindow(
            [](const XUser::Window& w) { return w.title.startsWith(QStringLiteral("Weston Compositor")); }, 10000);
        if (!window)
            return {};
        user.click(window->rect.topLeft() + QPoint(4, 4));
        if (!QTest::qWaitFor([&] { return user.focusWindow() == window->id; }, 5000))
            return {};
        return window->rect;
    }

    // What a Wayland client reading the clipboard gets of `type`.
    QByteArray paste(const QString& type) const
    {
        QProcess wlPaste;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", m_runtime.path());
        env.insert("WAYLAND_DISPLAY", m_socket);
        wlPaste.setProcessEnvironment(env);
        wlPaste.start("wl-paste", {"--no-newline", "--type", type});
        if (!wlPaste.waitForFinished(5000)) {
            wlPaste.kill();
            return {};
        }
        return wlPaste.exitCode() == 0 ? wlPaste.readAllStandardOutput() : QByteArray();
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
        QVERIFY2(weston.start(/*xwayland=*/true, /*kiosk=*/false, &why), qPrintable(why));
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

    void without_x_a_click_leaves_the_picture_on_the_clipboard()
    {
        Compositor& weston = *m_weston;
        LumioRun& run = *m_run;
        QString why;
        QVERIFY2(weston.start(/*xwayland=*/false, /*kiosk=*/true, &why), qPrintable(why));
        const QRect output = weston.output(m_user);
        QVERIFY(output.isValid());
        QVERIFY2(run.prepare(&why), qPrintable(why));
        run.setVariable("DISPLAY", QString());
        run.setVariable("WAYLAND_DISPLAY", weston.socket());
        run.setVariable("XDG_RUNTIME_DIR", weston.runtimeDir());
        run.setVariable("QT_QPA_PLATFORM", QString());
        QVERIFY(run.start());

        // Without docking the panel stands alone from the start; the shell centres it.
        const QPoint panel = output.topLeft() + QPoint((output.width() - skin::Form1.size.width()) / 2,
                                                       (output.height() - skin::Form1.size.height()) / 2);
        // The panel is a Wayland window, which X does not list: it is up once the shell's
        // background no longer shows where it stands.
        const QColor background = m_user.pixel(output.topLeft() + QPoint(4, 4));
        QVERIFY2(QTest::qWaitFor([&] { return m_user.pixel(panel + QPoint(8, 8)) != background; }, 15000),
                 qPrintable("the panel never showed: " + weston.log().right(600)));
        // The start page is the series overview: a click on the second cover opens its series (of
        // animated pictures), and a click on the series' first picture copies it.
        const char* nth = "SELECT YTLJ FROM TX WHERE FL='系列' AND XH=? ORDER BY XLXH LIMIT 1 OFFSET 1";
        const QString picture = run.folder() + run.value(nth, {1}).toString().replace('\\', '/');
        QVERIFY2(picture.endsWith(".gif"), qPrintable(picture));
        m_user.click(panel + PanelGrid::cellRect(1).center());
        m_user.click(panel + PanelGrid::cellRect(0).center());
        QByteArray uris;
        QVERIFY2(QTest::qWaitFor([&] { return !(uris = weston.paste("text/uri-list")).isEmpty(); }, 5000),
                 "nothing on the Wayland clipboard after a click");
        QCOMPARE(QUrl(QString::fromUtf8(uris).trimmed()).toLocalFile(), picture);
        // The file's own bytes, so that the animation survives the paste.
        QFile file(picture);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(weston.paste("image/gif"), file.readAll());
        // A receiver that asks for a still picture gets the first frame.
        QCOMPARE(QImage::fromData(weston.paste("image/png"), "PNG").size(), QImage(picture).size());
    }
};

QTEST_MAIN(TestWaylandSessions)
#include "test_wayland_sessions.moc"
