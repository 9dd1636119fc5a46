// lumio-cli run as a user runs it, on a real library file: its four commands, what it prints,
// its exit codes, and how it finds the library.

#include "OrderingFixture.h"
#include "PictureFixtures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using ordering_fixture::rows;

// One temporary folder serves the whole object; init gives each test its own library and source
// folders inside it.
class TestLumioCli : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Both paths end in "/", so file names are appended directly, as in m_app + "dat.db".
    QString m_app; // the library folder
    QString m_src; // pictures to add

    // Exit status of one lumio-cli run, with all of its standard output and error decoded as
    // UTF-8.
    struct Run {
        int code = -1;
        QString out;
        QString err;
    };
    // `wrapper`: a command that runs lumio-cli (with its arguments before LUMIO_CLI's).
    Run cli(const QStringList& arguments, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
            const QStringList& wrapper = {})
    {
        // This process must hold no open library while the child writes; the next libraryRows call
        // opens the file again and sees the child's changes.
        store::shutdownLibrary(); // the child writes the file; this process reads it afresh after
        QProcess p;
        p.setProcessEnvironment(env);
        // With a wrapper, its first item is the program started, and its remaining items come
        // before LUMIO_CLI and the command's own arguments.
        if (wrapper.isEmpty())
            p.start(LUMIO_CLI, arguments);
        else
            p.start(wrapper.first(), wrapper.mid(1) + QStringList{LUMIO_CLI} + arguments);
        // A run that has not finished after 60 seconds ends the whole test program through qFatal
        // rather than failing one test.
        if (!p.waitForFinished(60000))
            qFatal("lumio-cli did not finish");
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }
    // --library comes before the command, so each run uses this test's library and not one found
    // through the XDG folders.
    QStringList withLibrary(QStringList arguments) { return QStringList{"--library", m_app} + arguments; }
    // Writes a 30 by 20 GIF filled with one colour under the source folder.
    void put(const QString& name, QColor colour = Qt::red)
    {
        QVERIFY(picture_fixtures::writePicture(m_src + name, picture_fixtures::filled({30, 20}, colour), "GIF"));
    }
    // Each row reads category|description|position, as built by rows; ID>3 leaves out the three
    // pictures init adds, so only rows written by the command under test remain.
    QStringList libraryRows()
    {
        const store::LibraryScope library(m_app + "dat.db");
        return rows("SELECT FL, SM, XH FROM TX WHERE ID>3 ORDER BY ID");
    }

