// The upload window on its own: its texts at load, the checks when a box is left and before
// sending, browsing, the site link, and how it ends a success and a failure. Sending itself is
// tested against the reference site (tests/net/test_upload.cpp).

#include "../unit/PictureFixtures.h"
#include "DialogTestLibrary.h"
#include "FakeDesktop.h"
#include "RecordedMessages.h"

#include "common/intake/PicturePreview.h"
#include "common/net/UploadPost.h"
#include "common/store/Settings.h"
#include "lumio/adding/AddingRules.h"
#include "lumio/online/F_BQSC.h"
#include "lumio/online/UploadRules.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTimer>

using namespace lumio;
using namespace dialog_test;

// Each test builds the dialog anew on a fresh library and checks it through its public widgets,
// the messages shown and the desktop calls made.
class TestF_BQSC : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;
    RecordedMessages m_recorded;
    // A shorthand for the recorded message texts, compared directly in the tests.
    QStringList& m_messages = m_recorded.texts;
    // A scripted desktop: `online` decides whether the network counts as reachable, and `calls`
    // logs each "open <url>".
    FakeDesktop m_desktop;

    // Writes a fresh 40x30 red GIF under the temporary folder and returns its path, so each test
    // has a readable picture.
    QString picture(const QString& name)
    {
        const QString path = m_tmp.path() + "/pics/" + name;
        picture_fixtures::writePicture(path, picture_fixtures::filled({40, 30}, Qt::red), "GIF");
        return path;
    }
    // True only if send, the second button and browse are all enabled; during an upload they are
    // disabled.
    static bool buttonsEnabled(F_BQSC& w)
    {
        return w.UButton1->isEnabled() && w.UButton2->isEnabled() && w.UButton3->isEnabled();
    }
    // Fills all four fields, with the picture path going through setPicture and not typed into
    // Text1.
    static void fill(F_BQSC& w, const QString& path)
    {
        w.setPicture(path);
        w.Text2->setText("名字");
        w.Text3->setText("分类");
        w.Text4->setPlainText("说明");
    }

