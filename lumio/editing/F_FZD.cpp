/*
 * Shows a picture's three copy texts in read-only boxes and watches the boxes' viewports. Moving
 * the pointer into a box focuses it and selects all its text; a left click copies that text to the
 * clipboard and shows a notice. copyTexts builds the dialog, fills it from editing::copyToTexts
 * and runs it modally. m_current remembers the box last entered, so the selection is reset only on
 * entering another box.
 */
#include "lumio/editing/F_FZD.h"

#include "common/controls/UButton.h"
#include "common/store/Settings.h"
#include "common/ui/MessageBox.h"
#include "common/ui/SkinnedFrame.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPlainTextEdit>

namespace lumio {

F_FZD::F_FZD(QWidget* owner)
    : SkinnedDialog(owner, skin::F_FZD)
{
    const char* names[] = {"Text1", "Text2", "Text3"};
    for (int i = 0; i < 3; ++i) {
        // Mouse events of a plain-text edit arrive at its viewport, so tracking and the filter are
        // set there; tracking makes moves arrive without a button held.
        auto* box = static_cast<QPlainTextEdit*>(frame()->createField(*skin::F_FZD.field(names[i])));
        // The boxes show codes to copy, not to edit.
        box->setReadOnly(true);
        box->viewport()->setMouseTracking(true);
        box->viewport()->installEventFilter(this);
        m_boxes[i] = box;
    }
    Text1 = m_boxes[0];
    Text2 = m_boxes[1];
    Text3 = m_boxes[2];
    Image19 = frame()->button("Image19");
    // Image19 only rejects; nothing in the dialog accepts.
    connect(Image19, &UButton::Click, this, &QDialog::reject);
}

void F_FZD::copyTexts(QWidget* owner, const QString& pictureUrl)
{
    F_FZD dialog(owner);
    // The dialog lives on the stack and exec blocks until it closes, so the dialog is gone when
    // copyTexts returns.
    dialog.fill(editing::copyToTexts(pictureUrl, store::SiteBase()));
    dialog.exec();
}

void F_FZD::fill(const editing::CopyTexts& texts)
{
    Text1->setPlainText(texts.address);
    Text2->setPlainText(texts.forumCode);
    Text3->setPlainText(texts.htmlCode);
}

int F_FZD::boxOf(QObject* viewport) const
{
    for (int i = 0; i < 3; ++i) {
        if (m_boxes[i]->viewport() == viewport)
            return i;
    }
    // Events of any other object give -1 and go straight to the base filter.
    return -1;
}

void F_FZD::pointAt(int box)
{
    // Only on entering another box: moving on within it keeps a selection the user narrowed.
    if (box == m_current)
        return;
    m_current = box;
    m_boxes[box]->setFocus(Qt::MouseFocusReason);
    m_boxes[box]->selectAll();
}

void F_FZD::copyBox(int box)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Cleared first, then set to the box's whole text, whatever part of it is selected.
    clipboard->clear();
    clipboard->setText(m_boxes[box]->toPlainText());
    messages::information(this, editing::CopiedText);
    // The whole text is selected again after the notice.
    m_boxes[box]->selectAll();
}

bool F_FZD::eventFilter(QObject* watched, QEvent* event)
{
    const int box = boxOf(watched);
    if (box >= 0) {
        const auto type = event->type();
        if (type == QEvent::MouseMove) {
            pointAt(box);
        } else if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                    type == QEvent::MouseButtonDblClick) &&
                   static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // A click copies the whole box: the box itself never sees the press, so no drag
            // narrows the selection in between.
            if (type == QEvent::MouseButtonRelease)
                copyBox(box);
            // Returning true keeps all three left-button events from the box; other buttons reach
            // it as usual.
            return true;
        }
    }
    return SkinnedDialog::eventFilter(watched, event);
}

} // namespace lumio
