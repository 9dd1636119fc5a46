#include "common/store/Listing.h"

#include "common/store/Library.h"

#include <SQLiteCpp/SQLiteCpp.h>

namespace store {

namespace {
QString text(const SQLite::Column& c) { return c.isNull() ? QString() : QString::fromStdString(c.getString()); }
} // namespace

int PagesFor(long long count)
{
    const long long pages = count / ItemsPerPage + (count % ItemsPerPage ? 1 : 0);
    return pages < 1 ? 1 : static_cast<int>(pages);
}

long long CountCategoryItems(const QString& category)
{
    if (!LibraryIsOpen())
        return 0;
    try {
        SQLite::Statement q(LibraryConnection(), "SELECT COUNT(*) FROM TX WHERE FL=?");
        q.bind(1, category.toStdString());
        return q.executeStep() ? q.getColumn(0).getInt64() : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

long long CountSeries()
{
    if (!LibraryIsOpen())
        return 0;
    try {
        SQLite::Statement q(LibraryConnection(),
                            "SELECT COUNT(*) FROM (SELECT XLMC FROM TX WHERE FL=? GROUP BY XLMC)");
        q.bind(1, SeriesCategory.toStdString());
        return q.executeStep() ? q.getColumn(0).getInt64() : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

std::vector<SeriesCover> ReadSeriesCovers(int first, int last)
{
    std::vector<SeriesCover> covers;
    if (!LibraryIsOpen() || last < first)
        return covers;
    try {
        auto& db = LibraryConnection();
        // Older versions listed the series through a temporary view; one left behind by an
        // interrupted listing is removed so that it cannot shadow anything.
        db.exec("DROP VIEW IF EXISTS QTMP1");
        SQLite::Statement q(db, "SELECT SM,XLMC,LJ,XH,SLTLJ,YTLJ,XLXH,BCBZ FROM TX "
                                "WHERE FL=? AND XH=1 ORDER BY XLXH, ID LIMIT ? OFFSET ?");
        q.bind(1, SeriesCategory.toStdString());
        q.bind(2, last - first + 1);
        q.bind(3, first - 1);
        while (q.executeStep()) {
            SeriesCover c;
            c.description = text(q.getColumn(0));
            c.seriesName = text(q.getColumn(1));
            c.thumbnailPath = text(q.getColumn(2));
            c.position = q.getColumn(3).getInt();
            c.pictureUrl = text(q.getColumn(4));
            c.picturePath = text(q.getColumn(5));
            c.seriesOrder = q.getColumn(6).getInt();
            c.saveFlag = q.getColumn(7).getInt();
            covers.push_back(std::move(c));
        }
    } catch (const std::exception&) {
    }
    return covers;
}

} // namespace store
