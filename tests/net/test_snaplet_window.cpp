// The capture component's add window against pictures served by the reference site: the add
// with and without a category and description, names taken from the address, downloads that
// fail, a slow site, the add-category dialog, and the downloaded file gone after every close.

#include "FakeDesktop.h"
#include "SiteHarness.h"
#include "tests/widget/RecordedMessages.h"

#include "common/controls/UButton.h"
#include "common/controls/UsCmb.h"
#include "common/intake/Intake.h"
#include "common/intake/PicturePreview.h"
#include "common/store/Library.h"
#include "snaplet/Capture.h"
#include "snaplet/Form1.h"
#include "snaplet/Form2.h"
#include "snaplet/PictureDownload.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// A category that init() seeds with LX 1. Most adds choose it, and addCategory expects a new
// category of this name to be refused as taken.
const QString Happy = QStringLiteral("开心");

// TX rows of the library as "FL|SM|XH|BCBZ|LJ|YTLJ", in ID order.
QStringList rows()
{
    QStringList out;
    const store::LibraryScope library(store::libraryFilePath());
    // ORDER BY ID keeps the row init() inserted first. So rows().last() is the newest add, and
    // rows().size() == 1 means nothing was added.
    SQLite::Statement q(library.db(), "SELECT FL,SM,XH,BCBZ,LJ,YTLJ FROM TX ORDER BY ID");
    while (q.executeStep()) {
        QStringList cells;
        // Six matches the SELECT list. Every cell is read as a string, so XH and BCBZ compare as
        // text such as "5".
        for (int i = 0; i < 6; ++i)
            cells << QString::fromStdString(q.getColumn(i).getString());
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// A press and release of the left button in the middle of an image button's face.
void click(lumio::UButton* button)
{
    // The mouse goes to the child widget under the centre, the button's face, rather than to the
    // button itself. mapFrom turns the centre into the face's own coordinates.
    const QPoint centre = button->rect().center();
    QWidget* face = button->childAt(centre);
    // QVERIFY only returns from this helper; the calling test goes on after a recorded failure.
    QVERIFY(face);
    QTest::mouseClick(face, Qt::LeftButton, {}, face->mapFrom(button, centre));
}

} // namespace

class TestSnapletWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void addsIntoTheChosenCategory();
    void storedNames_data();
    void storedNames();
    void failedDownloads_data();
    void failedDownloads();
    void redirects_data();
    void redirects();
    void slowSiteKeepsTheAddBack();
    void everyCloseRemovesTheDownload_data();
    void everyCloseRemovesTheDownload();
    void addCategory_data();
    void addCategory();
    void addCategoryLinkChoosesTheNewCategory();
    void uploadLinkOpensTheLibrarysSite();

private:
    // A window on the test library for a path of the site, its download finished.
    std::unique_ptr<snaplet::Form1> openedOn(const QString& address, bool expectPicture);
    QStringList temporaryFiles() const;

    QTemporaryDir m_content;
    // Becomes TMPDIR in initTestCase, so temporaryFiles() can see what downloads leave behind.
    QTemporaryDir m_tmp;
    PrivateSite m_site;
    // Serves the same content as m_site, but is started with a delay of 3000 so a download is
    // still running while the test acts.
    PrivateSite m_slowSite;
    // Replaced in every init(), so each test gets a fresh library file and empty FACE and mFACE
    // folders.
    std::unique_ptr<QTemporaryDir> m_library;
    snaplet::LibraryLocation m_location;
    // The source picture's bytes, compared with the stored copy after an add.
    QByteArray m_gif;
};

void TestSnapletWindow::initTestCase()
{
    // The downloads' temporary folders go here, where the test can see what is left.
    qputenv("TMPDIR", m_tmp.path().toUtf8());
    QFile gif(qEnvironmentVariable("LUMIO_SOURCE_DIR") + "/resources/library/pictures/clown.gif");
    QVERIFY(gif.open(QIODevice::ReadOnly));
    m_gif = gif.readAll();
    WriteFile(m_content.filePath("img/cute.gif"), m_gif);
    WriteFile(m_content.filePath("img/中.gif"), m_gif);
    // Two bodies for failedDownloads: one that is not a picture and one with zero bytes.
    WriteFile(m_content.filePath("img/note.gif"), "this is no picture\n");
    WriteFile(m_content.filePath("img/empty.gif"), QByteArray());
    // The redirect paths under test/ used by redirects() are requested from this site, not from
    // m_slowSite.
    QVERIFY(m_site.start(m_content.path(), {"--test-bodies"}));
    QVERIFY(m_slowSite.start(m_content.path(), {"--delay", "3000"}));
}

