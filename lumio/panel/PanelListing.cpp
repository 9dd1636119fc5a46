/*
 * Drives the grid's listing state. Counting functions set PageCount, then selectPage refills the
 * page selector and sets its text. The view raises the selector's Click for that text, and the
 * Click handler calls S_BQSX, which picks ld2 or LD_XL by MenuKind, InSeries and SearchMode. It
 * fills PageItems and records a history entry. The counting call must come before selectPage,
 * because the selector's items are built from PageCount. GoBack, tab, category, series and search
 * changes all re-enter through selectPage; FollowMove patches PageItems after a move without
 * reloading.
 */
#include "lumio/panel/PanelListing.h"

#include "common/store/SearchIndex.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace lumio {

using store::ItemsPerPage;
using store::SeriesCategory;

PanelListing::PanelListing(QString libraryPath, ListingView& view)
    : m_libraryPath(std::move(libraryPath)), m_view(view)
{
}

void PanelListing::start()
{
    // Default state lists SeriesCategory, so the panel opens on page 1 of the series list.
    m_state = ListingState();
    CountPages(m_state.CurrentCategory);
    selectPage(1);
}

QString PanelListing::PageLabel(int page, int pageCount)
{
    // For example, page 2 of 7 gives "第2页/7页".
    return QStringLiteral("第%1页/%2页").arg(page).arg(pageCount);
}

bool PanelListing::searching() const
{
    // SearchMode -1 with an empty box is not a search: ld2 and CountPages then fall back to the
    // current category.
    return m_state.SearchMode == -1 && !m_view.searchBoxText().isEmpty();
}

void PanelListing::selectPage(int page)
{
    m_state.CurrentPage = page;
    // The selector must hold the new items before its text is set below; a text that is not an
    // item raises no Click and nothing loads.
    m_view.fillPageSelector(m_state.PageCount);
    m_view.setPageLabel(PageLabel(m_state.CurrentPage, m_state.PageCount));
    m_view.setPageSelectorText(QString::number(page));
}

void PanelListing::CountPages(const QString& category)
{
    long long count = 0;
    if (const store::LibraryScope library(m_libraryPath); library) {
        // The search is asked for positions 1 to 0 only to learn its total. SearchMode -1 with an
        // empty box counts the category, even the series one; otherwise the series category counts
        // series.
        if (searching())
            count = store::searchDescriptions(m_view.searchBoxText(), 1, 0).total;
        else if (m_state.SearchMode == -1 || category != SeriesCategory)
            count = store::categoryLength(category);
        else
            count = store::countSeries();
    }
    m_state.PageCount = store::pagesFor(count);
}

void PanelListing::CountSeriesPages(const QString& seriesName)
{
    long long count = 0;
    if (const store::LibraryScope library(m_libraryPath); library)
        count = store::countSeriesMembers(seriesName);
    m_state.PageCount = store::pagesFor(count);
}

PageLoad PanelListing::S_BQSX(const QString& selectorText)
{
    // For example, text "3" gives page 3, and with 54-item pages positions 109 to 162.
    m_state.CurrentPage = static_cast<int>(std::lround(selectorText.toDouble()));
    m_view.setPageLabel(PageLabel(m_state.CurrentPage, m_state.PageCount));

    PageLoad load;
    load.page = m_state.CurrentPage;
    // MenuKind 1 draws characters; 2 to 4 return None with only the page set.
    if (m_state.MenuKind == 1) {
        load.kind = PageLoad::Kind::Characters;
        return load;
    }
    if (m_state.MenuKind != 0)
        return load;

    const int first = m_state.CurrentPage * ItemsPerPage - (ItemsPerPage - 1);
    const int last = m_state.CurrentPage * ItemsPerPage;
    // A search overrides an open series: its members load only outside search mode.
    const bool members = m_state.InSeries == -1 && m_state.SearchMode != -1;
    if (members) {
        LD_XL(first, last, m_state.SeriesName);
    } else if (!ld2(first, last, load.message)) {
        // The grid still shows the page recorded before; nothing new to go back to. The search is
        // over: left on, every later reload (a page button, a change in the library) would
        // repeat the same message. The listing beneath takes over at the page the grid shows.
        load.kind = PageLoad::Kind::NoMatch;
        leaveFailedSearch();
        return load;
    }
    load.kind = PageLoad::Kind::Pictures;
    // Only loads that filled the grid update this, so a failed search can return to the page the
    // grid still shows.
    m_shownPage = m_state.CurrentPage;
    // Recorded from the listing that was loaded rather than from what cell 0 shows, so that an
    // empty series list or a search page is not taken for the members of a series.
    if (members)
        m_history.record({QLatin1Char('T'), m_state.CurrentCategory, m_state.CurrentPage, m_state.SeriesName});
    else
        m_history.record({QLatin1Char('F'), m_state.CurrentCategory, m_state.CurrentPage, QString()});
    return load;
}

