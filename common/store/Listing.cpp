/*
 * Reads the library's listings on the process's connection: counts and page ranges of categories,
 * series covers and series members, a picture's place, and the category names. The listings give
 * 0, an empty list or nullopt when the library is not open or a statement throws, and log the
 * failure, so a caller gets an empty page rather than an error. Ordinary categories are read by
 * position block through kept statements and sorted here; the series category, whose positions
 * repeat, is paged by row offset.
 */
#include "common/store/Listing.h"

#include "common/log/Log.h"
#include "common/store/Library.h"
#include "common/store/Positions.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <tuple>

namespace store {

namespace {
// A Null column becomes a null QString rather than an empty one, so a missing value stays apart
// from a zero-length text.
QString text(const SQLite::Column& c) { return c.isNull() ? QString() : QString::fromStdString(c.getString()); }

// Runs a one-row query with one or two text bindings; the second is bound only when b is not null,
// and a Null result, no row or a failure all give 0.
long long scalar(const char* sql, const QString& a, const QString& b = QString())
{
    if (!libraryIsOpen())
        return 0;
    try {
        SQLite::Statement q(LibraryConnection(), sql);
        q.bind(1, a.toStdString());
        if (!b.isNull())
            q.bind(2, b.toStdString());
        return q.executeStep() && !q.getColumn(0).isNull() ? q.getColumn(0).getInt64() : 0;
    } catch (const std::exception& e) {
        qCWarning(lcStore) << "count failed for" << a << b << ":" << e.what();
        return 0;
    }
}

std::vector<ListedItem> readItems(SQLite::Statement& q)
{
    std::vector<ListedItem> items;
    while (q.executeStep())
        items.push_back(readListedItem(q));
    return items;
}
} // namespace

// Reads the first seven columns by position, so every statement passed here must select
// ListedItemColumns first; columns after those, such as the XH that readCategoryItems adds at
// index 7, are left to the caller.
ListedItem readListedItem(SQLite::Statement& q)
{
    ListedItem it;
    it.id = q.getColumn(0).getInt64();
    it.description = text(q.getColumn(1));
    it.thumbnailPath = text(q.getColumn(2));
    it.saveFlag = q.getColumn(3).getInt();
    it.pictureUrl = text(q.getColumn(4));
    it.picturePath = text(q.getColumn(5));
    it.seriesName = text(q.getColumn(6));
    return it;
}

// Rounds up and never gives less than 1, so an empty category still has one page: a count of
// 2*ItemsPerPage+1 gives 3 pages, a count of 0 gives 1.
int pagesFor(long long count)
{
    const long long pages = count / ItemsPerPage + (count % ItemsPerPage ? 1 : 0);
    return pages < 1 ? 1 : static_cast<int>(pages);
}

long long countCategoryItems(const QString& category)
{
    if (!libraryIsOpen())
        return 0;
    try {
        SQLite::Statement q(LibraryConnection(), "SELECT COUNT(*) FROM TX WHERE FL=?");
        q.bind(1, category.toStdString());
        return q.executeStep() ? q.getColumn(0).getInt64() : 0;
    } catch (const std::exception& e) {
        qCWarning(lcStore) << "pictures of category" << category << "not counted:" << e.what();
        return 0;
    }
}

long long countSeries()
{
    if (!libraryIsOpen())
        return 0;
    try {
        // Named: without statistics the planner walks the category's index and sorts the names, seven times
        // slower on 10,000 series rows than the series index, which holds them in order already.
        // Rows without a series name belong to no series that could be opened, and are not counted.
        SQLite::Statement q(LibraryConnection(),
                            std::string("SELECT COUNT(*) FROM (SELECT XLMC FROM TX INDEXED BY TX_SERIES_XLMC_XH "
                                        "WHERE XLMC IS NOT NULL AND ") +
                                SeriesRows + " GROUP BY XLMC)");
        return q.executeStep() ? q.getColumn(0).getInt64() : 0;
    } catch (const std::exception& e) {
        qCWarning(lcStore) << "series not counted:" << e.what();
        return 0;
    }
}

std::vector<SeriesCover> readSeriesCovers(int first, int last)
{
    std::vector<SeriesCover> covers;
    if (!libraryIsOpen() || last < first)
        return covers;
    try {
        auto& db = LibraryConnection();
        // Older versions listed the series through a temporary view; one left behind by an
        // interrupted listing is removed so that it cannot shadow anything.
        db.exec("DROP VIEW IF EXISTS QTMP1");
        // Named: without statistics the planner takes the series position index and sorts every cover.
        SQLite::Statement q(db, std::string("SELECT SM,XLMC,LJ,XH,SLTLJ,YTLJ,XLXH,BCBZ FROM TX INDEXED BY "
                                            "TX_SERIES_COVERS WHERE ") +
                                    SeriesRows + " AND XH=1 ORDER BY XLXH, ID LIMIT ? OFFSET ?");
        // first and last are 1-based and inclusive: covers 21 to 40 bind LIMIT 20 OFFSET 20, in
        // XLXH then ID order.
        q.bind(1, last - first + 1);
        q.bind(2, first - 1);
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
    } catch (const std::exception& e) {
        qCWarning(lcStore) << "series covers" << first << "to" << last << "not read:" << e.what();
        // A failure part way through drops the covers already read, so the caller never gets a
        // partial page.
        covers.clear();
    }
    return covers;
}

// Counts the same rows readSeriesCovers pages through, series rows with XH=1, so the two agree on
// the number of pages.
long long countSeriesCovers()
{
    if (!libraryIsOpen())
        return 0;
    try {
        return LibraryConnection().execAndGet(std::string("SELECT COUNT(*) FROM TX WHERE ") + SeriesRows + " AND XH=1")
            .getInt64();
    } catch (const std::exception& e) {
        qCWarning(lcStore) << "series covers not counted:" << e.what();
        return 0;
    }
}

// The series category counts its rows, as its positions repeat from series to series; other
// categories take their length from their blocks through lengthByBlocksSql, whose statement takes
// the category twice.
long long categoryLength(const QString& category)
{
    if (category == SeriesCategory)
        return countCategoryItems(category);
    if (!libraryIsOpen())
        return 0;
    try {
        // Built once for the process, so the KeptStatement can reuse the same prepared statement
        // across page loads.
        static const std::string sql = lengthByBlocksSql("FL=?");
        const KeptStatement q(sql);
        q->bind(1, category.toStdString());
        q->bind(2, category.toStdString());
        return q->executeStep() ? q->getColumn(0).getInt64() : 0;
    } catch (const std::exception& e) {
        qCWarning(lcStore) << "length of category" << category << "not read:" << e.what();
        return 0;
    }
}

std::vector<ListedItem> readCategoryItems(const QString& category, int first, int last)
{
    // Positions start at 1: a first below that is raised to 1, and a range ending before first
    // gives an empty list.
    first = std::max(first, 1);
    if (!libraryIsOpen() || last < first)
        return {};
    try {
        if (category == SeriesCategory) {
            // Every series numbers its members from 1: positions repeat, so count rows instead.
            SQLite::Statement q(LibraryConnection(), std::string("SELECT ") + ListedItemColumns + " FROM TX WHERE " +
                                                         SeriesRows + " ORDER BY XH, ID LIMIT ? OFFSET ?");
            // Row offsets, not positions: rows 41 to 60 bind LIMIT 20 OFFSET 40, with ID fixing
            // the order among rows of the same position.
            q.bind(1, last - first + 1);
            q.bind(2, first - 1);
            return readItems(q);
        }
        // A page is one block; any other range the blocks it touches. The block's rows come in
        // ID order and are put in position order here: SQLite's sorter costs more than the read.
        static const std::string sql = std::string("SELECT ") + ListedItemColumns +
                                       ",XH FROM TX WHERE FL=? AND XHY BETWEEN ? AND ? AND XH BETWEEN ? AND ?";
        const KeptStatement q(sql);
        q->bind(1, category.toStdString());
        // The XHY range lets the block index narrow the read to whole blocks; the XH range then
        // trims the first and last block to the exact positions.
        q->bind(2, static_cast<int64_t>(positionBlock(first)));
        q->bind(3, static_cast<int64_t>(positionBlock(last)));
        q->bind(4, first);
        q->bind(5, last);
        struct Placed {
            int position; // XH
            ListedItem item;
        };
        std::vector<Placed> placed;
        // Capped at four blocks, so a very large last does not reserve room for rows that may not
        // exist.
        placed.reserve(static_cast<size_t>(std::min(last - first + 1, 4 * PositionBlock)));
        while (q->executeStep())
            placed.push_back({q->getColumn(7).getInt(), readListedItem(*q)});
        // ID breaks ties between rows that share a position, the same order as ORDER BY XH, ID on
        // the series path.
        std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
            return std::tie(a.position, a.item.id) < std::tie(b.position, b.item.id);
        });
        std::vector<ListedItem> items;
        items.reserve(placed.size());
        for (Placed& p : placed)
            items.push_back(std::move(p.item));
        return items;
    } catch (const std::exception& e) {
        qCWarning(lcStore) << "pictures" << first << "to" << last << "of category" << category
                           << "not read:" << e.what();
        return {};
    }
}