void TestSnapletWindow::init()
{
    store::shutdownLibrary();
    m_library = std::make_unique<QTemporaryDir>();
    // appFolder ends with "/", so the tests append "FACE/" and "sys.ini" to it directly.
    m_location = {m_library->filePath("dat.db"), m_library->path() + "/"};
    const store::LibraryScope library(m_location.libraryPath);
    QVERIFY(library);
    // 系列 has LX 0 and does not show up among the window's categories in addsIntoTheChosenCategory.
    library.db().exec("INSERT INTO FL(MC,LX,XH) VALUES('系列',0,1),('开心',1,2),('其他',1,3)");
    // The doubled backslash is C++ escaping; SQL receives a single one. With this XH of 4, an add
    // into 开心 is expected to get 5, while the empty 其他 gets 1.
    library.db().exec("INSERT INTO TX(FL,SM,XH,BCBZ,LJ,YTLJ) VALUES('开心','old',4,1,'mFACE\\x.gif','FACE\\x.gif')");
}

void TestSnapletWindow::cleanup()
{
    // Ends the library before the folder holding its file is deleted on the next line.
    store::shutdownLibrary();
    m_library.reset();
}

std::unique_ptr<snaplet::Form1> TestSnapletWindow::openedOn(const QString& address, bool expectPicture)
{
    auto window = std::make_unique<snaplet::Form1>(m_location);
    // The spy exists before setAddress and show, so a download that finishes quickly is still
    // counted.
    QSignalSpy finished(window.get(), &snaplet::Form1::downloadFinished);
    window->setAddress(address);
    window->show();
    // QTRY macros return from the enclosing function on failure, and this function returns a
    // value. The void lambda contains that return, so a timeout is recorded as a failure and the
    // window is still returned.
    [&] { QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 15000); }();
    // Only logs the reason when the outcome differs from what the caller expects. The caller's own
    // checks decide pass or fail.
    if (finished.size() == 1 && finished.first().first().toBool() != expectPicture)
        qWarning() << "download of" << address << "ended" << window->reason();
    return window;
}

QStringList TestSnapletWindow::temporaryFiles() const
{
    QStringList files;
    for (const QFileInfo& folder : QDir(m_tmp.path()).entryInfoList({"snaplet-*"}, QDir::Dirs))
        files += QDir(folder.filePath()).entryList(QDir::Files | QDir::Hidden);
    return files;
}

void TestSnapletWindow::addsIntoTheChosenCategory()
{
    RecordedMessages messages;
    auto window = openedOn(m_site.address() + "img/cute.gif", true);
    QVERIFY(window->UButton1->isEnabled());
    QVERIFY(!window->UButton3->isEnabled());
    QVERIFY(window->Pic1->picture()->isVisible());
    QStringList categories;
    for (int i = 0; i < window->Cmb1->comboBox()->count(); ++i)
        categories << window->Cmb1->comboBox()->itemText(i);
    // The prompt comes first, then only the LX 1 categories; 系列 is absent.
    QCOMPARE(categories, (QStringList{snaplet::CategoryPrompt, Happy, "其他"}));

    // Without a chosen category the add is refused with ChooseCategoryText. No row is added and
    // the window stays open.
    window->AddEmoticon();
    QCOMPARE(messages.texts, QStringList{snaplet::ChooseCategoryText});
    QCOMPARE(rows().size(), 1);
    QVERIFY(window->isVisible());

    window->Cmb1->setText(Happy);
    window->AddEmoticon();
    QCOMPARE(messages.texts.last(), snaplet::AddedText);
    QCOMPARE(window->result(), int(QDialog::Accepted));
    QVERIFY(!window->isVisible());
    const QString month = intake::currentMonthFolder();
    // Worked row: category 开心, description taken from the name "cute", and XH 5, one past the
    // seeded 4. Both paths are backslash-joined under the current month folder.
    QCOMPARE(rows().last(), QString("开心|cute|5|1|mFACE\\%1\\cute.gif|FACE\\%1\\cute.gif").arg(month));
    QFile stored(m_location.appFolder + "FACE/" + month + "/cute.gif");
    QVERIFY(stored.open(QIODevice::ReadOnly));
    QCOMPARE(stored.readAll(), m_gif);
    QVERIFY(QFile::exists(m_location.appFolder + "mFACE/" + month + "/cute.gif"));
    // After an accepted close no downloaded file remains in any snaplet-* folder.
    QCOMPARE(temporaryFiles(), QStringList());
}

