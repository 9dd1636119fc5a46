/*
 * A modal dialog that adds a category. Image1 and Enter both run Q_TJFL, which hands the name to
 * editing::Q_TJFL inside withLibrary. A refusal shows its notice and keeps the dialog open. A
 * success records the name and announces it through the shared CategoryNotifier with the caller's
 * tag, so that any open window can list it.
 */
#include "lumio/editing/Form5.h"

#include "common/controls/UButton.h"
#include "common/ui/SkinnedFrame.h"
#include "lumio/editing/DialogRules.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace lumio {

CategoryNotifier& categoryNotifier()
{
    // There is one function-local instance, created on first use, so every sender and listener
    // connects to the same object.
    static CategoryNotifier notifier;
    return notifier;
}

Form5::Form5(QWidget* owner, const QString& callerTag)
    : SkinnedDialog(owner, skin::Form5)
    , tag(callerTag)
{
    Text1 = static_cast<QLineEdit*>(frame()->createField(*skin::Form5.field("Text1")));
    Text1->clear();
    Text1->installEventFilter(this);
    Image1 = frame()->button("Image1");
    Image2 = frame()->button("Image2");
    connect(Image1, &UButton::Click, this, &Form5::Q_TJFL);
    connect(Image2, &UButton::Click, this, &QDialog::reject);
    Text1->setFocus();
}

QString Form5::addCategory(QWidget* owner, const QString& callerTag)
{
    Form5 dialog(owner, callerTag);
    dialog.exec();
    return dialog.added();
}

void Form5::Q_TJFL()
{
    const QString name = Text1->text();
    editing::DialogStep step;
    if (!withLibrary([&](SQLite::Database& db) { step = editing::Q_TJFL(db, name); }))
        step = {editing::AddCategoryFailedText, false, false};
    if (!step.notice.isEmpty())
        notice(step.notice);
    if (!step.close)
        return;
    // A step that closes without a change leaves m_added empty, so addCategory returns "" and
    // nothing is announced.
    if (step.changed) {
        m_added = name;
        emit categoryNotifier().categoryAdded(name, tag);
    }
    accept();
}

bool Form5::eventFilter(QObject* watched, QEvent* event)
{
    // The whole name is selected on entering the box, also by a click, which would otherwise put
    // the cursor where it landed.
    if (watched == Text1 && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, Text1, &QLineEdit::selectAll);
    return SkinnedDialog::eventFilter(watched, event);
}

void Form5::keyPressEvent(QKeyEvent* event)
{
    // Both the main Return key and the keypad Enter confirm. The event is not passed on, so the
    // dialog's default handling of Enter does not also act.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Q_TJFL();
        return;
    }
    SkinnedDialog::keyPressEvent(event);
}

} // namespace lumio
