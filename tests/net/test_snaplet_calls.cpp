// Other programs calling the capture component: through the session bus, which starts the
// service from its .service file (under dbus-run-session, the file in a temporary XDG_DATA_DIRS
// folder, called with gdbus), and through the command line. The add window is answered by the
// program's test switch; what counts is what lands in the library.

#include "SiteHarness.h"

#include "common/store/Library.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run {
    int status = -1;
    QString out;
    QString err;
};

} // namespace

class TestSnapletCalls : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void busCallAddsThePicture();
    void busCallEncodes();
    void busCallWithoutLibraryIsAnError();
    void busServiceWithoutDisplay();
    void busCallsTakeTurnsForTheWindow();
    void commandLineAddsThePicture();
    void commandLineWithoutLibrary();
    void commandLineEncodes();

private:
    // Runs program with args in the test's home; `bus`: inside a private session bus.
    Run run(const QStringList& command, bool bus);
    Run gdbus(const QStringList& methodAndArgs);
    QStringList gdbusCommand(const QStringList& methodAndArgs) const;
    void recordLibrary();
    int rowsIn(const QString& category);

    QTemporaryDir m_content;
    PrivateSite m_site;
    std::unique_ptr<QTemporaryDir> m_home;
    // The session has no window system at all: no X server, no Wayland, no platform chosen.
    bool m_noDisplay = false;
};

void TestSnapletCalls::initTestCase()
{
    QFile gif(qEnvironmentVariable("LUMIO_SOURCE_DIR") + "/resources/library/pictures/clown.gif");
    QVERIFY(gif.open(QIODevice::ReadOnly));
    WriteFile(m_content.filePath("img/cute.gif"), gif.readAll());
    QVERIFY(m_site.start(m_content.path()));
}

void TestSnapletCalls::init()
{
    store::shutdownLibrary();
    m_home = std::make_unique<QTemporaryDir>();
    const QString lib = m_home->filePath("data/Lumio/dat.db");
    QVERIFY(QDir().mkpath(QFileInfo(lib).absolutePath()));
    {
        const store::LibraryScope library(lib);
        QVERIFY(library);
        library.db().exec("INSERT INTO FL(MC,LX,XH) VALUES('系列',0,1),('开心',1,2)");
    }
    store::shutdownLibrary();
    // The bus starts the service with the test switch that answers the window with a category.
    WriteFile(m_home->filePath("share/dbus-1/services/io.lumio.Snaplet.service"),
              QStringLiteral("[D-BUS Service]\nName=io.lumio.Snaplet\nExec=%1 --dbus --test-answer 开心\n")
                  .arg(SNAPLET_PROGRAM)
                  .toUtf8());
}

void TestSnapletCalls::cleanup()
{
    store::shutdownLibrary();
    m_home.reset();
    m_noDisplay = false;
}

void TestSnapletCalls::recordLibrary()
{
    // The location record as the main program's first start writes it.
    QSettings record(m_home->filePath("config/Lumio/Lumio.conf"), QSettings::IniFormat);
    record.setValue(QStringLiteral("路径/MDB"), m_home->filePath("data/Lumio/dat.db"));
    record.sync();
    QCOMPARE(record.status(), QSettings::NoError);
}

int TestSnapletCalls::rowsIn(const QString& category)
{
    const store::LibraryScope library(m_home->filePath("data/Lumio/dat.db"));
    SQLite::Statement q(library.db(), "SELECT COUNT(*) FROM TX WHERE FL=? AND SM='cute' AND YTLJ LIKE 'FACE\\%\\cute.gif'");
    q.bind(1, category.toStdString());
    q.executeStep();
    const int count = q.getColumn(0).getInt();
    return count;
}

