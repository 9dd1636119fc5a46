// Lumio installed like any desktop program: the tree `cmake --install` makes under a prefix and
// the Debian package (listed, validated, linted, unpacked with dpkg -x), both started from with a
// fresh home under the test's X server. The trees are made once by the InstalledPrefix and
// InstalledDeb fixtures (install-fixture.sh).

#include "ChatRecord.h"
#include "XUser.h"
#include "common/ui/SkinLayout.h"
#include "lumio/companions/PanelCompanions.h"
#include "lumio/companions/ToolBrowser.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const QString TestDir = QStringLiteral(LUMIO_INSTALL_TEST_DIR);
const QString LibDir = QStringLiteral(LUMIO_MULTIARCH_LIBDIR); // lib/<multiarch>
const QString Version = QStringLiteral(LUMIO_VERSION);

QString prefixRoot() { return TestDir + "/prefix"; }
QString packageFile()
{
    const QStringList debs = QDir(TestDir + "/deb").entryList({"lumio_*.deb"}, QDir::Files);
    return debs.size() == 1 ? TestDir + "/deb/" + debs.first() : QString();
}
// The package unpacked as dpkg -x does it, afresh for each run of the test.
QString unpackedRoot() { return TestDir + "/deb-root"; }

// Every file an installation holds, relative to the root; nothing else belongs there.
QSet<QString> expectedFiles()
{
    QSet<QString> files = {
        "usr/bin/Lumio", "usr/bin/Reaplet", "usr/bin/lumio-cli", "usr/bin/snaplet",
        "usr/" + LibDir + "/lumio/lumio-toolpage.so",
        "usr/" + LibDir + "/libsnaplet.so", "usr/" + LibDir + "/libsnaplet.so.1",
        "usr/" + LibDir + "/libsnaplet.so." + Version,
        "usr/" + LibDir + "/pkgconfig/snaplet.pc", "usr/include/snaplet/Snaplet.h",
        "usr/share/dbus-1/services/io.lumio.Snaplet.service",
        "usr/share/applications/lumio.desktop", "usr/share/metainfo/io.lumio.Lumio.metainfo.xml",
        "usr/share/icons/hicolor/scalable/apps/lumio.svg",
        "usr/share/man/man1/Lumio.1.gz", "usr/share/man/man1/Reaplet.1.gz",
        "usr/share/man/man1/lumio-cli.1.gz", "usr/share/man/man1/snaplet.1.gz",
        "usr/share/doc/lumio/copyright", "usr/share/doc/lumio/changelog.gz",
        "usr/share/doc/lumio/LICENSE-twemoji.txt",
        "usr/share/kwin/scripts/lumio-bridge/metadata.json",
        "usr/share/kwin/scripts/lumio-bridge/contents/code/main.js",
    };
    for (int size : {16, 32, 48, 64, 128, 256})
        files << QStringLiteral("usr/share/icons/hicolor/%1x%1/apps/lumio.png").arg(size);
    return files;
}

QSet<QString> filesUnder(const QString& root)
{
    QSet<QString> files;
    QDirIterator it(root, QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    return files;
}

struct Ran {
    int exitCode = -1;
    QByteArray out;
};
Ran run(const QString& program, const QStringList& arguments, int timeoutMs = 120000)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return {-1, p.readAll() + "\n(" + program.toUtf8() + " did not finish)"};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAll()};
}

// A value of the desktop entry's group, as the desktop reads it (no localisation).
QString desktopValue(const QString& file, const QString& group, const QString& key)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString current;
    for (const QString& line : QString::fromUtf8(f.readAll()).split('\n')) {
        if (line.startsWith('['))
            current = line.mid(1, line.indexOf(']') - 1);
        else if (current == group && line.startsWith(key + '='))
            return line.mid(key.size() + 1);
    }
    return {};
}

bool sameSet(const QSet<QString>& found, const QSet<QString>& expected, QString* why)
{
    QStringList missing = QStringList((expected - found).values());
    QStringList extra = QStringList((found - expected).values());
    missing.sort();
    extra.sort();
    *why = "missing: " + missing.join(", ") + "; not expected: " + extra.join(", ");
    return missing.isEmpty() && extra.isEmpty();
}

} // namespace

class TestInstalled : public QObject {
    Q_OBJECT

    XUser m_user;
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<QProcess> m_chat;
    std::unique_ptr<QProcess> m_program;

