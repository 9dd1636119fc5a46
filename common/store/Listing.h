#pragma once
// Library reads shared by the panel and the editing window: counts and the series list.

#include <QString>
#include <vector>

namespace store {

// Cells in one page of the panel's grid.
constexpr int ItemsPerPage = 54;

// Pages needed for count items: at least one, also for an empty listing.
int PagesFor(long long count);

// Rows of one category (any name, the series category included).
long long CountCategoryItems(const QString& category);
// Number of distinct series names in the series category.
long long CountSeries();

// One series as the series list shows it: its cover (the member at position 1).
struct SeriesCover {
    QString description;   // SM of the cover
    QString seriesName;    // XLMC
    QString thumbnailPath; // LJ
    QString pictureUrl;    // SLTLJ
    QString picturePath;   // YTLJ
    int position = 0;      // XH (always 1)
    int seriesOrder = 0;   // XLXH
    int saveFlag = 0;      // BCBZ
};
// Covers in series order; positions first..last (1-based) of that list only.
std::vector<SeriesCover> ReadSeriesCovers(int first, int last);

} // namespace store
