// A click into the chat and the hover preview, against a scripted window system: what lands on
// the clipboard, which window is activated and pasted into, what the preview box and tip show.

#include "FakeDesktop.h"
#include "FakeWindowSystem.h"
#include "NoticeRecorder.h"

#include "common/store/LibraryPaths.h"
#include "common/ui/MM_TS.h"
#include "common/controls/UButton.h"
#include "lumio/panel/Delivery.h"
#include "lumio/panel/Form1.h"
#include "lumio/panel/HoverPreview.h"
#include "lumio/panel/PreviewGeometry.h"
#include "lumio/store/Program.h"
#include "platform/PasteSequence.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QMovie>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace lumio;

namespace {

// The two chat windows the scripted window system reports; the activate and paste log writes their
// ids in decimal, so 0x1001 appears as 4097 and 0x1002 as 4098.
constexpr platform::WindowId LeftChat = 0x1001, RightChat = 0x1002;
// Window titles as the fake reports them; previewClickSendsToTheChatWindowByTitle picks a window
// only when program().ChatTitle equals one of these exactly.
const QString LeftTitle = QStringLiteral("与张三聊天中");
const QString RightTitle = QStringLiteral("李四 - 群聊");

// Stored paths, as the library keeps them.
const QString AnimatedGif = QStringLiteral("FACE\\202401\\动画.gif");
// Stored paths use backslashes and are relative to the library folder; abs() turns them into real
// paths under m_app.
const QString Jpeg = QStringLiteral("FACE\\202401\\外星人.jpg");
// The BMP fixture is 48x48, unlike the 64x64 GIF and JPEG, so the size checks tell the formats
// apart.
const QString Bmp = QStringLiteral("FACE\\202401\\选票.bmp");
// No fixture file backs this path: initTestCase draws it as a 200x100 picture, so the preview's
// fitting of a picture that is not square is exercised.
const QString WideJpeg = QStringLiteral("FACE\\202401\\宽图.jpg");
// Nothing is ever written to this path and FACE/202402 is never created, so every test that uses
// it sees an unreadable picture.
const QString Missing = QStringLiteral("FACE\\202402\\还没有.gif");

// Builds a PageItem with only the fields these tests read. The defaults give an item with save
// flag "1", a description and no web address; an empty tag and path are used for an empty cell.
PageItem Item(const QString& tag, const QString& path, const QString& description = QStringLiteral("开心"),
              const QString& saveFlag = QStringLiteral("1"), const QString& url = {})
{
    PageItem item;
    item.tag = tag;
    item.picturePath = path;
    item.description = description;
    item.saveFlag = saveFlag;
    item.pictureUrl = url;
    return item;
}

// Resolves a source picture under LUMIO_SOURCE_DIR; if that variable is unset,
// qEnvironmentVariable returns an empty string and the result begins at the root "/resources/...".
QString Fixture(const QString& name)
{
    return qEnvironmentVariable("LUMIO_SOURCE_DIR") + QStringLiteral("/resources/library/pictures/") + name;
}

// Returns an empty array when the file cannot be opened, so comparing clipboard data against a
// missing file only matches empty data.
QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A null QMimeData gives an empty list instead of a crash, so a clipboard with nothing on it fails
// the comparison cleanly.
QStringList LocalFiles(const QMimeData* data)
{
    QStringList out;
    if (data)
        for (const QUrl& u : data->urls())
            out << u.toLocalFile();
    return out;
}

} // namespace

// Registering PageItem as a metatype lets noPreviewFor_data use it as a QTest column and lets
// QFETCH read it back.
Q_DECLARE_METATYPE(lumio::PageItem)

class TestDelivery : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Ends with a slash, so stored paths and "FACE/..." can be appended directly.
    QString m_app; // the library folder, with a Chinese name
    // The scripted desktop: its windows list, the window in front, the ids that refuse focus, the
    // modifier state, and a log of "activate <id>" and "paste <id>" lines that the tests compare.
    FakeWindowSystem m_windows;
    // A bare frameless widget shown at a fixed place; only its winId and geometry matter, because
    // they decide which chat window lies beside it.
    QWidget* m_panel = nullptr;
    HoverPreview* m_preview = nullptr;
    Delivery* m_delivery = nullptr;
    // RecordNotices fills this with one string per notice, the text followed by '|'-separated
    // fields, as in "表情已经复制到剪贴板|1|2000|1".
    QStringList m_notices;

    // The optional from pathInsideLibrary is dereferenced unchecked, so call this only with stored
    // paths that stay inside the library; the "..\\outside.gif" case goes straight to sendPicture.
    QString abs(const QString& stored) const
    {
        return *store::pathInsideLibrary(m_app, stored);
    }
    // The panel's own window record, with its real id and geometry and an empty class; init puts
    // it in front, so each delivery starts with the panel holding the focus.
    platform::WindowInfo panelInfo() const
    {
        return {static_cast<platform::WindowId>(m_panel->winId()), QString(), QStringLiteral("Lumio"),
                m_panel->geometry()};
    }
    // Sentinel clipboard text: clipboardUntouched() is true only while no copy has replaced it.
    void putBefore() { QApplication::clipboard()->setText(QStringLiteral("之前的内容")); }
    bool clipboardUntouched() const { return QApplication::clipboard()->text() == QStringLiteral("之前的内容"); }

