#pragma once

#include "lumio/editing/DialogRules.h"
#include "lumio/editing/SkinnedDialog.h"

#include <vector>

class QLabel;
class QLineEdit;
class QMovie;

namespace lumio {

class UButton;

// `Form4`: the description editor ("修改表情说明"): a new description for pictures, a new name for
// series, with the picture concerned playing above the text box.
class Form4 : public SkinnedDialog {
    Q_OBJECT

public:
    // callerTag: "ZJM" the panel, "BJ" the editing window. More than one item makes a batch: the
    // caption "批量修改名称" instead of a picture, and an empty text box.
    Form4(QWidget* owner, const QString& callerTag, std::vector<editing::ItemRef> items);

    // `Q_SCMM`, "重命名" of the panel's item menu: the cell's description, or its series' name
    // on a series cover. Returns whether the library changed (the panel then reloads its page).
    static bool renameFromPanel(QWidget* owner, const editing::PanelCell& cell);
    // `BJ_XGMC` of the editing window: one cell with its caption as the old text, or a batch of
    // the selected cells (oldText unused).
    static bool renameFromEditor(QWidget* owner, const std::vector<editing::ItemRef>& cells, const QString& oldText);

    // Shows the picture file in the preview area, fitted and playing; an unreadable file leaves it empty.
    void showPicture(const QString& path);
    // `Q_XGSM`: the confirm.
    void Q_XGSM();
    bool changed() const { return m_changed; }

    QString tag;       // the caller tag
    QWidget* Pic1;     // preview area
    QLabel* AniGIF1;   // the playing picture inside Pic1
    QLabel* LLB1;      // "批量修改名称", shown for a batch only
    QLineEdit* Text2;  // the new text
    UButton* Picture4; // confirm
    UButton* Picture5; // cancel

private:
    std::vector<editing::ItemRef> m_items;
    QMovie* m_movie = nullptr;
    bool m_changed = false;
};

} // namespace lumio
