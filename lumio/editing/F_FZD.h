#pragma once

#include "lumio/editing/DialogRules.h"
#include "lumio/editing/SkinnedDialog.h"

#include <array>

class QPlainTextEdit;

namespace lumio {

class UButton;

// `F_FZD`: the copy-text dialog of "复制到": the picture's web address, forum code and HTML, each in
// its own box. Pointing at a box selects its text; clicking it puts the text on the clipboard.
class F_FZD : public SkinnedDialog {
    Q_OBJECT

public:
    explicit F_FZD(QWidget* owner);

    // "复制到" of the panel's item menu: fills the boxes for the cell's web address (SLTLJ) and
    // the site's address, and shows the dialog modally. The library is not changed.
    static void copyTexts(QWidget* owner, const QString& pictureUrl);

    void fill(const editing::CopyTexts& texts);
    // The box the pointer last selected (0-2), -1 before any.
    int current() const { return m_current; }

    QPlainTextEdit* Text1; // web address
    QPlainTextEdit* Text2; // forum code
    QPlainTextEdit* Text3; // HTML
    UButton* Image19;      // close

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pointAt(int box);
    void copyBox(int box);
    int boxOf(QObject* viewport) const;

    std::array<QPlainTextEdit*, 3> m_boxes;
    int m_current = -1;
};

} // namespace lumio
