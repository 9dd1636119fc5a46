#pragma once
// Form3: the editing window ("编辑表情"), where the whole library is managed: the category list with
// add, delete and reorder, and a grid of 54 emoticons a page in which emoticons and series are
// moved, located, deleted and renamed, one at a time or a selection at once.
//
// Thin, like the panel: the grid, its pages, the back history and the page table are the panel's
// listing (a PanelListing of this window's own), the item menu's library work is PanelArranging,
// the category list's is CategoryRules, the selection is EditSelection. Each window keeps its own
// ActedCell, ListEnd, CurrentPage and PageCount, so a command in one never acts on the other's
// cell; a change made in one shows in the other at its next page load.

#include "lumio/editing/EditSelection.h"
#include "lumio/panel/MenuLayout.h"
#include "lumio/panel/PanelListing.h"

#include <QPointer>
#include <array>
#include <QWidget>
#include <functional>
#include <memory>

class QListWidget;

namespace lumio {

class Delivery;
class GridPage;
class HoverPreview;
class MenuBox;
class PanelArranging;
class PanelGrid;
class SkinnedFrame;
class Thumbnails;
class UsCmb;

// The windows of other parts of the program that the editing window opens. Each is set by the
// program once that window exists; an unset one leaves its button doing nothing.
struct EditWindowPlugins {
    // `F_TJBQ`, the add window (UButton3), modal over owner, with the category shown; true when it
    // added pictures (the grid then shows them).
    std::function<bool(QWidget* owner, const QString& category)> addWindow;
    // `Form8`, the folder import (UButton4), the same way.
    std::function<bool(QWidget* owner, const QString& category)> importWindow;
    // `F_BQSC`, the upload window (Image19), modal over owner.
    std::function<void(QWidget* owner)> uploadWindow;
};
EditWindowPlugins& editWindowPlugins();

class Form3 : public QWidget {
    Q_OBJECT
public:
    // Texts of the window's own messages (caption "提示", information icon).
    static inline const QString NoSeriesImportText = QStringLiteral("不能添加系列图片.");
    static inline const QString OfflineText = QStringLiteral("请检查是否已经连接到网络。");

    explicit Form3(QWidget* parent = nullptr);
    ~Form3() override;

    // The window's load: every category into List1, the second one shown from page 1, cell 0 selected.
    void load();

    PanelListing& listing() { return *m_listing; }
    // `EditItems`: the page table, one row per cell (ID as the tag, "XL" for a series cover).
    const std::array<PageItem, store::ItemsPerPage>& EditItems() const { return m_listing->PageItems(); }
    const editing::EditSelection& selection() const { return m_selection; }
    PanelGrid* grid() const { return m_grid; }
    QListWidget* categoryList() const { return List1; }
    UsCmb* pageSelector() const { return m_pageSelector; }
    MenuBox* menuBox() const { return m_menu; }
    MenuBox* submenuBox() const { return m_submenu; }
    HoverPreview* preview() const { return m_preview; }
    SkinnedFrame* skinFrame() const { return m_skin; }
    // `Label2`: the page label, kept although it lies outside the visible area.
    QString pageLabel() const;
    // `ActedCell`: the cell a command acts on; this window's own.
    int actedCell() const { return m_ActedCell; }
    // The category chosen in List1, "" when none is.
    QString selectedCategory() const;

    // The grid's events, as the user gives them (tests call them too).
    void cellMouseUp(int cell, Qt::MouseButton button, QPoint windowPos);
    // A left press on the window's background at pos: inside the grid's area it picks a cell.
    void backgroundPressed(QPoint pos, bool ctrl);

    // The buttons' commands.
    void addCategory();        // UButton1
    void deleteCategory();     // UButton2
    void openAddWindow();      // UButton3
    void QDRBQ();              // UButton4: the folder import
    void BJ_XGMC();            // UButton5 and 重命名: rename the selection
    void BJ_SCBQ();            // UButton6 and 删除: delete the selection
    void moveCategory(bool up); // UButton8, UButton9
    void openUploadWindow();   // Image19
    // Q_BQS: the current page again, after the library changed: the page count is taken again
    // and the page kept where it still exists.
    void Q_BQS();

protected:
    void mouseMoveEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onPageSelected();
    void showPictures();
    void onCategoryChosen(int row);
    void goBack();
    void onCellHovered(int cell);
    void overBackground();
    void openItemMenu(int cell, QPoint pos);
    void onMenuEntry(int index);
    void onSubmenuEntry(int index);
    void itemCommand(ItemCommand command);
    void showSelection();
    void resetSelection();
    void selectFromKeyboard(int cell);
    void closeMenus();
    void changed();

    SkinnedFrame* m_skin = nullptr;
    PanelGrid* m_grid = nullptr;
    QListWidget* List1 = nullptr; // every category, in category order
    UsCmb* m_pageSelector = nullptr; // `UsCmb1`
    MenuBox* m_menu = nullptr;    // `Picture3`, the item menu
    MenuBox* m_submenu = nullptr; // `PCD2`, the move-to box
    HoverPreview* m_preview = nullptr;
    Delivery* m_delivery = nullptr; // fetches a full-size picture that is not on disk
    Thumbnails* m_thumbnails = nullptr;
    std::unique_ptr<GridPage> m_page; // the page selector, the label and the thumbnails
    std::unique_ptr<PanelListing> m_listing;
    std::unique_ptr<PanelArranging> m_arranging;
    editing::EditSelection m_selection;
    int m_ActedCell = 0;
    int m_menuCell = -1;           // the cell the open item menu was opened on
    bool m_restoringView = false;  // the back command is choosing List1's entry (its tag "Q")
};

// Opens the editing window, or brings the one already open to the front: the panel's edit
// button and the tray menu's "表情分类管理".
Form3* openEditWindow();

} // namespace lumio
