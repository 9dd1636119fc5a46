// The entry procedure: command line, first start, version record, single instance.

#include "tests/support/FakeEnvironment.h"
#include "FakeDesktop.h"
#include "common/net/NewsFile.h"
#include "common/store/Library.h"
#include "common/store/Settings.h"
#include "lumio/store/DefaultLibrary.h"
#include "lumio/store/Program.h"
#include "lumio/store/StartupRules.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <SQLiteCpp/SQLiteCpp.h>

using namespace lumio;

// Tests the program's entry procedure and the rules it relies on: the software-rendering
// environment, the command-line decision, the choice of a portable folder and the version record
// text. The start-up tests cover first start with the default library, recovery from failed and
// killed first starts, an unusable library file, updates merged by a second start, and
// single-instance behaviour. runEntryProcedure gets EntryOptions from optionsFor and window
// callbacks from WindowLog. A test can therefore see which windows would open, in order, and
// answer the library question without a real window. init closes the library connection and
// releases the single-instance lock before each test. Tests that run the procedure twice do the
// same between runs.
Q_DECLARE_METATYPE(lumio::StartMode)

namespace {

// Runs a one-value query on the library connection currently open and returns it as a 64-bit
// integer. A library must have been opened first, by the entry procedure or by a LibraryScope.
long long scalar(const char* sql)
{
    return store::LibraryConnection().execAndGet(sql).getInt64();
}

// Records which windows the entry procedure opened, in order.
struct WindowLog {
    // One line per callback, in the order the procedure called them.
    QStringList opened;
    bool startNewLibrary = false; // the answer to the question about an unusable library file
    // Every callback captures this, so the WindowLog must outlive the procedure run that uses
    // them. The library question is answered with startNewLibrary.
    EntryWindows windows()
    {
        EntryWindows w;
        w.libraryProblem = [this](const QString& question) {
            opened << "library question: " + question;
            return startNewLibrary;
        };
        w.settingsWindow = [this] { opened << "settings"; };
        w.uploadWindow = [this] { opened << "upload"; };
        w.addWindow = [this](const QString& path) { opened << "add " + path; };
        w.takeInWindow = [this](const QString& path) { opened << "take in " + path; };
        w.loadTrayWindow = [this] { opened << "tray window"; };
        w.addTrayIcon = [this] { opened << "tray icon"; };
        w.loadPanel = [this](bool show) { opened << (show ? "panel shown" : "panel hidden"); };
        return w;
    }
};

} // namespace

class TestStartup : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Its location field shows the library path a start passed on.
    FakeDesktop m_desktop;

    // What keeps the library in appFolder from being the whole default one (`expected`: "category|file"
    // of every default picture, sorted): pictures missing, doubled or renamed, files without their
    // row or rows without their files, positions out of order.
    static QStringList wholeLibraryFaults(const QString& app, const QStringList& expected)
    {
        // Converts to false when the library at that path cannot be opened.
        const store::LibraryScope library(app + "dat.db");
        if (!library)
            return {"no library"};
        QStringList faults;
        QStringList placed;
        QSet<QString> named;
        SQLite::Statement q(store::LibraryConnection(), "SELECT FL, YTLJ FROM TX");
        while (q.executeStep()) {
            // Stored paths use backslashes; they are turned into slashes for the checks on disk. A
            // picture's thumbnail lies at "m" followed by the picture's path.
            const QString picture = QString::fromStdString(q.getColumn(1).getString()).replace('\\', '/');
            placed << QString::fromStdString(q.getColumn(0).getString()) + "|" + picture.section('/', -1);
            named << picture << "m" + picture;
            if (!QFileInfo::exists(app + picture) || !QFileInfo::exists(app + "m" + picture))
                faults << "files missing: " + picture;
        }
        placed.sort();
        if (placed != expected)
            faults << "pictures: " + placed.join(' ');
        // Walks every file, hidden ones included. Any file under FACE/ or mFACE/ that no row names
        // is reported as having no row.
        QDirIterator it(app, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = QDir(app).relativeFilePath(it.next());
            if ((f.startsWith("FACE/") || f.startsWith("mFACE/")) && !named.contains(f))
                faults << "no row: " + f;
        }
        if (scalar("SELECT COUNT(*) FROM FL") != 29)
            faults << "categories";
        // First query: each row's XHY must be (XH-1)/54 in integer division, so XH 1 to 54 give 0
        // and XH 55 gives 1; IS NOT also catches NULL. Second query: outside the series category,
        // each category's XH values must run 1 to its row count, with no gap and no repeat.
        if (scalar("SELECT COUNT(*) FROM TX WHERE XHY IS NOT (XH-1)/54") +
                scalar("SELECT COUNT(*) FROM (SELECT FL FROM TX WHERE FL<>'系列' GROUP BY FL "
                       "HAVING MIN(XH)<>1 OR MAX(XH)<>COUNT(*) OR COUNT(DISTINCT XH)<>COUNT(*))") != 0)
            faults << "positions";
        return faults;
    }

    // bin holds no sys.ini, so the application folder becomes the user data folder.
    EntryOptions optionsFor(const QString& userData, const QString& commandLine = {})
    {
        EntryOptions o;
        o.executableDir = m_dir.path() + "/bin";
        o.userDataDir = userData;
        o.commandLine = commandLine;
        return o;
    }

