#pragma once
// Form1: the panel. Thin: it draws, forwards events and calls the listing logic (PanelListing),
// the menu geometry (MenuLayout) and the thumbnail fetcher.

#include "lumio/editing/OrderingRules.h"
#include "lumio/panel/PanelListing.h"

#include <QHash>
#include <QWidget>
#include <array>
#include <functional>

class QLabel;
class QLineEdit;

namespace lumio {

class Delivery;
class HoverPreview;
class MenuBox;
class PanelGrid;
class SkinnedFrame;
class Thumbnails;
class UButton;
class UsCmb;

class Form1 : public QWidget, private ListingView {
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
    QString pageLabel() const { return m_pageLabel; }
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

    // The widgets of tabs 1 and 2 come from the companions; the panel places and shows them.
    void setCharacterSurface(QWidget* surface);
    void setToolPageFactory(std::function<QWidget*(QWidget* frame)> factory);
    QWidget* toolPage() const { return m_toolPage; }
    // Draws character page n when the page selector loads a page on the character tab.
    void setCharacterPageLoader(std::function<void(int page)> loader);
    // Runs when the character tab is selected (loads the current character category).
    void setCharacterTabOpened(std::function<void()> opened);

    // A list of the menu box that the companions provide (kinds 1, 2 and 3): its entries, their
    // tags, and what a click on entry `index` (1-based) does. The box is closed before `chosen`.
    struct MenuList {
        std::function<QStringList()> entries;
        std::function<QStringList()> tags;
        std::function<void(int index, const QString& text, const QString& tag)> chosen;
    };
    void setMenuList(short kind, MenuList list);
    // What the display-mode button does (the tracker's rule: the menu when docked, the tray when
    // standalone); without one the button only opens the menu when docked.
    void setDisplayModeHandler(std::function<void()> handler);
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

protected:
    void mouseMoveEvent(QMouseEvent*) override;
    void closeEvent(QCloseEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // ListingView
    void fillPageSelector(int pageCount) override;
    void setPageSelectorText(const QString& text) override;
    void setPageLabel(const QString& text) override;
    QString searchBoxText() const override;

    void onPageSelected();
    void showPictures();
    void onThumbnailArrived(const QString& storedPath, const QImage& picture);
    void onCellHovered(int cell);
    void overBackground();
    void onMenuEntry(int index);
    void openItemMenu(int cell, QPoint panelPos);
    void startSearch();
    void itemCommand(int index);
    void followMove(bool forward, const editing::MoveResult& moved);
    editing::ItemRef actedItem() const;
    void openMoveToSubmenu();
    void onSubmenuEntry(int index);
    void showPageControls(bool show); // Q_YSXS
    void showContentTab(int tab);
    void displayModeButton();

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
    std::function<QWidget*(QWidget*)> m_toolPageFactory;
    std::function<void(int)> m_characterPageLoader;
    std::function<void()> m_characterTabOpened;
    QHash<short, MenuList> m_menuLists;
    std::function<void()> m_displayModeHandler;
    UButton* m_displayModeButton = nullptr; // `Image19`
    std::unique_ptr<PanelListing> m_listing;
    QString m_pageLabel;
    int m_HoverCell = 99;
    int m_ActedCell = -1;
};

} // namespace lumio
