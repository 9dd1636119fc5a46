// Lumio on Plasma Wayland, against KWin itself: kwin_wayland with its virtual backend (drawn in
// software, no GPU), a session bus of the test's own, and a chat window of another process drawn
// natively on Wayland. Windows are read through a KWin script of the test, clicks go in through
// KWin's fake input, what the chat window receives is its record.

#include "ChatRecord.h"
#include "LumioRun.h"
#include "SkinRects.h"

#include "common/ui/SkinLayout.h"
#include "lumio/panel/PanelGrid.h"
#include "platform/kwin/KWinFakeInput.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

using namespace lumio;

namespace {

const QString ChatTitle = QStringLiteral("与王五聊天中");
const QRect ChatAsked(200, 150, 420, 380);

struct SeenWindow {
    QString cls, caption;
    qint64 pid = 0;
    QRect frame;
};

// A KWin of the test's own on a bus of its own.
class KWinSession {
public:
    ~KWinSession()
    {
        for (QProcess* p : {&m_kwin, &m_bus}) {
            p->terminate();
            if (!p->waitForFinished(3000))
                p->kill();
        }
    }

    // `trusted`: programs KWin offers fake input to, by their path (desktop entries say so).
    bool start(const QStringList& trusted, QString* why)
    {
        m_bus.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        if (!m_bus.waitForReadyRead(5000)) {
            *why = "no session bus: " + m_bus.errorString();
            return false;
        }
        m_busAddress = QString::fromUtf8(m_bus.readLine()).trimmed();
        QDir(m_dir.path()).mkpath("data/applications");
        for (const QString& program : trusted) {
            QFile entry(m_dir.path() + "/data/applications/" + QFileInfo(program).fileName() + ".desktop");
            if (!entry.open(QIODevice::WriteOnly))
                return false;
            entry.write("[Desktop Entry]\nType=Application\nName=" + QFileInfo(program).fileName().toUtf8() +
                        "\nExec=" + program.toUtf8() + "\nNoDisplay=true\nX-KDE-Wayland-Interfaces=org_kde_kwin_fake_input\n");
        }
        // The packaged binary carries file capabilities, which these machines refuse to execute.
        const QString kwin = m_dir.path() + "/kwin_wayland";
        if (!QFile::copy(QStandardPaths::findExecutable("kwin_wayland"), kwin)) {
            *why = "kwin_wayland is not installed";
            return false;
        }
        QFile::setPermissions(kwin, QFile::ExeOwner | QFile::ReadOwner);
        QProcessEnvironment env = environment();
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.insert("XDG_DATA_HOME", m_dir.path() + "/data");
        env.insert("XDG_CONFIG_HOME", m_dir.path() + "/config");
        env.insert("XDG_CACHE_HOME", m_dir.path() + "/cache");
        m_kwin.setProcessEnvironment(env);
        m_kwin.setStandardOutputFile(m_dir.path() + "/kwin.log");
        m_kwin.setStandardErrorFile(m_dir.path() + "/kwin.log", QIODevice::Append);
        m_kwin.start(kwin, {"--virtual", "--socket", socket(), "--width", "1000", "--height", "720"});
        if (!QTest::qWaitFor([&] { return QFile::exists(m_runtime.path() + "/" + socket()); }, 15000)) {
            *why = "kwin_wayland never opened its socket: " + log().right(800);
            return false;
        }
        return true;
    }

    QString socket() const { return QStringLiteral("kwin-test-%1").arg(QCoreApplication::applicationPid()); }
    QString runtimeDir() const { return m_runtime.path(); }
    QString busAddress() const { return m_busAddress; }
    QString log() const
    {
        QFile f(m_dir.path() + "/kwin.log");
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // The environment of a program in this session.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", m_runtime.path());
        env.insert("DBUS_SESSION_BUS_ADDRESS", m_busAddress);
        env.insert("WAYLAND_DISPLAY", socket());
        env.remove("DISPLAY");
        return env;
    }

