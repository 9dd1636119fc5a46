#pragma once
// The road from a listing to a grid of thumbnails, the same in the panel and the editing window:
// the page selector and page label that the listing drives, the page's thumbnails drawn into the
// grid (and those fetched later, when they arrive), and the grid following a move by one without
// a page load.

#include "lumio/panel/PanelListing.h"

#include <QImage>
#include <QString>
#include <array>
#include <functional>

namespace lumio {

class PanelGrid;
class Thumbnails;
class UsCmb;

class GridPage : public ListingView {
public:
    using Items = std::array<PageItem, store::ItemsPerPage>;

    // searchText: what the window's search box holds now; a window without one gives nothing.
    GridPage(UsCmb* selector, PanelGrid* grid, Thumbnails* thumbnails, std::function<QString()> searchText = {});

    void fillPageSelector(int pageCount) override;
    void setPageSelectorText(const QString& text) override;
    void setPageLabel(const QString& text) override { m_pageLabel = text; }
    QString searchBoxText() const override { return m_searchText ? m_searchText() : QString(); }
    // `Label2`: the page label, kept although no window shows it.
    QString pageLabel() const { return m_pageLabel; }

    // Every cell takes its item's thumbnail (an empty cell none).
    void showPictures(const Items& items);
    // A fetched thumbnail arrived: only cells that still show its item take it; the page may
    // have changed since it was asked for.
    void thumbnailArrived(const Items& items, const QString& storedPath, const QImage& picture);
    // The grid after a move by one whose page table the listing has already updated. False when
    // the page is to be loaded again instead.
    bool followMove(const Items& items, const PanelListing::MoveFollow& follow);

private:
    QImage thumbnailOf(const PageItem& item, bool online) const;

    UsCmb* m_selector;
    PanelGrid* m_grid;
    Thumbnails* m_thumbnails;
    std::function<QString()> m_searchText;
    QString m_pageLabel;
};

} // namespace lumio
