/*
 * A dialog that adds one chosen picture, with its description and category, to the library. The
 * constructor builds the fields from the skin and wires the buttons. AddEmoticon checks the input
 * and turns the buttons off. It then either hands the picture to the installed upload sender,
 * whose answer comes back through uploadResult, or adds it straight away. localAdd writes to the
 * library, counts and signals the add, and shows the done panel. Timer1 later hides that panel and
 * gives the buttons back.
 */
#include "lumio/adding/F_TJBQ.h"

#include "common/controls/UButton.h"
#include "common/controls/UsCmb.h"
#include "common/intake/PicturePreview.h"
#include "common/store/Library.h"
#include "common/ui/MessageBox.h"
#include "common/ui/SkinnedFrame.h"
#include "lumio/adding/AddingControls.h"
#include "lumio/adding/AddingRules.h"
#include "lumio/editing/DialogRules.h"
#include "lumio/store/Program.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace lumio {

namespace {

// How long the done panel shows before the buttons come back.
constexpr int DonePanelMs = 2000;

} // namespace

F_TJBQ::F_TJBQ(QWidget* owner, const QString& category)
    : SkinnedDialog(owner, skin::F_TJBQ)
    , fileChooser(choosePictureFile)
{
    setWindowTitle(QString::fromUtf8(skin::F_TJBQ.title));
    const auto field = [this](const char* name) { return frame()->createField(*skin::F_TJBQ.field(name)); };
    Pic1 = makePreview(this, skin::F_TJBQ);
    Text2 = static_cast<QLineEdit*>(field("Text2"));
    Text1 = static_cast<QLineEdit*>(field("Text1"));
    Text1->setReadOnly(true);
    // addRefusal treats this hint as no picture chosen, so the add is refused until a file is
    // picked.
    Text1->setText(adding::PictureHint);
    Cmb1 = static_cast<UsCmb*>(field("Cmb1"));
    Chk1 = static_cast<QCheckBox*>(field("Chk1"));
    Label1 = static_cast<QLabel*>(field("Label1"));
    UButton1 = frame()->button("UButton1");
    UButton2 = frame()->button("UButton2");
    UButton3 = frame()->button("UButton3");
    UButton11 = frame()->button("UButton11");
    Image8 = frame()->button("Image8");
    Image9 = frame()->button("Image9");
    Pict1 = frame()->picture("Pict1");
    Pict2 = frame()->picture("Pict2");
    Timer1 = new QTimer(this);
    Timer1->setInterval(DonePanelMs);
    Timer1->setSingleShot(true);

    fillCategoryList(Cmb1, category);
    // The upload option stays hidden until setUploadSender installs a sender.
    offerUpload(false);

    connect(UButton1, &UButton::Click, this, &F_TJBQ::AddEmoticon);
    connect(UButton2, &UButton::Click, this, &QDialog::reject);
    connect(UButton11, &UButton::Click, this, &QDialog::reject);
    connect(UButton3, &UButton::Click, this, &F_TJBQ::ChooseImageFile);
    connectAddCategory(this, Image9, Cmb1, editing::CallerAddWindow);
    connectUploadSite(this, Image8);
    connect(Chk1, &QCheckBox::toggled, this, [this](bool on) {
        // Ticking the box while offline shows a message and unticks it, so an upload is never
        // attempted without a network.
        if (on && !IsOnline()) {
            messages::information(this, adding::NoNetworkForUploadText);
            Chk1->setChecked(false);
        }
    });
    // The only place that ends the wait state after a successful add: the buttons stay off for the
    // two seconds the done panel shows.
    connect(Timer1, &QTimer::timeout, this, [this] {
        Pict1->hide();
        setWaiting(false);
    });
}

void F_TJBQ::startWithPicture(const QString& path)
{
    setPicture(path);
    Text2->setText(adding::commandLineDescription(path));
    // Drops any sender, so the upload option cannot reappear in the command-line start.
    m_uploadSender = nullptr;
    offerUpload(false);
    // runAddWindowAlone shows this window with show() and its own loop rather than exec().
    setModal(false);
}

void F_TJBQ::setPicture(const QString& path)
{
    showPicture(Text1, Pic1, path);
}

void F_TJBQ::ChooseImageFile()
{
    // Surrounding whitespace is trimmed. A cancelled or empty answer, or no chooser at all, leaves
    // the current picture.
    const QString path = fileChooser ? fileChooser(this).trimmed() : QString();
    if (!path.isEmpty())
        setPicture(path);
}

void F_TJBQ::setUploadSender(UploadSender sender)
{
    m_uploadSender = std::move(sender);
    // An empty function hides the option; a set one shows it, unticked.
    offerUpload(static_cast<bool>(m_uploadSender));
}

void F_TJBQ::offerUpload(bool offered)
{
    // Unticked on every change, so an earlier choice never carries over.
    Chk1->setChecked(false);
    Chk1->setVisible(offered);
    Label1->setVisible(offered);
}

void F_TJBQ::setWaiting(bool waiting)
{
    showWaiting({UButton1, UButton2, UButton3}, Pict2, waiting);
}

void F_TJBQ::showDone()
{
    Pict2->hide();
    Pict1->show();
    Pict1->raise();
    Timer1->start();
}

void F_TJBQ::AddEmoticon()
{
    const QString path = Text1->text();
    const QString category = Cmb1->text();
    if (const QString refusal = adding::addRefusal(path, adding::PictureHint, category); !refusal.isEmpty()) {
        messages::information(this, refusal);
        return;
    }
    setWaiting(true);
    // Uploads only when the box is shown, ticked and a sender exists; otherwise the add is local.
    if (Chk1->isVisible() && Chk1->isChecked() && m_uploadSender) {
        const QFileInfo info(path);
        // A missing file or a folder gets the same too-large message as an oversized one.
        if (!info.isFile() || !adding::uploadSizeAllowed(info.size())) {
            messages::information(this, adding::UploadTooLargeText);
            setWaiting(false);
            return;
        }
        // The add goes on when the page answers (uploadResult).
        m_uploadSender(path, adding::descriptionFor(Text2->text(), path), category);
        // The buttons stay off: uploadResult either adds the picture or turns the wait off.
        return;
    }
    localAdd();
}

void F_TJBQ::uploadResult(const QString& pageHtml)
{
    // Success is checked first, so a page holding both marks counts as success. A page with
    // neither leaves the wait state on.
    if (pageHtml.contains(adding::UploadSucceededMark)) {
        localAdd();
    } else if (pageHtml.contains(adding::UploadFailedMark)) {
        messages::information(this, adding::UploadFailedText);
        setWaiting(false);
    }
}

void F_TJBQ::localAdd()
{
    const QString path = Text1->text();
    // The library entry gets the path, Q_name2 of the path, the chosen category and either the
    // typed description or one derived from the path.
    const intake::AddResult result =
        intake::addPicture(program().LibraryPath, program().AppFolder,
                           {path, intake::Q_name2(path), Cmb1->text(), adding::descriptionFor(Text2->text(), path)});
    // On failure the buttons come back at once. On success they stay off until Timer1 fires.
    if (!result.ok()) {
        setWaiting(false);
        messages::information(this, result.failureText());
        return;
    }
    ++m_added;
    emit pictureAdded(result.id);
    showDone();
}

} // namespace lumio
