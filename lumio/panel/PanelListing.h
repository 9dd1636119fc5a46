#pragma once
// The listing logic of the panel Form1, apart from its widgets: which listing the grid shows,
// its pages, PageItems, the back history, tabs, categories, series and the keyword search.
//
// Every change of listing or page takes one road: set CurrentPage and PageCount, refill the page
// selector, set the page label and set the selector's text. Setting the text raises the
// selector's Click (as a choice by hand does), whose handler calls S_BQSX, which loads the page.
// No caller loads a page directly.

#include "common/store/Library.h"
#include "common/store/Listing.h"
#include "lumio/editing/OrderingRules.h"
#include "lumio/panel/NavHistory.h"

#include <QString>
#include <array>

namespace lumio {

// What one grid cell holds: its tag and its row of PageItems (fields 0 to 5).
struct PageItem {
    QString tag;           // "" empty cell, the emoticon's ID, or "XL" for a series in the series list
    QString description;   // field 0: SM
    QString thumbnailPath; // field 1: LJ
    QString saveFlag;      // field 2: BCBZ as text
    QString pictureUrl;    // field 3: SLTLJ, web address of the full-size picture
    QString picturePath;   // field 4: YTLJ, full-size picture path
    QString seriesName;    // field 5: XLMC (left empty in a category listing)
};

// Texts the panel shows as messages (caption "提示", information icon).
inline const QString NoSearchResultText = QStringLiteral("没有您搜索的内容。");
inline const QString EmptyKeywordText = QStringLiteral("请输入搜索关键词。");
// What the search box holds until it is first entered.
inline const QString KeywordPlaceholder = QStringLiteral("关键词");
// Divider rows of the category menu: listed, but choosing them does nothing.
inline const QString DividerCategory = QStringLiteral("----------------------------");
inline const QString CustomDividerCategory = QStringLiteral("自定义");

// The widget side that the listing drives.
class ListingView {
public:
    virtual ~ListingView() = default;
    // Clear the page selector and add the items "1" … pageCount.
    virtual void fillPageSelector(int pageCount) = 0;
    // Set the page selector's text. When the text is one of its items this raises the selector's
    // Click, whose handler passes the selector's text to S_BQSX; any other text does nothing.
    virtual void setPageSelectorText(const QString& text) = 0;
    // The page label (第n页/m页).
    virtual void setPageLabel(const QString& text) = 0;
    // The search box's text at this moment: the keyword, used as it stands.
    virtual QString searchBoxText() const = 0;
};

// The outcome of S_BQSX, for the widget to show.
struct PageLoad {
    enum class Kind {
        Pictures,   // PageItems were replaced: draw the 54 cells from them
        Characters, // draw character page `page`
        NoMatch,    // show `message`; the grid keeps what it showed
        None,       // no page is shown on the active list
    };
    Kind kind = Kind::None;
    int page = 0;
    QString message;
};

// The listing state.
struct ListingState {
    QString CurrentCategory = store::SeriesCategory; // the category listed
    short SearchMode = 0;  // -1 while search results are listed, else 0
    short InSeries = 0;    // -1 while the members of one series are listed, else 0
    QString SeriesName;    // the series whose members are listed
    // Counts are wider than 16 bits: a category can hold more than 32,767 pictures.
    int CurrentPage = 1; // page shown, 1-based
    int PageCount = 1;   // pages of the listing, at least 1
    int ListEnd = 1;     // items of the last listing other than a search, plus one
    short MenuKind = 0;    // list of the label menu, doubling as the active tab; pictures load only at 0
    short ActiveTab = 0;   // content tab last selected: 0 pictures, 1 characters, 2 tools
};

class PanelListing {
public:
    PanelListing(QString libraryPath, ListingView& view);

    const ListingState& state() const { return m_state; }
    // PageItems: what each of the 54 cells holds, rewritten by every page load.
    const std::array<PageItem, store::ItemsPerPage>& PageItems() const { return m_items; }
    const NavHistory& history() const { return m_history; }
    // The menus set it when they open one of their lists.
    void setMenuKind(short kind) { m_state.MenuKind = kind; }

    // Panel load: the series list, page 1.
    void start();

    // S_BQSX: load the page named by the selector's text (the selector's Click).
    PageLoad S_BQSX(const QString& selectorText);
    // Sets PageCount for the search, the series list or a category, by SearchMode and the category.
    void CountPages(const QString& category);
    // Sets PageCount for the members of one series.
    void CountSeriesPages(const QString& seriesName);
    // "第" n "页/" m "页".
    static QString PageLabel(int page, int pageCount);

    void PreviousPage();
    void NextPage();
    // SelectTab: the click on tab button n (0 pictures, 1 characters, 2 tools, 3 and 4 menus).
    // The listing's part only; showing and hiding the content areas is the widget's.
    void SelectTab(int n);
    // ShowCategory: a choice in the category menu. False for the divider rows, which change
    // nothing (the menu stays open).
    bool ShowCategory(const QString& name);
    // Lists category `name` from its first page, whatever its name (the editing window lists
    // every category, the dividers too).
    void listCategory(const QString& name);
    // Empties every cell (the category shown was deleted); the page selector stays as it was.
    void clearPage() { clearCells(); }
    // OpenSeries: a click on a series cover in the series list.
    void OpenSeries(int cell);
    // What a left click on grid cell `cell` comes to: an empty cell does nothing, a series cover
    // opens its series here, a picture is handed back to be sent.
    struct CellClick {
        enum class Kind { Nothing, OpenedSeries, SendPicture } kind = Kind::Nothing;
        PageItem picture; // SendPicture: the cell's picture
    };
    CellClick ClickCell(int cell);
    // The category menu's list: every category of the library, dividers included; empty when
    // the library cannot be opened.
    QStringList CategoryMenuEntries() const;
    // GoBack: the back button.
    void GoBack();
    // How the grid follows a move by one of the item in `cell` (moved.outcome Done): two cells
    // exchanged their rows, the cell took the row of the neighbour that came from the adjacent
    // page, or — on search results, whose neighbours on the page are not the item's — the page is
    // to be loaded again. PageItems is updated for the first two.
    struct MoveFollow {
        enum class Kind { Exchanged, Refilled, Reload } kind = Kind::Reload;
        int cell = 0;
        int otherCell = 0; // Exchanged: the cell that swapped with `cell`
    };
    MoveFollow FollowMove(int cell, bool forward, const editing::MoveResult& moved);
    // Whether the grid shows search results (cells are not neighbours in a list then).
    bool Searching() const { return searching(); }

    // The character tab's category was (re)loaded: its pages take the same road, from page 1.
    void SelectCharacterPages(int pageCount);
    // The search button. Returns the message to show when there is no keyword ("" otherwise).
    QString StartSearch();

private:
    void selectPage(int page);
    // `ld2`: fills PageItems with positions first…last of the search results, the series list or
    // the current category; false (with the message to show) when a search finds nothing.
    bool ld2(int first, int last, QString& message);
    // `LD_XL`: fills PageItems with positions first…last of the members of one series.
    void LD_XL(int first, int last, const QString& seriesName);
    void clearCells();
    void place(int cell, const store::ListedItem& item, bool withSeriesName);
    bool searching() const;
    // A search page found nothing: search mode ends and the listing beneath is loaded again.
    void leaveFailedSearch();

    QString m_libraryPath;
    ListingView& m_view;
    ListingState m_state;
    std::array<PageItem, store::ItemsPerPage> m_items;
    NavHistory m_history;
    int m_shownPage = 1; // the page of the last load that filled the grid
};

} // namespace lumio