void PanelListing::leaveFailedSearch()
{
    // The page count is taken from the listing beneath, series members or category.
    m_state.SearchMode = 0;
    if (m_state.InSeries == -1)
        CountSeriesPages(m_state.SeriesName);
    else
        CountPages(m_state.CurrentCategory);
    // Loads the listing again through the selector, so that selector, label and grid agree; with
    // the search off this load cannot fail.
    selectPage(std::clamp(m_shownPage, 1, m_state.PageCount));
}

void PanelListing::clearCells()
{
    // A default PageItem has an empty tag, which listed() and ClickCell treat as an empty cell.
    m_items.fill(PageItem());
}

void PanelListing::place(int cell, const store::ListedItem& item, bool withSeriesName)
{
    // Callers clear the cells first: with withSeriesName false the old series name is not
    // overwritten here.
    PageItem& p = m_items[cell];
    p.tag = QString::number(item.id);
    p.description = item.description;
    p.thumbnailPath = item.thumbnailPath;
    p.saveFlag = QString::number(item.saveFlag);
    p.pictureUrl = item.pictureUrl;
    p.picturePath = item.picturePath;
    if (withSeriesName)
        p.seriesName = item.seriesName;
}

bool PanelListing::ld2(int first, int last, QString& message)
{
    // This branch leaves ListEnd unchanged, since ListEnd counts only listings other than a
    // search.
    if (m_state.SearchMode == -1) {
        // Search view; with an empty box it lists the current category instead.
        std::vector<store::ListedItem> rows;
        bool any = false;
        if (const store::LibraryScope library(m_libraryPath); library) {
            if (searching()) {
                const auto found = store::searchDescriptions(m_view.searchBoxText(), first, last);
                // "any" comes from the total, so a page past the last result still succeeds with
                // an empty grid.
                any = found.total > 0;
                rows = found.items;
            } else {
                any = store::categoryLength(m_state.CurrentCategory) > 0;
                rows = store::readCategoryItems(m_state.CurrentCategory, first, last);
            }
        }
        // On failure the cells are not cleared, so the grid keeps showing the previous page.
        if (!any) {
            message = NoSearchResultText;
            return false;
        }
        clearCells();
        // Rows beyond the grid's cells are ignored.
        for (size_t i = 0; i < rows.size() && i < m_items.size(); ++i)
            place(static_cast<int>(i), rows[i], true);
        return true;
    }

    clearCells();
    const store::LibraryScope library(m_libraryPath);
    if (!library) {
        // With no library the page is empty but the load counts as done, so it is still recorded
        // in the history.
        m_state.ListEnd = 1;
        return true;
    }
    if (m_state.CurrentCategory == SeriesCategory) {
        // For example, 10 covers give ListEnd 11.
        m_state.ListEnd = static_cast<int>(store::countSeriesCovers() + 1);
        const auto covers = store::readSeriesCovers(std::max(first, 1), last);
        for (size_t i = 0; i < covers.size() && i < m_items.size(); ++i) {
            const auto& c = covers[i];
            // The "XL" tag makes ClickCell open the series and itemIn address the whole series.
            m_items[i] = {QStringLiteral("XL"), c.description, c.thumbnailPath, QString::number(c.saveFlag),
                          c.pictureUrl,         c.picturePath, c.seriesName};
        }
    } else {
        // Category rows keep no series name, as the PageItem field says.
        m_state.ListEnd = static_cast<int>(store::categoryLength(m_state.CurrentCategory) + 1);
        const auto rows = store::readCategoryItems(m_state.CurrentCategory, first, last);
        for (size_t i = 0; i < rows.size() && i < m_items.size(); ++i)
            place(static_cast<int>(i), rows[i], false);
    }
    return true;
}

void PanelListing::LD_XL(int first, int last, const QString& seriesName)
{
    clearCells();
    const store::LibraryScope library(m_libraryPath);
    if (!library) {
        m_state.ListEnd = 1;
        return;
    }
    // ListEnd here counts the series' members, so moveBack stops at the series' own end.
    m_state.ListEnd = static_cast<int>(store::countSeriesMembers(seriesName) + 1);
    const auto rows = store::readSeriesMembers(seriesName, first, last);
    for (size_t i = 0; i < rows.size() && i < m_items.size(); ++i)
        place(static_cast<int>(i), rows[i], true);
}

void PanelListing::PreviousPage()
{
    // The selector's items stay as they are; setting its text raises the Click that loads the
    // page.
    if (m_state.CurrentPage < 2)
        return;
    --m_state.CurrentPage;
    m_view.setPageLabel(PageLabel(m_state.CurrentPage, m_state.PageCount));
    m_view.setPageSelectorText(QString::number(m_state.CurrentPage));
}

void PanelListing::NextPage()
{
    if (m_state.CurrentPage >= m_state.PageCount)
        return;
    ++m_state.CurrentPage;
    m_view.setPageLabel(PageLabel(m_state.CurrentPage, m_state.PageCount));
    m_view.setPageSelectorText(QString::number(m_state.CurrentPage));
}

