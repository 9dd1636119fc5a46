/*
 * A modal dialog that moves one item to a chosen position in its list. locate asks
 * editing::prepareLocate for the item's current position and the list's end, and gives up without
 * opening a dialog when the library cannot be reached or the position is 0. The current position
 * appears read-only in Text1, and the target is typed into Text2. Q_DW hands the typed target to
 * editing::confirmLocate. Between confirms, leaving Text2 by Tab, Backtab or a click checks the
 * text early with checkLocateText.
 */
#include "lumio/editing/Form7.h"

#include "common/controls/UButton.h"
#include "common/ui/SkinnedFrame.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QTimer>

namespace lumio {

Form7::Form7(QWidget* owner, const QString& callerTag, const editing::ItemRef& item, int listEnd)
    : SkinnedDialog(owner, skin::Form7)
    , tag(callerTag)
    , m_item(item)
    , m_listEnd(listEnd)
{
    Text1 = static_cast<QLineEdit*>(frame()->createField(*skin::Form7.field("Text1")));
    // Text1 only shows where the item stands now; it is filled by locate after construction.
    Text1->setReadOnly(true);
    Text2 = static_cast<QLineEdit*>(frame()->createField(*skin::Form7.field("Text2")));
    Text2->installEventFilter(this);
    Picture4 = frame()->button("Picture4");
    Picture5 = frame()->button("Picture5");
    for (auto* button : {Picture4, Picture5})
        button->setCursor(Qt::PointingHandCursor);
    connect(Picture4, &UButton::Click, this, &Form7::Q_DW);
    connect(Picture5, &UButton::Click, this, &QDialog::reject);
    Text2->setFocus();
}

bool Form7::locateFromPanel(QWidget* owner, const editing::PanelCell& cell, const editing::PanelListingInfo& listing)
{
    const auto item = editing::itemOfPanelCell(cell);
    if (!item)
        return false;
    return locate(owner, editing::CallerPanel, *item, listing.listEnd, listing.searching);
}

bool Form7::locate(QWidget* owner, const QString& callerTag, const editing::ItemRef& item, int listEnd, bool searching)
{
    editing::LocateSetup setup;
    // A current position of 0 is treated the same as a failed library call: no dialog opens and
    // nothing changed.
    if (!withLibrary([&](SQLite::Database& db) { setup = editing::prepareLocate(db, item, listEnd, searching); }) ||
        setup.current == 0)
        return false;
    // The dialog keeps the list end reported by prepareLocate, not the one the caller passed in,
    // and uses it for every later check.
    Form7 dialog(owner, callerTag, item, setup.listEnd);
    dialog.Text1->setText(QString::number(setup.current));
    dialog.exec();
    return dialog.changed();
}

void Form7::Q_DW()
{
    editing::DialogStep step;
    const QString typed = Text2->text();
    if (!withLibrary([&](SQLite::Database& db) { step = editing::confirmLocate(db, m_item, typed, m_listEnd); }))
        step = {editing::LocateFailedText, false, false};
    if (!step.notice.isEmpty())
        notice(step.notice);
    m_changed = m_changed || step.changed;
    if (step.close)
        accept();
    else if (!step.notice.isEmpty())
        Text2->setFocus();
}

bool Form7::eventFilter(QObject* watched, QEvent* event)
{
    // The target is checked when the user moves on within the dialog, not when another window
    // (the notice itself, for one) takes the focus.
    if (watched == Text2 && event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Other reasons, such as a popup or another window becoming active, are ignored, so no
        // check runs while the notice itself holds the focus.
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason) {
            const QString refusal = editing::checkLocateText(Text2->text(), m_listEnd);
            if (!refusal.isEmpty()) {
                // After the focus change has finished, so that the box can take the focus back.
                QTimer::singleShot(0, this, [this, refusal] {
                    notice(refusal);
                    Text2->setFocus();
                });
            }
        }
    }
    return SkinnedDialog::eventFilter(watched, event);
}

} // namespace lumio
