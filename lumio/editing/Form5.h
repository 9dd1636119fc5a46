#pragma once

#include "lumio/editing/SkinnedDialog.h"

#include <QObject>
#include <QString>

class QLineEdit;

namespace lumio {

class UButton;

// Tells open windows that a category was added, whoever added it: the editing window appends it
// to its category list while it is open.
class CategoryNotifier : public QObject {
    Q_OBJECT

signals:
    void categoryAdded(const QString& name, const QString& callerTag);
};
CategoryNotifier& categoryNotifier();

// `Form5`: the add-category dialog ("添加分类").
class Form5 : public SkinnedDialog {
    Q_OBJECT

public:
    // callerTag: "BJJM" the editing window, "TJBQ" the add window, "DRBQ" the folder import.
    Form5(QWidget* owner, const QString& callerTag);

    // Opens the dialog modally; returns the name of the category added, "" when none was.
    // The add window and the folder import put the name into their choosers and choose it.
    static QString addCategory(QWidget* owner, const QString& callerTag);

    // `Q_TJFL`: the confirm. Refusals leave the dialog open with their notice.
    void Q_TJFL();
    // The category this dialog added, "" until then.
    const QString& added() const { return m_added; }

    QString tag;      // the caller tag
    QLineEdit* Text1; // the new category's name
    UButton* Image1;  // confirm
    UButton* Image2;  // cancel

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Enter confirms as Image1 does; Escape cancels (the dialog's own handling).
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString m_added;
};

} // namespace lumio