void PanelListing::SelectTab(int n)
{
    // MenuKind takes any n, including the menus 3 and 4; ActiveTab only records content tabs 0 to
    // 2.
    m_state.MenuKind = static_cast<short>(n);
    m_state.SearchMode = 0;
    if (n >= 0 && n <= 2)
        m_state.ActiveTab = static_cast<short>(n);
    if (n == 0) {
        // Back on the pictures tab an open series stays open: its members are what page 1
        // loads, so they are what the pages count.
        if (m_state.InSeries == -1)
            CountSeriesPages(m_state.SeriesName);
        else
            CountPages(m_state.CurrentCategory);
        // Tabs 1 and 2 select no page here; the character tab's pages come through
        // SelectCharacterPages.
        selectPage(1);
    }
}

bool PanelListing::ShowCategory(const QString& name)
{
    // Choosing a divider row changes nothing and the caller keeps the menu open.
    if (name == DividerCategory || name == CustomDividerCategory)
        return false;
    listCategory(name);
    return true;
}

void PanelListing::listCategory(const QString& name)
{
    // Listing a category leaves any open series and any search.
    m_state.InSeries = 0;
    m_state.CurrentCategory = name;
    m_state.SearchMode = 0;
    CountPages(name);
    selectPage(1);
}

void PanelListing::OpenSeries(int cell)
{
    if (cell < 0 || cell >= ItemsPerPage)
        return;
    // ClickCell calls this only for cells tagged "XL", whose series name place() or ld2 filled.
    m_state.SeriesName = m_items[cell].seriesName;
    m_state.InSeries = -1;
    CountSeriesPages(m_state.SeriesName);
    selectPage(1);
}

PanelListing::CellClick PanelListing::ClickCell(int cell)
{
    CellClick click;
    // Out-of-range or empty cells give Kind::Nothing.
    if (cell < 0 || cell >= ItemsPerPage || m_items[cell].tag.isEmpty())
        return click;
    if (m_items[cell].tag == QLatin1String("XL")) {
        OpenSeries(cell);
        click.kind = CellClick::Kind::OpenedSeries;
        return click;
    }
    click.kind = CellClick::Kind::SendPicture;
    click.picture = m_items[cell];
    return click;
}

QStringList PanelListing::CategoryMenuEntries() const
{
    if (const store::LibraryScope library(m_libraryPath); library)
        return store::categoryNames();
    return {};
}

void PanelListing::GoBack()
{
    NavEntry e;
    // takeBack removes the last two entries; the load this selectPage causes records the target
    // again, so the history ends on it.
    if (!m_history.takeBack(e))
        return;
    m_state.CurrentCategory = e.category;
    m_state.SeriesName = e.seriesName;
    if (e.kind == QLatin1Char('T')) {
        m_state.InSeries = -1;
        CountSeriesPages(e.seriesName);
    } else {
        m_state.InSeries = 0;
        CountPages(e.category);
    }
    // The library may have shrunk since the page was shown: its last page now stands for it
    // (the selector has no item for a page beyond, and nothing would load).
    selectPage(std::clamp(e.page, 1, m_state.PageCount));
}

PanelListing::MoveFollow PanelListing::FollowMove(int cell, bool forward, const editing::MoveResult& moved)
{
    MoveFollow follow;
    // The default Reload answers search results and cells off the page.
    if (searching() || cell < 0 || cell >= ItemsPerPage)
        return follow;
    const editing::GridUpdate plan = editing::planGridUpdate(cell, forward);
    follow.cell = plan.cell;
    // The two cells' rows swap in PageItems, so the grid needs only redraw both.
    if (plan.kind == editing::GridUpdate::Kind::ExchangeCells) {
        std::swap(m_items[plan.cell], m_items[plan.otherCell]);
        follow.kind = MoveFollow::Kind::Exchanged;
        follow.otherCell = plan.otherCell;
        return follow;
    }
    // Without a neighbour row from the adjacent page the caller reloads the page.
    if (!moved.neighbour)
        return follow;
    const editing::CellRow& row = *moved.neighbour;
    PageItem& item = m_items[plan.cell];
    const bool cover = item.tag == QLatin1String("XL");
    // Filled as a page load fills it: a series cover stays a cover, and the category listing
    // leaves the series name empty.
    item = {cover ? item.tag : QString::number(row.id), row.description,  row.thumbnailPath,
            QString::number(row.saveFlag),           row.pictureUrl,   row.picturePath,
            (cover || m_state.InSeries == -1) ? row.seriesName : QString()};
    follow.kind = MoveFollow::Kind::Refilled;
    return follow;
}

void PanelListing::SelectCharacterPages(int pageCount)
{
    // A page count of zero or less becomes 1, so the selector always has an item and page 1 loads.
    m_state.PageCount = std::max(pageCount, 1);
    selectPage(1);
}

QString PanelListing::StartSearch()
{
    const QString text = m_view.searchBoxText();
    // The placeholder text counts as no keyword.
    if (text.isEmpty() || text == KeywordPlaceholder)
        return EmptyKeywordText;
    // SearchMode is set first so that CountPages counts the search results, not the category.
    m_state.SearchMode = -1;
    CountPages(m_state.CurrentCategory);
    selectPage(1);
    return QString();
}

} // namespace lumio
