#pragma once

#include "lumio/editing/DialogRules.h"
#include "lumio/editing/SkinnedDialog.h"

class QLineEdit;

namespace lumio {

class UButton;

// `Form7`: the locate dialog ("QQ表情定位"): puts an emoticon or a series at a typed position.
class Form7 : public SkinnedDialog {
    Q_OBJECT

public:
    // callerTag: "ZJM" the panel, "BJ" the editing window; listEnd bounds the targets to
    // 1..listEnd - 1. The opener fills Text1 with the current position.
    Form7(QWidget* owner, const QString& callerTag, const editing::ItemRef& item, int listEnd);

    // "准确定位" of the panel's item menu: opens the dialog with the tag "ZJM" and the item's
    // position filled in. Returns whether the library changed (the panel then reloads its page).
    // Nothing opens for an empty cell or an item no longer in the library.
    static bool locateFromPanel(QWidget* owner, const editing::PanelCell& cell,
                                const editing::PanelListingInfo& listing);
    // The same for any caller: the editing window passes "BJ", its cell and its ListEnd.
    static bool locate(QWidget* owner, const QString& callerTag, const editing::ItemRef& item, int listEnd,
                       bool searching = false);

    // `Q_DW`: the confirm.
    void Q_DW();
    // Whether the confirm changed the library.
    bool changed() const { return m_changed; }

    QString tag;         // the caller tag
    QLineEdit* Text1;    // current position, read-only
    QLineEdit* Text2;    // target position
    UButton* Picture4;   // confirm
    UButton* Picture5;   // cancel

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    editing::ItemRef m_item;
    int m_listEnd;
    bool m_changed = false;
};

} // namespace lumio