// Takes the highest position in the series as its number of members; a name with no rows gives
// Null, which scalar turns into 0.
long long countSeriesMembers(const QString& seriesName)
{
    static const std::string sql = std::string("SELECT MAX(XH) FROM TX WHERE ") + SeriesRows + " AND XLMC=?";
    return scalar(sql.c_str(), seriesName);
}

// first and last are positions within the series (XH), not row offsets, so a range running past
// the end just gives fewer rows.
std::vector<ListedItem> readSeriesMembers(const QString& seriesName, int first, int last)
{
    first = std::max(first, 1);
    if (!libraryIsOpen() || last < first)
        return {};
    try {
        SQLite::Statement q(LibraryConnection(), std::string("SELECT ") + ListedItemColumns + " FROM TX WHERE " +
                                                     SeriesRows + " AND XLMC=? AND XH BETWEEN ? AND ? ORDER BY XH, ID");
        q.bind(1, seriesName.toStdString());
        q.bind(2, first);
        q.bind(3, last);
        return readItems(q);
    } catch (const std::exception& e) {
        qCWarning(lcStore) << "members" << first << "to" << last << "of series" << seriesName
                           << "not read:" << e.what();
        return {};
    }
}

// nullopt both when no row has this ID and when reading fails; a Null XH reads as 0.
std::optional<Place> placeOf(long long id)
{
    if (!libraryIsOpen())
        return std::nullopt;
    try {
        SQLite::Statement q(LibraryConnection(), "SELECT FL, XH FROM TX WHERE ID=?");
        q.bind(1, static_cast<int64_t>(id));
        if (!q.executeStep())
            return std::nullopt;
        return Place{text(q.getColumn(0)), q.getColumn(1).getInt()};
    } catch (const std::exception& e) {
        qCWarning(lcStore) << "place of picture" << id << "not read:" << e.what();
        return std::nullopt;
    }
}

namespace {
// With bindSeries the series category is bound to the statement's one parameter; on a failure the
// names read so far are dropped, giving an empty list.
QStringList readNames(const char* sql, bool bindSeries)
{
    QStringList names;
    if (!libraryIsOpen())
        return names;
    try {
        SQLite::Statement q(LibraryConnection(), sql);
        if (bindSeries)
            q.bind(1, SeriesCategory.toStdString());
        while (q.executeStep())
            names << QString::fromStdString(q.getColumn(0).getString());
    } catch (const std::exception& e) {
        qCWarning(lcStore) << "category names not read:" << e.what();
        names.clear();
    }
    return names;
}
} // namespace

QStringList categoryNames()
{
    return readNames("SELECT MC FROM FL ORDER BY XH", false);
}

QStringList categoryNamesExceptSeries()
{
    // MC<>? leaves out the series category, and also any row whose MC is Null, as a comparison
    // with Null is never true.
    return readNames("SELECT MC FROM FL WHERE MC<>? ORDER BY XH", true);
}

} // namespace store