private slots:
    void pagesAreDrawnInSoftwareUnlessTheUserChose_data()
    {
        QTest::addColumn<QStringList>("environment"); // NAME=value
        QTest::addColumn<QStringList>("set");
        // Nothing set: all three values are added. Values the user already set are left alone, so
        // that row adds nothing. Flags without --disable-gpu get it appended, and a trailing blank
        // is dropped: "--no-sandbox " becomes "--no-sandbox --disable-gpu".
        QTest::newRow("nothing set") << QStringList{}
                                     << QStringList{"QT_XCB_GL_INTEGRATION=none", "QT_QUICK_BACKEND=software",
                                                    "QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu"};
        QTest::newRow("the user's choices stay")
            << QStringList{"QT_XCB_GL_INTEGRATION=xcb_glx", "QT_QUICK_BACKEND=rhi", "QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu"}
            << QStringList{};
        QTest::newRow("the user's flags are kept") << QStringList{"QTWEBENGINE_CHROMIUM_FLAGS=--no-sandbox "}
                                                   << QStringList{"QT_XCB_GL_INTEGRATION=none", "QT_QUICK_BACKEND=software",
                                                                  "QTWEBENGINE_CHROMIUM_FLAGS=--no-sandbox --disable-gpu"};
    }
    void pagesAreDrawnInSoftwareUnlessTheUserChose()
    {
        QFETCH(QStringList, environment);
        QFETCH(QStringList, set);
        // Only the variables to set come back, in order, not the whole environment.
        const auto current = FakeEnvironment(environment);
        QStringList got;
        for (const auto& [name, value] : softwareRenderingEnvironment(current))
            got << QString::fromUtf8(name + '=' + value);
        QCOMPARE(got, set);
    }

    void init()
    {
        // Leaves nothing open from the previous test, so each run of the procedure starts as a new
        // process would.
        store::shutdownLibrary();
        releaseSingleInstance();
    }

    void commandLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<StartMode>("mode");
        QTest::addColumn<QString>("picture");
        // Only the exact upper-case keywords pick a window. Any other text, blanks included, is a
        // picture path, except a path ending in .MDB, which is taken in as an old library.
        QTest::newRow("empty") << "" << StartMode::Normal << "";
        QTest::newRow("settings") << "QXTSZ" << StartMode::SettingsWindow << "";
        QTest::newRow("upload") << "QBQSC" << StartMode::UploadWindow << "";
        QTest::newRow("lower case is a picture") << "qxtsz" << StartMode::AddPicture << "qxtsz";
        QTest::newRow("blank is kept") << "QXTSZ " << StartMode::AddPicture << "QXTSZ ";
        QTest::newRow("picture path") << "/home/u/图片/笑.gif" << StartMode::AddPicture << "/home/u/图片/笑.gif";
        QTest::newRow("old library file") << "/home/u/旧 表情/DAT.MDB" << StartMode::TakeInOldLibrary
                                          << "/home/u/旧 表情/DAT.MDB";
    }
    void commandLine()
    {
        QFETCH(QString, text);
        QFETCH(StartMode, mode);
        QFETCH(QString, picture);
        const CommandLineDecision d = decideCommandLine(text);
        QCOMPARE(d.mode, mode);
        QCOMPARE(d.picturePath, picture);
        // The arguments after the program name are joined with blanks, so "C:\my" and "pic.gif"
        // become "C:\my pic.gif".
        QCOMPARE(commandLineText({"Lumio", "C:\\my", "pic.gif"}), QStringLiteral("C:\\my pic.gif"));
    }

    void appFolderIsPortableOnlyWithSettingsBesideProgram()
    {
        const QString exe = m_dir.path() + "/portable";
        QDir().mkpath(exe);
        // With no sys.ini beside the program, the user folder is used, with a trailing slash.
        QCOMPARE(computeAppFolder(exe, m_dir.path() + "/user"), m_dir.path() + "/user/");
        QFile ini(exe + "/sys.ini");
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.close();
        // An empty sys.ini is enough to make the program's folder the application folder.
        QCOMPARE(computeAppFolder(exe, m_dir.path() + "/user"), exe + "/");
    }

    void versionRecord()
    {
        // For example 2, 0, 160 gives "2.0160" and 3, 12, 5 gives "3.125".
        QCOMPARE(net::versionRecordText(2, 0, 160), QStringLiteral("2.0160"));
        QCOMPARE(net::versionRecordText(3, 12, 5), QStringLiteral("3.125"));
        QCOMPARE(net::versionRecordText(QStringLiteral("2.0.160")), QStringLiteral("2.0160"));
        // A missing third part counts as 0, so "3.12" gives "3.120".
        QCOMPARE(net::versionRecordText(QStringLiteral("3.12")), QStringLiteral("3.120"));
    }

    void firstStartCreatesTheLibraryFolder()
    {
        const QString user = m_dir.path() + "/first";
        WindowLog log;
        // The user folder does not exist yet. With no TKWZ in sys.ini the panel is loaded hidden;
        // standaloneShowsPanelAtOnce shows that TKWZ=2 changes this.
        QCOMPARE(runEntryProcedure(optionsFor(user), log.windows()), EntryResult::Running);
        QCOMPARE(log.opened, QStringList({"tray window", "tray icon", "panel hidden"}));
        const QString folder = user + "/";
        QCOMPARE(program().AppFolder, folder);

        for (const char* f : {"dat.db", "sys.ini", "Images/smLoad.gif", "Images/LOAD.GIF", "Images/tb.ico"})
            QVERIFY2(QFileInfo::exists(folder + f), f);
        // The library location is passed on only once the library is complete.
        QCOMPARE(m_desktop.location, folder + "dat.db");
        // A first start writes the version record and the default site base into sys.ini.
        QCOMPARE(store::IniRead("UPDATE", "VER"), QStringLiteral("2.0160"));
        QCOMPARE(store::IniRead("site", "SiteBase"), store::site::DefaultSiteBase);

        const store::LibraryScope library(folder + "dat.db");
        QVERIFY(library);
        // Categories: the series first, then the 28 picture categories, all fixed, positions 1..29.
        QCOMPARE(scalar("SELECT COUNT(*) FROM FL WHERE LX=0"), 29LL);
        QCOMPARE(QString::fromStdString(store::LibraryConnection().execAndGet("SELECT MC FROM FL WHERE XH=1").getString()),
                 store::SeriesCategory);
        QCOMPARE(scalar("SELECT MAX(XH) FROM FL"), 29LL);

        // Character emoticons: eleven categories; the first needs two pages of 35.
        QCOMPARE(scalar("SELECT COUNT(DISTINCT FL) FROM TSZF"), 11LL);
        // More than 35 rows, so this category takes a second page.
        QVERIFY(scalar("SELECT COUNT(*) FROM TSZF WHERE FL='字符表情'") > 35);

        // Pictures: enough for a full panel, spread over categories, three series, dense positions.
        QVERIFY(scalar("SELECT COUNT(*) FROM TX") >= 150);
        QVERIFY(scalar("SELECT COUNT(DISTINCT FL) FROM TX WHERE FL<>'系列'") >= 20);
        QCOMPARE(scalar("SELECT COUNT(DISTINCT XLMC) FROM TX WHERE FL='系列'"), 3LL);
        QCOMPARE(scalar("SELECT COUNT(*) FROM TX WHERE FL='系列' AND XH=1"), 3LL);
        QCOMPARE(scalar("SELECT COUNT(*) FROM (SELECT FL FROM TX WHERE FL<>'系列' GROUP BY FL "
                        "HAVING MIN(XH)<>1 OR MAX(XH)<>COUNT(*))"), 0LL);
        // Every thumbnail path is "m" followed by the picture path, and every BCBZ is 1.
        QCOMPARE(scalar("SELECT COUNT(*) FROM TX WHERE LJ <> 'm' || YTLJ OR BCBZ<>1"), 0LL);

        // Every row's files exist; thumbnails are 39 x 39 BMP data under the picture's own name.
        SQLite::Statement q(store::LibraryConnection(), "SELECT LJ, YTLJ FROM TX");
        int animated = 0;
        while (q.executeStep()) {
            const QString lj = QString::fromStdString(q.getColumn(0).getString()).replace('\\', '/');
            const QString ytlj = QString::fromStdString(q.getColumn(1).getString()).replace('\\', '/');
            QVERIFY2(QFileInfo::exists(folder + ytlj), qPrintable(ytlj));
            QImageReader thumb(folder + lj);
            // The format comes from the bytes, whatever the file's extension.
            thumb.setDecideFormatFromContent(true);
            QCOMPARE(thumb.format(), QByteArray("bmp"));
            QCOMPARE(thumb.size(), QSize(39, 39));
            QImageReader picture(folder + ytlj);
            // A picture counts as animated when its reader supports animation and finds more than
            // one frame.
            if (picture.supportsAnimation() && picture.imageCount() > 1)
                ++animated;
        }
        QVERIFY(animated >= 5);
    }

    // The pictures cannot be placed (a file stands where the picture folder belongs): nothing of the
    // library is kept, the start goes on, and the next start, with the fault gone, fills it.
    void failedFirstStartIsTriedAgain()
    {
        const QString user = m_dir.path() + "/failed";
        QVERIFY(QDir().mkpath(user));
        // A plain file named FACE takes the place of the picture folder, so placing pictures
        // fails.
        QFile blocker(user + "/FACE");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        WindowLog first;
        QCOMPARE(runEntryProcedure(optionsFor(user), first.windows()), EntryResult::Running);
        QCOMPARE(first.opened, QStringList({"tray window", "tray icon", "panel hidden"}));
        {
            const store::LibraryScope library(user + "/dat.db");
            QVERIFY(library);
            // The file opens, but all three tables are empty: nothing of the half-made library is
            // kept.
            QCOMPARE(scalar("SELECT (SELECT COUNT(*) FROM FL) + (SELECT COUNT(*) FROM TX) + "
                            "(SELECT COUNT(*) FROM TSZF)"),
                     0LL);
        }
        // The location is not passed on for a library left empty.
        QVERIFY(m_desktop.location != user + "/dat.db");

        QVERIFY(QFile::remove(user + "/FACE"));
        // The lock and connection are released as init does, so the second run starts afresh.
        releaseSingleInstance();
        store::shutdownLibrary();
        WindowLog second;
        QCOMPARE(runEntryProcedure(optionsFor(user), second.windows()), EntryResult::Running);
        const store::LibraryScope library(user + "/dat.db");
        QVERIFY(library);
        QCOMPARE(scalar("SELECT COUNT(*) FROM FL"), 29LL);
        QVERIFY(scalar("SELECT COUNT(*) FROM TX") >= 150);
        QVERIFY(scalar("SELECT COUNT(*) FROM TSZF") > 35);
        QCOMPARE(m_desktop.location, user + "/dat.db");
    }

    // Lumio's first start killed at random moments (a fixed seed): the next start holds the whole
    // default library, every picture under its own name, and no file without its row.
    void killedFirstStartsEndInTheWholeLibrary()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The real program runs with the offscreen platform, so it needs no display.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        // The location record is written when the first start is through.
        const auto recordIn = [](const QString& home) { return home + "/config/Lumio/Lumio.conf"; };
        // Each home gets its own data and config folders. The program's output is discarded, and
        // its errors appear in the test's output.
        const auto start = [&](QProcess& lumio, const QString& home) {
            env.insert("XDG_DATA_HOME", home + "/data");
            env.insert("XDG_CONFIG_HOME", home + "/config");
            lumio.setProcessEnvironment(env);
            lumio.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            lumio.setStandardOutputFile(QProcess::nullDevice());
            lumio.start(LUMIO_PROGRAM, {});
            return lumio.waitForStarted();
        };
        // How long a whole first start takes here: the kills fall inside it.
        QElapsedTimer clock;
        {
            QProcess whole;
            clock.start();
            QVERIFY(start(whole, m_dir.path() + "/timed"));
            // Waits up to 30 s for the record that marks the first start as through, then kills
            // the program.
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(recordIn(m_dir.path() + "/timed")), 30000);
            whole.kill();
            whole.waitForFinished();
        }
        // The time until the record appeared; the kills below fall at 5 to 94 per cent of it.
        const qint64 firstStartMs = clock.elapsed();
        // The manifest's pictures, each to be found once and under its own name.
        QFile manifest(qEnvironmentVariable("LUMIO_SOURCE_DIR") + "/resources/library/manifest.tsv");
        QVERIFY(manifest.open(QIODevice::ReadOnly));
        QStringList expected;
        // mid(1) skips the header line. Column 0 and column 2 are joined with "|", the form
        // wholeLibraryFaults builds. Short lines and lines with an empty first field, such as the
        // last empty one, are skipped.
        for (const QByteArray& line : manifest.readAll().split('\n').mid(1)) {
            const QStringList f = QString::fromUtf8(line).split('\t');
            if (f.size() >= 3 && !f.at(0).isEmpty())
                expected << f.at(0) + "|" + f.at(2);
        }
        expected.sort();
        // Each round: a new user's start killed at a random moment of it, then a start left to end.
        QRandomGenerator random(28);
        int interrupted = 0;
        for (int round = 0; round < 10; ++round) {
            const QString home = m_dir.path() + QStringLiteral("/killed%1").arg(round);
            QProcess killed;
            QVERIFY(start(killed, home));
            // bounded(5, 95) gives 5 to 94, so with a 4000 ms first start a draw of 50 waits 2000
            // ms.
            QTest::qWait(static_cast<int>(firstStartMs * random.bounded(5, 95) / 100));
            // Counts kills that came before the record was written, that is, kills that truly cut
            // a first start short.
            interrupted += !QFileInfo::exists(recordIn(home));
            killed.kill();
            QVERIFY(killed.waitForFinished());
            QProcess next;
            QVERIFY(start(next, home));
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(recordIn(home)), 30000);
            next.kill();
            QVERIFY(next.waitForFinished());
            // Closes any connection the test process holds, so the check opens this round's
            // library afresh.
            store::shutdownLibrary();
            QCOMPARE(wholeLibraryFaults(home + "/data/Lumio/", expected), QStringList());
        }
        qInfo() << interrupted << "of 10 kills came before the first start was through; a whole one took"
                << firstStartMs << "ms";
        // At least one kill must have come before the record was written.
        QVERIFY(interrupted > 0);
    }

    // An empty or damaged library file is the user's library gone wrong: the start asks before
    // anything, ends without touching it when the user declines, and otherwise keeps a damaged
    // file aside and makes a new library beside the picture folders. An empty file beside no
    // pictures is what a first start killed at once leaves, and is filled without asking.
    void unusableLibraryIsLeftAloneUnlessANewOneIsWanted_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("withPictures");
        QTest::addColumn<QString>("question"); // empty: no question
        // About 5000 bytes of text, not an SQLite database.
        const QByteArray junk = QByteArray("not a library, but the user's file all the same ").repeated(100);
        QTest::newRow("damaged") << junk << true << "表情库文件已损坏";
        QTest::newRow("damaged, no pictures") << junk << false << "表情库文件已损坏";
        QTest::newRow("empty beside pictures") << QByteArray() << true << "表情库文件是空的";
        // No question is expected here: the empty file is filled.
        QTest::newRow("empty, no pictures") << QByteArray() << false << QString();
    }
    void unusableLibraryIsLeftAloneUnlessANewOneIsWanted()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, withPictures);
        QFETCH(QString, question);
        // A new folder for each row, so no row sees another's files.
        const QString user = m_dir.path() + "/unusable" + QString::number(QRandomGenerator::global()->generate());
        // The picture folders always exist; withPictures adds one file to each.
        QVERIFY(QDir().mkpath(user + "/FACE/200901"));
        QVERIFY(QDir().mkpath(user + "/mFACE/200901"));
        if (withPictures) {
            for (const char* sub : {"/FACE/200901/old.gif", "/mFACE/200901/old.gif"}) {
                QFile picture(user + sub);
                QVERIFY(picture.open(QIODevice::WriteOnly));
                picture.write("GIF89a");
            }
        }
        const auto writeLibrary = [&] {
            QFile f(user + "/dat.db");
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        };
        writeLibrary();

        WindowLog declined;
        // This run declines, since startNewLibrary is still false.
        const EntryResult first = runEntryProcedure(optionsFor(user), declined.windows());
        // Lock and connection are released so the next run starts afresh.
        releaseSingleInstance();
        store::shutdownLibrary();
        if (question.isEmpty()) {
            QCOMPARE(first, EntryResult::Running);
            QVERIFY(!declined.opened.join('\n').contains("library question"));
            // The empty file was filled with a library.
            QVERIFY(QFileInfo(user + "/dat.db").size() > 0);
            return;
        }
        // The question is the only window opened. Its text names the problem and the file in
        // native separators.
        QCOMPARE(first, EntryResult::LibraryUnusable);
        QCOMPARE(declined.opened.size(), 1);
        QVERIFY2(declined.opened.first().contains(question) &&
                     declined.opened.first().contains(QDir::toNativeSeparators(user + "/dat.db")),
                 qPrintable(declined.opened.first()));
        QFile f(user + "/dat.db");
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The declined run left the file's bytes and the pictures as they were.
        QCOMPARE(f.readAll(), content);
        f.close();
        QCOMPARE(QDir(user + "/FACE/200901").entryList(QDir::Files).size(), withPictures ? 1 : 0);

        WindowLog accepted;
        accepted.startNewLibrary = true;
        // Accepting leads to a normal start with a new library.
        QCOMPARE(runEntryProcedure(optionsFor(user), accepted.windows()), EntryResult::Running);
        releaseSingleInstance();
        {
            const store::LibraryScope library(user + "/dat.db");
            QVERIFY(library);
            QCOMPARE(scalar("SELECT COUNT(*) FROM FL"), 29LL);
        }
        store::shutdownLibrary();
        if (withPictures)
            QVERIFY(QFileInfo::exists(user + "/FACE/200901/old.gif") && QFileInfo::exists(user + "/mFACE/200901/old.gif"));
        // A damaged file is kept aside as "dat.db.damaged-" plus a suffix, with its bytes
        // unchanged; an empty file is not kept.
        const QStringList kept = QDir(user).entryList({"dat.db.damaged-*"});
        QCOMPARE(kept.size(), content.isEmpty() ? 0 : 1);
        if (!content.isEmpty()) {
            QFile aside(user + "/" + kept.first());
            QVERIFY(aside.open(QIODevice::ReadOnly));
            QCOMPARE(aside.readAll(), content);
        }
    }

    void secondStartKeepsVersionAndEndsEarly()
    {
        const QString user = m_dir.path() + "/second";
        WindowLog first;
        QCOMPARE(runEntryProcedure(optionsFor(user), first.windows()), EntryResult::Running);
        // VER is changed so that any later start rewriting it would show.
        store::IniWrite("UPDATE", "VER", "1.5");

        // An update file dropped meanwhile is merged by the second start, which then ends.
        {
            // An update file with a TX table and one row is placed in the user folder while the
            // first run still holds the lock.
            SQLite::Database upd((user + "/gxData.db").toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            upd.exec("CREATE TABLE TX (ID INTEGER PRIMARY KEY, FL TEXT, SM TEXT, XH INTEGER, LJ TEXT, YTLJ TEXT, "
                     "SLTLJ TEXT, XLMC TEXT, XLXH INTEGER, BCBZ INTEGER, TPID INTEGER)");
            upd.exec("INSERT INTO TX(FL,SM,XH,LJ,YTLJ,BCBZ) VALUES('开心','更新来的',1,'mFACE\\200903\\u.gif',"
                     "'FACE\\200903\\u.gif',1)");
        }
        // So is one of the old format, and the files a killed take-in placed go.
        QVERIFY(QFile::copy(qEnvironmentVariable("LUMIO_SOURCE_DIR") + "/tests/data/old-library/gxData.mdb",
                            user + "/gxData.mdb"));
        QDir().mkpath(user + "/FACE/200001");
        // .take-in-placed lists, one relative path per line, files placed by a take-in that did
        // not finish; orphan.gif is such a file.
        QFile orphan(user + "/FACE/200001/orphan.gif"), placed(user + "/.take-in-placed");
        QVERIFY(orphan.open(QIODevice::WriteOnly) && placed.open(QIODevice::WriteOnly));
        orphan.write("GIF89a");
        placed.write("FACE/200001/orphan.gif\n");
        orphan.close();
        placed.close();
        WindowLog second;
        // The first run still holds the lock, so this start opens no window and ends. Before it
        // ends it merges both update files. It keeps the old-format one as gxData-merged-*.mdb,
        // and removes the listed orphan and the list itself.
        QCOMPARE(runEntryProcedure(optionsFor(user), second.windows()), EntryResult::AlreadyRunning);
        QCOMPARE(second.opened, QStringList());
        QVERIFY(!QFileInfo::exists(user + "/gxData.db"));
        QVERIFY(!QFileInfo::exists(user + "/gxData.mdb"));
        QCOMPARE(QDir(user).entryList({"gxData-merged-*.mdb"}).size(), 1);
        QVERIFY(!QFileInfo::exists(user + "/FACE/200001/orphan.gif"));
        QVERIFY(!QFileInfo::exists(user + "/.take-in-placed"));
        const store::LibraryScope library(user + "/dat.db");
        QVERIFY(library);
        QCOMPARE(scalar("SELECT COUNT(*) FROM TX WHERE SM='更新来的'"), 1LL);
        // After the merge, six rows are expected in this category.
        QCOMPARE(scalar("SELECT COUNT(*) FROM TX WHERE FL='新年快乐'"), 6LL);

        // Once the first instance is gone, a start runs normally and still leaves VER alone.
        releaseSingleInstance();
        WindowLog third;
        // A start that finds sys.ini already there does not rewrite VER.
        QCOMPARE(runEntryProcedure(optionsFor(user), third.windows()), EntryResult::Running);
        QCOMPARE(store::IniRead("UPDATE", "VER"), QStringLiteral("1.5"));
    }

    void singleWindowModesSkipEverythingElse_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<QString>("window");
        QTest::newRow("settings") << "QXTSZ" << "settings";
        QTest::newRow("upload") << "QBQSC" << "upload";
        QTest::newRow("add") << "qxtsz" << "add qxtsz";
        QTest::newRow("old library") << "/old/dat.mdb" << "take in /old/dat.mdb";
    }
    void singleWindowModesSkipEverythingElse()
    {
        QFETCH(QString, commandLine);
        QFETCH(QString, window);
        const QString user = m_dir.path() + "/single";
        // Another instance holds the lock: the single-window modes open anyway.
        QVERIFY(acquireSingleInstance(user + "/"));
        WindowLog log;
        // Exactly the one window opens, with no tray and no panel.
        QCOMPARE(runEntryProcedure(optionsFor(user, commandLine), log.windows()), EntryResult::SingleWindow);
        QCOMPARE(log.opened, QStringList({window}));
    }

    void standaloneShowsPanelAtOnce()
    {
        const QString user = m_dir.path() + "/standalone";
        QDir().mkpath(user);
        // Written before the first start; TKWZ=2 makes the panel shown, and it is the last window
        // opened.
        store::IniFile(user + "/sys.ini").write("set", "TKWZ", "2");
        WindowLog log;
        QCOMPARE(runEntryProcedure(optionsFor(user), log.windows()), EntryResult::Running);
        QCOMPARE(log.opened.last(), QStringLiteral("panel shown"));
    }
};

// Runs the tests under a QCoreApplication, with no GUI application object.
QTEST_GUILESS_MAIN(TestStartup)
#include "test_startup.moc"