void TestSnapletWindow::storedNames_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("nameTaken"); // a file of that name already in the month folder
    QTest::addColumn<QString>("storedName");
    QTest::addColumn<QString>("description");
    // The description is the typed text when there is some, otherwise the stored name without its
    // extension. A query, even one containing "/", is dropped, and a percent-encoded CJK name is
    // stored decoded.
    QTest::newRow("typed description") << "img/cute.gif" << "可爱的" << false << "cute.gif" << "可爱的";
    QTest::newRow("CJK name decoded") << "img/中.gif" << "" << false << "中.gif" << "中";
    QTest::newRow("query dropped") << "img/cute.gif?w=40&h=/40" << "" << false << "cute.gif" << "cute";
    // A file already named cute.gif makes the add store cute-2.gif; the earlier file keeps its
    // bytes, checked at the end.
    QTest::newRow("same name kept") << "img/cute.gif" << "" << true << "cute-2.gif" << "cute";
}

void TestSnapletWindow::storedNames()
{
    QFETCH(QString, path);
    QFETCH(QString, typed);
    QFETCH(bool, nameTaken);
    QFETCH(QString, storedName);
    QFETCH(QString, description);
    const QString month = intake::currentMonthFolder();
    const QString earlier = m_location.appFolder + "FACE/" + month + "/cute.gif";
    if (nameTaken)
        WriteFile(earlier, "an earlier picture");
    RecordedMessages messages;
    auto window = openedOn(m_site.address() + path, true);
    window->Text2->setText(typed);
    window->Cmb1->setText("其他");
    window->AddEmoticon();
    QCOMPARE(messages.texts, QStringList{snaplet::AddedText});
    // 其他 has no rows before the add, so XH is 1 in every case.
    QCOMPARE(rows().last(), QString("其他|%1|1|1|mFACE\\%2\\%3|FACE\\%2\\%3").arg(description, month, storedName));
    QVERIFY(QFile::exists(m_location.appFolder + "FACE/" + month + "/" + storedName));
    if (nameTaken) {
        QFile file(earlier);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("an earlier picture"));
    }
}

void TestSnapletWindow::failedDownloads_data()
{
    QTest::addColumn<QString>("address"); // "<site>" stands for the site's address
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "<site>img/gone.gif" << snaplet::httpStatusText(404);
    QTest::newRow("not a picture") << "<site>img/note.gif"
                                   << snaplet::refusedPictureText(intake::Refusal::NotAPicture);
    // An empty body fails with its own reason, separate from the not-a-picture refusal.
    QTest::newRow("empty reply") << "<site>img/empty.gif" << snaplet::downloadFailedText("empty reply");
    // A file address is refused by the address check itself, without any site involved.
    QTest::newRow("a local file") << "file:///etc/hostname" << snaplet::addressRefusal(QUrl("file:///etc/hostname"));
    // Nothing answers on port 9, so the reason comes from the network layer and is checked only by
    // its downloadFailedText prefix.
    QTest::newRow("nobody listening") << "http://127.0.0.1:9/a.gif" << "";
}

void TestSnapletWindow::failedDownloads()
{
    QFETCH(QString, address);
    QFETCH(QString, reason);
    RecordedMessages messages;
    // replace() edits the fetched copy in place before it is used as the address.
    auto window = openedOn(address.replace("<site>", m_site.address()), false);
    QVERIFY(!window->UButton1->isEnabled());
    if (reason.isEmpty())
        QVERIFY2(window->reason().startsWith(snaplet::downloadFailedText("")), qPrintable(window->reason()));
    else
        QCOMPARE(window->reason(), reason);
    // A failed download leaves no file name behind, and the check at 507 shows no file on disk
    // either.
    QVERIFY(window->downloadedFile().isEmpty());
    QVERIFY(!window->Pic1->picture()->isVisible());
    // Even pressed through the code, an add without a picture adds nothing.
    window->Cmb1->setText(Happy);
    window->AddEmoticon();
    QCOMPARE(rows().size(), 1);
    QVERIFY(!messages.texts.contains(snaplet::AddedText));
    QCOMPARE(temporaryFiles(), QStringList());
}

