/*
 * Implements the listing's view for a grid window. The listing calls the overrides to fill the
 * page selector and set the label, and the window passes the listing's current page items to
 * showPictures, thumbnailArrived and followMove. Thumbnails supplies the pictures, and any fetched
 * later come back through thumbnailArrived.
 */
#include "lumio/panel/GridPage.h"

#include "common/controls/UsCmb.h"
#include "lumio/panel/PanelGrid.h"
#include "lumio/panel/Thumbnails.h"
#include "lumio/store/Program.h"

#include <utility>

namespace lumio {

GridPage::GridPage(UsCmb* selector, PanelGrid* grid, Thumbnails* thumbnails, std::function<QString()> searchText)
    : m_selector(selector), m_grid(grid), m_thumbnails(thumbnails), m_searchText(std::move(searchText))
{
}

void GridPage::fillPageSelector(int pageCount)
{
    // The selector lists pages 1 to pageCount; a count of zero or less leaves it empty.
    m_selector->Clear();
    for (int p = 1; p <= pageCount; ++p)
        m_selector->AddItem(QString::number(p));
}

void GridPage::setPageSelectorText(const QString& text)
{
    m_selector->setText(text);
}

QImage GridPage::thumbnailOf(const PageItem& item, bool online) const
{
    // An empty cell gets a null image.
    return item.tag.isEmpty() ? QImage() : m_thumbnails->picture(program().AppFolder, item.thumbnailPath, online);
}

void GridPage::showPictures(const Items& items)
{
    // Taken once for the whole page.
    const bool online = IsOnline();
    for (int n = 0; n < PanelGrid::Cells; ++n)
        m_grid->setPicture(n, thumbnailOf(items[n], online));
}

void GridPage::thumbnailArrived(const Items& items, const QString& storedPath, const QImage& picture)
{
    // Matching by stored path gives the picture to every cell that shows that thumbnail.
    for (int n = 0; n < PanelGrid::Cells; ++n)
        if (!items[n].tag.isEmpty() && items[n].thumbnailPath == storedPath)
            m_grid->setPicture(n, picture);
}

bool GridPage::followMove(const Items& items, const PanelListing::MoveFollow& follow)
{
    // Exchanged swaps the two cells' drawn pictures without fetching anything, Refilled redraws
    // one cell from its new item, and Reload returns false so the caller loads the page again.
    switch (follow.kind) {
    case PanelListing::MoveFollow::Kind::Exchanged: {
        const QImage a = m_grid->picture(follow.cell), b = m_grid->picture(follow.otherCell);
        m_grid->setPicture(follow.cell, b);
        m_grid->setPicture(follow.otherCell, a);
        return true;
    }
    case PanelListing::MoveFollow::Kind::Refilled:
        m_grid->setPicture(follow.cell, thumbnailOf(items[follow.cell], IsOnline()));
        return true;
    case PanelListing::MoveFollow::Kind::Reload:
        break;
    }
    return false;
}

} // namespace lumio
