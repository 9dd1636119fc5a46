// Thumbnails and file naming of added pictures.

#include "common/intake/Intake.h"
#include "common/store/Library.h"

#include <QImageReader>
#include <QTemporaryDir>
#include <QtTest>
#include <SQLiteCpp/SQLiteCpp.h>

using namespace intake;

class TestIntake : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    QString picture(const QString& name, QSize size, const char* format, QColor colour = Qt::red)
    {
        QImage img(size, QImage::Format_RGB32);
        img.fill(colour);
        const QString path = m_dir.path() + "/src/" + name;
        QDir().mkpath(m_dir.path() + "/src");
        img.save(path, format);
        return path;
    }

private slots:
    void fitting_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QRect>("placed");
        QTest::newRow("wide, halves to even") << QSize(200, 100) << QRect(0, 10, 39, 20);
        QTest::newRow("tall") << QSize(100, 200) << QRect(10, 0, 20, 39);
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

    void thumbnailDrawsFittedPictureOnWhite()
    {
        const QImage t = makeThumbnail(picture("wide.png", {200, 100}, "PNG"));
        QCOMPARE(t.size(), QSize(39, 39));
        QCOMPARE(QColor(t.pixel(19, 5)), QColor(Qt::white)); // above the drawn band
        QCOMPARE(QColor(t.pixel(19, 19)), QColor(Qt::red));
        // An unreadable file still gives a (blank) thumbnail.
        const QImage blank = makeThumbnail(m_dir.path() + "/missing.gif");
        QCOMPARE(QColor(blank.pixel(19, 19)), QColor(Qt::white));
    }

    void names_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("windows path") << "C:\\pics\\smile.gif" << "smile" << "smile.gif";
        QTest::newRow("bare name") << "smile.gif" << "" << "smile.gif";
        QTest::newRow("dot in folder") << "C:\\a.b\\pic" << "a" << "pic";
        QTest::newRow("unix path") << "/home/u/笑脸.jpg" << "笑脸" << "笑脸.jpg";
    }
    void names()
    {
        QFETCH(QString, path);
        QFETCH(QString, description);
        QFETCH(QString, fileName);
        QCOMPARE(Q_name(path), description);
        QCOMPARE(Q_name2(path), fileName);
    }

    void addingPictures()
    {
        const QString app = m_dir.path() + "/lib/";
        const store::LibraryScope library(app + "dat.db");
        QVERIFY(library);
        QCOMPARE(NextOrderNumber("开心"), 1);
        const QString a = picture("same.gif", {60, 30}, "BMP", Qt::blue);
        QVERIFY(AddPictureToLibrary(app, a, "same.gif", "开心", "it's 蓝", NextOrderNumber("开心"), "200903") > 0);
        store::LibraryConnection().exec("UPDATE TX SET XH=7");
        QCOMPARE(NextOrderNumber("开心"), 8);

        // A second picture of the same name in the same month replaces the file; both rows stay.
        QDir().mkpath(m_dir.path() + "/other");
        QImage green(10, 10, QImage::Format_RGB32);
        green.fill(Qt::green);
        QVERIFY(green.save(m_dir.path() + "/other/same.gif", "BMP"));
        QVERIFY(AddPictureToLibrary(app, m_dir.path() + "/other/same.gif", "same.gif", "开心", "绿", 8, "200903") > 0);
        QCOMPARE(store::LibraryConnection().execAndGet("SELECT COUNT(*) FROM TX WHERE YTLJ='FACE\\200903\\same.gif'")
                     .getInt(),
                 2);
        QCOMPARE(QImage(app + "FACE/200903/same.gif").size(), QSize(10, 10));
        QImageReader thumb(app + "mFACE/200903/same.gif");
        thumb.setDecideFormatFromContent(true);
        QCOMPARE(thumb.format(), QByteArray("bmp"));
        QCOMPARE(QString::fromStdString(
                     store::LibraryConnection().execAndGet("SELECT SM FROM TX WHERE XH=7").getString()),
                 QStringLiteral("it's 蓝"));
        store::shutdownLibrary();
    }
};

QTEST_GUILESS_MAIN(TestIntake)
#include "test_intake.moc"
