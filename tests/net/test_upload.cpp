// Uploading through the reference site's upload page, from the upload window and from the add
// window's upload option: what the user is told, what the site received and what the library
// holds afterwards, for a site that takes the picture, refuses it, answers neither, is slow, is
// gone or never answers, and for pictures refused before anything is sent.

#include "../unit/PictureFixtures.h"
#include "../widget/DialogTestLibrary.h"
#include "../widget/RecordedMessages.h"
#include "FakeDesktop.h"
#include "SiteHarness.h"

#include "common/controls/UsCmb.h"
#include "common/net/UploadPost.h"
#include "common/store/Settings.h"
#include "lumio/adding/AddingRules.h"
#include "lumio/adding/F_TJBQ.h"
#include "lumio/online/F_BQSC.h"
#include "lumio/online/UploadRules.h"
#include "lumio/online/Uploading.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace lumio;
using namespace dialog_test;

namespace {

constexpr int Limit = 200 * 1024;

// The site modes the cases use; "down" is a site that was started and stopped again.
const QStringList SiteModes = {"judge", "fail", "neither", "slow", "down", "silent"};

QStringList siteOptions(const QString& mode)
{
    if (mode == "fail" || mode == "neither")
        return {"--upload-answer", mode};
    if (mode == "slow")
        return {"--delay", "700"};
    if (mode == "silent")
        return {"--delay", "5000"};
    return {};
}

} // namespace

class TestUpload : public QObject {
    Q_OBJECT

    QTemporaryDir m_tmp;
    RecordedMessages m_recorded;
    FakeDesktop m_desktop;
    std::map<QString, std::unique_ptr<PrivateSite>> m_sites;
    std::map<QString, std::unique_ptr<QTemporaryDir>> m_contents;
    QMap<QString, QString> m_address;

