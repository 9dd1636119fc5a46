// Uploading pictures as a person does it, in the real Lumio on a real X server with openbox: the
// upload window started alone with QBQSC, refused while incomplete, a picture chosen in the
// desktop's file chooser and sent; the same window from the editing window's upload link; the add
// window's upload option; and an upload to a site that has gone away. What happened is read from
// the site's list of received uploads, the library file and the windows on the screen.

#include "../unit/PictureFixtures.h"
#include "LumioRun.h"
#include "UserChoices.h"
#include "XUser.h"

#include "common/store/Settings.h"
#include "common/ui/SkinLayout.h"

#include <QFile>
#include <QtTest>

using namespace lumio;

namespace {

const QString UploadTitle = QStringLiteral("上传表情");
const QString AddTitle = QStringLiteral("添加表情");
const QString ChooserTitle = QStringLiteral("选择表情文件 ...");

} // namespace

class TestUserPathsUpload : public QObject {
    Q_OBJECT

    LumioRun m_run;
    XUser m_user;
    QString m_picture; // the picture the user shares, outside the library

    int rowCount() const { return m_run.value("SELECT COUNT(*) FROM TX").toInt(); }
    // The uploads the site received, one line each: number, time, stored file, size, file1..file4, name.
    QStringList received() const
    {
        QFile list(m_run.home() + "/site/.site/uploads.txt");
        if (!list.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(list.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    QPoint in(const XUser::Window& w, const skin::WindowSkin& skin, const char* name) const
    {
        return skinPoint(w, skin, name);
    }
    void typeInto(const XUser::Window& w, const skin::WindowSkin& skin, const char* box, const QString& text)
    {
        m_user.click(in(w, skin, box));
        XUser::rest(150);
        m_user.type(text);
    }
    // The browse button, and the picture's path typed into the desktop's file chooser.
    bool choosePicture(const XUser::Window& w, const skin::WindowSkin& skin)
    {
        m_user.click(in(w, skin, "UButton3"));
        return answerFileChooser(m_user, m_run, ChooserTitle, m_picture);
    }
    // The program's message box is on the screen; Return closes it.
    bool acknowledgeMessage()
    {
        if (!m_user.waitForWindow(m_run.messageBox(), 10000))
            return false;
        m_user.key("Return");
        return m_user.waitUntilGone(m_run.messageBox());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_user.ok());
        QString why;
        QVERIFY2(m_run.prepare(&why), qPrintable(why));
        m_picture = m_run.home() + "/my-pictures/smile_1.gif";
        QVERIFY(picture_fixtures::writePicture(m_picture, picture_fixtures::filled({30, 30}, Qt::red), "GIF"));
    }
    void cleanup() { LumioRun::saveScreenOnFailure("user_paths_upload"); }

    void uploadWindowAlone()
    {
        const int rows = rowCount();
        QVERIFY(m_run.start({"QBQSC"}));
        const auto window = m_user.waitForWindow(m_run.window(UploadTitle, skin::F_BQSC.size), 10000);
        QVERIFY(window);
        // Nothing filled in: refused with the program's message, nothing sent.
        m_user.click(in(*window, skin::F_BQSC, "UButton1"));
        QVERIFY(acknowledgeMessage());
        QCOMPARE(received().size(), 0);

        typeInto(*window, skin::F_BQSC, "Text2", "smile");
        typeInto(*window, skin::F_BQSC, "Text3", "fun");
        typeInto(*window, skin::F_BQSC, "Text4", "hello there");
        QVERIFY(choosePicture(*window, skin::F_BQSC));
        m_user.click(in(*window, skin::F_BQSC, "UButton1"));
        QTRY_COMPARE_WITH_TIMEOUT(received().size(), 1, 10000);
        const QStringList fields = received().last().split('\t');
        QCOMPARE(fields.mid(4, 5), QStringList({m_picture, "smile", "fun", "hello there", "smile_1.gif"}));
        // The window closes two seconds after the success, and with it the program.
        QTRY_COMPARE_WITH_TIMEOUT(m_run.process().state(), QProcess::NotRunning, 10000);
        QCOMPARE(m_run.process().exitStatus(), QProcess::NormalExit);
        QVERIFY(m_user.waitUntilGone(m_run.window(UploadTitle)));
        QCOMPARE(rowCount(), rows); // an upload adds nothing to the library
    }

    // Started alone, the window's messages open over it, not at the screen's corner (the
    // toolkit's idea of where a freshly placed window stands can be stale; a few starts give
    // that a chance to show).
    void messagesOpenOverTheWindowAlone()
    {
        for (int start = 1; start <= 5; ++start) {
            QVERIFY(m_run.start({"QBQSC"}));
            const auto window = m_user.waitForWindow(m_run.window(UploadTitle, skin::F_BQSC.size), 10000);
            QVERIFY(window);
            m_user.click(in(*window, skin::F_BQSC, "UButton1")); // nothing filled in
            const auto box = m_user.waitForWindow(m_run.messageBox(), 10000);
            QVERIFY(box);
            const QString off = notCentredOver(*box, *window);
            QVERIFY2(off.isEmpty(), qPrintable(QStringLiteral("start %1: ").arg(start) + off));
            QVERIFY(acknowledgeMessage());
            m_user.click(in(*window, skin::F_BQSC, "UButton11"));
            QTRY_COMPARE_WITH_TIMEOUT(m_run.process().state(), QProcess::NotRunning, 10000);
        }
    }

    void fromTheEditingWindow()
    {
        const auto editor = startWithEditingWindow(m_user, m_run);
        QVERIFY(editor);

        // The upload link opens the upload window; its close mark closes it.
        m_user.click(in(*editor, skin::Form3, "Image19"));
        const auto upload = m_user.waitForWindow(m_run.window(UploadTitle, skin::F_BQSC.size));
        QVERIFY(upload);
        m_user.click(in(*upload, skin::F_BQSC, "UButton11"));
        QVERIFY(m_user.waitUntilGone(m_run.window(UploadTitle)));

        // The add window's upload option: the picture is sent, then added.
        const int rows = rowCount();
        const int sent = received().size();
        m_user.click(in(*editor, skin::Form3, "UButton3"));
        const auto add = m_user.waitForWindow(m_run.window(AddTitle, skin::F_TJBQ.size));
        QVERIFY(add);
        QVERIFY(choosePicture(*add, skin::F_TJBQ));
        chooseLastEntry(m_user, in(*add, skin::F_TJBQ, "Cmb1"));
        m_user.click(in(*add, skin::F_TJBQ, "Chk1"));
        XUser::rest(200);
        m_user.click(in(*add, skin::F_TJBQ, "UButton1"));
        QTRY_COMPARE_WITH_TIMEOUT(rowCount(), rows + 1, 10000);
        QCOMPARE(received().size(), sent + 1);
        const QString category = m_run.value("SELECT FL FROM TX ORDER BY ID DESC LIMIT 1").toString();
        QCOMPARE(received().last().split('\t').mid(4, 3), QStringList({m_picture, "smile_1", category}));
        QCOMPARE(m_run.value("SELECT SM FROM TX ORDER BY ID DESC LIMIT 1").toString(), QStringLiteral("smile_1"));
        m_user.click(in(*add, skin::F_TJBQ, "UButton11"));
        QVERIFY(m_user.waitUntilGone(m_run.window(AddTitle)));
        m_run.process().terminate();
        QVERIFY(m_run.process().waitForFinished(5000));
    }

    void siteGoneAway()
    {
        QVERIFY(m_run.start({"QBQSC"}));
        const auto window = m_user.waitForWindow(m_run.window(UploadTitle, skin::F_BQSC.size), 10000);
        QVERIFY(window);
        typeInto(*window, skin::F_BQSC, "Text2", "smile");
        typeInto(*window, skin::F_BQSC, "Text3", "fun");
        QVERIFY(choosePicture(*window, skin::F_BQSC));
        QVERIFY(m_run.stopSite());
        m_user.click(in(*window, skin::F_BQSC, "UButton1"));
        // "上传失败。", and the window stays, usable: its close button ends the program.
        QVERIFY(acknowledgeMessage());
        QVERIFY(m_user.waitForWindow(m_run.window(UploadTitle, skin::F_BQSC.size)));
        m_user.click(in(*window, skin::F_BQSC, "UButton2"));
        QTRY_COMPARE_WITH_TIMEOUT(m_run.process().state(), QProcess::NotRunning, 10000);
    }
};

QTEST_MAIN(TestUserPathsUpload)
#include "test_user_paths_upload.moc"
