// Importing many pictures: the folder listing, consecutive positions at the end of the category,
// skipped pictures, batches and stops, the event-loop run, and a run killed in the middle.

#include "OrderingFixture.h"
#include "PictureFixtures.h"
#include "common/intake/PictureImport.h"

#include <QDirIterator>
#include <QImageReader>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>


using namespace intake;
using ordering_fixture::rows;

// Each test gets its own library and source folder under one temporary folder. The library holds
// 开心 with five pictures, so imported rows start at XH 6.
class TestPictureImport : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_app;
    QString m_src;

    // Writes a 40x30 picture of one colour in the given format; subfolders in name are allowed.
    void put(const QString& name, QColor colour = Qt::red, const char* format = "GIF")
    {
        QVERIFY(picture_fixtures::writePicture(m_src + name, picture_fixtures::filled({40, 30}, colour), format));
    }
    // Writes raw bytes, creating parent folders. Used for files that are not pictures and for
    // empty ones.
    void putBytes(const QString& name, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(m_src + name).absolutePath());
        QFile f(m_src + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The library's picture and thumbnail files, relative to it.
    QStringList libraryFiles() const
    {
        // Walks every file under the library, hidden ones included. It keeps the paths containing
        // FACE/, which covers both the FACE and mFACE folders.
        QStringList files;
        QDirIterator it(m_app, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = QDir(m_app).relativeFilePath(it.next());
            if (f.contains("FACE/"))
                files << f;
        }
        return files;
    }
    // Every row's picture and thumbnail exist, and no file lies there without a row.
    QStringList filesAndRowsDisagree() const
    {
        // Reports picture and thumbnail paths named by rows in this month's mFACE folder that are
        // missing on disk. Also reports files there that no row names, except files whose names
        // start with a dot.
        QStringList bad;
        QSet<QString> referenced;
        const std::string month = currentMonthFolder().toStdString();
        // LJ and YTLJ come back as one column joined by | and are split apart again. Backslashes
        // become slashes to match the paths on disk.
        for (const QString& row : rows("SELECT LJ || '|' || YTLJ FROM TX WHERE LJ LIKE 'mFACE\\" + month + "%'")) {
            for (QString rel : row.split('|')) {
                rel.replace('\\', '/');
                referenced.insert(rel);
                if (!QFileInfo::exists(m_app + rel))
                    bad << "missing " + rel;
            }
        }
        for (const QString& f : libraryFiles()) {
            if (!referenced.contains(f) && !QFileInfo(f).fileName().startsWith('.'))
                bad << "no row for " + f;
        }
        return bad;
    }
    void makeLibrary()
    {
        // The scope closes when this returns; each test opens the library again itself.
        const store::LibraryScope library(m_app + "dat.db");
        QVERIFY(library);
        ordering_fixture::addCategory("开心");
        for (int i = 1; i <= 5; ++i)
            ordering_fixture::addPicture("开心", i, QStringLiteral("k%1").arg(i));
    }

private slots:
    void init()
    {
        store::shutdownLibrary();
        // One random suffix shared by both folders keeps each test's library and sources apart
        // from the others.
        const QString run = QStringLiteral("%1").arg(QRandomGenerator::global()->generate());
        m_app = m_dir.path() + "/lib" + run + "/";
        m_src = m_dir.path() + "/src" + run + "/";
        QDir().mkpath(m_src);
        makeLibrary();
    }
    void cleanup() { store::shutdownLibrary(); }

    void listingTakesPictureExtensionsInNameOrder()
    {
        for (const QString& n : {"b.JPG", "a.gif", "c.txt", ".hidden.gif", "D.jpeg", "e.PNG", "f.webp", "g.bmp",
                                 "sub/h.gif", "sub/.x/i.gif"})
            putBytes(n, "x");
        // Extensions match in any case, .txt and dot-named files are left out, and names sort
        // ignoring case (a, b, D, e). Subfolders count only with the second argument, and never a
        // dot-named one; a missing folder gives an empty list.
        QCOMPARE(listPictureFiles(m_src), QStringList({"a.gif", "b.JPG", "D.jpeg", "e.PNG", "f.webp", "g.bmp"}));
        QCOMPARE(listPictureFiles(m_src, true),
                 QStringList({"a.gif", "b.JPG", "D.jpeg", "e.PNG", "f.webp", "g.bmp", "sub/h.gif"}));
        QCOMPARE(listPictureFiles(m_dir.path() + "/no such folder"), QStringList());
    }

    void importAppendsWholePicturesAndSkipsTheRest()
    {
        put("a.gif");
        put("b.JPG", Qt::green, "JPEG");
        put("smile.big.gif", Qt::blue);
        putBytes("c.gif", "not a picture");
        putBytes("d.bmp", {});
        const QStringList files = listPictureFiles(m_src);
        const store::LibraryScope library(m_app + "dat.db");
        const ImportSummary s = importPictures(library.db(), m_app, "开心", folderEntries(m_src, files, {}));
        // Five files, three imported. The skips come in listing order: c.gif is NotAPicture and
        // the empty d.bmp is Empty.
        QCOMPARE(s.total, 5);
        QCOMPARE(s.added, 3);
        QCOMPARE(int(s.skipped.size()), 2);
        QCOMPARE(int(s.skipped[0].refusal), int(Refusal::NotAPicture));
        QCOMPARE(int(s.skipped[1].refusal), int(Refusal::Empty));
        QVERIFY(s.skipped[1].source.endsWith("/d.bmp"));
        // Added pictures take XH 6, 7, 8 at the end of 开心. With no description given, it is the
        // file name up to its first dot, so smile.big.gif becomes smile.
        QCOMPARE(rows("SELECT SM, XH FROM TX WHERE XH>5 ORDER BY XH"), QStringList({"a|6", "b|7", "smile|8"}));
        QCOMPARE(ordering_fixture::invariantViolations(), QStringList());
        QCOMPARE(filesAndRowsDisagree(), QStringList());

        // Again with one description: every picture gets it, under names of their own.
        const ImportSummary again =
            importPictures(library.db(), m_app, "开心", folderEntries(m_src, {"a.gif", "b.JPG"}, "同一个"));
        // a.gif already exists in the library, so the new copy is stored as a-2.gif.
        QCOMPARE(again.added, 2);
        QCOMPARE(rows("SELECT SM, XH, YTLJ FROM TX WHERE XH>8 ORDER BY XH").join(' ').count("同一个"), 2);
        QVERIFY(rows("SELECT YTLJ FROM TX WHERE XH=9").first().endsWith("\\a-2.gif"));
        QCOMPARE(filesAndRowsDisagree(), QStringList());
    }

    void aStopKeepsTheCommittedBatchesOnly()
    {
        for (int i = 0; i < 10; ++i)
            put(QStringLiteral("p%1.gif").arg(i));
        const store::LibraryScope library(m_app + "dat.db");
        QList<int> seen;
        const ImportSummary s = importPictures(
            library.db(), m_app, "开心", folderEntries(m_src, listPictureFiles(m_src), {}),
            [&](int done, int) {
                // The callback runs once per batch; returning false stops after the first batch of
                // 3, so seen holds only 3.
                seen << done;
                return false;
            },
            3);
        QCOMPARE(seen, QList<int>{3});
        QVERIFY(s.cancelled);
        QCOMPARE(s.added, 3);
        // 5 rows from makeLibrary plus 3 committed gives 8. The 6 files are a picture and a
        // thumbnail for each of the 3.
        QCOMPARE(rows("SELECT COUNT(*) FROM TX WHERE FL='开心'"), QStringList{"8"});
        QCOMPARE(libraryFiles().size(), 6);
        QCOMPARE(ordering_fixture::invariantViolations(), QStringList());
    }

    void temporariesOfAKilledRunAreRemovedByTheNext()
    {
        // The temporaries go in this month's FACE folder. One is dated past StaleTemporarySeconds,
        // the other just written.
        const QString dir = m_app + "FACE/" + currentMonthFolder() + "/";
        QDir().mkpath(dir);
        for (const QString& name : {".intake-old.part", ".intake-new.part"}) {
            QFile f(dir + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("half a pict");
        }
        QFile old(dir + ".intake-old.part");
        QVERIFY(old.open(QIODevice::ReadWrite));
        QVERIFY(old.setFileTime(QDateTime::currentDateTime().addSecs(-StaleTemporarySeconds - 60),
                                QFileDevice::FileModificationTime));
        old.close();
        put("a.gif");
        const store::LibraryScope library(m_app + "dat.db");
        QCOMPARE(importPictures(library.db(), m_app, "开心", folderEntries(m_src, {"a.gif"}, {})).added, 1);
        QVERIFY(!QFileInfo::exists(dir + ".intake-old.part"));
        // Only the stale temporary is removed. The fresh one is kept.
        QVERIFY(QFileInfo::exists(dir + ".intake-new.part")); // may belong to a run still going
    }

    void sameNamesFromSubfoldersGetNamesOfTheirOwn()
    {
        // The listing puts one/x.gif before two/x.gif. The colours show the second x.gif became
        // x-2.gif.
        put("one/x.gif", Qt::red);
        put("two/x.gif", Qt::blue);
        const store::LibraryScope library(m_app + "dat.db");
        const ImportSummary s =
            importPictures(library.db(), m_app, "开心", folderEntries(m_src, listPictureFiles(m_src, true), {}));
        QCOMPARE(s.added, 2);
        const QString month = currentMonthFolder();
        QCOMPARE(QImage(m_app + "FACE/" + month + "/x.gif").pixelColor(1, 1), QColor(Qt::red));
        QCOMPARE(QImage(m_app + "FACE/" + month + "/x-2.gif").pixelColor(1, 1), QColor(Qt::blue));
    }

    void theEventLoopRunReportsProgressAndStops()
    {
        for (int i = 0; i < 7; ++i)
            put(QStringLiteral("p%1.gif").arg(i));
        // Seven pictures in batches of 2 give one progress signal per batch, 4 in all, the last
        // being 7 of 7.
        PictureImport run(m_app + "dat.db", m_app, "开心", folderEntries(m_src, listPictureFiles(m_src), {}), nullptr, 2);
        QSignalSpy progress(&run, &PictureImport::progress);
        QSignalSpy finished(&run, &PictureImport::finished);
        run.start();
        QVERIFY(finished.wait());
        QCOMPARE(progress.size(), 4);
        QCOMPARE(progress.last(), (QVariantList{7, 7}));
        QCOMPARE(run.summary().added, 7);

        PictureImport stopped(m_app + "dat.db", m_app, "开心", folderEntries(m_src, listPictureFiles(m_src), {}), nullptr, 2);
        QSignalSpy stoppedFinished(&stopped, &PictureImport::finished);
        // cancel is connected to progress, so the run stops after its first batch: 2 added.
        connect(&stopped, &PictureImport::progress, &stopped, &PictureImport::cancel);
        stopped.start();
        QVERIFY(stoppedFinished.wait());
        QVERIFY(stopped.summary().cancelled);
        QCOMPARE(stopped.summary().added, 2);
        const store::LibraryScope library(m_app + "dat.db");
        // 5 seeded + 7 + 2 rows, so the greatest XH in 开心 is 14 with no gaps.
        QCOMPARE(rows("SELECT MAX(XH) FROM TX WHERE FL='开心'"), QStringList{"14"});
        QCOMPARE(ordering_fixture::invariantViolations(), QStringList());
    }

    // lumio-cli imports killed at random moments (a fixed seed): each leaves whole batches with
    // dense positions, and the next run removes the files of the batch the kill cut off.
    void killedImportsLeaveNoFileWithoutItsRow()
    {
#ifndef LUMIO_CLI
        QSKIP("built without the terminal tool");
#else
        // Enough pictures that a run lasts a while, with every kind of name.
        constexpr int Pictures = 10 * ImportBatchSize;
        // Ten batches' worth, named with spaces, a Chinese character, quotes and zero-padded
        // numbers, so name handling is part of every kill.
        for (int i = 0; i < Pictures; ++i) {
            QVERIFY(picture_fixtures::writePicture(
                m_src + QStringLiteral("%1 图 'q' %2.gif").arg(i % 2 ? "a" : "b").arg(i, 4, 10, QChar('0')),
                picture_fixtures::filled({120, 120}, QColor::fromHsv(i % 360, 255, 255)), "GIF"));
        }
        // Closed here so only the child processes use the library file. count opens its own
        // read-only connection with the busy timeout, since the child may hold a lock.
        store::shutdownLibrary();
        const auto count = [this] {
            SQLite::Database db((m_app + "dat.db").toStdString(), SQLite::OPEN_READONLY);
            db.setBusyTimeout(store::BusyTimeoutMs);
            return db.execAndGet("SELECT COUNT(*) FROM TX").getInt();
        };
        const auto importRun = [this](QProcess& child, const QString& folder) {
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(LUMIO_CLI, {"--library", m_app, "import", folder, "--category", "开心"});
            return child.waitForStarted();
        };
        // The fixed seed 28 repeats the same kill moments, between 30 and 899 ms, on every run.
        QRandomGenerator random(28);
        int orphansSeen = 0;
        for (int kill = 0; kill < 10; ++kill) {
            const int before = count();
            QProcess child;
            QVERIFY(importRun(child, m_src));
            QTest::qWait(static_cast<int>(random.bounded(30, 900)));
            if (child.state() != QProcess::NotRunning) {
                child.kill(); // SIGKILL
                QVERIFY(child.waitForFinished());
            }
            // Rows gained since the last round must be a multiple of ImportBatchSize: a kill never
            // leaves half a batch.
            QCOMPARE((count() - before) % ImportBatchSize, 0); // whole batches
            store::shutdownLibrary();
            {
                const store::LibraryScope library(m_app + "dat.db");
                // Files left without rows are counted and printed but do not fail the test; the
                // final run must remove them.
                orphansSeen += static_cast<int>(filesAndRowsDisagree().size());
            }
            store::shutdownLibrary();
        }
        // The next run of any intake opens the library and tidies it; here one with nothing to import.
        QTemporaryDir empty;
        // Importing an empty folder adds nothing but opens the library and tidies it. The checks
        // below then find no orphans and no .part files.
        QProcess last;
        QVERIFY(importRun(last, empty.path()));
        QVERIFY(last.waitForFinished());
        QCOMPARE(last.exitCode(), 0);
        qInfo() << "files without rows after the kills:" << orphansSeen;
        const store::LibraryScope library(m_app + "dat.db");
        QVERIFY(library);
        QCOMPARE(filesAndRowsDisagree(), QStringList());
        QCOMPARE(ordering_fixture::invariantViolations(), QStringList());
        QVERIFY(!libraryFiles().join(' ').contains(".part"));
        // Each imported row's thumbnail, the YTLJ path with an m in front, must open as BMP at
        // 39x39.
        for (const QString& row : rows("SELECT YTLJ FROM TX WHERE XH>5 AND FL='开心'"))
            QVERIFY(QImage(m_app + "m" + QString(row).replace('\\', '/'), "BMP").size() == QSize(39, 39));
#endif
    }
};

QTEST_GUILESS_MAIN(TestPictureImport)
#include "test_picture_import.moc"