    // Every window KWin manages, as a script of ours reads them.
    QList<SeenWindow> windows()
    {
        const QString marker = QStringLiteral("WINDOWS%1").arg(++m_probes);
        const QString script = m_dir.path() + "/" + marker + ".js";
        QFile f(script);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write("var out = []; var all = workspace.clientList();\n"
                "for (var i = 0; i < all.length; ++i) { var c = all[i], g = c.frameGeometry;\n"
                "  out.push({cls: String(c.resourceClass), caption: String(c.caption), pid: c.pid,"
                " x: g.x, y: g.y, w: g.width, h: g.height}); }\n"
                "print('" + marker.toUtf8() + " ' + JSON.stringify(out));\n");
        f.close();
        if (!gdbus("loadScript", {script, marker}) || !gdbus("start", {}))
            return {};
        QRegularExpressionMatch m;
        const QRegularExpression line("js: " + marker + " (.*)\n");
        QTest::qWaitFor([&] { return (m = line.match(log())).hasMatch(); }, 5000);
        gdbus("unloadScript", {marker});
        QList<SeenWindow> seen;
        for (const QJsonValue& v : QJsonDocument::fromJson(m.captured(1).toUtf8()).array()) {
            const QJsonObject o = v.toObject();
            seen.append({o["cls"].toString(), o["caption"].toString(), o["pid"].toInteger(),
                         QRect(o["x"].toInt(), o["y"].toInt(), o["w"].toInt(), o["h"].toInt())});
        }
        return seen;
    }

    std::optional<SeenWindow> waitForWindow(const std::function<bool(const SeenWindow&)>& match, int ms = 10000)
    {
        std::optional<SeenWindow> found;
        QTest::qWaitFor([&] {
            for (const SeenWindow& w : windows())
                if (match(w))
                    found = w;
            return found.has_value();
        }, ms);
        return found;
    }

private:
    bool gdbus(const QString& method, const QStringList& args)
    {
        QProcess call;
        call.setProcessEnvironment(environment());
        call.start("gdbus", QStringList{"call", "--session", "--dest", "org.kde.KWin", "--object-path", "/Scripting",
                                        "--method", "org.kde.kwin.Scripting." + method} + args);
        return call.waitForFinished(5000) && call.exitCode() == 0;
    }

    QTemporaryDir m_runtime; // private (0700), as the compositor demands
    QTemporaryDir m_dir;
    QProcess m_bus, m_kwin;
    QString m_busAddress;
    int m_probes = 0;
};

} // namespace

class TestKWinSession : public QObject {
    Q_OBJECT

    std::unique_ptr<KWinSession> m_kwin;
    std::unique_ptr<LumioRun> m_run;
    QProcess m_chat;

    // KWin, the chat window in front, and Lumio started as in a Plasma session.
    void startSession(const QString& lumio)
    {
        QString why;
        QVERIFY2(m_kwin->start({QCoreApplication::applicationFilePath(), QFileInfo(lumio).canonicalFilePath()}, &why),
                 qPrintable(why));
        QVERIFY2(m_run->prepare(&why), qPrintable(why));
        QProcessEnvironment chatEnv = m_kwin->environment();
        chatEnv.insert("QT_QPA_PLATFORM", "wayland");
        m_chat.setProcessEnvironment(chatEnv);
        m_chat.start(QStringLiteral(LUMIO_FAKE_CHAT),
                     {"--class", "TXGuiFoundation", "--caption", ChatTitle, "--record", m_run->home() + "/chat.jsonl",
                      "--rect", QStringLiteral("%1,%2,%3,%4").arg(ChatAsked.x()).arg(ChatAsked.y()).arg(ChatAsked.width()).arg(ChatAsked.height())});
        QVERIFY(m_chat.waitForStarted());
        QVERIFY2(m_kwin->waitForWindow([](const SeenWindow& w) { return w.caption == ChatTitle; }),
                 qPrintable("the chat window never showed in KWin: " + m_kwin->log().right(800)));

        // The test's own clicks go to the same compositor, through fake input as a client of it.
        const QProcessEnvironment session = m_kwin->environment();
        for (const char* name : {"XDG_RUNTIME_DIR", "DBUS_SESSION_BUS_ADDRESS", "WAYLAND_DISPLAY"}) {
            m_run->setVariable(name, session.value(name));
            qputenv(name, session.value(name).toLocal8Bit());
        }
        m_run->setVariable("DISPLAY", QString());
        m_run->setVariable("QT_QPA_PLATFORM", QString());
        m_run->setVariable("XDG_CURRENT_DESKTOP", "KDE");
        QVERIFY(m_run->start({}, lumio));
    }

    std::function<bool(const SeenWindow&)> lumioWindow(QSize size) const
    {
        const qint64 pid = m_run->pid();
        return [pid, size](const SeenWindow& w) { return w.pid == pid && w.frame.size() == size; };
    }

private slots:
    void init()
    {
        m_kwin = std::make_unique<KWinSession>();
        m_run = std::make_unique<LumioRun>();
    }
    void cleanup()
    {
        m_run.reset();
        m_chat.terminate();
        m_chat.waitForFinished(3000);
        m_kwin.reset();
    }

