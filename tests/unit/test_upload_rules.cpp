// The upload window's checks before sending and what a finished upload amounts to.

#include "PictureFixtures.h"

#include "common/net/UploadPost.h"
#include "lumio/adding/AddingRules.h"
#include "lumio/online/UploadRules.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace upload;

// Checks the upload rules against pictures written into a temporary folder that lives as long as
// the test object.
class TestUploadRules : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;

    // A non-negative size then grows or cuts the written file to exactly that many bytes, so the
    // size limit is tested without large pictures.
    QString file(const QString& name, const QByteArray& bytes, qint64 size = -1)
    {
        const QString path = m_tmp.path() + "/" + name;
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        f.close();
        if (size >= 0)
            QFile::resize(path, size);
        return path;
    }

    // The same 9×9 red picture in the given format, so the content, not the file name, decides the
    // type.
    static QByteArray bytes(const char* format)
    {
        return picture_fixtures::pictureBytes(picture_fixtures::filled({9, 9}, Qt::red), format);
    }

private slots:
    void lengths_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("refusal");
        const auto name = int(Box::Name), category = int(Box::Category), note = int(Box::Note);
        // Lengths are counted in characters: ten CJK characters fit a name and an eleventh is
        // refused; categories allow 10 and notes 20.
        QTest::newRow("name of 10") << name << "一二三四五六七八九十" << "";
        QTest::newRow("name of 11") << name << "一二三四五六七八九十a" << NameTooLongText;
        QTest::newRow("category of 10") << category << "0123456789" << "";
        QTest::newRow("category of 11") << category << "01234567890" << CategoryTooLongText;
        QTest::newRow("note of 20") << note << QString(20, QChar(0x7B11)) << "";
        QTest::newRow("note of 21") << note << QString(21, QChar(0x7B11)) << NoteTooLongText;
        // The length check never refuses empty text; completeness is left to uploadRefusal.
        QTest::newRow("empty") << name << "" << "";
    }
    void lengths()
    {
        QFETCH(int, box);
        QFETCH(QString, text);
        QFETCH(QString, refusal);
        QCOMPARE(lengthRefusal(Box(box), text), refusal);
    }

    void beforeSending_data()
    {
        // PictureHint in this column is the hint text, so it counts as no picture chosen.
        QTest::addColumn<QString>("picture"); // a file made here, or a text as Text1 holds it
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("refusal");
        const QString gif = file("a.gif", bytes("GIF"));
        const QString exact = file("exact.gif", bytes("GIF"), 200 * 1024);
        const QString over = file("over.gif", bytes("GIF"), 200 * 1024 + 1);
        const QString jpegNamedBmp = file("j.bmp", bytes("JPEG"));
        const QString png = file("p.gif", bytes("PNG"));
        const QString text = file("t.gif", "GIF? no");
        QTest::newRow("ready") << gif << "n" << "c" << "";
        // A missing category alone makes the form incomplete.
        QTest::newRow("only a picture and a name") << gif << "n" << "" << IncompleteText;
        QTest::newRow("no picture chosen") << PictureHint << "n" << "c" << IncompleteText;
        QTest::newRow("nothing at all") << "" << "" << "" << IncompleteText;
        // Exactly 200 × 1024 bytes passes and one byte more is refused, so the limit is inclusive.
        QTest::newRow("exactly 200 × 1024 bytes") << exact << "n" << "c" << "";
        QTest::newRow("one byte over") << over << "n" << "c" << adding::UploadTooLargeText;
        // A file that does not exist and a folder both get the same refusal as an oversized file.
        QTest::newRow("gone") << m_tmp.path() + "/missing.gif" << "n" << "c" << adding::UploadTooLargeText;
        QTest::newRow("a folder") << m_tmp.path() << "n" << "c" << adding::UploadTooLargeText;
        // JPEG bytes pass in a .bmp file, while PNG bytes or plain text in a .gif file get
        // PictureHint: the bytes decide.
        QTest::newRow("a JPEG by its bytes") << jpegNamedBmp << "n" << "c" << "";
        QTest::newRow("a PNG named gif") << png << "n" << "c" << PictureHint;
        QTest::newRow("text named gif") << text << "n" << "c" << PictureHint;
    }
    void beforeSending()
    {
        QFETCH(QString, picture);
        QFETCH(QString, name);
        QFETCH(QString, category);
        QFETCH(QString, refusal);
        QCOMPARE(uploadRefusal(picture, name, category), refusal);
    }

    void outcome_data()
    {
        QTest::addColumn<bool>("delivered");
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("success");
        // Success needs a delivered reply whose page holds the success wording; the failure
        // wording, other text or an empty page all fail.
        QTest::newRow("success page") << true << "<p>上传成功</p>" << true;
        QTest::newRow("failure page") << true << "<p>上传失败</p>" << false;
        QTest::newRow("neither word") << true << "<p>服务器正忙</p>" << false;
        QTest::newRow("empty page") << true << "" << false;
        // A reply that was not delivered fails even when its page says success.
        QTest::newRow("not delivered") << false << "上传成功" << false;
    }
    void outcome()
    {
        QFETCH(bool, delivered);
        QFETCH(QString, page);
        QFETCH(bool, success);
        net::UploadReply reply;
        reply.delivered = delivered;
        reply.page = page;
        QCOMPARE(succeeded(reply), success);
    }

    void pageAddress()
    {
        // The upload path is appended after the base's trailing slash, keeping any folder the base
        // already has.
        QCOMPARE(uploadPage("http://127.0.0.1:8765/").toString(), QStringLiteral("http://127.0.0.1:8765/box/upload/index.asp"));
        QCOMPARE(uploadPage("http://h.test/site/").toString(), QStringLiteral("http://h.test/site/box/upload/index.asp"));
    }
};

QTEST_GUILESS_MAIN(TestUploadRules)
#include "test_upload_rules.moc"
