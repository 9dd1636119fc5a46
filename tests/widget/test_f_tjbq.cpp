// The add window on a real library: its category list, its messages, a local add with the wait
// and done states, the upload option's checks and results, and the command-line start.

#include "../unit/PictureFixtures.h"
#include "DialogTestLibrary.h"
#include "RecordedMessages.h"
#include "FakeDesktop.h"
#include "common/controls/UsCmb.h"
#include "common/intake/PicturePreview.h"
#include "lumio/adding/AddingRules.h"
#include "lumio/adding/F_TJBQ.h"
#include "lumio/editing/Form5.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMovie>
#include <QTimer>

using namespace lumio;
using namespace dialog_test;
using intake::Q_name2;
using ordering_fixture::rows;

// Each test runs on a freshly made library. Message texts are captured and desktop calls go to a
// fake whose online flag each test can switch.
class TestF_TJBQ : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;
    RecordedMessages m_recorded;
    // The reference binds to m_recorded.texts during construction, which works only because
    // m_recorded is declared above it.
    QStringList& m_messages = m_recorded.texts;
    FakeDesktop m_desktop;

    // Writes a solid red picture of the given size and format under pics/ in the temporary folder
    // and returns its path. The default is an 80x40 GIF.
    QString picture(const QString& name, QSize size = {80, 40}, const char* format = "GIF")
    {
        const QString path = m_tmp.path() + "/pics/" + name;
        picture_fixtures::writePicture(path, picture_fixtures::filled(size, Qt::red), format);
        return path;
    }
    // Reads every entry of the UsCmb's inner combo box in display order.
    static QStringList items(UsCmb* list)
    {
        QStringList out;
        for (int i = 0; i < list->comboBox()->count(); ++i)
            out << list->comboBox()->itemText(i);
        return out;
    }
    // Rows in the '系列' category and IDs up to 8 are left out. Only rows added by the test remain,
    // each with its four fields joined by '|' as the compares below show.
    static QStringList added() { return rows("SELECT FL, SM, XH, YTLJ FROM TX WHERE FL<>'系列' AND ID>8 ORDER BY ID"); }
    // All three buttons are enabled only in the idle state. Both the done state and the upload
    // wait disable them.
    static bool buttonsEnabled(F_TJBQ& w)
    {
        return w.UButton1->isEnabled() && w.UButton2->isEnabled() && w.UButton3->isEnabled();
    }