Run TestSnapletCalls::run(const QStringList& command, bool bus)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", m_home->path());
    env.insert("XDG_CONFIG_HOME", m_home->filePath("config"));
    env.insert("XDG_DATA_HOME", m_home->filePath("data"));
    env.insert("XDG_DATA_DIRS", m_home->filePath("share"));
    env.insert("TMPDIR", m_home->path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    if (m_noDisplay) {
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            env.remove(name);
    }
    env.remove("DBUS_SESSION_BUS_ADDRESS");
    process.setProcessEnvironment(env);
    QStringList args = command;
    QString program = args.takeFirst();
    if (bus) {
        args = QStringList{"--", program} + args;
        program = "dbus-run-session";
    }
    process.start(program, args);
    Run result;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

QStringList TestSnapletCalls::gdbusCommand(const QStringList& methodAndArgs) const
{
    return QStringList{"gdbus", "call", "--session", "--dest", "io.lumio.Snaplet", "--object-path", "/Snaplet",
                       "--method", "io.lumio.Snaplet." + methodAndArgs.first()}
           + methodAndArgs.mid(1);
}

Run TestSnapletCalls::gdbus(const QStringList& methodAndArgs)
{
    return run(gdbusCommand(methodAndArgs), true);
}

void TestSnapletCalls::busCallAddsThePicture()
{
    recordLibrary();
    const Run call = gdbus({"ImgURL", m_site.address() + "img/cute.gif"});
    QVERIFY2(call.status == 0, qPrintable(call.out + call.err));
    // The reply came once the window had added the picture and closed.
    QVERIFY2(call.out.contains("()"), qPrintable(call.out));
    QVERIFY2(call.out.contains("message: 添加表情图片完成。"), qPrintable(call.out));
    QCOMPARE(rowsIn("开心"), 1);
    QStringList left;
    for (const QFileInfo& folder : QDir(m_home->path()).entryInfoList({"snaplet-*"}, QDir::Dirs))
        left << folder.fileName() + ":" + QDir(folder.filePath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join(',');
    QVERIFY2(left.isEmpty(), qPrintable(left.join(' ')));
}

void TestSnapletCalls::busCallEncodes()
{
    const Run call = gdbus({"UTF8EncodeURI", "中 a%"});
    QVERIFY2(call.status == 0, qPrintable(call.err));
    QVERIFY2(call.out.contains("('%E4%B8%AD a%',)"), qPrintable(call.out));
}

void TestSnapletCalls::busCallWithoutLibraryIsAnError()
{
    const Run call = gdbus({"ImgURL", m_site.address() + "img/cute.gif"});
    QVERIFY(call.status != 0);
    QVERIFY2(call.err.contains("io.lumio.Snaplet.Error.NoLibrary"), qPrintable(call.err));
    QVERIFY2(!call.out.contains("download:"), qPrintable(call.out));
}

// In a session without any window system the service still starts and answers what needs no
// window; the add window is refused with its own error, and the command line says why.
void TestSnapletCalls::busServiceWithoutDisplay()
{
    m_noDisplay = true;
    const Run encode = gdbus({"UTF8EncodeURI", "中"});
    QVERIFY2(encode.status == 0, qPrintable(encode.out + encode.err));
    QVERIFY2(encode.out.contains("('%E4%B8%AD',)"), qPrintable(encode.out));

    recordLibrary();
    const Run add = gdbus({"ImgURL", m_site.address() + "img/cute.gif"});
    QVERIFY(add.status != 0);
    QVERIFY2(add.err.contains("io.lumio.Snaplet.Error.NoDisplay"), qPrintable(add.out + add.err));
    QCOMPARE(rowsIn("开心"), 0);

    const Run line = run({SNAPLET_PROGRAM, m_site.address() + "img/cute.gif"}, false);
    QCOMPARE(line.status, 3);
    QVERIFY2(line.err.trimmed().split('\n').last().startsWith("snaplet: "), qPrintable(line.err));
}

// Calls that come together get one add window after the other, never two at once, and each
// caller its reply when its own window has closed.
void TestSnapletCalls::busCallsTakeTurnsForTheWindow()
{
    recordLibrary();
    QStringList calls;
    for (const char* name : {"cute.gif", "cute.gif?second"}) {
        QStringList quoted;
        for (const QString& word : gdbusCommand({"ImgURL", m_site.address() + "img/" + name}))
            quoted << "'" + word + "'";
        calls << quoted.join(' ') + " &";
    }
    const Run both = run({"sh", "-c", calls.join('\n') + "\nwait"}, true);
    QVERIFY2(both.status == 0, qPrintable(both.out + both.err));
    QCOMPARE(both.out.count("add windows open: 1"), 2);
    QVERIFY2(!both.out.contains("add windows open: 2"), qPrintable(both.out));
    QCOMPARE(both.out.count("message: 添加表情图片完成。"), 2);
    QCOMPARE(both.out.count("()"), 2);
    const store::LibraryScope library(m_home->filePath("data/Lumio/dat.db"));
    QCOMPARE(library.db().execAndGet("SELECT COUNT(*) FROM TX WHERE FL='开心' AND SM='cute'").getInt(), 2);
}

void TestSnapletCalls::commandLineAddsThePicture()
{
    recordLibrary();
    const Run call = run({SNAPLET_PROGRAM, "--test-answer", "开心", m_site.address() + "img/cute.gif"}, false);
    QVERIFY2(call.status == 0, qPrintable(call.out + call.err));
    QCOMPARE(rowsIn("开心"), 1);
}

void TestSnapletCalls::commandLineWithoutLibrary()
{
    const Run call = run({SNAPLET_PROGRAM, "--test-answer", "开心", m_site.address() + "img/cute.gif"}, false);
    QCOMPARE(call.status, 2);
    // One line with the reason (the toolkit may warn about the session before it).
    const QStringList lines = call.err.trimmed().split('\n');
    QVERIFY2(lines.last().startsWith("snaplet: ") && lines.last().size() > 12, qPrintable(call.err));
    QVERIFY(!call.out.contains("download:"));
}

void TestSnapletCalls::commandLineEncodes()
{
    const Run call = run({SNAPLET_PROGRAM, "--encode", "http://s/中.gif"}, false);
    QCOMPARE(call.status, 0);
    QCOMPARE(call.out, QString("http://s/%E4%B8%AD.gif\n"));
}

QTEST_GUILESS_MAIN(TestSnapletCalls)
#include "test_snaplet_calls.moc"
