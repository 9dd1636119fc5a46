/*
 * Drives the upload window. The constructor takes the fields and buttons from the skinned frame
 * and wires them. UploadPicture checks the path, name and category, then posts them with the note
 * through m_uploader. UploadResult clears the fields and either shows the done panel until Timer1
 * accepts the dialog, or reports the failure. eventFilter checks the length of the name, category
 * and note when the focus moves on within the window, and finishing the dialog in any way cuts the
 * uploader loose and cancels it.
 */
#include "lumio/online/F_BQSC.h"

#include "common/controls/UButton.h"
#include "common/intake/PicturePreview.h"
#include "common/net/UploadPost.h"
#include "common/store/Settings.h"
#include "common/ui/MessageBox.h"
#include "common/ui/SkinnedFrame.h"
#include "lumio/adding/AddingControls.h"
#include "lumio/adding/AddingRules.h"
#include "lumio/online/UploadRules.h"

#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

namespace lumio {

namespace {

// How long the done panel shows before the window closes.
constexpr int DonePanelMs = 2000;

} // namespace

F_BQSC::F_BQSC(QWidget* owner)
    : SkinnedDialog(owner, skin::F_BQSC)
    , fileChooser(choosePictureFile)
    , m_uploader(new net::UploadPost(this))
{
    setWindowTitle(QString::fromUtf8(skin::F_BQSC.title));
    // field creates the widget for a named field of the F_BQSC skin; the static casts below assume
    // the skin makes a line edit or plain text edit for each name.
    const auto field = [this](const char* name) { return frame()->createField(*skin::F_BQSC.field(name)); };
    Pic1 = makePreview(this, skin::F_BQSC);
    Text2 = static_cast<QLineEdit*>(field("Text2"));
    Text1 = static_cast<QLineEdit*>(field("Text1"));
    Text1->setReadOnly(true);
    // Read-only, so Text1 changes only through setPicture or emptyFields; whatever it holds is the
    // path UploadPicture checks.
    Text1->setText(upload::PictureHint);
    Text3 = static_cast<QLineEdit*>(field("Text3"));
    Text4 = static_cast<QPlainTextEdit*>(field("Text4"));
    // Tab leaves the note instead of typing a tab, so eventFilter sees a TabFocusReason from this
    // box too.
    Text4->setTabChangesFocus(true);
    UButton1 = frame()->button("UButton1");
    UButton2 = frame()->button("UButton2");
    UButton3 = frame()->button("UButton3");
    UButton11 = frame()->button("UButton11");
    Image19 = frame()->button("Image19");
    Pict1 = frame()->picture("Pict1");
    Pict2 = frame()->picture("Pict2");
    Timer1 = new QTimer(this);
    // Fires once, 2000 ms after a successful upload, and accepts the dialog.
    Timer1->setInterval(DonePanelMs);
    Timer1->setSingleShot(true);
    // All three editable boxes report to eventFilter; Text1 is not watched because the user cannot
    // type in it.
    for (QWidget* box : {static_cast<QWidget*>(Text2), static_cast<QWidget*>(Text3), static_cast<QWidget*>(Text4)})
        box->installEventFilter(this);

    connect(UButton1, &UButton::Click, this, &F_BQSC::UploadPicture);
    // Both close controls reject; the finished handler below then stops any upload still under
    // way.
    connect(UButton2, &UButton::Click, this, &QDialog::reject);
    connect(UButton11, &UButton::Click, this, &QDialog::reject);
    connect(UButton3, &UButton::Click, this, &F_BQSC::ChooseImageFile);
    connectUploadSite(this, Image19);
    connect(Timer1, &QTimer::timeout, this, &QDialog::accept);
    connect(m_uploader, &net::UploadPost::finished, this, &F_BQSC::UploadResult);
    // Closed while waiting: the upload is given up without a word to a window that is gone.
    connect(this, &QDialog::finished, this, [this] {
        // Disconnecting before cancel means nothing the uploader emits from here on reaches
        // UploadResult.
        disconnect(m_uploader, nullptr, this, nullptr);
        m_uploader->cancel();
    });
}

void F_BQSC::setPicture(const QString& path)
{
    showPicture(Text1, Pic1, path);
}

void F_BQSC::ChooseImageFile()
{
    // With no chooser set, or an empty or all-blank answer, the current picture stays as it is.
    const QString path = fileChooser ? fileChooser(this).trimmed() : QString();
    if (!path.isEmpty())
        setPicture(path);
}

void F_BQSC::setWaiting(bool waiting)
{
    // Upload, close and browse go to showWaiting with the wait panel Pict2, for both turning
    // waiting on and off.
    showWaiting({UButton1, UButton2, UButton3}, Pict2, waiting);
}

void F_BQSC::emptyFields()
{
    Text1->clear();
    Text2->clear();
    Text3->clear();
    Text4->clear();
    Pic1->clear();
}

void F_BQSC::UploadPicture()
{
    const QString path = Text1->text();
    // An empty refusal means the three texts pass; any other text is shown to the user and nothing
    // is sent.
    if (const QString refusal = upload::uploadRefusal(path, Text2->text(), Text3->text()); !refusal.isEmpty()) {
        messages::information(this, refusal);
        return;
    }
    setWaiting(true);
    // The four values go as form fields and path is also passed on its own; the reply comes back
    // through finished into UploadResult.
    m_uploader->start(upload::uploadPage(store::SiteBase()),
                      {{upload::PathField, path},
                       {upload::NameField, Text2->text()},
                       {upload::CategoryField, Text3->text()},
                       {upload::NoteField, Text4->toPlainText()}},
                      path);
}

void F_BQSC::UploadResult(const net::UploadReply& reply)
{
    Pict2->hide();
    // Fields are cleared on failure as well as success, so a failed upload has to be entered
    // again.
    emptyFields();
    setWaiting(false);
    if (upload::succeeded(reply)) {
        // m_uploaded counts only successes; the done panel is raised above the other controls
        // until Timer1 closes the window.
        ++m_uploaded;
        Pict1->show();
        Pict1->raise();
        Timer1->start();
        return;
    }
    Pict1->hide();
    messages::information(this, adding::UploadFailedText);
}

bool F_BQSC::eventFilter(QObject* watched, QEvent* event)
{
    // A text is checked when the user moves on within the window, not when another window (the
    // message itself, for one) takes the focus.
    if (event->type() == QEvent::FocusOut) {
        // Tab, Backtab and mouse clicks count as moving on; other reasons, such as another window
        // becoming active, pass without a check.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason) {
            QString refusal;
            if (watched == Text2)
                refusal = upload::lengthRefusal(upload::Box::Name, Text2->text());
            else if (watched == Text3)
                refusal = upload::lengthRefusal(upload::Box::Category, Text3->text());
            else if (watched == Text4)
                refusal = upload::lengthRefusal(upload::Box::Note, Text4->toPlainText());
            if (!refusal.isEmpty()) {
                // Only the three watched boxes can produce a refusal, so the cast to QWidget
                // holds.
                auto* box = static_cast<QWidget*>(watched);
                // After the focus change has finished, so that the box can take the focus back.
                QTimer::singleShot(0, this, [this, box, refusal] {
                    messages::information(this, refusal);
                    box->setFocus();
                });
            }
        }
    }
    // Nothing is consumed here; every event goes on to the base handler.
    return SkinnedDialog::eventFilter(watched, event);
}

} // namespace lumio