    // The uploads a site received, one line each: number, time, stored file, size, file1..file4, name.
    QStringList received(const QString& mode) const
    {
        QFile list(m_contents.at(mode)->path() + "/.site/uploads.txt");
        if (!list.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(list.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    QByteArray receivedPicture(const QString& mode, const QString& line) const
    {
        QFile file(m_contents.at(mode)->path() + "/.site/uploads/" + line.split('\t').value(2));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static int libraryRows() { return ordering_fixture::rows("SELECT ID FROM TX").size(); }
    QString picture(const QString& kind)
    {
        const QString path = m_tmp.path() + "/pics/" + kind + (kind == "png" ? ".png" : ".gif");
        if (QFile::exists(path))
            return path;
        using namespace picture_fixtures;
        if (kind == "text") {
            WriteFile(path, "these are not the bytes of a picture");
            return path;
        }
        writePicture(path, filled({30, 20}, Qt::red), kind == "png" ? "PNG" : "GIF");
        // A decoder stops at the GIF's end; the bytes after it make up the size.
        if (kind == "exact")
            QFile::resize(path, Limit);
        else if (kind == "over")
            QFile::resize(path, Limit + 1);
        else if (kind == "201K")
            QFile::resize(path, 201 * 1024);
        return path;
    }

private slots:
    void initTestCase()
    {
        for (const QString& mode : SiteModes) {
            m_contents[mode] = std::make_unique<QTemporaryDir>();
            m_sites[mode] = std::make_unique<PrivateSite>();
            QVERIFY2(m_sites[mode]->start(m_contents[mode]->path(), siteOptions(mode)), qPrintable(mode));
            m_address[mode] = m_sites[mode]->address();
        }
        m_sites.erase("down"); // its port answers nothing now
    }
    void init()
    {
        makeLibrary(m_tmp);
        store::setSettingsPath(program().AppFolder + "sys.ini");
        m_recorded.texts.clear();
    }
    void cleanup() { store::shutdownLibrary(); }

    void cases_data()
    {
        QTest::addColumn<QString>("site");
        QTest::addColumn<QString>("kind");     // the picture
        QTest::addColumn<QString>("message");  // what the user is told; "" for nothing
        QTest::addColumn<bool>("sent");        // the site received the picture

        const QString failed = adding::UploadFailedText;
        const QString tooLarge = adding::UploadTooLargeText;
        QTest::newRow("taken") << "judge" << "gif" << "" << true;
        QTest::newRow("exactly 200 × 1024 bytes") << "judge" << "exact" << "" << true;
        QTest::newRow("slow site") << "slow" << "gif" << "" << true;
        QTest::newRow("the site's failure page") << "fail" << "gif" << failed << false;
        QTest::newRow("neither result word") << "neither" << "gif" << failed << false;
        QTest::newRow("site down") << "down" << "gif" << failed << false;
        QTest::newRow("no answer in time") << "silent" << "gif" << failed << false;
        QTest::newRow("one byte over") << "judge" << "over" << tooLarge << false;
        QTest::newRow("201 KB") << "judge" << "201K" << tooLarge << false;
        QTest::newRow("not a picture") << "judge" << "text" << "<not a picture>" << false;
        QTest::newRow("a PNG, which the site does not take") << "judge" << "png" << "<not a picture>" << false;
    }

    // The upload window: the library is never touched; after a result the fields are empty and
    // the buttons usable; after a success the window closes by itself.
    void cases()
    {
        QFETCH(QString, site);
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QFETCH(bool, sent);
        if (message == "<not a picture>")
            message = upload::PictureHint;
        store::IniWrite("site", "SiteBase", m_address[site]);
        const int rows = libraryRows();
        const int before = received(site).size();
        const QString path = picture(kind);

        F_BQSC w(nullptr);
        w.uploader()->setTimeout(2000); // the silent site waits 5 s before it answers
        w.show();
        w.setPicture(path);
        w.Text2->setText("笑脸");
        w.Text3->setText("开心");
        w.Text4->setPlainText("第一行\n第二行");
        QSignalSpy closed(&w, &QDialog::finished);
        click(w.UButton1);
        const bool refusedBeforeSending = message == adding::UploadTooLargeText || message == upload::PictureHint;
        if (!refusedBeforeSending) {
            QVERIFY(w.Pict2->isVisible());
            QVERIFY(!w.UButton1->isEnabled() && !w.UButton2->isEnabled() && !w.UButton3->isEnabled());
            QVERIFY(w.UButton11->isEnabled()); // the close mark stays usable
        }
        QTRY_VERIFY_WITH_TIMEOUT(!w.Pict2->isVisible(), 10000);
        QCOMPARE(m_recorded.texts.join('|'), message);
        QVERIFY(w.UButton1->isEnabled() && w.UButton2->isEnabled() && w.UButton3->isEnabled());
        QCOMPARE(received(site).size(), before + (sent ? 1 : 0));
        QCOMPARE(libraryRows(), rows);
        if (refusedBeforeSending) {
            QCOMPARE(w.Text1->text(), path); // nothing changed, the user may correct it
            QCOMPARE(w.Text2->text(), QStringLiteral("笑脸"));
            return;
        }
        // After a result the fields are emptied.
        for (const QString& text : {w.Text1->text(), w.Text2->text(), w.Text3->text(), w.Text4->toPlainText()})
            QCOMPARE(text, QString());
        if (!sent) {
            QVERIFY(!w.Pict1->isVisible());
            QVERIFY(w.isVisible());
            return;
        }
        // What the site received: the form's texts as a browser sends them, and the picture's bytes.
        const QString line = received(site).last();
        const QStringList fields = line.split('\t');
        // The note's line break went as CR LF, as a browser sends it; the site's list makes each a blank.
        QCOMPARE(fields.mid(4, 4), QStringList({path, "笑脸", "开心", "第一行  第二行"}));
        QCOMPARE(fields.value(8), QFileInfo(path).fileName());
        QFile original(path);
        QVERIFY(original.open(QIODevice::ReadOnly));
        QCOMPARE(receivedPicture(site, line), original.readAll());
        QVERIFY(w.Pict1->isVisible());
        QCOMPARE(w.uploadedCount(), 1);
        QTRY_COMPARE(closed.size(), 1); // Timer1 closes the window
    }

    // The add window's upload option: the picture reaches the library only after "上传成功".
    void addWindowOption_data() { cases_data(); }
    void addWindowOption()
    {
        QFETCH(QString, site);
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QFETCH(bool, sent);
        if (message == "<not a picture>")
            message = adding::UploadFailedText; // not sent; the add window knows only the two results
        store::IniWrite("site", "SiteBase", m_address[site]);
        const int rows = libraryRows();
        const int before = received(site).size();
        const QString path = picture(kind);

        F_TJBQ w(nullptr, "开心");
        offerUpload(w);
        auto* post = w.findChild<net::UploadPost*>();
        QVERIFY(post);
        post->setTimeout(2000);
        w.show();
        w.setPicture(path);
        w.Chk1->setChecked(true);
        click(w.UButton1);
        QTRY_VERIFY_WITH_TIMEOUT(!w.Pict2->isVisible(), 10000);
        QCOMPARE(m_recorded.texts.join('|'), message);
        QCOMPARE(received(site).size(), before + (sent ? 1 : 0));
        QCOMPARE(libraryRows(), rows + (sent ? 1 : 0));
        if (sent) {
            const QString description = QFileInfo(path).completeBaseName();
            QCOMPARE(received(site).last().split('\t').mid(4, 3), QStringList({path, description, "开心"}));
            QCOMPARE(ordering_fixture::rows("SELECT FL, SM FROM TX ORDER BY ID DESC LIMIT 1"),
                     QStringList{"开心|" + description});
            QVERIFY(w.Pict1->isVisible());
        } else {
            QVERIFY(w.UButton1->isEnabled() && w.UButton2->isEnabled() && w.UButton3->isEnabled());
        }
    }

    // Upload pages the windows cannot use end the wait as a failure.
    void unusablePages_data()
    {
        QTest::addColumn<QString>("folder"); // where the page stands on the site
        QTest::addColumn<QByteArray>("page");
        QTest::newRow("no form") << "p1/" << QByteArray("<html><body>维护中</body></html>");
        // The post is answered 404: only a 2xx reply counts.
        QTest::newRow("the form posts to a missing page")
            << "p2/"
            << QByteArray("<form action=\"/nowhere.asp\" method=post enctype=multipart/form-data>"
                          "<input type=file name=f><input name=file2><input type=submit></form>");
    }
    void unusablePages()
    {
        QFETCH(QString, folder);
        QFETCH(QByteArray, page);
        WriteFile(m_contents["judge"]->path() + "/" + folder + "box/upload/index.asp", page);
        store::IniWrite("site", "SiteBase", m_address["judge"] + folder);
        const int before = received("judge").size();
        F_BQSC w(nullptr);
        w.show();
        w.setPicture(picture("gif"));
        w.Text2->setText("a");
        w.Text3->setText("b");
        click(w.UButton1);
        QVERIFY(w.Pict2->isVisible());
        QTRY_VERIFY(!w.Pict2->isVisible());
        QCOMPARE(m_recorded.texts, QStringList{adding::UploadFailedText});
        QCOMPARE(received("judge").size(), before);
    }
};

QTEST_MAIN(TestUpload)
#include "test_upload.moc"
