#pragma once
// Form1: the panel. Thin: it draws, forwards events and calls the listing logic (PanelListing),
// the menu geometry (MenuLayout) and the thumbnail fetcher.

#include "lumio/panel/PanelListing.h"

#include <QWidget>
#include <array>
#include <functional>

class QLabel;
class QLineEdit;

namespace lumio {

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

signals:
    // Commands the panel hands to the rest of the program.
    void settingsRequested();
    void closeRequested();
    void editRequested();
    // The mouse is over a tab button: the hover preview and the tip go away.
    void tabHovered();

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
    void onMenuEntry(int index);
    void openItemMenu(int cell, QPoint panelPos);
    void startSearch();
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
    std::array<QWidget*, 5> m_tabButtons{}; // `LLB1(0)` … `LLB1(4)`
    QWidget* m_characterSurface = nullptr;  // `PTSZF`
    QWidget* m_toolFrame = nullptr;         // frame of the tool page
    QWidget* m_toolPage = nullptr;
    std::function<QWidget*(QWidget*)> m_toolPageFactory;
    std::unique_ptr<PanelListing> m_listing;
    QString m_pageLabel;
    int m_HoverCell = 99;
    int m_ActedCell = -1;
};

} // namespace lumio
