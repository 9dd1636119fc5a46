/*
 * Runs the add-image dialog. Its fields come from the skin and its categories from the library,
 * and a single-shot timer marks the window ready a second after construction. setAddress can fill
 * Text1 at any time, but a download starts only once the window is ready: from the timer, or from
 * each later change of Text1. A finished download is shown in Pic1 and enables the add button, and
 * AddEmoticon hands the file to intake::addPicture and accepts. Every close passes through done(),
 * which discards the download, and the destructor removes the downloaded file.
 */
#include "snaplet/Form1.h"

#include "common/controls/UButton.h"
#include "common/controls/UsCmb.h"
#include "common/intake/PicturePreview.h"
#include "common/log/Log.h"
#include "common/store/Library.h"
#include "common/store/Listing.h"
#include "common/store/Settings.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/MessageBox.h"
#include "common/ui/SkinnedFrame.h"
#include "platform/Desktop.h"
#include "snaplet/Form2.h"
#include "snaplet/PictureDownload.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace snaplet {

using lumio::UButton;
namespace skin = lumio::skin;

namespace {

// The download starts this long after the window loads, so that the window is drawn first.
constexpr int StartDelayMs = 1000;

} // namespace

Form1::Form1(const LibraryLocation& library, QWidget* owner)
    : QDialog(owner)
    , m_library(library)
    , m_frame(new lumio::SkinnedFrame(this, skin::snaplet::Form1))
{
    const skin::WindowSkin& look = skin::snaplet::Form1;
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setModal(true);
    const auto field = [this, &look](const char* name) { return m_frame->createField(*look.field(name)); };
    Pic1 = new intake::PicturePreview(this);
    Pic1->setObjectName(QStringLiteral("Pic1"));
    Pic1->setGeometry(look.field("Pic1")->rect);
    Text2 = static_cast<QLineEdit*>(field("Text2"));
    Text1 = static_cast<QLineEdit*>(field("Text1"));
    Text1->setReadOnly(true);
    Text1->clear();
    Text2->clear();
    Cmb1 = static_cast<lumio::UsCmb*>(field("Cmb1"));
    Label1 = static_cast<QLabel*>(field("Label1"));
    Label1->clear();
    UButton1 = m_frame->button("UButton1");
    UButton2 = m_frame->button("UButton2");
    UButton3 = m_frame->button("UButton3");
    UButton11 = m_frame->button("UButton11");
    Image1 = m_frame->button("Image1");
    Image9 = m_frame->button("Image9");
    UButton3->setEnabled(false);
    // Nothing to add until a picture has come.
    UButton1->setEnabled(false);
    Inet1 = new PictureDownload(this);
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(StartDelayMs);

    fillCategories();

    connect(UButton1, &UButton::Click, this, &Form1::AddEmoticon);
    connect(UButton2, &UButton::Click, this, &QDialog::reject);
    connect(UButton11, &UButton::Click, this, &QDialog::reject);
    Image9->setCursor(Qt::PointingHandCursor);
    // Form2::addCategory returns the new name, or an empty string when nothing was added. A new
    // name is appended to the list and selected.
    connect(Image9, &UButton::Click, this, [this] {
        const QString added = Form2::addCategory(m_library.libraryPath, this);
        if (!added.isEmpty()) {
            Cmb1->AddItem(added);
            Cmb1->setText(added);
        }
    });
    Image1->setCursor(Qt::PointingHandCursor);
    connect(Image1, &UButton::Click, this, [] { platform::desktop().openUrl(store::UploadSite()); });
    // runAddWindow calls setAddress before exec(), while m_ready is still false. That first
    // address is therefore only downloaded here, when the timer fires.
    connect(Timer1, &QTimer::timeout, this, [this] {
        m_ready = true;
        if (!Text1->text().isEmpty())
            LD_TP();
    });
    // Once the timer has fired, each change of the address starts a new download.
    connect(Text1, &QLineEdit::textChanged, this, [this] {
        if (m_ready)
            LD_TP();
    });
    connect(Inet1, &PictureDownload::finished, this, [this](bool ok, const QString& why) {
        // A successful download counts only if the preview can load the file. Otherwise the
        // preview is cleared, the file is removed and the reason is shown.
        if (ok && Pic1->LD_TP(Inet1->file())) {
            setReason(DownloadedText);
            UButton1->setEnabled(true);
        } else {
            Pic1->clear();
            Inet1->removeFile();
            setReason(why);
            UButton1->setEnabled(false);
        }
        // Reports whether a picture can now be added, which is the same state as the add button's.
        emit downloadFinished(UButton1->isEnabled());
    });
    Timer1->start();
}