    QProcessEnvironment freshEnvironment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", m_home->path());
        env.insert("XDG_DATA_HOME", m_home->path() + "/data");
        env.insert("XDG_CONFIG_HOME", m_home->path() + "/config");
        return env;
    }

    // Starts `program` in the fresh home with a chat window in front, as a user's first start.
    bool startFresh(const QString& program, const QStringList& arguments)
    {
        const QString record = m_home->path() + "/chat.jsonl";
        m_chat = std::make_unique<QProcess>();
        m_chat->start(QStringLiteral(LUMIO_FAKE_CHAT), {"--class", "TXGuiFoundation", "--caption", "与小明聊天中",
                                                         "--record", record, "--rect", "300,200,480,420"});
        if (!m_chat->waitForStarted() || !QTest::qWaitFor([&] { return ChatEvents(record, "ready").size() == 1; }, 10000))
            return false;
        m_program = std::make_unique<QProcess>();
        m_program->setProcessEnvironment(freshEnvironment());
        m_program->setProcessChannelMode(QProcess::ForwardedChannels);
        m_program->start(program, arguments);
        return m_program->waitForStarted();
    }

    QString unpacked() const { return unpackedRoot(); }

    QString rootOf(const QByteArray& tree) { return tree == "prefix" ? prefixRoot() : unpacked(); }

