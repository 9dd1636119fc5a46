/*
 * Turns a grid cell into a library edit. listed() reads what the shared PanelListing holds in the
 * cell, itemIn() turns that into an editing::ItemRef, and each operation opens a
 * store::LibraryScope only around its editing call. A move by one then hands its result to
 * PanelListing::FollowMove, so PageItems matches the library without a page load.
 */
#include "lumio/panel/PanelArranging.h"

#include "common/store/Library.h"

#include <utility>

namespace lumio {

PanelArranging::PanelArranging(QString libraryPath, QString appFolder, PanelListing& listing)
    : m_libraryPath(std::move(libraryPath)), m_appFolder(std::move(appFolder)), m_listing(listing)
{
}

editing::ItemRef PanelArranging::itemIn(const PageItem& item)
{
    // Any tag other than "XL" is read as a numeric ID, which is how place() writes the item's id.
    if (item.tag == QLatin1String("XL"))
        return editing::seriesNamed(item.seriesName);
    return editing::pictureById(item.tag.toLongLong());
}

const PageItem* PanelArranging::listed(int cell) const
{
    if (cell < 0 || cell >= store::ItemsPerPage)
        return nullptr;
    const PageItem& item = m_listing.PageItems()[cell];
    // An empty tag is a cell that clearCells() reset. The pointer is into the listing's array and
    // holds only until the next page load rewrites it.
    return item.tag.isEmpty() ? nullptr : &item;
}

std::optional<PanelListing::MoveFollow> PanelArranging::moveByOne(int cell, bool forward)
{
    const PageItem* item = listed(cell);
    if (!item)
        return std::nullopt;
    // On search results the loaded list is not the picture's own: no end of it to stop at.
    const int listEnd = m_listing.Searching() ? editing::NoListEnd : m_listing.state().ListEnd;
    editing::MoveResult moved;
    {
        // The braces close the library before FollowMove updates the grid.
        const store::LibraryScope library(m_libraryPath);
        if (!library)
            return std::nullopt;
        moved = forward ? editing::moveForward(library.db(), itemIn(*item))
                        : editing::moveBack(library.db(), itemIn(*item), listEnd);
    }
    // Any outcome other than Done leaves PageItems untouched.
    if (moved.outcome != editing::Outcome::Done)
        return std::nullopt;
    // FollowMove itself answers Reload on search results or when no neighbour row came back.
    return m_listing.FollowMove(cell, forward, moved);
}

QStringList PanelArranging::moveTargets() const
{
    // The names are read while the scope is open; a library that cannot be opened gives an empty
    // submenu.
    if (const store::LibraryScope library(m_libraryPath); library)
        return store::categoryNamesExceptSeries();
    return {};
}

bool PanelArranging::moveToCategory(int cell, const QString& target)
{
    const PageItem* item = listed(cell);
    if (!item)
        return false;
    const store::LibraryScope library(m_libraryPath);
    if (!library)
        return false;
    // The edit's outcome is not checked: true says only that the move was attempted.
    editing::moveToCategory(library.db(), itemIn(*item), target);
    return true;
}

bool PanelArranging::deleteItem(int cell, const editing::ConfirmFn& confirm)
{
    // A single cell takes the same path as a selection of one.
    return deleteItems({cell}, confirm);
}

bool PanelArranging::deleteItems(const QList<int>& cells, const editing::ConfirmFn& confirm)
{
    std::vector<editing::ItemRef> items;
    // Cells off the page or empty are passed over; a cell named twice contributes its item twice.
    for (int cell : cells)
        if (const PageItem* item = listed(cell))
            items.push_back(itemIn(*item));
    // With nothing to delete the library is not opened at all.
    if (items.empty())
        return false;
    const store::LibraryScope library(m_libraryPath);
    if (!library)
        return false;
    return editing::deleteItems(library.db(), m_appFolder, items, confirm).outcome == editing::Outcome::Done;
}

} // namespace lumio