Form1::~Form1()
{
    // The downloaded file is removed whatever the outcome.
    Inet1->removeFile();
}

void Form1::fillCategories()
{
    // The prompt is the first item and the selected one, and AddEmoticon treats it as no category
    // chosen.
    Cmb1->Clear();
    Cmb1->AddItem(CategoryPrompt);
    Cmb1->setText(CategoryPrompt);
    const store::LibraryScope library(m_library.libraryPath);
    // If the library cannot be opened, only the prompt is listed and a warning is logged.
    if (!library) {
        qCWarning(lcStore) << "no categories: the library cannot be opened:" << m_library.libraryPath;
        return;
    }
    for (const QString& name : store::categoryNamesExceptSeries())
        Cmb1->AddItem(name);
}

void Form1::setAddress(const QString& address)
{
    // Setting Text1 emits textChanged, which starts a download only once m_ready is set.
    Text1->setText(UTF8EncodeURI(address));
    Text1->setCursorPosition(0);
}

QString Form1::downloadedFile() const
{
    return Inet1->file();
}

QString Form1::reason() const
{
    return Label1->text();
}

void Form1::setReason(const QString& text)
{
    Label1->setText(text);
    Label1->setToolTip(text);
}

void Form1::LD_TP()
{
    const QString address = Text1->text();
    // The add button stays disabled and the preview empty until the new download's finished signal
    // decides.
    UButton1->setEnabled(false);
    Pic1->clear();
    setReason(DownloadingText);
    // The address is already percent-encoded; it is taken as it stands.
    Inet1->start(QUrl(address), downloadName(address));
}

void Form1::AddEmoticon()
{
    const QString address = Text1->text();
    if (address.isEmpty()) {
        lumio::messages::information(this, ChoosePictureText);
        return;
    }
    const QString category = Cmb1->text();
    // Both an empty category and the prompt count as no category.
    if (category == CategoryPrompt || category.isEmpty()) {
        lumio::messages::information(this, ChooseCategoryText);
        return;
    }
    // Without a downloaded file, as while a download runs or after one has failed, the call
    // returns with no message.
    if (Inet1->file().isEmpty())
        return;
    // The stored name and description follow the same downloadName and descriptionFor rules, taken
    // from the address in Text1.
    const intake::AddResult result =
        intake::addPicture(m_library.libraryPath, m_library.appFolder,
                           {Inet1->file(), downloadName(address), category, descriptionFor(Text2->text(), address)});
    // On a refusal the message is shown and the window stays open.
    if (!result.ok()) {
        lumio::messages::information(this, NotAddedText + refusedPictureText(result.refusal));
        return;
    }
    // pictureAdded is emitted before the message and accept(), and the accept makes runAddWindow
    // return true.
    emit pictureAdded(result.id);
    lumio::messages::information(this, AddedText);
    accept();
}

void Form1::showEvent(QShowEvent* event)
{
    // The window is centred on its owner before the base showEvent runs.
    lumio::centreOnOwner(this);
    QDialog::showEvent(event);
}

// accept(), reject() and both close buttons all end here.
void Form1::done(int result)
{
    // The download goes whatever way the window closes, before anyone hears of the close.
    Inet1->discard();
    QDialog::done(result);
}

} // namespace snaplet