private slots:
    void initTestCase()
    {
        QVERIFY2(QFileInfo::exists(prefixRoot() + "/usr/bin/Lumio"), "the install fixture left no tree");
        QVERIFY2(!packageFile().isEmpty(), "the package fixture left no package");
        QDir(unpackedRoot()).removeRecursively();
        const Ran x = run("dpkg", {"-x", packageFile(), unpackedRoot()});
        QVERIFY2(x.exitCode == 0, x.out.constData());
    }

    void init() { m_home = std::make_unique<QTemporaryDir>(); }

    void cleanup()
    {
        for (auto* p : {m_program.get(), m_chat.get()})
            if (p && p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished();
            }
        m_program.reset();
        m_chat.reset();
        m_home.reset();
    }

    // Every file in its usual place, in the tree made by `cmake --install` and in the package;
    // nothing else (no build folder, static library or test leaks in).
    void holds_every_file_and_nothing_else_data()
    {
        QTest::addColumn<QByteArray>("tree");
        QTest::newRow("prefix") << QByteArray("prefix");
        QTest::newRow("package") << QByteArray("package");
    }
    void holds_every_file_and_nothing_else()
    {
        QFETCH(QByteArray, tree);
        QSet<QString> files;
        if (tree == "prefix") {
            files = filesUnder(prefixRoot());
        } else {
            const Ran listing = run("dpkg-deb", {"-c", packageFile()});
            QCOMPARE(listing.exitCode, 0);
            for (const QByteArray& line : listing.out.split('\n')) {
                if (line.isEmpty() || line.startsWith('d'))
                    continue;
                // "-rwxr-xr-x root/root 1887744 2026-12-13 08:14 ./usr/bin/Lumio" (a link adds " -> target")
                files << QString::fromUtf8(line).split(' ', Qt::SkipEmptyParts).value(5).mid(2);
            }
        }
        QString why;
        QVERIFY2(sameSet(files, expectedFiles(), &why), qPrintable(why));
    }

    // What an installed program reads finds its target inside the installation: the module where
    // the program looks for it, the desktop entry's command and icon, the bus service's command.
    void installed_paths_point_inside_the_installation_data()
    {
        holds_every_file_and_nothing_else_data();
    }
    void installed_paths_point_inside_the_installation()
    {
        QFETCH(QByteArray, tree);
        const QString usr = rootOf(tree) + "/usr";
        const QString module = lumio::toolPageModulePath(usr + "/bin");
        QCOMPARE(QDir::cleanPath(module), QDir::cleanPath(usr + "/" + LibDir + "/lumio/lumio-toolpage"));
        // Stripped for the package, it still exports what the program resolves.
        QLibrary loaded(module);
        QVERIFY2(loaded.resolve(lumio::MakeToolPageSymbol), qPrintable(loaded.errorString()));

        const QString entry = usr + "/share/applications/lumio.desktop";
        QCOMPARE(desktopValue(entry, "Desktop Entry", "Exec"), QString("Lumio %f"));
        QCOMPARE(desktopValue(entry, "Desktop Action QXTSZ", "Exec"), QString("Lumio QXTSZ"));
        QVERIFY(QFileInfo(usr + "/bin/" + desktopValue(entry, "Desktop Entry", "TryExec")).isExecutable());
        QVERIFY(QFileInfo::exists(usr + "/share/icons/hicolor/48x48/apps/" + desktopValue(entry, "Desktop Entry", "Icon") + ".png"));

        // Nothing points back into the build folder: no library search path in any program or library.
        for (const QString& file : expectedFiles()) {
            if (!file.startsWith("usr/bin/") && !file.endsWith(".so") && !file.endsWith(".so." + Version))
                continue;
            const Ran dynamic = run("readelf", {"-d", rootOf(tree) + "/" + file});
            QCOMPARE(dynamic.exitCode, 0);
            QVERIFY2(!dynamic.out.contains("RPATH") && !dynamic.out.contains("RUNPATH"), qPrintable(file));
        }

        // The bus starts Snaplet by an absolute path, and pkg-config takes the prefix from its file:
        // both name where this tree was installed (the package's is /usr).
        const QString prefix = tree == "package" ? QStringLiteral("/usr") : usr;
        const QString exec = desktopValue(usr + "/share/dbus-1/services/io.lumio.Snaplet.service", "D-BUS Service", "Exec");
        QCOMPARE(exec, prefix + "/bin/snaplet --dbus");
        QFile pc(usr + "/" + LibDir + "/pkgconfig/snaplet.pc");
        QVERIFY(pc.open(QIODevice::ReadOnly));
        QVERIFY2(pc.readAll().startsWith("prefix=" + prefix.toUtf8() + "\n"), qPrintable(pc.fileName()));
    }

    // Installed under a prefix of the user's, the session bus starts the service from there: a
    // call made through a private bus that knows only that prefix's services is answered.
    void bus_starts_the_service_from_the_prefix()
    {
        QProcess call;
        QProcessEnvironment env = freshEnvironment();
        env.insert("XDG_DATA_DIRS", prefixRoot() + "/usr/share");
        env.remove("DBUS_SESSION_BUS_ADDRESS");
        call.setProcessEnvironment(env);
        call.start("dbus-run-session", {"--", "gdbus", "call", "--session", "--dest", "io.lumio.Snaplet",
                                        "--object-path", "/Snaplet", "--method", "io.lumio.Snaplet.UTF8EncodeURI", "中"});
        QVERIFY(call.waitForFinished(60000));
        const QByteArray out = call.readAllStandardOutput();
        QVERIFY2(call.exitCode() == 0 && out.contains("('%E4%B8%AD',)"), (out + call.readAllStandardError()).constData());
    }

    // Run from the build folder, the program still takes the module built beside it.
    void build_folder_program_finds_the_module_beside_itself()
    {
        const QString built = QStringLiteral(LUMIO_BINARY_DIR) + "/lumio";
        QCOMPARE(lumio::toolPageModulePath(built), built + "/lumio-toolpage");
        QVERIFY(QFileInfo::exists(built + "/lumio-toolpage.so"));
    }

    // The icons are real pictures at their sizes.
    void icons_have_their_sizes()
    {
        for (int size : {16, 32, 48, 64, 128, 256}) {
            const QImage icon(unpacked() + QStringLiteral("/usr/share/icons/hicolor/%1x%1/apps/lumio.png").arg(size));
            QCOMPARE(icon.size(), QSize(size, size));
            // Drawn: the centre of the face is the skin's green, the corners are clear.
            QCOMPARE(icon.pixelColor(size / 2, size * 3 / 10).rgb() & 0xFFFFFF, QColor("#6CA22B").rgb() & 0xFFFFFF);
            QCOMPARE(icon.pixelColor(0, 0).alpha(), 0);
        }
    }

    // The desktop's own validators accept the installed entry and metainfo.
    void files_pass_the_desktops_validators_data()
    {
        QTest::addColumn<QString>("validator");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("file");
        QTest::newRow("desktop entry") << "desktop-file-validate" << QStringList{}
                                       << "usr/share/applications/lumio.desktop";
        QTest::newRow("metainfo") << "appstreamcli" << QStringList{"validate", "--no-net"}
                                  << "usr/share/metainfo/io.lumio.Lumio.metainfo.xml";
    }
    void files_pass_the_desktops_validators()
    {
        QFETCH(QString, validator);
        QFETCH(QStringList, arguments);
        QFETCH(QString, file);
        const Ran v = run(validator, arguments << unpacked() + "/" + file);
        QVERIFY2(v.exitCode == 0, v.out.constData());
        // desktop-file-validate says nothing when all is well; hints and warnings count as faults.
        if (validator == "desktop-file-validate")
            QVERIFY2(v.out.trimmed().isEmpty(), v.out.constData());
    }

    // The man pages are read by man as written: groff finds nothing to warn about, and each
    // page names its command.
    void man_pages_render_without_warnings_data()
    {
        QTest::addColumn<QString>("command");
        for (const char* command : {"Lumio", "Reaplet", "lumio-cli", "snaplet"})
            QTest::newRow(command) << QString::fromLatin1(command);
    }
    void man_pages_render_without_warnings()
    {
        QFETCH(QString, command);
        QProcess unzip;
        QProcess groff;
        unzip.setStandardOutputProcess(&groff);
        groff.setProcessChannelMode(QProcess::MergedChannels);
        unzip.start("gzip", {"-dc", unpacked() + "/usr/share/man/man1/" + command + ".1.gz"});
        groff.start("groff", {"-man", "-Tutf8", "-ww"});
        QVERIFY(unzip.waitForFinished() && groff.waitForFinished());
        QCOMPARE(unzip.exitCode(), 0);
        QCOMPARE(groff.exitCode(), 0);
        const QString page = QString::fromUtf8(groff.readAll());
        QVERIFY2(!page.contains("warning:"), qPrintable(page));
        QVERIFY2(page.contains(command + " ‐ ") || page.contains(command + " - "), qPrintable(page.left(400)));
    }

    void lintian_reports_no_error()
    {
        const Ran lint = run("lintian", {"--no-cfg", packageFile()}, 240000);
        QStringList errors;
        for (const QByteArray& line : lint.out.split('\n')) {
            if (line.startsWith("E: "))
                errors << QString::fromUtf8(line);
            else if (line.startsWith("W: "))
                qInfo("%s", line.constData());
        }
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
        QVERIFY2(lint.exitCode == 0 || lint.exitCode == 1, lint.out.constData()); // 1: tags were found
    }

    // A user's first start of the installed program: the library is made in the per-user folder,
    // its place recorded, and the panel docks beside the chat window in front.
    void first_start_makes_the_library_and_shows_the_panel_data()
    {
        holds_every_file_and_nothing_else_data();
    }
    void first_start_makes_the_library_and_shows_the_panel()
    {
        QFETCH(QByteArray, tree);
        QVERIFY(startFresh(rootOf(tree) + "/usr/bin/Lumio", {}));
        const qint64 pid = m_program->processId();
        // Docked beside the chat window: the panel, or its mini toolbar while the pointer is away.
        const auto panel = m_user.waitForWindow([&](const XUser::Window& w) {
            return w.pid == pid && w.title == "Lumio"
                && (w.rect.size() == lumio::skin::Form1.size || w.rect.size() == lumio::skin::F_ZJM.size);
        }, 20000);
        QStringList shown;
        for (const XUser::Window& w : m_user.windows())
            shown << QStringLiteral("%1 %2 %3x%4").arg(w.pid).arg(w.title).arg(w.rect.width()).arg(w.rect.height());
        QVERIFY2(panel, qPrintable("the installed program showed no panel; windows: " + shown.join(", ")));
        const auto chat = m_user.waitForWindow([](const XUser::Window& w) { return w.title == "与小明聊天中"; });
        QVERIFY(chat);
        QVERIFY2(qAbs(panel->rect.left() - chat->rect.right()) <= 12 || qAbs(panel->rect.right() - chat->rect.left()) <= 12,
                 qPrintable(QStringLiteral("panel at x %1, chat from %2 to %3").arg(panel->rect.left())
                                .arg(chat->rect.left()).arg(chat->rect.right())));
        const QString folder = m_home->path() + "/data/Lumio/";
        for (const char* made : {"dat.db", "sys.ini", "Images/tb.ico"})
            QVERIFY2(QFileInfo::exists(folder + made), made);
        QSettings record(m_home->path() + "/config/Lumio/Lumio.conf", QSettings::IniFormat);
        QVERIFY2(record.value(QStringLiteral("路径/MDB")).toString().startsWith(folder),
                 qPrintable(record.value(QStringLiteral("路径/MDB")).toString()));
    }

    // The desktop entry's commands, run as the desktop runs them: the settings action opens the
    // settings window alone, "Open with Lumio" on a picture opens the add window with it.
    void desktop_entry_commands_open_their_windows_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("title");
        QTest::newRow("settings action") << "Desktop Action QXTSZ" << QString::fromUtf8(lumio::skin::XTSZ.title);
        QTest::newRow("open with") << "Desktop Entry" << QString::fromUtf8(lumio::skin::F_TJBQ.title);
    }
    void desktop_entry_commands_open_their_windows()
    {
        QFETCH(QString, group);
        QFETCH(QString, title);
        const QString usr = unpacked() + "/usr";
        const QString picture = m_home->path() + "/微笑 1.png";
        QImage(24, 24, QImage::Format_RGB32).save(picture);
        QStringList command = desktopValue(usr + "/share/applications/lumio.desktop", group, "Exec").split(' ');
        QVERIFY(!command.isEmpty());
        // %f is one local file, passed as one argument however it is spelled.
        command.replaceInStrings(QRegularExpression("^%f$"), picture);
        QVERIFY(startFresh(usr + "/bin/" + command.takeFirst(), command));
        const qint64 pid = m_program->processId();
        QVERIFY2(m_user.waitForWindow([&](const XUser::Window& w) { return w.pid == pid && w.title == title; }, 20000),
                 qPrintable("no window " + title));
        // That window alone: no panel of this process.
        for (const XUser::Window& w : m_user.windows())
            QVERIFY2(w.pid != pid || w.title == title, qPrintable(w.title));
    }
};

QTEST_MAIN(TestInstalled)
#include "test_installed.moc"
