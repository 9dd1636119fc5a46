#pragma once
// Form1: the panel. Thin: it draws, forwards events and calls the listing logic (PanelListing),
// the item menu's library work (PanelArranging), the menu tables and geometry (MenuLayout) and the
// thumbnail fetcher.

#include "lumio/panel/MenuLayout.h"
#include "lumio/panel/PanelListing.h"

#include <QWidget>
#include <array>
#include <memory>

class QLabel;
class QLineEdit;

namespace lumio {

class Delivery;
class GridPage;
class HoverPreview;
class MenuBox;
class PanelArranging;
class PanelCompanionsInterface;
class PanelGrid;
class SkinnedFrame;
class Thumbnails;
class UButton;
class UsCmb;

class Form1 : public QWidget {
    Q_OBJECT
public:
    explicit Form1(QWidget* parent = nullptr);
    ~Form1() override;

    // Panel load: the series list, page 1.
    void loadPanel();

    PanelListing& listing() { return *m_listing; }
    PanelGrid* grid() const { return m_grid; }
    MenuBox* menuBox() const { return m_menu; }
    MenuBox* submenuBox() const { return m_submenu; }
    UsCmb* pageSelector() const { return m_pageSelector; }
    QLineEdit* searchBox() const { return m_searchBox; }
    SkinnedFrame* skinFrame() const { return m_skin; }
    Thumbnails* thumbnails() const { return m_thumbnails; }
    HoverPreview* preview() const { return m_preview; }
    Delivery* delivery() const { return m_delivery; }
    // `Label2`: the page label, kept up to date although it lies outside the visible area.
    QString pageLabel() const;
    // `HoverCell`: the cell last hovered, 99 for none.
    int hoverCell() const { return m_HoverCell; }
    // `ActedCell`: the cell whose item the item menu acts on.
    int actedCell() const { return m_ActedCell; }

    // SelectTab: the click on tab button n; the mini toolbar's Q_DJLB runs the same.
    void SelectTab(int n);
    // Opens the menu box with one of its lists; the item menu opens through rightClickCell.
    void openMenu(short kind);
    // The mouse-up of a grid cell (what a click on it does).
    void cellMouseUp(int cell, Qt::MouseButton button, QPoint panelPos);
    // Closes the menu box and the submenu.
    void closeMenus();

    // The companions give the panel tabs 1 and 2 and the character, tool and content menus; the
    // panel places the character page at once. Not owned: the companions are children of the
    // panel and live as long as it does.
    void setCompanions(PanelCompanionsInterface* companions);
    QWidget* toolPage() const { return m_toolPage; }
    // S_BQSX: loads the current page again (after the library changed).
    void reloadPage();

signals:
    // Commands the panel hands to the rest of the program.
    void settingsRequested();
    void closeRequested();
    void editRequested();
    // The mouse is over a tab button: the hover preview and the tip go away.
    void tabHovered();
    // A content tab (0, 1 or 2) was selected: the tickers start or stop scrolling.
    void tabSelected(int tab);
    // The system menu's entries that open windows of other parts of the program.
    void emoticonUpdateRequested();
    void versionCheckRequested();
    void aboutRequested();
    // The display-mode button (`Image19`) was clicked; whoever keeps the panel docked decides
    // (the menu when docked, the tray when standalone).
    void displayModeButtonClicked();

protected:
    void mouseMoveEvent(QMouseEvent*) override;
    void closeEvent(QCloseEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onPageSelected();
    void showPictures();
    void onCellHovered(int cell);
    void overBackground();
    void onMenuEntry(int index);
    void openItemMenu(int cell, QPoint panelPos);
    void startSearch();
    void systemCommand(const SystemMenuEntry& entry);
    // A page of the site for the user's browser (the logo, the system menu's site entries).
    void openSitePage(const QString& address);
    void itemCommand(ItemCommand command);
    void openMoveToSubmenu();
    void onSubmenuEntry(int index);
    void showPageControls(bool show); // Q_YSXS
    void showContentTab(int tab);

    SkinnedFrame* m_skin = nullptr;
    PanelGrid* m_grid = nullptr;
    MenuBox* m_menu = nullptr;
    MenuBox* m_submenu = nullptr;
    UsCmb* m_pageSelector = nullptr;
    QLineEdit* m_searchBox = nullptr;
    Thumbnails* m_thumbnails = nullptr;
    HoverPreview* m_preview = nullptr;
    Delivery* m_delivery = nullptr;
    std::array<QWidget*, 5> m_tabButtons{}; // `LLB1(0)` … `LLB1(4)`
    QWidget* m_characterSurface = nullptr;  // `PTSZF`
    QWidget* m_toolFrame = nullptr;         // frame of the tool page
    QWidget* m_toolPage = nullptr;
    PanelCompanionsInterface* m_companions = nullptr;
    UButton* m_displayModeButton = nullptr; // `Image19`
    std::unique_ptr<GridPage> m_page; // the page selector, the label and the thumbnails
    std::unique_ptr<PanelListing> m_listing;
    std::unique_ptr<PanelArranging> m_arranging;
    int m_HoverCell = 99;
    int m_ActedCell = -1;
};

} // namespace lumio
