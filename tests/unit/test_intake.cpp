// Checking, decoding, thumbnails and file naming of added pictures.

#include "OrderingFixture.h"
#include "PictureFixtures.h"
#include "common/intake/Intake.h"
#include "common/store/Library.h"

#include <QDirIterator>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>
#include <QtTest>
#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <atomic>

#include <sys/stat.h>
#include <unistd.h>

using namespace intake;

class TestIntake : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Each test's library folder, ending in a slash. It is set afresh in init() under a random
    // name, because m_dir lives for the whole run.
    QString m_app;

    // Writes a solid-colour picture under src/ in the given format. If the fixture cannot be
    // written, qFatal stops the entire run, not just the test.
    QString picture(const QString& name, QSize size, const char* format, QColor colour = Qt::red)
    {
        const QString path = m_dir.path() + "/src/" + name;
        if (!picture_fixtures::writePicture(path, picture_fixtures::filled(size, colour), format))
            qFatal("fixture picture not written");
        return path;
    }
    QString file(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.path() + "/src/" + name;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    // Counts rows through the connection of whichever LibraryScope the test currently holds.
    static int rowCount() { return store::LibraryConnection().execAndGet("SELECT COUNT(*) FROM TX").getInt(); }
    // Every file under the library's picture folders, relative to it.
    QStringList libraryFiles() const
    {
        QStringList files;
        // Hidden files are included so a leftover temporary would show up. Only FACE/ and mFACE/
        // entries are kept, and sorting makes the comparison independent of directory order.
        QDirIterator it(m_app, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = QDir(m_app).relativeFilePath(it.next());
            if (f.startsWith("FACE/") || f.startsWith("mFACE/"))
                files << f;
        }
        files.sort();
        return files;
    }

private slots:
    void init()
    {
        store::shutdownLibrary();
        m_app = m_dir.path() + QStringLiteral("/lib%1/").arg(QRandomGenerator::global()->generate());
    }
    void cleanup() { store::shutdownLibrary(); }

    void fitting_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QRect>("placed");
        // 200x100 scales to 39 by 19.5, which rounds to 20. The top is (39-20)/2 = 9.5, which
        // rounds to 10. Both halves go to the even neighbour.
        QTest::newRow("wide, halves to even") << QSize(200, 100) << QRect(0, 10, 39, 20);
        QTest::newRow("tall") << QSize(100, 200) << QRect(10, 0, 20, 39);
        // Small pictures keep their size, and (39-30)/2 = 4.5 rounds to the even 4.
        QTest::newRow("small, never enlarged") << QSize(30, 30) << QRect(4, 4, 30, 30);
        QTest::newRow("large square fills") << QSize(80, 80) << QRect(0, 0, 39, 39);
        QTest::newRow("exact box") << QSize(39, 39) << QRect(0, 0, 39, 39);
    }
    void fitting()
    {
        QFETCH(QSize, picture);
        QFETCH(QRect, placed);
        QCOMPARE(fitRect(picture.width(), picture.height(), 39, 39), placed);
    }

    void previewPlacing_data()
    {
        QTest::addColumn<QSizeF>("natural");
        QTest::addColumn<QRectF>("placed");
        // Half scale makes 116x58, centred at (116-58)/2 = 29 from the top.
        QTest::newRow("both larger, wide") << QSizeF(232, 116) << QRectF(0, 29, 116, 58);
        QTest::newRow("both larger, tall") << QSizeF(200, 400) << QRectF(29, 0, 58, 116);
        // Only the width is too large, yet both sides shrink by the same factor. The offset
        // (116-29)/2 = 43.5 is kept fractional.
        QTest::newRow("wider only") << QSizeF(232, 58) << QRectF(0, 43.5, 116, 29);
        // Half scale gives 14.5x116, and (116-14.5)/2 = 50.75 to the left.
        QTest::newRow("taller only") << QSizeF(29, 232) << QRectF(50.75, 0, 14.5, 116);
        // A picture smaller than the box keeps its natural size and is centred: (116-25)/2 = 45.5
        // and (116-30)/2 = 43.
        QTest::newRow("smaller, centred unrounded") << QSizeF(25, 30) << QRectF(45.5, 43, 25, 30);
    }
    void previewPlacing()
    {
        QFETCH(QSizeF, natural);
        QFETCH(QRectF, placed);
        QCOMPARE(previewPlace(natural, QSizeF(116, 116)), placed);
    }

    void thumbnailsDrawFittedPictureOnWhiteAsBmp()
    {
        // Whatever the source format, the thumbnail bytes must load as BMP.
        for (const char* format : {"PNG", "JPEG", "BMP", "GIF"}) {
            const PreparedPicture p = preparePicture(picture(QStringLiteral("wide.") + format, {200, 100}, format));
            QVERIFY2(p.ok(), format);
            QImage t;
            QVERIFY(t.loadFromData(p.thumbnail, "BMP"));
            QCOMPARE(t.size(), QSize(39, 39));
            // The 200x100 picture fits to a band 20 high starting at y 10, so row 5 is background.
            // The check at (19, 19) only asks for "mostly red", which leaves room for GIF and JPEG
            // colour loss.
            QCOMPARE(QColor(t.pixel(19, 5)), QColor(Qt::white)); // above the drawn band
            const QColor inside(t.pixel(19, 19));
            QVERIFY2(inside.red() > 200 && inside.green() < 60 && inside.blue() < 60, format);
        }
        // An unreadable file still gives a blank thumbnail where a caller asks for one.
        QCOMPARE(QColor(makeThumbnail(m_dir.path() + "/missing.gif").pixel(19, 19)), QColor(Qt::white));
    }

    void typeIsJudgedByBytes_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("type");
        // The extension is ignored, and the type comes from the file's content; the last row also
        // uses an upper-case suffix.
        QTest::newRow("png named gif") << "PNG" << "p.gif" << int(PictureType::Png);
        QTest::newRow("jpeg named bmp") << "JPEG" << "j.bmp" << int(PictureType::Jpeg);
        QTest::newRow("gif without extension") << "GIF" << "noext" << int(PictureType::Gif);
        QTest::newRow("bmp named jpg") << "BMP" << "b.JPG" << int(PictureType::Bmp);
    }
    void typeIsJudgedByBytes()
    {
        QFETCH(QString, format);
        QFETCH(QString, name);
        QFETCH(int, type);
        const QString path = picture(name, {50, 40}, format.toLatin1());
        const PreparedPicture p = preparePicture(path);
        QVERIFY(p.ok());
        QCOMPARE(int(p.type), type);
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        QCOMPARE(p.content, f.readAll()); // stored unchanged
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("refusal");
        // A valid 64x64 GIF whose first 30 bytes serve as the truncated case.
        const QByteArray gif = picture_fixtures::pictureBytes(picture_fixtures::filled({64, 64}, Qt::blue), "GIF");
        // A BMP whose header claims 20000 x 20 pixels, with nothing behind it.
        QByteArray wide("BM\0\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\x20\x4E\0\0\x14\0\0\0\x01\0\x18\0", 30);
        wide.append(QByteArray(24, '\0'));
        QTest::newRow("missing") << m_dir.path() + "/nothing.gif" << int(Refusal::Unreadable);
        QTest::newRow("zero bytes") << file("empty.gif", {}) << int(Refusal::Empty);
        QTest::newRow("text named gif") << file("text.gif", "hello, not a picture") << int(Refusal::NotAPicture);
        QTest::newRow("truncated gif") << file("cut.gif", gif.left(30)) << int(Refusal::Undecodable);
        QTest::newRow("too many pixels") << file("wide.bmp", wide) << int(Refusal::TooManyPixels);
        const QString big = file("big.gif", gif);
        // One byte over MaxPictureBytes is enough to trigger TooLarge; the extra bytes are zeros
        // appended to a valid GIF.
        QFile::resize(big, MaxPictureBytes + 1);
        QTest::newRow("over 20 MB") << big << int(Refusal::TooLarge);
        // A folder that carries a picture name is refused as unreadable.
        QDir().mkpath(m_dir.path() + "/src/folder.gif");
        QTest::newRow("folder") << m_dir.path() + "/src/folder.gif" << int(Refusal::Unreadable);
        const QString loop = m_dir.path() + "/src/loop.gif";
        ::symlink(loop.toLocal8Bit().constData(), loop.toLocal8Bit().constData());
        // The link points at itself, so opening it cannot reach a file.
        QTest::newRow("link loop") << loop << int(Refusal::Unreadable);
        const QString fifo = m_dir.path() + "/src/fifo.gif";
        ::mkfifo(fifo.toLocal8Bit().constData(), 0600);
        // Opening a FIFO for reading blocks until a writer appears, so this row passes only if
        // intake refuses it without opening it that way.
        QTest::newRow("fifo does not hang") << fifo << int(Refusal::Unreadable);
    }
    void refusals()
    {
        QFETCH(QString, path);
        QFETCH(int, refusal);
        QCOMPARE(int(preparePicture(path).refusal), refusal);
        // checkPicture does not decode, so a truncated GIF passes it, while preparePicture refuses
        // it.
        QCOMPARE(int(checkPicture(path).refusal), refusal == int(Refusal::Undecodable) ? int(Refusal::None) : refusal);
        const store::LibraryScope library(m_app + "dat.db");
        QVERIFY(library);
        // No category exists in this library, yet the file's own refusal is what comes back, so
        // the file is judged before the category.
        const AddResult r = addPicture(m_app + "dat.db", m_app, {path, "x.gif", "开心", ""}, "200903");
        QCOMPARE(r.id, 0LL);
        QCOMPARE(int(r.refusal), refusal);
        QCOMPARE(rowCount(), 0);
        QCOMPARE(libraryFiles(), QStringList()); // nothing written, no temporary left
        // Every refusal tried here has non-empty user text.
        QVERIFY(!refusalText(Refusal(refusal)).isEmpty());
    }

    void names_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("entryDescription");
        QTest::newRow("windows path") << "C:\\pics\\smile.gif" << "smile" << "smile.gif" << "C:\\pics\\smile";
        // With no folder separator, Q_name gives an empty description, while Q_nameOfEntry keeps
        // the stem.
        QTest::newRow("bare name") << "smile.gif" << "" << "smile.gif" << "smile";
        // The only dot is in the folder name, so both Q_name and Q_nameOfEntry stop at it.
        QTest::newRow("dot in folder") << "C:\\a.b\\pic" << "a" << "pic" << "C:\\a";
        QTest::newRow("unix path") << "/home/u/笑脸.jpg" << "笑脸" << "笑脸.jpg" << "/home/u/笑脸";
        // Q_name cuts at the last dot, while Q_nameOfEntry cuts at the first.
        QTest::newRow("two dots") << "/x/smile.big.gif" << "smile.big" << "smile.big.gif" << "/x/smile";
    }
    void names()
    {
        QFETCH(QString, path);
        QFETCH(QString, description);
        QFETCH(QString, fileName);
        QFETCH(QString, entryDescription);
        QCOMPARE(Q_name(path), description);
        QCOMPARE(Q_name2(path), fileName);
        QCOMPARE(Q_nameOfEntry(path), entryDescription);
    }

    void safeNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("safe");
        // Quotes, apostrophes, spaces and CJK characters pass through untouched.
        QTest::newRow("kept") << "it's \"a\" 笑 脸.gif" << "it's \"a\" 笑 脸.gif";
        // Both kinds of slash become underscores, giving ".._.._x_y.gif"; the leading dots are
        // then dropped.
        QTest::newRow("separators") << "..\\..\\x/y.gif" << "_.._x_y.gif";
        // When nothing usable is left, the fallback name "picture" is used.
        QTest::newRow("dots only") << ".." << "picture";
        QTest::newRow("hidden") << ".x.gif" << "x.gif";
        QTest::newRow("control") << QString("a\nb.gif") << "a_b.gif";
        // Cut by whole characters, keeping the extension, with room left for a "-2".
        QTest::newRow("long Latin") << QString(300, 'a') + ".gif" << QString(243, 'a') + ".gif";
        QTest::newRow("long Chinese") << QString(100, QChar(0x7B11)) + ".gif" << QString(81, QChar(0x7B11)) + ".gif";
    }
    void safeNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, safe);
        QCOMPARE(safeFileName(name), safe);
    }

    void addingPictures()
    {
        const store::LibraryScope library(m_app + "dat.db");
        QVERIFY(library);
        ordering_fixture::addCategory("开心");
        // An empty category starts at position 1.
        QCOMPARE(NextOrderNumber("开心"), 1);
        const QString blue = picture("a/same.gif", {60, 30}, "GIF", Qt::blue);
        const AddResult first = addPicture(m_app + "dat.db", m_app, {blue, "same.gif", "开心", "it's \"蓝\""}, "200903");
        QVERIFY(first.id > 0);
        QCOMPARE(first.fileName, QStringLiteral("same.gif"));
        // With the only row moved to position 7, the next number is 8, one past the largest XH
        // rather than the row count plus one.
        store::LibraryConnection().exec("UPDATE TX SET XH=7, XHY=(7-1)/54");
        QCOMPARE(NextOrderNumber("开心"), 8);

        // A second picture of the same name in the same month gets a name of its own.
        const QString green = picture("b/same.gif", {10, 10}, "BMP", Qt::green);
        // The same name in the same month folder turns into "-2" before the extension.
        const AddResult second = addPicture(m_app + "dat.db", m_app, {green, "same.gif", "开心", "绿"}, "200903");
        QVERIFY(second.id > 0);
        QCOMPARE(second.fileName, QStringLiteral("same-2.gif"));
        // FACE holds the original content, which the size read back from each file shows.
        QCOMPARE(QImage(m_app + "FACE/200903/same.gif").size(), QSize(60, 30));
        QCOMPARE(QImage(m_app + "FACE/200903/same-2.gif").size(), QSize(10, 10));
        // Paths are stored with backslashes, and the description keeps its quotes as given.
        QCOMPARE(ordering_fixture::rows("SELECT SM, XH, YTLJ, LJ FROM TX ORDER BY ID"),
                 QStringList({"it's \"蓝\"|7|FACE\\200903\\same.gif|mFACE\\200903\\same.gif",
                              "绿|8|FACE\\200903\\same-2.gif|mFACE\\200903\\same-2.gif"}));
        // The thumbnail keeps the .gif name, but its content is BMP, so the reader must judge by
        // content rather than suffix.
        QImageReader thumb(m_app + "mFACE/200903/same.gif");
        thumb.setDecideFormatFromContent(true);
        QCOMPARE(thumb.format(), QByteArray("bmp"));

        // A row whose files are gone still owns its name: no new picture takes it over.
        QFile::remove(m_app + "FACE/200903/same.gif");
        // With both files deleted but the row still present, the next add skips "same-2" as well
        // and takes "same-3".
        QFile::remove(m_app + "mFACE/200903/same.gif");
        QCOMPARE(addPicture(m_app + "dat.db", m_app, {green, "same.gif", "开心", ""}, "200903").fileName,
                 QStringLiteral("same-3.gif"));
        // No file is left with a .part name after the adds.
        QVERIFY(!libraryFiles().join(' ').contains(".part"));
    }

    // Another program appends to the category while an add is under way: the add waits for its
    // write lock before it reads where the category ends, so the two take different positions.
    void anAddTakesItsPositionUnderTheWriteLock()
    {
        const store::LibraryScope library(m_app + "dat.db");
        QVERIFY(library);
        ordering_fixture::addCategory("开心");
        ordering_fixture::addPicture("开心", 1, "k1");
        const QString pic = picture("w.gif", {20, 20}, "GIF");
        // Told when the add first finds the file locked; it then keeps trying, as with a timeout.
        static std::atomic<bool> waited;
        // The flag is static so the capture-less handler can reach it; it must be reset because it
        // outlives each run of the test.
        waited = false;
        // Replaces the connection's busy timeout with a handler that never gives up, so the add
        // waits for as long as the other connection holds the lock.
        sqlite3_busy_handler(
            store::LibraryConnection().getHandle(),
            [](void*, int) {
                waited = true;
                sqlite3_sleep(5);
                return 1;
            },
            nullptr);
        SQLite::Database other((m_app + "dat.db").toStdString(), SQLite::OPEN_READWRITE);
        // The other connection holds the write lock with an uncommitted row at position 2.
        other.exec("BEGIN IMMEDIATE");
        other.exec("INSERT INTO TX(FL,SM,XH,XHY,BCBZ,LJ,YTLJ) "
                   "VALUES('开心','other',2,0,1,'mFACE\\200903\\o.gif','FACE\\200903\\o.gif')");
        // The add runs on a pool thread so this thread can commit while the add is blocked.
        QFuture<AddResult> add = QtConcurrent::run(
            [&] { return addPicture(m_app + "dat.db", m_app, {pic, "w.gif", "开心", "w"}, "200903"); });
        // Once the handler has fired, the add is waiting for the lock and has not yet read where
        // the category ends.
        QTRY_VERIFY(waited.load());
        // After the commit the add sees row 2 and takes 3; an earlier read would also have picked
        // 2.
        other.exec("COMMIT");
        QVERIFY(add.result().ok());
        // Setting a busy timeout removes the custom handler and restores the library's usual wait.
        sqlite3_busy_timeout(store::LibraryConnection().getHandle(), store::BusyTimeoutMs);
        QCOMPARE(ordering_fixture::rows("SELECT SM, XH FROM TX ORDER BY XH"), QStringList({"k1|1", "other|2", "w|3"}));
        QCOMPARE(ordering_fixture::invariantViolations(), QStringList());
    }

    // A category deleted while the window still offered it takes no picture.
    void aDeletedCategoryTakesNoPicture()
    {
        const store::LibraryScope library(m_app + "dat.db");
        QVERIFY(library);
        // The category was never added, so the add is refused with NoCategory and writes no file.
        const AddResult r = addPicture(m_app + "dat.db", m_app, {picture("g.gif", {20, 20}, "GIF"), "g.gif", "走了", ""}, "200903");
        QCOMPARE(int(r.refusal), int(Refusal::NoCategory));
        QVERIFY(r.failureText().contains(refusalText(Refusal::NoCategory)));
        QCOMPARE(rowCount(), 0);
        QCOMPARE(libraryFiles(), QStringList());
    }

    void anUnwritableLibraryLeavesNoRow()
    {
        const store::LibraryScope library(m_app + "dat.db");
        QVERIFY(library);
        // A file where the month folder should be: the picture cannot be placed.
        QDir().mkpath(m_app + "FACE");
        // A plain file named like the month folder stops the folder from being created, and the
        // failed write leaves no row.
        QFile blocker(m_app + "FACE/200903");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        ordering_fixture::addCategory("开心");
        const AddResult r = addPicture(m_app + "dat.db", m_app, {picture("ok.gif", {20, 20}, "GIF"), "ok.gif", "开心", ""}, "200903");
        QCOMPARE(int(r.refusal), int(Refusal::NotWritten));
        QCOMPARE(rowCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestIntake)
#include "test_intake.moc"