    // Lumio native on Wayland: the toolbar docks flush beside the chat window, the panel comes
    // in its place, and a click on a picture puts the picture's own bytes into the chat window.
    void docks_beside_a_native_wayland_chat_and_pastes_into_it()
    {
        startSession(QStringLiteral(LUMIO_PROGRAM));
        if (QTest::currentTestFailed())
            return;
        const auto chat = m_kwin->waitForWindow([](const SeenWindow& w) { return w.caption == ChatTitle; });
        QVERIFY(chat);
        const QRect c = chat->frame;
        // sys.ini's default side (TKWZ 0): the chat window on the left, Lumio on its right edge.
        std::optional<SeenWindow> toolbar;
        QVERIFY2(QTest::qWaitFor([&] {
                     toolbar = m_kwin->waitForWindow(lumioWindow(skin::F_ZJM.size), 1000);
                     return toolbar && toolbar->frame.left() == c.left() + c.width();
                 }, 15000),
                 qPrintable(QStringLiteral("the toolbar never docked at x=%1: %2").arg(c.left() + c.width())
                                .arg(toolbar ? QStringLiteral("at %1,%2").arg(toolbar->frame.x()).arg(toolbar->frame.y())
                                             : QStringLiteral("not shown"))));

        platform::KWinFakeInput pointer;
        QVERIFY2(pointer.valid(), qPrintable(pointer.whyNot()));
        QVERIFY(pointer.click(toolbar->frame.topLeft() + elementRect(skin::F_ZJM, "UButton2").center()));
        std::optional<SeenWindow> panel;
        QVERIFY2(QTest::qWaitFor([&] {
                     panel = m_kwin->waitForWindow(lumioWindow(skin::Form1.size), 1000);
                     return panel && panel->frame.left() == c.left() + c.width() && panel->frame.top() == c.top();
                 }, 10000),
                 "the panel never came flush beside the chat window");

        const QString record = m_run->home() + "/chat.jsonl";
        const qsizetype pastesBefore = ChatEvents(record, "paste").size();
        // The first page shows the series: the second one opens, then its first picture is sent.
        // The pointer comes over each before the button goes down, as a hand moves it.
        for (const int n : {1, 0}) {
            const QPoint cell = panel->frame.topLeft() + PanelGrid::cellRect(n).center();
            QVERIFY(pointer.movePointer(cell - QPoint(3, 3)));
            QTest::qWait(300);
            QVERIFY(pointer.click(cell));
        }
        QJsonObject paste;
        QVERIFY2(QTest::qWaitFor([&] {
                     const QList<QJsonObject> pastes = ChatEvents(record, "paste");
                     if (pastes.size() <= pastesBefore)
                         return false;
                     paste = pastes.last();
                     return true;
                 }, 10000),
                 qPrintable("no Ctrl+V reached the chat window; it recorded: " + [&] {
                     QFile f(record);
                     return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
                 }()));
        const QString file = QUrl(paste["urls"].toArray().first().toString()).toLocalFile();
        QVERIFY2(file.startsWith(m_run->folder()) && file.endsWith(".gif"), qPrintable(file));
        QFile gif(file);
        QVERIFY(gif.open(QIODevice::ReadOnly));
        QCOMPARE(paste["gifSha1"].toString(),
                 QString::fromLatin1(QCryptographicHash::hash(gif.readAll(), QCryptographicHash::Sha1).toHex()));
    }

    // Without its script (here: a copy of Lumio with no script beside it nor in the data
    // folders) KWin cannot show Lumio the windows: the panel stands alone and never types into
    // the chat window.
    void without_the_script_the_panel_stands_alone_and_only_copies()
    {
        QTemporaryDir bare;
        const QString lumio = bare.path() + "/Lumio";
        QVERIFY(QFile::copy(QStringLiteral(LUMIO_PROGRAM), lumio));
        QFile::setPermissions(lumio, QFile::ExeOwner | QFile::ReadOwner);
        m_run->setVariable("XDG_DATA_DIRS", bare.path());
        startSession(lumio);
        if (QTest::currentTestFailed())
            return;
        const auto panel = m_kwin->waitForWindow(lumioWindow(skin::Form1.size), 15000);
        QVERIFY2(panel, "the panel never stood alone");
        QVERIFY(!m_kwin->waitForWindow(lumioWindow(skin::F_ZJM.size), 500));
        platform::KWinFakeInput pointer;
        for (const int n : {1, 0})
            QVERIFY(pointer.click(panel->frame.topLeft() + PanelGrid::cellRect(n).center()));
        QTest::qWait(1500);
        QCOMPARE(ChatEvents(m_run->home() + "/chat.jsonl", "paste").size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestKWinSession)
#include "test_kwin_session.moc"