private slots:
    // Builds the library in a temporary folder with a Chinese name, so the path encoding on the
    // clipboard is tested. The files and program().AppFolder are set before the fake window system
    // is installed and before Delivery is created.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_app = m_dir.path() + QStringLiteral("/表情库/");
        QVERIFY(QDir().mkpath(m_app + QStringLiteral("FACE/202401")));
        // Fixtures are copied under the stored names; QFile::copy fails if the fixture is missing,
        // and QVERIFY then stops the whole test case.
        QVERIFY(QFile::copy(Fixture("alarm_anim.gif"), abs(AnimatedGif)));
        QVERIFY(QFile::copy(Fixture("alien.jpg"), abs(Jpeg)));
        QVERIFY(QFile::copy(Fixture("ballot.bmp"), abs(Bmp)));
        QImage wide(200, 100, QImage::Format_RGB32);
        wide.fill(Qt::darkGreen);
        QVERIFY(wide.save(abs(WideJpeg), "JPEG"));
        program().AppFolder = m_app;

        // Installed before Delivery exists, so every activate and paste from here on goes to
        // m_windows and lands in its log.
        platform::setWindowSystem(&m_windows);
        RecordNotices(m_notices);

        m_panel = new QWidget(nullptr, Qt::FramelessWindowHint);
        m_panel->setWindowTitle(QStringLiteral("Lumio"));
        // Left edge 500, width 287, so the right edge is at 787. The probe points lie 150 pixels
        // outside each side: 500 − 150 = 350 falls inside LeftChat's span of 100..499, and 787 +
        // 150 = 937 falls inside RightChat's span of 900..1199.
        m_panel->setGeometry(500, 100, 287, 500);
        m_panel->show();
        // Waits until the window is exposed, so winId and geometry are real before panelInfo()
        // reads them.
        QVERIFY(QTest::qWaitForWindowExposed(m_panel));
        m_preview = new HoverPreview(m_panel);
        m_delivery = new Delivery(m_panel, m_preview);
    }
    void cleanupTestCase()
    {
        delete m_panel;
        // The pointer to m_windows is dropped after the panel is gone, so no platform call reaches
        // the fake once teardown begins.
        platform::setWindowSystem(nullptr);
        MM_TS::setResponder({});
    }
    // Resets every piece of shared state the tests change: both chats present with the panel in
    // front, an empty log, no refused focus, TKWZ 0, no chat title, the preview hidden and the
    // sentinel text on the clipboard.
    void init()
    {
        m_windows.log.clear();
        m_windows.refusesFocus.clear();
        m_windows.modifiers = false;
        m_windows.windows = {{LeftChat, "TXGuiFoundation", LeftTitle, QRect(100, 100, 400, 300)},
                             {RightChat, "TXGuiFoundation", RightTitle, QRect(900, 100, 300, 300)}};
        m_windows.front = panelInfo();
        m_notices.clear();
        program().settings.TKWZ = 0;
        program().ChatTitle.clear();
        m_preview->hideAll();
        // Moves the remembered hover onto an empty cell 50, so the first hover of each test counts
        // as new and starts the delay timer.
        m_preview->cellHovered(50, Item(QString(), QString())); // the mouse starts on an empty cell
        putBefore();
    }

    // Each row pairs a format with its MIME type and the fixture's pixel size, which the decoded
    // image on the clipboard must match.
    void copiedPictureOffersFileImageAndBytes_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("mime");
        QTest::addColumn<QSize>("size");
        QTest::newRow("animated GIF") << AnimatedGif << "image/gif" << QSize(64, 64);
        QTest::newRow("JPEG") << Jpeg << "image/jpeg" << QSize(64, 64);
        QTest::newRow("BMP") << Bmp << "image/bmp" << QSize(48, 48);
    }
    void copiedPictureOffersFileImageAndBytes()
    {
        QFETCH(QString, stored);
        QFETCH(QString, mime);
        QFETCH(QSize, size);
        const QString path = abs(stored);
        // Returns true once the file has been read and put on the clipboard.
        QVERIFY(copyPictureToClipboard(path));
        const QMimeData* data = QApplication::clipboard()->mimeData();
        QVERIFY(data);
        QCOMPARE(LocalFiles(data), QStringList{path});
        // The Chinese folder and file names travel as an ASCII, percent-encoded UTF-8 file URL.
        const QByteArray url = QUrl::fromLocalFile(path).toEncoded();
        QVERIFY(url.contains("%E8%A1%A8%E6%83%85%E5%BA%93")); // 表情库
        // The uri-list is trimmed because it may end with a line break; the gnome format is
        // "copy", a newline, then the URL with nothing after it.
        QVERIFY(data->data(QStringLiteral("text/uri-list")).trimmed() == url);
        QCOMPARE(data->data(QStringLiteral("x-special/gnome-copied-files")), QByteArray("copy\n") + url);
        // Besides the file reference, a decoded image is offered; its size proves that the right
        // file was decoded.
        QCOMPARE(qvariant_cast<QImage>(data->imageData()).size(), size);
        // The file's exact bytes are offered under its own MIME type, not a re-encoding, so for
        // example the GIF is byte-for-byte the file.
        QCOMPARE(data->data(mime), Bytes(path));
    }

    void unreadablePictureLeavesTheClipboardAlone()
    {
        // The copy fails because the file does not exist, and the sentinel text must still be
        // there.
        QVERIFY(!copyPictureToClipboard(abs(Missing)));
        QVERIFY(clipboardUntouched());
    }

    void filesAreOfferedTogether()
    {
        // An empty list is refused without touching the clipboard.
        QVERIFY(!CopyFilesToClipboard({}));
        QVERIFY(clipboardUntouched());
        QVERIFY(CopyFilesToClipboard({abs(Jpeg), abs(Bmp)}));
        const QMimeData* data = QApplication::clipboard()->mimeData();
        // Order is kept: the URLs come out in the order given, and the gnome data joins them with
        // "\n" after the "copy" line.
        QCOMPARE(LocalFiles(data), (QStringList{abs(Jpeg), abs(Bmp)}));
        QCOMPARE(data->data(QStringLiteral("x-special/gnome-copied-files")),
                 "copy\n" + QUrl::fromLocalFile(abs(Jpeg)).toEncoded() + "\n" + QUrl::fromLocalFile(abs(Bmp)).toEncoded());
        // A list of files carries no decoded image, unlike a single copied picture.
        QVERIFY(!data->hasImage());
    }

    // TKWZ picks where deliver() looks. 0 means the window at the point left of the panel and 1
    // the point right of it; 7, standing for any other value, takes the window in front, but only
    // when it is not the panel. The value 2 is tested in standaloneShowsTheNoticeAndSendsNoKeys.
    void deliveryFindsTheChatWindowBesideThePanel_data()
    {
        QTest::addColumn<int>("TKWZ");
        QTest::addColumn<bool>("leftChatExists");
        QTest::addColumn<bool>("leftChatInFront");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<DeliveryResult>("result");
        // The panel is at (500, 100): the points are (350, 105) and (937, 105).
        QTest::newRow("panel right of the chat") << 0 << true << false
                                                 << QStringList{"activate 4097", "paste 4097"} << DeliveryResult::Pasted;
        QTest::newRow("panel left of the chat") << 1 << true << false
                                                << QStringList{"activate 4098", "paste 4098"} << DeliveryResult::Pasted;
        // With LeftChat removed, nothing covers (350, 105), so no window is activated and nothing
        // is pasted.
        QTest::newRow("no window beside the panel") << 0 << false << false << QStringList{} << DeliveryResult::NotSent;
        // The chat is already in front, so only the paste is logged and no activate comes first.
        QTest::newRow("another value: the window in front") << 7 << true << true << QStringList{"paste 4097"}
                                                            << DeliveryResult::Pasted;
        QTest::newRow("another value, the panel in front") << 7 << true << false << QStringList{}
                                                           << DeliveryResult::NotSent;
    }
    void deliveryFindsTheChatWindowBesideThePanel()
    {
        QFETCH(int, TKWZ);
        QFETCH(bool, leftChatExists);
        QFETCH(bool, leftChatInFront);
        QFETCH(QStringList, log);
        QFETCH(DeliveryResult, result);
        program().settings.TKWZ = TKWZ;
        // LeftChat is the first entry of init's list, so removeFirst removes exactly that window.
        if (!leftChatExists)
            m_windows.windows.removeFirst();
        if (leftChatInFront)
            m_windows.front = m_windows.windows.first();
        QSignalSpy delivered(m_delivery, &Delivery::delivered);
        // A paste waits for the focus: it is reported when it has gone.
        QCOMPARE(m_delivery->deliver(abs(AnimatedGif)), result == DeliveryResult::Pasted ? DeliveryResult::Waiting : result);
        QTRY_COMPARE(delivered.size(), 1);
        QCOMPARE(delivered.first().at(0).toString(), abs(AnimatedGif));
        QCOMPARE(delivered.first().at(1).value<DeliveryResult>(), result);
        QCOMPARE(m_windows.log, log);
        // Sent or not, the picture is on the clipboard for a paste by hand.
        QCOMPARE(LocalFiles(QApplication::clipboard()->mimeData()), QStringList{abs(AnimatedGif)});
        // Only standalone mode (TKWZ 2) shows a notice; none of these modes does.
        QVERIFY(m_notices.isEmpty());
    }

    // TKWZ 2 answers synchronously with NoticeShown: the picture goes on the clipboard, the notice
    // is shown, and no key reaches any window.
    void standaloneShowsTheNoticeAndSendsNoKeys()
    {
        program().settings.TKWZ = 2;
        QCOMPARE(m_delivery->deliver(abs(Jpeg)), DeliveryResult::NoticeShown);
        QCOMPARE(m_notices, QStringList{QStringLiteral("表情已经复制到剪贴板|1|2000|1")});
        QCOMPARE(m_windows.log, QStringList());
        QCOMPARE(LocalFiles(QApplication::clipboard()->mimeData()), QStringList{abs(Jpeg)});
    }

    void unreadablePictureIsNotPasted()
    {
        // An unreadable file stops delivery before any window is touched, and the result is
        // NotCopied rather than NotSent.
        QCOMPARE(m_delivery->deliver(abs(Missing)), DeliveryResult::NotCopied);
        QCOMPARE(m_windows.log, QStringList());
        QVERIFY(clipboardUntouched());
    }

    // sent means one delivered signal, an activate and a paste in the log, and a replaced
    // clipboard. loading means the preview box shows its waiting state for a picture that is not
    // on disk.
    void sendPictureFromACell_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<bool>("loading");
        QTest::newRow("picture on disk") << AnimatedGif << "" << true << false;
        // A stored path leading out of the library folder to a real picture there.
        QTest::newRow("path leading out") << "..\\outside.gif" << "" << false << false;
        // A missing picture shows the loading box whether or not the item has an address; even a
        // file: URL pointing at a real picture is not fetched.
        QTest::newRow("missing, no address") << Missing << "" << false << true;
        QTest::newRow("missing, file address") << Missing << QUrl::fromLocalFile(Fixture("alarm_anim.gif")).toString()
                                               << false << true;
    }
    void sendPictureFromACell()
    {
        QFETCH(QString, stored);
        QFETCH(QString, url);
        QFETCH(bool, sent);
        QFETCH(bool, loading);
        // Recreates the picture outside the library on every row; when it already exists the copy
        // fails, and that result is ignored.
        QFile::copy(Fixture("alarm_anim.gif"), m_dir.path() + QStringLiteral("/outside.gif"));
        QSignalSpy delivered(m_delivery, &Delivery::delivered);
        // Cell 9 and tag "7" are arbitrary; the path and URL from the row decide the outcome.
        m_delivery->sendPicture(9, Item("7", stored, QStringLiteral("开心"), QStringLiteral("1"), url));
        QTRY_COMPARE(delivered.size(), sent ? 1 : 0);
        QCOMPARE(m_windows.log.size(), sent ? 2 : 0);
        QCOMPARE(clipboardUntouched(), !sent);
        // Only the two missing-picture rows show the loading box; a path leading out of the
        // library is refused without showing it.
        QCOMPARE(m_preview->boxShown() && m_preview->loading(), loading);
        // Only web addresses are fetched.
        QCOMPARE(m_delivery->runningFetches(), 0);
        // A refused or unfetched picture leaves no file behind in the library.
        QVERIFY(!QFile::exists(abs(Missing)));
    }

    // A click on a picture that is not on disk puts the loading box where the hover preview for
    // that cell would stand, with the item's description as the caption.
    void loadingBoxStandsBesideTheClickedCell()
    {
        m_delivery->sendPicture(3, Item("8", Missing, QStringLiteral("还没下载好的表情")));
        QVERIFY(m_preview->boxShown());
        QVERIFY(m_preview->loading());
        QCOMPARE(m_preview->box()->pos(), preview::boxPosition(preview::cellSquare(3)));
        QCOMPARE(m_preview->caption(), QStringLiteral("还没下载好的表情"));
        QVERIFY(m_preview->movie()); // the loading animation plays
        // The loading animation is placed in an 80x80 area, whatever the size of the picture it
        // waits for.
        QCOMPARE(m_preview->pictureRect().size(), QSize(80, 80));
        // A click on the box while it waits sends nothing.
        QTest::mouseClick(m_preview->box(), Qt::LeftButton);
        QCOMPARE(m_windows.log, QStringList());
        QVERIFY(clipboardUntouched());
    }

    // Ctrl+C copies the hovered picture only when C is pressed while Ctrl is held. keyPressed
    // returns true only when it copied, and the second argument flags an auto-repeated event.
    void ctrlCCopiesTheHoveredPicture()
    {
        m_preview->cellHovered(4, Item("7", Jpeg));
        // C, then Ctrl: nothing.
        QVERIFY(!m_delivery->keyPressed(Qt::Key_C, false));
        QVERIFY(!m_delivery->keyPressed(Qt::Key_Control, false));
        QVERIFY(clipboardUntouched());
        // Releasing both keys clears any held state before the real sequence starts.
        m_delivery->keyReleased(Qt::Key_C, false);
        m_delivery->keyReleased(Qt::Key_Control, false);
        // Ctrl held (its repeat comes with releases flagged as repeats), then C.
        QVERIFY(!m_delivery->keyPressed(Qt::Key_Control, false));
        // An auto-repeating Ctrl sends a release and a press both flagged as repeats; these must
        // not clear the held Ctrl.
        m_delivery->keyReleased(Qt::Key_Control, true);
        QVERIFY(!m_delivery->keyPressed(Qt::Key_Control, true));
        // The copy takes the item of the hovered cell (cell 4, the JPEG) even though the preview
        // box was never shown.
        QVERIFY(m_delivery->keyPressed(Qt::Key_C, false));
        const QMimeData* data = QApplication::clipboard()->mimeData();
        QCOMPARE(LocalFiles(data), QStringList{abs(Jpeg)});
        QCOMPARE(data->data("image/jpeg"), Bytes(abs(Jpeg)));
        // No window raised, no keys sent.
        QCOMPARE(m_windows.log, QStringList());
    }

    // Natural sizes are the files' own pixel sizes, which fitPicture scales to the box.
    void hoverShowsThePictureAfterTheDelay_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QSize>("natural");
        QTest::addColumn<bool>("animated");
        QTest::newRow("animated GIF plays") << AnimatedGif << QSize(64, 64) << true;
        QTest::newRow("200x100 JPEG still") << WideJpeg << QSize(200, 100) << false;
        QTest::newRow("BMP still") << Bmp << QSize(48, 48) << false;
    }
    void hoverShowsThePictureAfterTheDelay()
    {
        QFETCH(QString, stored);
        QFETCH(QSize, natural);
        QFETCH(bool, animated);
        // Longer than 8 characters and holding an HTML entity, so both the cut and the entity
        // handling show in the caption.
        const QString description = QStringLiteral("开&nbsp;心的一天真好呀");
        QSignalSpy menus(m_preview, &HoverPreview::hideMenusRequested);
        QSignalSpy menuKind(m_preview, &HoverPreview::menuKindResetRequested);
        // A new hover arms Timer1 for 500 ms without showing the box, records cell 10, and emits
        // menuKindResetRequested once.
        m_preview->cellHovered(10, Item("7", stored, description));
        QVERIFY(!m_preview->boxShown());
        QVERIFY(m_preview->Timer1->isActive());
        QCOMPARE(m_preview->Timer1->interval(), 500);
        QCOMPARE(m_preview->hoverCell(), 10);
        QCOMPARE(menuKind.size(), 1);
        // QTRY's default timeout of several seconds comfortably covers the 500 ms delay.
        QTRY_VERIFY(m_preview->boxShown());
        QVERIFY(!m_preview->Timer1->isActive());
        QCOMPARE(m_preview->shownPicture(), abs(stored));
        QCOMPARE(m_preview->box()->pos(), preview::boxPosition(preview::cellSquare(10)));
        // The expected rectangle is derived through the same two geometry functions from the
        // natural size; for the 200x100 JPEG this checks a wide fit.
        QCOMPARE(m_preview->pictureRect(), preview::picturePlacement(preview::fitPicture(natural)));
        // Cut to 8 characters first ("开&nbsp;心"), then the entity shown as a blank.
        QCOMPARE(m_preview->caption(), QStringLiteral("开 心"));
        // Only the animated GIF gets a QMovie; still pictures show no movie.
        QCOMPARE(m_preview->movie() != nullptr, animated);
        if (animated) {
            QVERIFY(m_preview->movie()->frameCount() > 1);
            QCOMPARE(m_preview->movie()->state(), QMovie::Running);
        }
        // Moving on inside the same cell changes nothing.
        m_preview->cellHovered(10, Item("7", stored, description));
        QVERIFY(m_preview->boxShown());
        QVERIFY(!m_preview->Timer1->isActive());
        QCOMPARE(menuKind.size(), 1);
        // Over the whole sequence, hideMenusRequested fired twice, first with true and then with
        // false; repeating the hover in the same cell added no third emission.
        QCOMPARE(menus.size(), 2);
        QCOMPARE(menus.at(0).first().toBool(), true);
        QCOMPARE(menus.at(1).first().toBool(), false);
    }

    // A cell counts as the same hover only if its item is unchanged: cell 11 with tag "12" instead
    // of "7" hides the box and restarts the delay.
    void sameCellWithAnotherEmoticonIsANewHover()
    {
        m_preview->cellHovered(11, Item("7", AnimatedGif));
        QTRY_VERIFY(m_preview->boxShown());
        // The page changed under the mouse: cell 11 now holds another emoticon.
        m_preview->cellHovered(11, Item("12", Jpeg));
        QVERIFY(!m_preview->boxShown());
        QVERIFY(m_preview->Timer1->isActive());
        QTRY_COMPARE(m_preview->shownPicture(), abs(Jpeg));
    }

    void noPreviewFor_data()
    {
        QTest::addColumn<PageItem>("next");
        QTest::newRow("an empty cell within the delay") << Item("", QString());
        // An item with save flag "0" gets no preview, just like an empty cell.
        QTest::newRow("save flag 0") << Item("9", AnimatedGif, QStringLiteral("开心"), QStringLiteral("0"));
    }
    void noPreviewFor()
    {
        QFETCH(PageItem, next);
        // Cell 12 arms the timer; moving to cell 13 with the row's item must stop it, while
        // hoverCell still follows the mouse to 13.
        m_preview->cellHovered(12, Item("7", AnimatedGif));
        QVERIFY(m_preview->Timer1->isActive());
        m_preview->cellHovered(13, next);
        QVERIFY(!m_preview->Timer1->isActive());
        QVERIFY(!m_preview->boxShown());
        QVERIFY(!m_preview->tipShown());
        QCOMPARE(m_preview->hoverCell(), 13);
    }

    // For a picture that is not on disk, the text tip appears at once instead of the box, and no
    // timer is armed.
    void missingPictureGetsTheTipAtOnce_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("wrapped");
        QTest::newRow("one line") << QStringLiteral("还没下载") << false;
        // A description wide enough to wrap, making the tip taller than one line.
        QTest::newRow("wider than the panel") << QStringLiteral("这是一段很长很长很长的描述文字，比整个面板还要宽得多得多得多") << true;
    }
    void missingPictureGetsTheTipAtOnce()
    {
        QFETCH(QString, description);
        QFETCH(bool, wrapped);
        m_preview->cellHovered(14, Item("7", Missing, description));
        QVERIFY(m_preview->tipShown());
        QVERIFY(!m_preview->boxShown());
        QVERIFY(!m_preview->Timer1->isActive());
        const QRect cell = preview::cellSquare(14);
        const QRect tip = m_preview->tip()->geometry();
        // QRect::bottom() is the last row inside the cell, so +1 is the first row below it and 5
        // more is the gap; for a cell covering rows 40..79, the tip's top is 85.
        QCOMPARE(tip.top(), cell.bottom() + 1 + 5);
        // However wide the description, the tip stays inside the panel's area.
        QVERIFY(QRect(QPoint(0, 0), preview::PanelSize).contains(tip));
        // More than 20 pixels high is taken as the sign of a second line.
        QCOMPARE(tip.height() > 20, wrapped);
        // The mouse going onto the tip puts it away.
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QApplication::sendEvent(m_preview->tip(), &enter);
        QVERIFY(!m_preview->tipShown());
    }

    // A click on the preview box finds its window by program().ChatTitle, not by position. A title
    // matching no window, or an empty title, sends no keys, yet delivered still fires and the
    // picture stays on the clipboard.
    void previewClickSendsToTheChatWindowByTitle_data()
    {
        QTest::addColumn<QString>("chatTitle");
        QTest::addColumn<QStringList>("log");
        QTest::newRow("chat window exists") << LeftTitle << QStringList{"activate 4097", "paste 4097"};
        QTest::newRow("chat window gone") << QStringLiteral("王五 - 群聊") << QStringList{};
        QTest::newRow("no chat yet") << QString() << QStringList{};
    }
    void previewClickSendsToTheChatWindowByTitle()
    {
        QFETCH(QString, chatTitle);
        QFETCH(QStringList, log);
        program().ChatTitle = chatTitle;
        m_preview->cellHovered(15, Item("7", AnimatedGif));
        QTRY_VERIFY(m_preview->boxShown());
        QSignalSpy delivered(m_delivery, &Delivery::delivered);
        // Clicks at (50, 50), well inside the box, so the box's own click handling is what runs.
        QTest::mouseClick(m_preview->box(), Qt::LeftButton, {}, QPoint(50, 50));
        QTRY_COMPARE(delivered.size(), 1);
        QCOMPARE(m_windows.log, log);
        QCOMPARE(LocalFiles(QApplication::clipboard()->mimeData()), QStringList{abs(AnimatedGif)});
    }

    // The paste waits for the chat window on a timer: the panel goes on meanwhile, and when the
    // window never comes forward the picture stays on the clipboard and no key is sent.
    void panelGoesOnWhileTheChatWindowDoesNotComeForward()
    {
        // LeftChat is activated but never takes the focus, so the paste can only wait and then
        // give up.
        m_windows.refusesFocus = {LeftChat};
        QSignalSpy delivered(m_delivery, &Delivery::delivered);
        // A 20 ms ticker counts event-loop turns; ticksWhenDone takes the count at the moment
        // delivered fires, and a value above 1 shows the loop ran while the paste waited.
        int ticks = 0, ticksWhenDone = -1;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&ticks] { ++ticks; });
        connect(m_delivery, &Delivery::delivered, &ticker, [&] { ticksWhenDone = ticks; });
        ticker.start(20);
        QCOMPARE(m_delivery->deliver(abs(Jpeg)), DeliveryResult::Waiting);
        // The give-up can take a while, hence the 5 second timeout in place of the default.
        QTRY_COMPARE_WITH_TIMEOUT(delivered.size(), 1, 5000);
        QVERIFY2(ticksWhenDone > 1, "the window thread was held up while the paste waited");
        QCOMPARE(delivered.first().at(1).value<DeliveryResult>(), DeliveryResult::NotSent);
        // One activate and no paste: the keys are never sent to a window that did not come
        // forward.
        QCOMPARE(m_windows.log, QStringList{"activate 4097"});
        QCOMPARE(LocalFiles(QApplication::clipboard()->mimeData()), QStringList{abs(Jpeg)});
        QVERIFY(m_notices.isEmpty());
    }

    // A second click while the first one's paste still waits: the second picture is on the
    // clipboard, and it is pasted once; the first click's paste is given up.
    void aSecondClickReplacesAWaitingPaste()
    {
        // Both deliveries target LeftChat, which refuses focus until both have been started.
        m_windows.refusesFocus = {LeftChat};
        QSignalSpy delivered(m_delivery, &Delivery::delivered);
        QCOMPARE(m_delivery->deliver(abs(AnimatedGif)), DeliveryResult::Waiting);
        QCOMPARE(m_delivery->deliver(abs(Jpeg)), DeliveryResult::Waiting);
        // Now the chat window comes forward.
        m_windows.refusesFocus.clear();
        // The chat window now both takes focus and is in front, so the waiting paste can finish.
        m_windows.front = m_windows.windows.first();
        QTRY_COMPARE(delivered.size(), 2);
        QCOMPARE(delivered.at(0).at(0).toString(), abs(AnimatedGif));
        QCOMPARE(delivered.at(0).at(1).value<DeliveryResult>(), DeliveryResult::NotSent);
        QCOMPARE(delivered.at(1).at(0).toString(), abs(Jpeg));
        QCOMPARE(delivered.at(1).at(1).value<DeliveryResult>(), DeliveryResult::Pasted);
        // Each click logs its own activate, yet only one paste happens, and it carries the second
        // picture.
        QCOMPARE(m_windows.log, (QStringList{"activate 4097", "activate 4097", "paste 4097"}));
        QCOMPARE(LocalFiles(QApplication::clipboard()->mimeData()), QStringList{abs(Jpeg)});
    }

    // The character page sends its text through the same paste: a character clicked while a
    // picture's paste still waits takes its place, goes on the clipboard as text alone, and is
    // pasted once into the window beside the panel.
    void aTextReplacesAWaitingPicturePaste()
    {
        // TKWZ 1 points at RightChat, which refuses focus so that the picture's paste is still
        // waiting when the text arrives.
        program().settings.TKWZ = 1;
        m_windows.refusesFocus = {RightChat};
        QSignalSpy delivered(m_delivery, &Delivery::delivered);
        QCOMPARE(m_delivery->deliver(abs(Jpeg)), DeliveryResult::Waiting);
        QList<bool> textEnds;
        // sendText is static: it takes the panel, the text, the notice to show in standalone mode,
        // a context object for the callback, and a callback told whether the text was pasted.
        QCOMPARE(Delivery::sendText(m_panel, QStringLiteral("(^_^)"), QStringLiteral("字符已经复制到剪贴板"), this,
                                    [&textEnds](bool pasted) { textEnds << pasted; }),
                 DeliveryResult::Waiting);
        // Once the text takes over, the picture's delivery ends as NotSent.
        QTRY_COMPARE(delivered.size(), 1);
        QCOMPARE(delivered.first().at(1).value<DeliveryResult>(), DeliveryResult::NotSent);
        m_windows.refusesFocus.clear();
        m_windows.front = m_windows.windows.at(1);
        QTRY_COMPARE(textEnds, QList<bool>{true});
        QCOMPARE(m_windows.log, (QStringList{"activate 4098", "activate 4098", "paste 4098"}));
        const QMimeData* data = QApplication::clipboard()->mimeData();
        QCOMPARE(data->text(), QStringLiteral("(^_^)"));
        // The clipboard holds plain text only, with no file URLs or image left from the picture.
        QVERIFY(!data->hasUrls() && !data->hasImage());
        QVERIFY(m_notices.isEmpty());

        // Standalone: the notice the caller names, and no keys.
        program().settings.TKWZ = 2;
        m_windows.log.clear();
        QCOMPARE(Delivery::sendText(m_panel, QStringLiteral("☆"), QStringLiteral("字符已经复制到剪贴板"), this,
                                    [&textEnds](bool pasted) { textEnds << pasted; }),
                 DeliveryResult::NoticeShown);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("☆"));
        QCOMPARE(m_notices, QStringList{"字符已经复制到剪贴板|1|2000|1"});
        QVERIFY(m_windows.log.isEmpty());
        // In standalone mode the callback is not called: textEnds still holds only the first
        // text's result.
        QCOMPARE(textEnds.size(), 1);
    }

    // The panel wires its preview box to the delivery: one click on the box is one paste.
    void oneClickOnThePanelsPreviewPastesOnce()
    {
        // Form1 creates its own preview and delivery, reached through preview() and delivery();
        // the desktop reports offline.
        FakeDesktop desktop;
        desktop.online = false;
        Form1 panel;
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        program().ChatTitle = LeftTitle;
        panel.preview()->cellHovered(15, Item("7", AnimatedGif));
        QTRY_VERIFY(panel.preview()->boxShown());
        QSignalSpy delivered(panel.delivery(), &Delivery::delivered);
        QTest::mouseClick(panel.preview()->box(), Qt::LeftButton, {}, QPoint(50, 50));
        QTRY_COMPARE(delivered.size(), 1);
        QCOMPARE(delivered.first().at(1).value<DeliveryResult>(), DeliveryResult::Pasted);
        QCOMPARE(m_windows.log, (QStringList{"activate 4097", "paste 4097"}));
        // Nothing further is on its way.
        QVERIFY(!platform::PasteSequence::shared().waiting());
    }

    void unreadablePictureIsNotShown()
    {
        // A file named .gif that holds only text, placed inside the library folder.
        QFile text(m_app + QStringLiteral("FACE/202401/坏.gif"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("no picture here");
        text.close();
        // L_DTSX refuses the file it cannot decode and returns false, so the box never opens.
        QVERIFY(!m_preview->L_DTSX(text.fileName(), 0));
        QVERIFY(!m_preview->boxShown());
    }
};

QTEST_MAIN(TestDelivery)
#include "test_delivery.moc"
