#include "lumio/panel/Thumbnails.h"

#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using lumio::Thumbnails;

// The cache of decoded thumbnails, seen from the cells: what picture() returns after the files
// on disk change under it.
class TestThumbnails : public QObject {
    Q_OBJECT

private slots:
    void init();
    void changedFileIsReadAgain_data();
    void changedFileIsReadAgain();
    void leastRecentlyShownLeaveFirst();

private:
    QString stored(int n) const { return QStringLiteral("mFACE\\202401\\t%1.bmp").arg(n); }
    QString onDisk(int n) const { return m_folder + QStringLiteral("mFACE/202401/t%1.bmp").arg(n); }
    // Writes thumbnail n in one colour; keepTimes puts the file's old modification time back, as
    // a copy that keeps times would.
    void write(int n, QColor colour, int side = 39, bool keepTimes = false);

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_folder;
};

void TestThumbnails::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_folder = m_dir->path() + QStringLiteral("/");
    QVERIFY(QDir().mkpath(m_folder + QStringLiteral("mFACE/202401")));
}

void TestThumbnails::write(int n, QColor colour, int side, bool keepTimes)
{
    const QString path = onDisk(n);
    const QDateTime before = QFileInfo(path).lastModified();
    QImage picture(side, side, QImage::Format_RGB32);
    picture.fill(colour);
    QVERIFY(picture.save(path, "BMP"));
    if (keepTimes) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(before, QFileDevice::FileModificationTime));
    }
}

void TestThumbnails::changedFileIsReadAgain_data()
{
    QTest::addColumn<int>("side");           // of the new picture
    QTest::addColumn<int>("secondsLater");   // the new file's modification time, after the old one's
    QTest::addColumn<bool>("keepTimes");
    QTest::addColumn<bool>("showsNew");

    QTest::newRow("rewritten later, same size") << 39 << 2 << false << true;
    QTest::newRow("other size, old time kept") << 40 << 0 << true << true;
    // Nothing a stat can tell apart: the cache answers, which is how it saves the decoding.
    QTest::newRow("same size and time") << 39 << 0 << true << false;
}

void TestThumbnails::changedFileIsReadAgain()
{
    QFETCH(int, side);
    QFETCH(int, secondsLater);
    QFETCH(bool, keepTimes);
    QFETCH(bool, showsNew);

    Thumbnails thumbnails;
    write(1, Qt::red);
    QCOMPARE(thumbnails.picture(m_folder, stored(1), false).pixelColor(0, 0), QColor(Qt::red));

    const QDateTime old = QFileInfo(onDisk(1)).lastModified();
    write(1, Qt::blue, side, keepTimes);
    if (secondsLater) {
        QFile file(onDisk(1));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(old.addSecs(secondsLater), QFileDevice::FileModificationTime));
    }
    const QImage shown = thumbnails.picture(m_folder, stored(1), false);
    QCOMPARE(shown.pixelColor(0, 0), QColor(showsNew ? Qt::blue : Qt::red));
    QCOMPARE(shown.width(), showsNew ? side : 39);

    // A thumbnail gone from disk is not shown from the cache either.
    QVERIFY(QFile::remove(onDisk(1)));
    QVERIFY(thumbnails.picture(m_folder, stored(1), false).isNull());
}

void TestThumbnails::leastRecentlyShownLeaveFirst()
{
    Thumbnails thumbnails;
    const qsizetype perPicture = QImage(39, 39, QImage::Format_RGB32).sizeInBytes();
    const int count = static_cast<int>(Thumbnails::CacheBytes / perPicture) + 20;
    for (int n = 0; n < count; ++n) {
        write(n, Qt::red);
        QCOMPARE(thumbnails.picture(m_folder, stored(n), false).pixelColor(0, 0), QColor(Qt::red));
    }
    QVERIFY(thumbnails.cachedBytes() <= Thumbnails::CacheBytes);
    QVERIFY(thumbnails.cachedBytes() > Thumbnails::CacheBytes - 2 * perPicture);

    // Both files change without a sign in their size or time: the recent one is still answered
    // from the cache, the first one was dropped and is decoded again.
    write(0, Qt::green, 39, true);
    write(count - 1, Qt::green, 39, true);
    QCOMPARE(thumbnails.picture(m_folder, stored(count - 1), false).pixelColor(0, 0), QColor(Qt::red));
    QCOMPARE(thumbnails.picture(m_folder, stored(0), false).pixelColor(0, 0), QColor(Qt::green));
}

QTEST_MAIN(TestThumbnails)
#include "test_thumbnails.moc"
