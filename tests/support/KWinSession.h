/*
 * Runs a dbus-daemon and a virtual-backend kwin_wayland of this process's own under temporary
 * directories, hands other programs the environment that joins them to that session, and lists
 * KWin's windows by loading a script over D-Bus and reading its printed JSON back out of KWin's
 * log. start must return true before the other calls lead anywhere, and why must point to a string
 * it can fill.
 */
#pragma once
// A KWin of a test's (or a benchmark's) own: kwin_wayland with its virtual backend (drawn in
// software, no GPU) on a session bus of its own, with the windows it manages read through a KWin
// script of ours. The packaged binary carries file capabilities that these machines refuse to
// execute ("Operation not permitted"), so a copy without them is run.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <optional>

// A window as KWin sees it.
struct SeenWindow {
    QString cls, caption;
    qint64 pid = 0;
    QRect frame;
};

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
        // --nofork keeps the daemon a child of m_bus, and --print-address=1 writes the bus address
        // to standard output, whose first line is read below.
        m_bus.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        if (!m_bus.waitForReadyRead(5000)) {
            *why = "no session bus: " + m_bus.errorString();
            return false;
        }
        m_busAddress = QString::fromUtf8(m_bus.readLine()).trimmed();
        // Entries go under data/applications, where XDG_DATA_HOME points KWin; each is named after
        // the program's file name, and its Exec line holds the full path.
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
        // An empty path from findExecutable makes the copy fail, which is reported as KWin
        // missing.
        if (!QFile::copy(QStandardPaths::findExecutable("kwin_wayland"), kwin)) {
            *why = "kwin_wayland is not installed";
            return false;
        }
        QFile::setPermissions(kwin, QFile::ExeOwner | QFile::ReadOwner);
        // environment() gives KWin the private runtime directory and bus; both display variables
        // are removed so it inherits neither an outer display nor the socket name it is about to
        // create.
        QProcessEnvironment env = environment();
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.insert("XDG_DATA_HOME", m_dir.path() + "/data");
        env.insert("XDG_CONFIG_HOME", m_dir.path() + "/config");
        env.insert("XDG_CACHE_HOME", m_dir.path() + "/cache");
        m_kwin.setProcessEnvironment(env);
        // Standard error appends to the same file as standard output, so log() and windows() see
        // everything KWin wrote.
        m_kwin.setStandardOutputFile(m_dir.path() + "/kwin.log");
        m_kwin.setStandardErrorFile(m_dir.path() + "/kwin.log", QIODevice::Append);
        m_kwin.start(kwin, {"--virtual", "--socket", socket(), "--width", "1000", "--height", "720"});
        // Readiness is the socket file appearing in the runtime directory within 15 s; otherwise
        // the last 800 characters of the log go into why.
        if (!QTest::qWaitFor([&] { return QFile::exists(m_runtime.path() + "/" + socket()); }, 15000)) {
            *why = "kwin_wayland never opened its socket: " + log().right(800);
            return false;
        }
        return true;
    }

    // Named after this process's id, so pid 4242 gives kwin-test-4242 and test processes running
    // side by side do not share a socket.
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
        // Each call numbers its marker, so the second call loads WINDOWS2.js and waits for a
        // "WINDOWS2" line, and lines left in the log by earlier calls cannot match.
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
        // The marker also names the script for loading and unloading; start runs it, and either
        // call failing gives an empty list.
        if (!gdbus("loadScript", {script, marker}) || !gdbus("start", {}))
            return {};
        QRegularExpressionMatch m;
        const QRegularExpression line("js: " + marker + " (.*)\n");
        // The log is reread until a complete printed line appears, for up to 5 s; the script is
        // unloaded whether or not it printed.
        const bool printed = QTest::qWaitFor([&] { return (m = line.match(log())).hasMatch(); }, 5000);
        gdbus("unloadScript", {marker});
        QList<SeenWindow> seen;
        if (!printed)
            return seen;
        for (const QJsonValue& v : QJsonDocument::fromJson(m.captured(1).toUtf8()).array()) {
            const QJsonObject o = v.toObject();
            seen.append({o["cls"].toString(), o["caption"].toString(), o["pid"].toInteger(),
                         QRect(o["x"].toInt(), o["y"].toInt(), o["w"].toInt(), o["h"].toInt())});
        }
        return seen;
    }

    // Each poll loads a fresh script through windows(), and a later match in one listing replaces
    // an earlier one; no match within ms gives an empty optional.
    std::optional<SeenWindow> waitForWindow(const std::function<bool(const SeenWindow&)>& match, int ms = 10000)
    {
        std::optional<SeenWindow> found;
        (void)QTest::qWaitFor([&] {
            for (const SeenWindow& w : windows())
                if (match(w))
                    found = w;
            return found.has_value();
        }, ms);
        return found;
    }

private:
    // Success means gdbus ended within 5 s with exit code 0.
    bool gdbus(const QString& method, const QStringList& args)
    {
        QProcess call;
        call.setProcessEnvironment(environment());
        call.start("gdbus", QStringList{"call", "--session", "--dest", "org.kde.KWin", "--object-path", "/Scripting",
                                        "--method", "org.kde.kwin.Scripting." + method} + args);
        return call.waitForFinished(5000) && call.exitCode() == 0;
    }

    QTemporaryDir m_runtime; // private (0700), as the compositor demands
    // Holds the KWin copy, desktop entries, XDG directories, kwin.log and scripts, all removed
    // with the session.
    QTemporaryDir m_dir;
    QProcess m_bus, m_kwin;
    QString m_busAddress;
    int m_probes = 0;
};