private slots:
    // A new library per test, with the settings file inside it, so values written by IniWrite do
    // not leak between tests.
    void init()
    {
        makeLibrary(m_tmp);
        store::setSettingsPath(program().AppFolder + "sys.ini");
        m_messages.clear();
        m_desktop.online = true;
        m_desktop.calls.clear();
    }
    void cleanup() { store::shutdownLibrary(); }

    void loads()
    {
        F_BQSC w(nullptr);
        QCOMPARE(w.Text1->text(), upload::PictureHint);
        QVERIFY(w.Text1->isReadOnly());
        QCOMPARE(w.UButton3->toolTip(), upload::PictureHint);
        QVERIFY(w.Text2->text().isEmpty() && w.Text3->text().isEmpty() && w.Text4->toPlainText().isEmpty());
        QCOMPARE(w.size(), skin::F_BQSC.size);
        QCOMPARE(w.windowTitle(), QStringLiteral("上传表情"));
        QVERIFY(w.isModal());
        // The uploader stays idle from construction until a send.
        QVERIFY(!w.uploader()->busy()); // nothing is loaded before an upload
    }

    void incompleteIsRefusedAndNothingSent_data()
    {
        QTest::addColumn<bool>("withPicture");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("category");
        // Each row leaves out one required piece; the note is left empty in all three.
        QTest::newRow("no picture") << false << "名字" << "分类";
        QTest::newRow("only a picture and a name") << true << "名字" << "";
        QTest::newRow("no name") << true << "" << "分类";
    }
    void incompleteIsRefusedAndNothingSent()
    {
        QFETCH(bool, withPicture);
        QFETCH(QString, name);
        QFETCH(QString, category);
        F_BQSC w(nullptr);
        if (withPicture)
            w.setPicture(picture("a.gif"));
        w.Text2->setText(name);
        w.Text3->setText(category);
        // Send with missing fields shows IncompleteText, starts no upload, keeps the buttons
        // enabled and leaves Pict2, the mark shown while waiting, hidden.
        click(w.UButton1);
        QCOMPARE(m_messages, QStringList{upload::IncompleteText});
        QVERIFY(!w.uploader()->busy());
        QVERIFY(buttonsEnabled(w));
        QVERIFY(!w.Pict2->isVisible());
    }

    // The limits by row: a name of 10 characters passes and one of 11 is refused; a category of 11
    // is refused; a note of 20 passes and one of 21 is refused. Chinese characters count one each.
    void tooLongTextIsRefusedWhenLeft_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("name of 11") << "Text2" << "一二三四五六七八九十一" << upload::NameTooLongText;
        QTest::newRow("name of 10") << "Text2" << "一二三四五六七八九十" << "";
        QTest::newRow("category of 11") << "Text3" << "abcdefghijk" << upload::CategoryTooLongText;
        QTest::newRow("note of 20") << "Text4" << QString(20, QChar(0x5B57)) << "";
        QTest::newRow("note of 21") << "Text4" << QString(21, QChar(0x5B57)) << upload::NoteTooLongText;
    }
    void tooLongTextIsRefusedWhenLeft()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, message);
        F_BQSC w(nullptr);
        // The dialog must be the active window, or focus moves and the check on leaving a box
        // never happen.
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // Text4 is a QPlainTextEdit and is taken directly; the two line edits are found by their
        // object names.
        QWidget* field = box == "Text4" ? static_cast<QWidget*>(w.Text4) : w.findChild<QLineEdit*>(box);
        if (box == "Text2")
            w.Text2->setText(text);
        else if (box == "Text3")
            w.Text3->setText(text);
        else
            w.Text4->setPlainText(text);
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        // Tab leaves the box, and that triggers the length check.
        QTest::keyClick(field, Qt::Key_Tab);
        QTRY_COMPARE(m_messages.join('|'), message);
        // Refused: the focus goes back to that box; accepted: it moved on.
        QTRY_COMPARE(field->hasFocus(), !message.isEmpty());
    }

    // The file chooser is a replaceable function, so browsing needs no real dialog. A path with a
    // space and Chinese characters must come through unchanged.
    void browseFillsPathAndPreview()
    {
        F_BQSC w(nullptr);
        w.show();
        const QString path = picture("笑 脸.gif");
        w.fileChooser = [&](QWidget*) { return path; };
        click(w.UButton3);
        QCOMPARE(w.Text1->text(), path);
        QVERIFY(w.Pic1->picture()->isVisible());
        // Cancelling returns an empty string, and the previous path is kept.
        w.fileChooser = [](QWidget*) { return QString(); }; // cancelled
        click(w.UButton3);
        QCOMPARE(w.Text1->text(), path);
    }

    void siteLinkNeedsTheNetwork()
    {
        // The site address is written to the settings before the dialog is made, and opening the
        // link sends it to the desktop.
        store::IniWrite("site", "UploadSite", "http://upload.test/share");
        F_BQSC w(nullptr);
        click(w.Image19);
        QCOMPARE(m_desktop.calls, QStringList{"open http://upload.test/share"});
        m_desktop.online = false;
        // Offline, the click shows OfflineText and opens nothing, so the call log stays at one
        // entry.
        click(w.Image19);
        QCOMPARE(m_messages, QStringList{adding::OfflineText});
        QCOMPARE(m_desktop.calls.size(), 1);
    }

    void successShowsDoneAndCloses()
    {
        F_BQSC w(nullptr);
        w.show();
        fill(w, picture("a.gif"));
        QSignalSpy closed(&w, &QDialog::finished);
        net::UploadReply reply;
        reply.delivered = true;
        reply.page = "<p>上传成功</p>";
        // A delivered reply whose page holds the success text: Pict1 appears, Text1 is emptied,
        // the count goes up and the dialog closes after a delay.
        w.UploadResult(reply);
        QVERIFY(w.Pict1->isVisible());
        QVERIFY(!w.Pict2->isVisible());
        QCOMPARE(m_messages, QStringList());
        QCOMPARE(w.Text1->text(), QString());
        QVERIFY(buttonsEnabled(w));
        QCOMPARE(w.uploadedCount(), 1);
        QVERIFY(closed.isEmpty());
        QTRY_COMPARE(closed.size(), 1); // two seconds later
    }

    // All three rows count as failure: a page with the failure text, a page with neither text, and
    // no delivered reply.
    void failureEmptiesTheFieldsForTheNextAttempt_data()
    {
        QTest::addColumn<bool>("delivered");
        QTest::addColumn<QString>("page");
        QTest::newRow("the failure page") << true << "<p>上传失败</p>";
        QTest::newRow("neither word") << true << "<p>请稍后</p>";
        QTest::newRow("no page") << false << "";
    }
    void failureEmptiesTheFieldsForTheNextAttempt()
    {
        QFETCH(bool, delivered);
        QFETCH(QString, page);
        F_BQSC w(nullptr);
        w.show();
        fill(w, picture("a.gif"));
        net::UploadReply reply;
        reply.delivered = delivered;
        reply.page = page;
        w.UploadResult(reply);
        QCOMPARE(m_messages, QStringList{adding::UploadFailedText});
        // Every field is emptied, and the picture preview hidden, while the dialog stays open for
        // another try.
        for (const QString& text : {w.Text1->text(), w.Text2->text(), w.Text3->text(), w.Text4->toPlainText()})
            QCOMPARE(text, QString());
        QVERIFY(!w.Pic1->picture()->isVisible());
        QVERIFY(!w.Pict1->isVisible() && !w.Pict2->isVisible());
        QVERIFY(buttonsEnabled(w));
        QVERIFY(w.isVisible());
        QCOMPARE(w.uploadedCount(), 0);
    }

    void closeMarkWorksWhileWaiting()
    {
        // A site that never answers: nothing listens on this address.
        store::IniWrite("site", "SiteBase", "http://192.0.2.1:9/");
        F_BQSC w(nullptr);
        w.show();
        fill(w, picture("a.gif"));
        click(w.UButton1);
        QVERIFY(w.Pict2->isVisible());
        QVERIFY(!buttonsEnabled(w));
        QVERIFY(w.uploader()->busy());
        QSignalSpy closed(&w, &QDialog::finished);
        // The close mark finishes the dialog at once even mid-upload, and the upload stops with
        // it, without any message.
        click(w.UButton11);
        QCOMPARE(closed.size(), 1);
        QVERIFY(!w.uploader()->busy()); // given up with the window
        QCOMPARE(m_messages, QStringList());
    }
};

QTEST_MAIN(TestF_BQSC)
#include "test_f_bqsc.moc"
