/*
 * Runs a modal dialog that asks for a category name and adds it to the library at m_libraryPath.
 * The constructor takes the name field and the two buttons from the skinned frame, and wires OK
 * and Enter to confirm and cancel to reject. confirm opens the library only for the check and
 * shows any notice from the returned step. It accepts only when the step says to close, and only
 * then is the name recorded. addCategory runs the dialog and returns that name, which is empty
 * after a cancel or a refusal.
 */
#include "snaplet/Form2.h"

#include "common/controls/UButton.h"
#include "common/log/Log.h"
#include "common/store/Library.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/MessageBox.h"
#include "common/ui/SkinnedFrame.h"
#include "lumio/editing/DialogRules.h"

#include <QEvent>
#include <QLineEdit>
#include <QTimer>

namespace snaplet {

using lumio::UButton;
namespace skin = lumio::skin;

Form2::Form2(const QString& libraryPath, QWidget* owner)
    : QDialog(owner)
    , m_libraryPath(libraryPath)
{
    auto* frame = new lumio::SkinnedFrame(this, skin::snaplet::Form2);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setModal(true);
    // The field is used as a QLineEdit from here on, so the skin's "Text1" entry must describe
    // one.
    Text1 = static_cast<QLineEdit*>(frame->createField(*skin::snaplet::Form2.field("Text1")));
    Text1->clear();
    // Without the filter, eventFilter never sees the field's focus-in and select-all does not
    // happen.
    Text1->installEventFilter(this);
    UButton1 = frame->button("UButton1");
    UButton2 = frame->button("UButton2");
    connect(UButton1, &UButton::Click, this, &Form2::confirm);
    connect(UButton2, &UButton::Click, this, &QDialog::reject);
    connect(Text1, &QLineEdit::returnPressed, this, &Form2::confirm);
}

QString Form2::addCategory(const QString& libraryPath, QWidget* owner)
{
    // exec blocks until accept or reject, so added() is read after the dialog has ended.
    Form2 dialog(libraryPath, owner);
    dialog.exec();
    return dialog.added();
}

void Form2::confirm()
{
    const QString name = Text1->text();
    editing::DialogStep step;
    {
        // The scope ends before the message box, so the library is not held open while a modal
        // notice waits.
        const store::LibraryScope library(m_libraryPath);
        if (library) {
            step = editing::Q_TJFL(library.db(), name);
        } else {
            qCWarning(lcStore) << "category not added: the library cannot be opened:" << m_libraryPath;
            step.notice = editing::AddCategoryFailedText;
        }
    }
    // A step can carry both a notice and close; the notice is shown first, then the dialog
    // accepts.
    if (!step.notice.isEmpty())
        lumio::messages::information(this, step.notice);
    // Without close the dialog stays open with the typed name for another try.
    if (step.close) {
        m_added = name;
        accept();
    }
}

bool Form2::eventFilter(QObject* watched, QEvent* event)
{
    // Focusing the name box selects all of it (after the focus change, or the click clears it).
    if (watched == Text1 && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, Text1, &QLineEdit::selectAll);
    return QDialog::eventFilter(watched, event);
}

void Form2::showEvent(QShowEvent* event)
{
    lumio::centreOnOwner(this);
    QDialog::showEvent(event);
}

} // namespace snaplet
