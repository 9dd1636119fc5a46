#pragma once

#include <QDialog>

class QLineEdit;

namespace lumio { class UButton; }

namespace snaplet {

// `Form2`: the capture window's add-category dialog ("添加分类"): the add-category rules of the
// main program, its refusals in ordinary message boxes.
class Form2 : public QDialog {
    Q_OBJECT

public:
    Form2(const QString& libraryPath, QWidget* owner);

    // Opens the dialog modally; the name of the category added, "" when none was.
    static QString addCategory(const QString& libraryPath, QWidget* owner);

    // The OK button: refusals keep the dialog open with their message.
    void confirm();
    const QString& added() const { return m_added; }

    QLineEdit* Text1;         // the new category's name
    lumio::UButton* UButton1; // OK
    lumio::UButton* UButton2; // cancel

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QString m_libraryPath;
    QString m_added;
};

} // namespace snaplet
