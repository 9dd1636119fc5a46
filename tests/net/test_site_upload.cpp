// The upload page as the upload windows drive it: the form's elements and the two result words.

#include "SiteHarness.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <QUuid>

namespace {

// 200 KiB, the size the upload rows expect the site to accept: Gif(Limit) is stored, Gif(Limit +
// 1) is refused.
constexpr int Limit = 200 * 1024;
// The site's reply carries exactly one of these two words.
const QString Success = QStringLiteral("上传成功");
const QString Failure = QStringLiteral("上传失败");

// A 24 x 24 image filled with one colour and saved in the given format; a format that cannot be
// written leaves the bytes empty.
QByteArray Encoded(const char* format)
{
    QImage image(24, 24, QImage::Format_RGB32);
    image.fill(QColor(108, 162, 43));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A 1 x 1 GIF, padded with a comment block up to size bytes.
QByteArray Gif(int size = 0)
{
    QByteArray bytes = QByteArray::fromHex("474946383961010001008000000000ffffff"
                                           "2c000000000100010000020244010021fe");
    // Comment sub-blocks of up to 255 bytes; a remainder of one byte cannot be a block.
    int need = size - int(bytes.size()) - 2;
    while (need > 0) {
        // Each block is one length byte plus up to 255 bytes of data. If a block of full size
        // would leave exactly one byte, it is made one shorter so that two bytes remain: need 257
        // gives blocks of 254 and 1, i.e. 255 + 2 = 257 bytes.
        int chunk = qMin(255, need - 1);
        if (need - (chunk + 1) == 1)
            --chunk;
        bytes += char(chunk) + QByteArray(chunk, 'c');
        need -= chunk + 1;
    }
    return bytes + QByteArray("\x00\x3b", 2);
}

} // namespace

class TestSiteUpload : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The shared site is started outside this test; an empty address means it is not running.
        m_address = FixtureSiteAddress();
        QVERIFY2(!m_address.isEmpty(), "the Site fixture left no address");
    }

    void formHasTheNamedElements()
    {
        auto client = ClientFor(m_address);
        const QString page = QString::fromStdString(Fetch(client, "/box/upload/index.asp"));
        // The upload windows fill these four text inputs by name.
        for (const char* name : {"file1", "file2", "file3", "file4"}) {
            const QRegularExpression input(QStringLiteral("<input type=\"text\" name=\"%1\"").arg(name));
            QVERIFY2(page.contains(input), name);
        }
        QVERIFY(page.contains("type=\"file\""));
        QVERIFY(page.contains("type=\"submit\""));
        QVERIFY(page.contains(QRegularExpression("<form[^>]*method=\"post\"[^>]*enctype=\"multipart/form-data\"")));
        // The windows look for the result words on every page they load, the form included.
        QVERIFY(!page.contains(Success));
        QVERIFY(!page.contains(Failure));
    }

    void upload_data()
    {
        QTest::addColumn<QByteArray>("picture");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("stored");
        // Whether a picture is stored depends on its bytes: a JPEG named .gif is stored, while
        // PNG, plain text, a bare "BM", an empty file and a file without a name are all refused.
        QTest::newRow("gif") << Gif() << "a.gif" << true;
        QTest::newRow("jpeg") << Encoded("JPG") << "b.jpg" << true;
        QTest::newRow("bmp") << Encoded("BMP") << "c.bmp" << true;
        QTest::newRow("judged by content, not name") << Encoded("JPG") << "d.gif" << true;
        QTest::newRow("exactly the limit") << Gif(Limit) << "e.gif" << true;
        QTest::newRow("one byte over the limit") << Gif(Limit + 1) << "f.gif" << false;
        QTest::newRow("png") << Encoded("PNG") << "g.png" << false;
        QTest::newRow("text named gif") << QByteArray("just text") << "h.gif" << false;
        QTest::newRow("bare BM") << QByteArray("BM") << "i.bmp" << false;
        QTest::newRow("empty file") << QByteArray() << "j.gif" << false;
        QTest::newRow("no file chosen") << QByteArray() << "" << false;
    }
    void upload()
    {
        QFETCH(QByteArray, picture);
        QFETCH(QString, fileName);
        QFETCH(bool, stored);
        // The shared site keeps every earlier upload, so a random ten-character name in file2
        // picks out this row's line in the list.
        const std::string name = QUuid::createUuid().toString(QUuid::Id128).left(10).toStdString();
        httplib::MultipartFormDataItems items{
            {"file1", "C:\\图片\\" + fileName.toStdString(), "", ""},
            {"file2", name, "", ""},
            {"file3", "开心", "", ""},
            {"file4", "测试上传", "", ""},
            {"picfile", picture.toStdString(), fileName.toStdString(), "application/octet-stream"}};
        auto client = ClientFor(m_address);
        const auto result = client.Post("/box/upload/index.asp", items);
        QVERIFY(result);
        QCOMPARE(result->status, 200);
        const QString body = QString::fromStdString(result->body);
        // Exactly one of the two words must appear, and which one depends on whether the picture
        // was stored.
        QCOMPARE(body.contains(Success), stored);
        QCOMPARE(body.contains(Failure), !stored);

        // What was stored: the texts in the list of received uploads, and the picture's bytes.
        QFile list(FixtureSiteContent() + "/.site/uploads.txt");
        // The open result is not checked: a missing list reads as empty, so no line is found,
        // which is what a refused row expects.
        list.open(QIODevice::ReadOnly);
        QString line;
        for (const QString& candidate : QString::fromUtf8(list.readAll()).split('\n')) {
            // value() gives an empty string for a short line instead of going out of range, and a
            // later match overwrites an earlier one.
            if (candidate.split('\t').value(5) == QString::fromStdString(name))
                line = candidate;
        }
        QCOMPARE(!line.isEmpty(), stored);
        if (stored) {
            const QStringList fields = line.split('\t');
            QCOMPARE(fields.value(6), QStringLiteral("开心"));
            QCOMPARE(fields.value(7), QStringLiteral("测试上传"));
            // Field 2 names the stored copy under .site/uploads.
            QFile file(FixtureSiteContent() + "/.site/uploads/" + fields.value(2));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), picture);
        }
    }

    void postWithoutForm()
    {
        auto client = ClientFor(m_address);
        // A urlencoded body instead of a multipart form has no file part and gets the failure
        // word.
        const auto result = client.Post("/box/upload/index.asp", "file2=x", "application/x-www-form-urlencoded");
        QVERIFY(result);
        QVERIFY(QString::fromStdString(result->body).contains(Failure));
    }

private:
    QString m_address;
};

QTEST_GUILESS_MAIN(TestSiteUpload)
#include "test_site_upload.moc"
