#pragma once
// Library reads shared by the panel and the editing window: counts and the series list.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace SQLite { class Statement; }

namespace store {

// Cells in one page of the panel's grid.
constexpr int ItemsPerPage = 54;

// Pages needed for count items: at least one, also for an empty listing.
int pagesFor(long long count);

// Rows of one category (any name, the series category included).
long long countCategoryItems(const QString& category);
// Number of distinct series names in the series category.
long long countSeries();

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
std::vector<SeriesCover> readSeriesCovers(int first, int last);
// Cells of the series list: one per cover.
long long countSeriesCovers();

// One picture emoticon as a page of the panel lists it.
struct ListedItem {
    long long id = 0;      // ID
    QString description;   // SM
    QString thumbnailPath; // LJ
    int saveFlag = 0;      // BCBZ
    QString pictureUrl;    // SLTLJ
    QString picturePath;   // YTLJ
    QString seriesName;    // XLMC
};

// The columns ReadListedItem expects, in its order.
inline constexpr const char* ListedItemColumns = "ID,SM,LJ,BCBZ,SLTLJ,YTLJ,XLMC";
// The item at the statement's current row (selected with ListedItemColumns).
ListedItem readListedItem(SQLite::Statement& q);

// Items of a category listing. Positions inside a category are 1..n without gaps, so the last
// position is the count and costs the last block of positions; the series category, whose
// positions repeat once per series, is counted row by row.
long long categoryLength(const QString& category);
// Items first..last (1-based) of a category in position order. Outside the series category a
// page is a range of positions, read from the blocks that hold it (Positions.h).
std::vector<ListedItem> readCategoryItems(const QString& category, int first, int last);
// Members of one series (positions 1..k without gaps, like a category).
long long countSeriesMembers(const QString& seriesName);
std::vector<ListedItem> readSeriesMembers(const QString& seriesName, int first, int last);

// Where the picture with row ID `id` stands: its category (FL) and position (XH). Nothing when
// there is no such row or the library cannot be read.
struct Place {
    QString category;
    int position = 0;
};
std::optional<Place> placeOf(long long id);

// Category names MC of FL in XH order (the category menu), or all but the series category (the
// move-to submenu). Empty when the library cannot be read.
QStringList categoryNames();
QStringList categoryNamesExceptSeries();

} // namespace store