// Redirects on the site are followed up to five in a row; a sixth, or one to an address that is
// not the web's, ends the download with the reason.
void TestSnapletWindow::redirects_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("reason"); // empty: the picture came
    QTest::newRow("one") << "test/redirect/1/img/cute.gif" << "";
    QTest::newRow("five") << "test/redirect/5/img/cute.gif" << "";
    const auto refused = [](const QString& target, int number) {
        // The expected text is built by the same function the download uses, so only its inputs
        // are fixed here: the target and the redirect's number.
        return snaplet::downloadFailedText(snaplet::redirectRefusal(QUrl("http://s/"), QUrl(target), number));
    };
    QTest::newRow("six") << "test/redirect/6/img/cute.gif" << refused("http://s/", 6);
    QTest::newRow("to a local file") << "test/redirect/2/x?to=file:///etc/hostname"
                                     << refused("file:///etc/hostname", 2);
    QTest::newRow("to ftp") << "test/redirect/1/x?to=ftp://127.0.0.1/a.gif" << refused("ftp://127.0.0.1/a.gif", 1);
}

void TestSnapletWindow::redirects()
{
    QFETCH(QString, path);
    QFETCH(QString, reason);
    RecordedMessages messages;
    // Rows with an empty reason expect the picture to arrive.
    auto window = openedOn(m_site.address() + path, reason.isEmpty());
    if (reason.isEmpty()) {
        QVERIFY2(window->UButton1->isEnabled(), qPrintable(window->reason()));
        window->Cmb1->setText(Happy);
        window->AddEmoticon();
        QCOMPARE(messages.texts, QStringList{snaplet::AddedText});
        // Named by the address the user gave, not by where the site sent it.
        QVERIFY2(rows().last().endsWith("\\cute.gif"), qPrintable(rows().last()));
    } else {
        QCOMPARE(window->reason(), reason);
        QVERIFY(!window->UButton1->isEnabled());
        QCOMPARE(temporaryFiles(), QStringList());
    }
}

void TestSnapletWindow::slowSiteKeepsTheAddBack()
{
    snaplet::Form1 window(m_location);
    QSignalSpy finished(&window, &snaplet::Form1::downloadFinished);
    window.setAddress(m_slowSite.address() + "img/cute.gif");
    window.show();
    // The reason shows DownloadingText while Inet1 is still running, well inside the site's delay.
    QTRY_COMPARE(window.reason(), snaplet::DownloadingText);
    QVERIFY(window.Inet1->running());
    QVERIFY(!window.UButton1->isEnabled());
    // The window answers while the site is slow: it can be closed, and nothing is left behind.
    click(window.UButton2);
    // The close button rejects the dialog. finished stays at 0 because the download ends without
    // ever reporting.
    QCOMPARE(window.result(), int(QDialog::Rejected));
    QVERIFY(!window.isVisible());
    QCOMPARE(finished.size(), 0);
    QCOMPARE(rows().size(), 1);
    QCOMPARE(temporaryFiles(), QStringList());
}

void TestSnapletWindow::everyCloseRemovesTheDownload_data()
{
    QTest::addColumn<QString>("how");
    // The strings are object names looked up with findChild. "Escape" is handled as a key press
    // instead.
    QTest::newRow("close button") << "UButton2";
    QTest::newRow("close mark") << "UButton11";
    QTest::newRow("Escape") << "Escape";
    QTest::newRow("add") << "UButton1";
}

void TestSnapletWindow::everyCloseRemovesTheDownload()
{
    QFETCH(QString, how);
    RecordedMessages messages;
    auto window = openedOn(m_site.address() + "img/cute.gif", true);
    const QString file = window->downloadedFile();
    QVERIFY(QFile::exists(file));
    window->Cmb1->setText(Happy);
    if (how == "Escape")
        QTest::keyClick(window.get(), Qt::Key_Escape);
    else
        click(window->findChild<lumio::UButton*>(how));
    QVERIFY(!window->isVisible());
    // The file and its private folder go at the close, not later with the window object.
    QVERIFY(!QFile::exists(file));
    QVERIFY(!QFileInfo::exists(QFileInfo(file).absolutePath()));
    // Cmb1 is set to 开心 beforehand, so only the UButton1 route adds a row.
    QCOMPARE(rows().size(), how == "UButton1" ? 2 : 1);
}