private slots:
    // Every test starts from a new library with three categories in the order 系列, 开心, 空, one
    // picture in 开心 and two in 系列 forming series A.
    void init()
    {
        store::shutdownLibrary();
        // The random suffix keeps each test's library and source folders apart inside the shared
        // temporary folder.
        const QString run = QString::number(QRandomGenerator::global()->generate());
        m_app = m_dir.path() + "/lib" + run + "/";
        m_src = m_dir.path() + "/src" + run + "/";
        QDir().mkpath(m_src);
        const store::LibraryScope library(m_app + "dat.db");
        // The scope must have opened the library before the fixture rows can be written.
        QVERIFY(library);
        for (const char* c : {"系列", "开心", "空"})
            ordering_fixture::addCategory(c);
        ordering_fixture::addPicture("开心", 1, "k1", {}, 0, m_app);
        ordering_fixture::addPicture("系列", 1, "a1", "A", 1, m_app);
        ordering_fixture::addPicture("系列", 2, "a2", "A", 1, m_app);
    }
    void cleanup() { store::shutdownLibrary(); }

    void categoriesInTheirOrder()
    {
        const Run r = cli(withLibrary({"categories"}));
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QStringLiteral("系列\n开心\n空\n"));
    }

    // happy.gif is a picture, bad.gif holds text and gone.gif does not exist: one is added and two
    // skipped, each skip gives one stderr line, and exit 1 marks a partial copy.
    void addListsSkippedPicturesAndCountsThem()
    {
        put("happy.gif");
        QFile bad(m_src + "bad.gif");
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("not a picture");
        bad.close();
        const Run r = cli(withLibrary({"add", m_src + "happy.gif", m_src + "bad.gif", m_src + "gone.gif", "--category", "开心"}));
        QCOMPARE(r.code, 1); // as cp: some were not copied
        QCOMPARE(r.out, QStringLiteral("1 added, 2 skipped\n"));
        QCOMPARE(r.err.count('\n'), 2);
        QVERIFY(r.err.contains(m_src + "bad.gif: 不是"));
        QVERIFY(r.err.contains(m_src + "gone.gif: 无法读取"));
        // Without --description the file's base name is used, and position 2 follows k1 in 开心.
        QCOMPARE(libraryRows(), QStringList{"开心|happy|2"});

        // 空 held no pictures, so this one takes position 1, and the description is stored exactly
        // as given, quotes included.
        const Run described = cli(withLibrary({"add", m_src + "happy.gif", "--category", "空", "--description", "it's \"x\""}));
        QCOMPARE(described.code, 0);
        QCOMPARE(described.out, QStringLiteral("1 added, 0 skipped\n"));
        QCOMPARE(libraryRows().last(), QStringLiteral("空|it's \"x\"|1"));
    }

    // A flat import takes only the folder's own files with a gif extension in any case and ignores
    // notes.txt; they land in 开心 as a then b at positions 2 and 3. --recursive also takes
    // sub/c.gif, adding three to 空.
    void importFolderFlatAndRecursive()
    {
        put("b.gif");
        put("a.GIF");
        put("sub/c.gif");
        QFile(m_src + "notes.txt").open(QIODevice::WriteOnly);
        Run r = cli(withLibrary({"import", m_src, "--category", "开心"}));
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QStringLiteral("2 added, 0 skipped\n"));
        QCOMPARE(r.err, QString()); // no progress bar when not on a terminal
        r = cli(withLibrary({"import", m_src, "--category", "空", "--recursive", "--description", "同"}));
        QCOMPARE(r.out, QStringLiteral("3 added, 0 skipped\n"));
        QCOMPARE(libraryRows(), QStringList({"开心|a|2", "开心|b|3", "空|同|1", "空|同|2", "空|同|3"}));
    }

    // Pictures that cannot be placed in the library: the summary line still comes, then the
    // reason, with the status of an unusable library.
    void anUnwritableLibraryEndsWithTwo()
    {
        put("a.gif");
        QDir().mkpath(m_app + "FACE");
        // A plain file named after the current month (yyyyMM) under FACE stands where the copy's
        // folder would be, so the picture cannot be placed.
        QFile blocker(m_app + "FACE/" + QDate::currentDate().toString("yyyyMM"));
        QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the month folder goes
        blocker.close();
        // Both add and import print the summary line first, exit with 2 and leave no row behind.
        for (const QStringList& command : {QStringList{"add", m_src + "a.gif"}, QStringList{"import", m_src}}) {
            const Run r = cli(withLibrary(command + QStringList{"--category", "开心"}));
            QCOMPARE(r.code, 2);
            QCOMPARE(r.out, QStringLiteral("0 added, 1 skipped\n"));
            QVERIFY2(r.err.contains("the library could not be written"), qPrintable(r.err));
        }
        QCOMPARE(libraryRows(), QStringList());
    }

    // 开心 holds k1 and the new smile, so the JSON list has two items and the new one is second, at
    // position 2.
    void listAsTextAndJson()
    {
        put("smile.gif");
        QCOMPARE(cli(withLibrary({"add", m_src + "smile.gif", "--category", "开心"})).code, 0);
        Run r = cli(withLibrary({"list", "--category", "开心", "--json"}));
        QCOMPARE(r.code, 0);
        const QJsonArray items = QJsonDocument::fromJson(r.out.toUtf8()).array();
        QCOMPARE(items.size(), 2);
        const QJsonObject last = items.at(1).toObject();
        QCOMPARE(last.value("category").toString(), QStringLiteral("开心"));
        QCOMPARE(last.value("position").toInt(), 2);
        QCOMPARE(last.value("description").toString(), QStringLiteral("smile"));
        QVERIFY(QImage(last.value("picture").toString()).size() == QSize(30, 20));
        // The thumbnail is read as BMP and is 39 by 39, whatever the picture's own size.
        QVERIFY(QImage(last.value("thumbnail").toString(), "BMP").size() == QSize(39, 39));
        QVERIFY(last.value("id").toInteger() > 3);

        // Text form is tab-separated, starting with ID, category, position and description; series
        // A has two pictures, so two lines, the first with ID 2.
        r = cli(withLibrary({"list", "--series", "A"}));
        QCOMPARE(r.out.count('\n'), 2);
        QVERIFY(r.out.startsWith("2\t系列\t1\ta1\t"));
        // "mil" matches part of the description "smile".
        r = cli(withLibrary({"list", "--search", "mil", "--json"}));
        const QJsonObject hit = QJsonDocument::fromJson(r.out.toUtf8()).array().at(0).toObject();
        QCOMPARE(hit.value("description").toString(), QStringLiteral("smile"));
        QCOMPARE(hit.value("category").toString(), QStringLiteral("开心"));
        QCOMPARE(hit.value("position").toInt(), 2);
        QCOMPARE(cli(withLibrary({"list"})).out.count('\n'), 4); // every category
    }

    // Each case must exit with the given status, write to stderr with the "lumio-cli: " prefix and
    // the reason, print nothing to stdout, and leave the rows unchanged; only the unreadable
    // folder gives 1. 系列 holds a series, and add refuses it.
    void errors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no such category") << QStringList{"import", ".", "--category", "无"} << 2 << "no such category: 无";
        QTest::newRow("series category") << QStringList{"add", "x.gif", "--category", "系列"} << 2 << "series category";
        QTest::newRow("no category") << QStringList{"add", "x.gif"} << 2 << "--category NAME is needed";
        QTest::newRow("unreadable folder") << QStringList{"import", "/nonexistent/pics", "--category", "开心"} << 1
                                           << "cannot read folder /nonexistent/pics";
        QTest::newRow("no such series") << QStringList{"list", "--series", "Z"} << 2 << "no such series: Z";
        QTest::newRow("unknown command") << QStringList{"remove"} << 2 << "unknown command remove";
        QTest::newRow("unknown option") << QStringList{"list", "--all"} << 2 << "unknown option --all";
    }
    void errors()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, code);
        QFETCH(QString, reason);
        const QStringList before = libraryRows();
        const Run r = cli(withLibrary(arguments));
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.startsWith("lumio-cli: ") && r.err.contains(reason), qPrintable(r.err));
        QCOMPARE(r.out, QString());
        QCOMPARE(libraryRows(), before);
    }

    // A library the user may read but not write is listed all the same.
    void readOnlyLibraryIsListed()
    {
        // Only under root is the child wrapped in setpriv as user and group 65534 with no extra
        // groups; the loop walks from m_app up to "/" granting others read and search so that user
        // can reach the file.
        QStringList asNobody;
        if (::geteuid() == 0) {
            // Root writes anything: the child runs as nobody, who may only read the library.
            asNobody = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
            for (QString dir = m_app; dir.size() > 1; dir = QFileInfo(dir + "/..").canonicalFilePath())
                QFile::setPermissions(dir, QFile::permissions(dir) | QFile::ExeOther | QFile::ReadOther);
        }
        // The file and its folder lose write for everyone, so the commands below must work without
        // writing either.
        QFile::setPermissions(m_app + "dat.db", QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        QFile::setPermissions(m_app, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                                         QFile::ReadOther | QFile::ExeOther);
        const auto run = [&](const QStringList& arguments) {
            return cli(withLibrary(arguments), QProcessEnvironment::systemEnvironment(), asNobody);
        };
        Run r = run({"categories"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(r.out, QStringLiteral("系列\n开心\n空\n"));
        r = run({"list", "--search", "a"});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out.count('\n'), 2);
        r = run({"list", "--category", "开心"});
        QCOMPARE(r.code, 0);
        QVERIFY(r.out.startsWith("1\t开心\t1\tk1\t"));
        // Owner write is put back on the folder and file so later steps can change or remove them.
        QFile::setPermissions(m_app, QFile::permissions(m_app) | QFile::WriteOwner);
        QFile::setPermissions(m_app + "dat.db", QFile::permissions(m_app + "dat.db") | QFile::WriteOwner);
    }

    // An empty or damaged library file is never taken for a new one, nor written: every command
    // refuses it with the reason.
    void unusableLibraryFileIsRefused_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty") << "empty" << "is empty";
        QTest::newRow("bad header") << "header" << "is damaged";
        QTest::newRow("corrupt page") << "page" << "is damaged";
    }
    void unusableLibraryFileIsRefused()
    {
        QFETCH(QString, damage);
        QFETCH(QString, reason);
        const QString path = m_app + "dat.db";
        // rootpage is 1-based, so the TX table's first page starts at byte (page - 1) * pageSize;
        // with page 2 and a size of 4096 that is byte 4096.
        long long page = 0;
        int pageSize = 0;
        {
            const store::LibraryScope library(path);
            page = store::LibraryConnection().execAndGet("SELECT rootpage FROM sqlite_master WHERE name='TX'").getInt64();
            pageSize = store::LibraryConnection().execAndGet("PRAGMA page_size").getInt();
            // A TRUNCATE checkpoint moves the write-ahead log into the main file, so the damage
            // written below hits the data the commands read.
            store::LibraryConnection().exec("PRAGMA wal_checkpoint(TRUNCATE)");
        }
        store::shutdownLibrary();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        if (damage == "empty") {
            QVERIFY(file.resize(0));
        } else if (damage == "header") {
            file.write("this is no library file");
        } else {
            // The table's root page is overwritten with 0xA5 bytes; the header case overwrites the
            // file's first bytes instead.
            file.seek((page - 1) * pageSize);
            file.write(QByteArray(pageSize, '\xA5'));
        }
        file.close();
        // A byte-for-byte copy taken before the commands; matching it afterwards shows that none
        // of them, add included, wrote to the file.
        const QByteArray before = [&] { QFile f(path); f.open(QIODevice::ReadOnly); return f.readAll(); }();
        put("x.gif");
        for (const QStringList& command : {QStringList{"categories"}, QStringList{"list"}, QStringList{"list", "--search", "k"},
                                           QStringList{"add", m_src + "x.gif", "--category", "开心"}}) {
            const Run r = cli(withLibrary(command));
            QVERIFY2(r.code == 2, qPrintable(command.join(' ') + ": " + QString::number(r.code) + " " + r.err));
            QVERIFY2(r.err.contains("lumio-cli: the library file " + path + " " + reason), qPrintable(r.err));
            QCOMPARE(r.out, QString());
        }
        QFile after(path);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), before);
    }

    // With XDG folders in an empty home and no --library, the tool reports one line, exits 2 and
    // creates no library file.
    void findsTheLibraryAsTheProgramsDo()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QString home = m_dir.path() + "/home" + QString::number(QRandomGenerator::global()->generate());
        env.insert("XDG_DATA_HOME", home + "/data");
        env.insert("XDG_CONFIG_HOME", home + "/config");
        Run r = cli({"categories"}, env);
        QCOMPARE(r.code, 2);
        QVERIFY(r.err.startsWith("lumio-cli: no library found"));
        QCOMPARE(r.err.count('\n'), 1);
        QVERIFY(!QFileInfo::exists(home + "/data/Lumio/dat.db")); // it never makes one

        // The location record the first start writes points at the library.
        QDir().mkpath(home + "/config/Lumio");
        // The record is in QSettings ini form; its MDB key holds the full path of the library
        // file.
        QFile record(home + "/config/Lumio/Lumio.conf");
        QVERIFY(record.open(QIODevice::WriteOnly));
        record.write(QStringLiteral("[%U8DEF%U5F84]\nMDB=%1dat.db\n").arg(m_app).toUtf8());
        record.close();
        r = cli({"categories"}, env);
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QStringLiteral("系列\n开心\n空\n"));

        // A --library folder with no library in it is refused with status 2.
        r = cli({"--library", m_dir.path() + "/nowhere", "categories"});
        QCOMPARE(r.code, 2);
        QVERIFY(r.err.contains("no library in"));
    }
};

QTEST_GUILESS_MAIN(TestLumioCli)
#include "test_lumio_cli.moc"