private slots:
    void init()
    {
        makeLibrary(m_tmp);
        m_messages.clear();
        m_desktop.online = true;
        m_desktop.calls.clear();
    }
    // The library is shut after each test so the next init() can make a new one.
    void cleanup() { store::shutdownLibrary(); }

    void categoryListOffersPromptFirstAndNeverTheSeries()
    {
        F_TJBQ w(nullptr);
        QCOMPARE(items(w.Cmb1), QStringList({adding::CategoryPrompt, "开心", "空"}));
        QCOMPARE(w.Cmb1->text(), adding::CategoryPrompt);
        QCOMPARE(w.Text1->text(), adding::PictureHint);
        QVERIFY(w.Text1->isReadOnly());
        // The second constructor argument preselects a category. The series category is never
        // offered, so passing it falls back to the prompt.
        QCOMPARE(F_TJBQ(nullptr, "空").Cmb1->text(), QStringLiteral("空"));
        QCOMPARE(F_TJBQ(nullptr, store::SeriesCategory).Cmb1->text(), adding::CategoryPrompt);
    }

    void addRefusesWithoutPictureOrCategory()
    {
        F_TJBQ w(nullptr);
        // No picture yet gives the first refusal. After choosing a picture through UButton3, the
        // prompt entry still in Cmb1 gives the second.
        click(w.UButton1);
        // Replacing fileChooser keeps a real file dialog from opening. It returns the path as if
        // the user had picked it.
        w.fileChooser = [this](QWidget*) { return picture("happy.gif"); };
        click(w.UButton3);
        click(w.UButton1);
        QCOMPARE(m_messages, QStringList({adding::ChoosePictureText, adding::ChooseCategoryText}));
        QCOMPARE(added(), QStringList());
        QVERIFY(buttonsEnabled(w));
    }

    void localAddStoresThePictureAndShowsDone()
    {
        F_TJBQ w(nullptr, "开心");
        w.show();
        const QString path = picture("happy.gif");
        w.fileChooser = [&](QWidget*) { return path; };
        click(w.UButton3);
        QCOMPARE(w.Text1->text(), path);
        QVERIFY(w.Pic1->picture()->isVisible()); // the preview shows it
        click(w.UButton1);
        QCOMPARE(m_messages, QStringList());
        const QString month = intake::currentMonthFolder();
        // The description comes from the file name without its extension. The stored path is
        // relative, with backslashes, under FACE and the current month folder.
        QCOMPARE(added(), QStringList({"开心|happy|6|FACE\\" + month + "\\happy.gif"}));
        QVERIFY(QFileInfo::exists(program().AppFolder + "mFACE/" + month + "/happy.gif"));
        QVERIFY(w.Pict1->isVisible());
        QVERIFY(!w.Pict2->isVisible());
        // While Pict1 shows the done state every button is disabled. Timer1 later hides Pict1 and
        // enables them again.
        QVERIFY(!buttonsEnabled(w));
        QTRY_VERIFY(buttonsEnabled(w)); // Timer1
        QVERIFY(!w.Pict1->isVisible());

        // The choice stays: the same picture again, with a description, into another category.
        w.Cmb1->setText("空");
        w.Text2->setText("it's \"我\"");
        click(w.UButton1);
        // Adding the same file again stores a copy named happy-2.gif instead of overwriting it.
        // The description, quotes included, is stored as typed.
        QCOMPARE(added().last(), "空|it's \"我\"|1|FACE\\" + month + "\\happy-2.gif");
        QCOMPARE(w.addedCount(), 2);
    }

    void previewPlaysAnimationsAndJudgesTypesByBytes()
    {
        F_TJBQ w(nullptr);
        w.show();
        const QString animated = m_tmp.path() + "/pics/anim.gif";
        QFile f(animated);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A two-frame 232x58 GIF. Because it is too wide, the preview scales it to 116, half its
        // width, and must still play it as a movie.
        f.write(picture_fixtures::gifBytes({picture_fixtures::filled({232, 58}, Qt::red),
                                            picture_fixtures::filled({232, 58}, Qt::blue)}));
        f.close();
        w.setPicture(animated);
        QMovie* movie = w.Pic1->picture()->movie();
        QVERIFY(movie);
        QCOMPARE(movie->frameCount(), 2);
        QCOMPARE(movie->state(), QMovie::Running);
        QCOMPARE(w.Pic1->picture()->width(), 116); // wider than the frame: fitted to its width
        // A JPEG named .gif still shows.
        w.setPicture(picture("really-a-jpeg.gif", {40, 40}, "JPEG"));
        // The 40x40 JPEG behind a .gif name is recognised by its bytes and shown at its own size.
        QVERIFY(w.Pic1->picture()->isVisible());
        QCOMPARE(w.Pic1->picture()->size(), QSize(40, 40));
    }

    void aPictureThatCannotBeReadIsRefused()
    {
        F_TJBQ w(nullptr, "开心");
        const QString path = m_tmp.path() + "/pics/fake.gif";
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("this is not a picture");
        f.close();
        // Bytes that decode as no picture leave the preview hidden. The add is then refused with
        // the NotAPicture refusal text inside a fixed sentence.
        w.setPicture(path);
        QVERIFY(!w.Pic1->picture()->isVisible());
        click(w.UButton1);
        QCOMPARE(m_messages, QStringList{"这张图片不能加入表情库：" + intake::refusalText(intake::Refusal::NotAPicture) + "。"});
        QCOMPARE(added(), QStringList());
        QVERIFY(buttonsEnabled(w));
        // The refusal comes before any upload wait, so Pict2 never shows.
        QVERIFY(!w.Pict2->isVisible());
    }

    void addCategoryLinkAddsAndChooses()
    {
        F_TJBQ w(nullptr);
        // Image9 opens Form5 modally, so its answer is scripted from a zero-delay timer that runs
        // inside the modal loop. tag "TJBQ" identifies the caller, and Image1 confirms.
        QTimer::singleShot(0, [] {
            auto* dialog = qobject_cast<Form5*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QCOMPARE(dialog->tag, QStringLiteral("TJBQ"));
            dialog->Text1->setText("新的");
            click(dialog->Image1);
        });
        click(w.Image9);
        // The new category is both chosen and appended at the end of the list.
        QCOMPARE(w.Cmb1->text(), QStringLiteral("新的"));
        QCOMPARE(items(w.Cmb1).last(), QStringLiteral("新的"));
    }

    void uploadSiteLinkNeedsTheNetwork()
    {
        F_TJBQ w(nullptr);
        // Online, Image8 opens an http address through the desktop. Offline, it only shows
        // OfflineText, so the call count stays at one.
        click(w.Image8);
        QCOMPARE(m_desktop.calls.size(), 1);
        QVERIFY(m_desktop.calls.first().startsWith("open http"));
        m_desktop.online = false;
        click(w.Image8);
        QCOMPARE(m_messages, QStringList{adding::OfflineText});
        QCOMPARE(m_desktop.calls.size(), 1);
    }

    void uploadOptionChecksAndResults()
    {
        F_TJBQ w(nullptr, "开心");
        w.show();
        // Chk1 and Label1 stay hidden until an upload sender is set.
        QVERIFY(!w.Chk1->isVisible()); // nothing to send with yet
        QStringList sent;
        // The fake sender records the file name, description and category instead of uploading.
        w.setUploadSender([&](const QString& path, const QString& description, const QString& category) {
            sent << QStringList{Q_name2(path), description, category}.join('|');
        });
        QVERIFY(w.Chk1->isVisible() && w.Label1->isVisible());

        m_desktop.online = false;
        // Ticking while offline is undone at once, with NoNetworkForUploadText shown.
        w.Chk1->setChecked(true);
        QCOMPARE(m_messages, QStringList{adding::NoNetworkForUploadText});
        QVERIFY(!w.Chk1->isChecked());
        m_desktop.online = true;
        w.Chk1->setChecked(true);

        // 200 KB is the limit: one byte more is refused.
        const QString exact = picture("exact.gif");
        // QFile::resize pads the written GIF to an exact byte count: exact is 204800 bytes and
        // over is 205824.
        QFile::resize(exact, 200 * 1024);
        const QString over = picture("over.gif");
        QFile::resize(over, 200 * 1024 + 1024);
        w.setPicture(over);
        // An over-size file is refused before sending. Nothing reaches the sender, and the buttons
        // stay enabled.
        click(w.UButton1);
        QCOMPARE(m_messages.last(), adding::UploadTooLargeText);
        QVERIFY(buttonsEnabled(w));
        QVERIFY(sent.isEmpty());

        w.setPicture(picture("up.gif"));
        click(w.UButton1);
        // The description defaults to the file name without its extension, here "up".
        QCOMPARE(sent, QStringList{"up.gif|up|开心"});
        // While waiting for the upload result, Pict2 shows and all buttons are disabled.
        QVERIFY(w.Pict2->isVisible());
        QVERIFY(!buttonsEnabled(w));
        // A page without a success or failure marker counts as no answer, so the wait continues.
        w.uploadResult("<p>loading</p>"); // not an answer yet
        QVERIFY(w.Pict2->isVisible());
        // The failure marker ends the wait with UploadFailedText. Nothing is stored locally, and
        // the buttons come back.
        w.uploadResult("<p>上传失败</p>");
        QCOMPARE(m_messages.last(), adding::UploadFailedText);
        QCOMPARE(added(), QStringList());
        QVERIFY(buttonsEnabled(w));

        w.setPicture(exact);
        // Exactly 200 KB is accepted and sent. Only the success marker then stores the row and
        // shows the done state through Pict1.
        click(w.UButton1);
        QCOMPARE(sent.size(), 2);
        w.uploadResult("<b>上传成功</b>");
        QCOMPARE(added().size(), 1);
        QVERIFY(w.Pict1->isVisible());
    }

    void commandLineStart()
    {
        F_TJBQ w(nullptr);
        const QString path = picture("我的 smile.jpeg", {30, 30}, "JPEG");
        // commandLinePicture strips the surrounding quotes. The description keeps the space and
        // the non-ASCII part of the name, and the window is not modal.
        w.startWithPicture(adding::commandLinePicture("\"" + path + "\""));
        QCOMPARE(w.Text1->text(), path);
        QCOMPARE(w.Text2->text(), QStringLiteral("我的 smile"));
        QVERIFY(!w.isModal());
        w.setUploadSender([](const QString&, const QString&, const QString&) {});
        // Even with a sender set, a command-line start keeps the upload option and its label
        // hidden.
        w.startWithPicture(path);
        w.show();
        QVERIFY(!w.Chk1->isVisible());
        QVERIFY(!w.Label1->isVisible());
    }
};

QTEST_MAIN(TestF_TJBQ)
#include "test_f_tjbq.moc"