void TestSnapletWindow::addCategory_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << "" << "名称不能为空。";
    // The boundary: eleven characters are refused, while the ten in the last row are accepted.
    QTest::newRow("eleven characters") << "一二三四五六七八九十一" << "名称不能超过10个汉字。";
    QTest::newRow("taken") << Happy << "名称不能重复。";
    // A name with an apostrophe must be stored and found as typed.
    QTest::newRow("apostrophe") << "it's" << "";
    QTest::newRow("ten characters") << "一二三四五六七八九十" << "";
}

void TestSnapletWindow::addCategory()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    RecordedMessages messages;
    snaplet::Form2 dialog(m_location.libraryPath, nullptr);
    dialog.show();
    dialog.Text1->setText(name);
    click(dialog.UButton1);
    const store::LibraryScope library(m_location.libraryPath);
    // Prepared before the outcome is known. For refused names only "taken" finds a row, the one
    // init() seeded.
    SQLite::Statement q(library.db(), "SELECT LX, XH FROM FL WHERE MC=?");
    q.bind(1, name.toStdString());
    if (!message.isEmpty()) {
        QCOMPARE(messages.texts, QStringList{message});
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.added().isEmpty());
        QCOMPARE(q.executeStep(), name == Happy);
        return;
    }
    QCOMPARE(messages.texts, QStringList());
    QCOMPARE(dialog.added(), name);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(q.executeStep());
    QCOMPARE(q.getColumn(0).getInt(), 1);
    // The new category gets LX 1 and XH 4, one past the seeded 3.
    QCOMPARE(q.getColumn(1).getInt(), 4);
}

void TestSnapletWindow::addCategoryLinkChoosesTheNewCategory()
{
    RecordedMessages messages;
    auto window = openedOn(m_site.address() + "img/cute.gif", true);
    bool answered = false;
    // The click on Image9 does not return while the modal Form2 is open. This zero timer runs
    // inside the dialog's own event loop, fills in the name and clicks its button.
    QTimer::singleShot(0, this, [&] {
        auto* dialog = qobject_cast<snaplet::Form2*>(QApplication::activeModalWidget());
        // A failed QVERIFY here only leaves the lambda; answered staying false then fails the test
        // at 645.
        QVERIFY(dialog);
        QVERIFY(dialog->Text1->text().isEmpty());
        dialog->Text1->setText("收藏");
        click(dialog->UButton1);
        answered = true;
    });
    click(window->Image9);
    QVERIFY(answered);
    QCOMPARE(window->Cmb1->text(), QString("收藏"));
    window->AddEmoticon();
    QCOMPARE(messages.texts, QStringList{snaplet::AddedText});
    // A category with no pictures gives the first add XH 1.
    QVERIFY(rows().last().startsWith("收藏|cute|1|1|"));
}

void TestSnapletWindow::uploadLinkOpensTheLibrarysSite()
{
    // Found through the location record, the library's own settings say where the site is.
    FakeDesktop desktop;
    // locateLibrary() is expected to find this library through the fake desktop's location rather
    // than a real record.
    desktop.location = m_location.libraryPath;
    // The upload address comes from this sys.ini in the library's folder, read once prepareFor has
    // run on the located library.
    WriteFile(m_location.appFolder + "sys.ini", "[site]\nUploadSite=http://upload.example/box/up.asp\n");
    const snaplet::Located located = snaplet::locateLibrary();
    QVERIFY2(located.library, qPrintable(located.refusal));
    QCOMPARE(located.library->appFolder, m_location.appFolder);
    snaplet::prepareFor(*located.library);
    snaplet::Form1 window(*located.library);
    window.show();
    click(window.Image1);
    // Exactly one desktop call is expected, opening the address from sys.ini.
    QCOMPARE(desktop.calls, QStringList{"open http://upload.example/box/up.asp"});
}

// A full application object is needed because these tests show and click widgets.
QTEST_MAIN(TestSnapletWindow)
#include "test_snaplet_window.moc"
