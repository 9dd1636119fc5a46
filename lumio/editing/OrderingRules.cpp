#include "lumio/editing/OrderingRules.h"

#include "common/log/Log.h"
#include "common/store/Library.h"
#include "common/store/LibraryPaths.h"
#include "common/store/Listing.h"
#include "common/store/Positions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <map>
#include <set>

namespace editing {

namespace {

std::string u8(const QString& s) { return s.toStdString(); }
QString text(const SQLite::Column& c) { return c.isNull() ? QString() : QString::fromStdString(c.getString()); }

// The item as the library holds it now.
struct Resolved {
    bool wholeSeries = false;
    long long id = 0;   // pictures only
    QString category;   // FL
    QString seriesName; // XLMC
    int position = 0;   // XH
    int seriesOrder = 0; // XLXH
};

// The list an item is ordered in: its column and the condition that selects the list's rows.
// Column names and conditions are fixed texts; names are always bound, except the series
// category's, which is spelt out so that the series index can serve the statement.
struct Scope : store::PositionList {
    // How its positions are found: an ordinary category's through their blocks (XHY), a
    // series' members through the series index on XH, the series list (XLXH) by the category.
    enum class Found { ByBlock, ByPosition, ByCategory };

    Scope() : Scope("XH", "FL=?", {}, Found::ByBlock) {}
    Scope(const char* column, std::string where, std::vector<std::string> values, Found found)
        : PositionList{std::move(where), std::move(values), found == Found::ByPosition}, column(column), found(found)
    {
    }

    const char* column;
    Found found;

    bool byBlock() const { return found == Found::ByBlock; }
    // The condition that the block holds the positions from lo to hi, for lists found by block
    // (bound with bindBlocks); nothing for the others.
    std::string blocks() const { return byBlock() ? " AND XHY BETWEEN ? AND ?" : ""; }
    int bindBlocks(SQLite::Statement& s, int index, long long lo, long long hi) const
    {
        if (!byBlock())
            return index;
        s.bind(index, static_cast<int64_t>(store::positionBlock(lo)));
        s.bind(index + 1, static_cast<int64_t>(store::positionBlock(hi)));
        return index + 2;
    }
    // What a statement that moves rows sets the column to: `expression`, with the rows that
    // leave their block of positions noted by `watch` (positions only).
    std::string newPosition(const store::BlockWatch& watch, const std::string& expression) const
    {
        return found == Found::ByCategory ? expression : watch.newPosition(expression);
    }
};

Scope scopeOf(const Resolved& r)
{
    if (r.wholeSeries)
        return {"XLXH", "FL=?", {u8(store::SeriesCategory)}, Scope::Found::ByCategory};
    if (r.category == store::SeriesCategory)
        return {"XH", std::string(store::SeriesRows) + " AND XLMC=?", {u8(r.seriesName)}, Scope::Found::ByPosition};
    return {"XH", "FL=?", {u8(r.category)}, Scope::Found::ByBlock};
}

int positionOf(const Resolved& r) { return r.wholeSeries ? r.seriesOrder : r.position; }

std::optional<Resolved> pictureFrom(SQLite::Statement& q)
{
    if (!q.executeStep())
        return std::nullopt;
    Resolved r;
    r.id = q.getColumn(0).getInt64();
    r.category = text(q.getColumn(1));
    r.seriesName = text(q.getColumn(2));
    r.position = q.getColumn(3).getInt();
    r.seriesOrder = q.getColumn(4).getInt();
    return r;
}

std::optional<Resolved> resolve(SQLite::Database& db, const ItemRef& item)
{
    switch (item.kind) {
    case ItemRef::Kind::PictureId: {
        SQLite::Statement q(db, "SELECT ID,FL,XLMC,XH,XLXH FROM TX WHERE ID=?");
        q.bind(1, static_cast<int64_t>(item.id));
        return pictureFrom(q);
    }
    case ItemRef::Kind::PictureInCategory: {
        SQLite::Statement q(db, "SELECT ID,FL,XLMC,XH,XLXH FROM TX WHERE FL=? AND XHY=? AND XH=? ORDER BY ID LIMIT 1");
        q.bind(1, u8(item.list));
        q.bind(2, static_cast<int64_t>(store::positionBlock(item.position)));
        q.bind(3, item.position);
        return pictureFrom(q);
    }
    case ItemRef::Kind::PictureInSeries: {
        SQLite::Statement q(db, std::string("SELECT ID,FL,XLMC,XH,XLXH FROM TX WHERE ") + store::SeriesRows +
                                    " AND XLMC=? AND XH=? ORDER BY ID LIMIT 1");
        q.bind(1, u8(item.list));
        q.bind(2, item.position);
        return pictureFrom(q);
    }
    case ItemRef::Kind::Series: {
        SQLite::Statement q(db, std::string("SELECT MIN(XLXH), COUNT(*) FROM TX WHERE ") + store::SeriesRows +
                                    " AND XLMC=?");
        q.bind(1, u8(item.list));
        if (!q.executeStep() || q.getColumn(1).getInt() == 0)
            return std::nullopt;
        Resolved r;
        r.wholeSeries = true;
        r.category = store::SeriesCategory;
        r.seriesName = item.list;
        r.seriesOrder = q.getColumn(0).getInt();
        return r;
    }
    }
    return std::nullopt;
}

// Highest position of the list; under the ordering invariants this is its size.
int listMax(SQLite::Database& db, const Scope& s)
{
    if (s.found != Scope::Found::ByCategory)
        return static_cast<int>(store::lastPosition(db, s));
    SQLite::Statement q(db, std::string("SELECT COALESCE(MAX(") + s.column + "),0) FROM TX WHERE " + s.where);
    s.bind(q, 1);
    return q.executeStep() ? q.getColumn(0).getInt() : 0;
}

bool positionTaken(SQLite::Database& db, const Scope& s, int position)
{
    SQLite::Statement q(db, std::string("SELECT 1 FROM TX WHERE ") + s.where + s.blocks() + " AND " + s.column +
                                "=? LIMIT 1");
    q.bind(s.bindBlocks(q, s.bind(q, 1), position, position), position);
    return q.executeStep();
}

// The next row of a query of the columns ID,FL,SM,XH,LJ,YTLJ,SLTLJ,XLMC,XLXH,BCBZ.
std::optional<CellRow> cellRowFrom(SQLite::Statement& q)
{
    if (!q.executeStep())
        return std::nullopt;
    CellRow r;
    r.id = q.getColumn(0).getInt64();
    r.category = text(q.getColumn(1));
    r.description = text(q.getColumn(2));
    r.position = q.getColumn(3).getInt();
    r.thumbnailPath = text(q.getColumn(4));
    r.picturePath = text(q.getColumn(5));
    r.pictureUrl = text(q.getColumn(6));
    r.seriesName = text(q.getColumn(7));
    r.seriesOrder = q.getColumn(8).getInt();
    r.saveFlag = q.getColumn(9).getInt();
    return r;
}

// The row a cell shows for position `position` of the list; for the series list, the series' cover.
std::optional<CellRow> rowAt(SQLite::Database& db, const Scope& s, int position)
{
    SQLite::Statement q(db, std::string("SELECT ID,FL,SM,XH,LJ,YTLJ,SLTLJ,XLMC,XLXH,BCBZ FROM TX WHERE ") + s.where +
                                s.blocks() + " AND " + s.column + "=? ORDER BY XH, ID LIMIT 1");
    q.bind(s.bindBlocks(q, s.bind(q, 1), position, position), position);
    return cellRowFrom(q);
}

// Takes the write lock at the start, so another program cannot change the list between our
// reading of positions and our writing of them.
SQLite::Transaction begin(SQLite::Database& db)
{
    return SQLite::Transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
}

MoveResult moveByOne(SQLite::Database& db, const ItemRef& item, bool forward, int listEnd)
{
    MoveResult result;
    try {
        auto tx = begin(db);
        const auto r = resolve(db, item);
        if (!r) {
            result.outcome = Outcome::NotFound;
            return result;
        }
        const Scope s = scopeOf(*r);
        const int p = positionOf(*r);
        const int q = forward ? p - 1 : p + 1;
        result.from = p;
        result.to = p;
        if ((forward && p <= 1) || (!forward && listEnd != NoListEnd && p >= listEnd - 1) ||
            !positionTaken(db, s, q)) {
            result.outcome = Outcome::Unchanged;
            return result;
        }
        // Both items change places in one statement, their blocks along (XH on the right is the
        // old value); for the series list this moves every row of both series, as they share
        // their XLXH.
        const std::string col = s.column;
        const std::string to = "CASE WHEN " + col + "=?1 THEN ?2 ELSE ?1 END";
        const std::string block = s.found == Scope::Found::ByCategory ? "" : ",XHY=(" + to + "-1)/54";
        SQLite::Statement swap(db, "UPDATE TX SET " + col + "=" + to + block + " WHERE " + s.where + s.blocks() +
                                       " AND " + col + " IN (?1,?2)");
        swap.bind(1, p);
        swap.bind(2, q);
        s.bindBlocks(swap, s.bind(swap, 3), std::min(p, q), std::max(p, q));
        swap.exec();
        result.neighbour = rowAt(db, s, p);
        tx.commit();
        result.to = q;
        result.outcome = Outcome::Done;
    } catch (const std::exception& e) {
        qCWarning(lcPanel) << "move by one of" << item << (forward ? "forward" : "back") << "rolled back:" << e.what();
        result = MoveResult{};
    }
    return result;
}

int readPositionOrSize(SQLite::Database& db, const ItemRef& item, bool size)
{
    try {
        const auto r = resolve(db, item);
        if (!r)
            return 0;
        return size ? listMax(db, scopeOf(*r)) : positionOf(*r);
    } catch (const std::exception& e) {
        qCWarning(lcPanel) << (size ? "list size" : "position") << "of" << item << "not read:" << e.what();
        return 0;
    }
}

} // namespace

QDebug operator<<(QDebug out, const ItemRef& item)
{
    const QDebugStateSaver saver(out);
    out.nospace();
    switch (item.kind) {
    case ItemRef::Kind::PictureId:
        return out << "picture " << item.id;
    case ItemRef::Kind::PictureInCategory:
        return out << "picture " << item.position << " of category " << item.list;
    case ItemRef::Kind::PictureInSeries:
        return out << "picture " << item.position << " of series " << item.list;
    case ItemRef::Kind::Series:
        return out << "series " << item.list;
    }
    return out;
}

ItemRef pictureById(long long id) { return {ItemRef::Kind::PictureId, id, {}, 0}; }
ItemRef pictureAt(const QString& category, int position) { return {ItemRef::Kind::PictureInCategory, 0, category, position}; }
ItemRef seriesPictureAt(const QString& seriesName, int position)
{
    return {ItemRef::Kind::PictureInSeries, 0, seriesName, position};
}
ItemRef seriesNamed(const QString& seriesName) { return {ItemRef::Kind::Series, 0, seriesName, 0}; }

MoveResult moveForward(SQLite::Database& db, const ItemRef& item) { return moveByOne(db, item, true, NoListEnd); }
MoveResult moveBack(SQLite::Database& db, const ItemRef& item, int listEnd) { return moveByOne(db, item, false, listEnd); }

GridUpdate planGridUpdate(int actedCell, bool forward)
{
    const int other = forward ? actedCell - 1 : actedCell + 1;
    if (other >= 0 && other < store::ItemsPerPage)
        return {GridUpdate::Kind::ExchangeCells, actedCell, other};
    return {GridUpdate::Kind::RefillFromNeighbour, actedCell, actedCell};
}

Outcome locate(SQLite::Database& db, const ItemRef& item, int target)
{
    try {
        auto tx = begin(db);
        const auto r = resolve(db, item);
        if (!r)
            return Outcome::NotFound;
        const Scope s = scopeOf(*r);
        const int a = positionOf(*r);
        if (target < 1 || target > listMax(db, s))
            return Outcome::Refused;
        if (target == a)
            return Outcome::Unchanged;
        // The item jumps to the target and everything in between steps one place towards where
        // it was: a single pass over the range's blocks, then the few rows that crossed a block's
        // edge change block.
        const std::string col = s.column;
        const int lo = std::min(a, target);
        const int hi = std::max(a, target);
        store::BlockWatch watch(db);
        SQLite::Statement shift(db, "UPDATE TX SET " + col + "=" +
                                        s.newPosition(watch, "CASE WHEN " + col + "=? THEN ? ELSE " + col + "+? END") +
                                        " WHERE " + s.where + s.blocks() + " AND " + col + " BETWEEN ? AND ?");
        shift.bind(1, a);
        shift.bind(2, target);
        shift.bind(3, a < target ? -1 : 1);
        const int i = s.bindBlocks(shift, s.bind(shift, 4), lo, hi);
        shift.bind(i, lo);
        shift.bind(i + 1, hi);
        shift.exec();
        watch.apply();
        tx.commit();
        return Outcome::Done;
    } catch (const std::exception& e) {
        qCWarning(lcPanel) << "locating" << item << "at" << target << "rolled back:" << e.what();
        return Outcome::Failed;
    }
}

LocateTarget checkLocateTarget(const QString& typed, int listEnd)
{
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return {LocateTarget::Kind::Empty, 0};
    // Digits only: signs, decimal points and other scripts' digits are not a position.
    for (const QChar c : t) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return {LocateTarget::Kind::Invalid, 0};
    }
    bool ok = false;
    const long long v = t.toLongLong(&ok);
    if (!ok || v < 1 || v > listEnd - 1)
        return {LocateTarget::Kind::Invalid, 0};
    return {LocateTarget::Kind::Valid, static_cast<int>(v)};
}

std::optional<Outcome> Q_DW(SQLite::Database& db, const ItemRef& item, const QString& targetText, int listEnd)
{
    const LocateTarget t = checkLocateTarget(targetText, listEnd);
    if (t.kind != LocateTarget::Kind::Valid)
        return std::nullopt;
    return locate(db, item, t.value);
}

int currentPosition(SQLite::Database& db, const ItemRef& item) { return readPositionOrSize(db, item, false); }
int listSize(SQLite::Database& db, const ItemRef& item) { return readPositionOrSize(db, item, true); }

std::optional<CellRow> readItemRow(SQLite::Database& db, const ItemRef& item)
{
    try {
        const auto r = resolve(db, item);
        if (!r)
            return std::nullopt;
        if (r->wholeSeries)
            return rowAt(db, scopeOf(*r), r->seriesOrder);
        SQLite::Statement q(db, "SELECT ID,FL,SM,XH,LJ,YTLJ,SLTLJ,XLMC,XLXH,BCBZ FROM TX WHERE ID=?");
        q.bind(1, static_cast<int64_t>(r->id));
        return cellRowFrom(q);
    } catch (const std::exception& e) {
        qCWarning(lcPanel) << "row of" << item << "not read:" << e.what();
        return std::nullopt;
    }
}

bool CloseUpSeriesOrder(SQLite::Database& db, const QString& seriesName, int seriesOrder)
{
    SQLite::Statement left(db, std::string("SELECT 1 FROM TX WHERE ") + store::SeriesRows + " AND XLMC=? LIMIT 1");
    left.bind(1, u8(seriesName));
    if (left.executeStep())
        return false;
    SQLite::Statement close(db, "UPDATE TX SET XLXH=XLXH-1 WHERE FL=? AND XLXH>?");
    close.bind(1, u8(store::SeriesCategory));
    close.bind(2, seriesOrder);
    close.exec();
    return true;
}

namespace {
void closeUp(SQLite::Database& db, const Scope& s, std::vector<int> removed);
} // namespace

Outcome moveToCategory(SQLite::Database& db, const ItemRef& item, const QString& target)
{
    try {
        auto tx = begin(db);
        const auto r = resolve(db, item);
        if (!r)
            return Outcome::NotFound;
        if (r->wholeSeries)
            return Outcome::Unchanged;
        if (target.isEmpty() || target == store::SeriesCategory)
            return Outcome::Refused;
        SQLite::Statement known(db, "SELECT 1 FROM FL WHERE MC=?");
        known.bind(1, u8(target));
        if (!known.executeStep())
            return Outcome::Refused;

        const long long end = store::lastPosition(db, store::categoryList(u8(target))) + 1;

        SQLite::Statement move(db, "UPDATE TX SET FL=?,XH=?,XHY=?,XLMC='',XLXH=0 WHERE ID=?");
        move.bind(1, u8(target));
        move.bind(2, static_cast<int64_t>(end));
        move.bind(3, static_cast<int64_t>(store::positionBlock(end)));
        move.bind(4, static_cast<int64_t>(r->id));
        move.exec();

        // Close the gap in the list it left. Moved into its own category, the picture stood at
        // end (past the gap) and so ends up last.
        closeUp(db, scopeOf(*r), {r->position});
        if (r->category == store::SeriesCategory)
            CloseUpSeriesOrder(db, r->seriesName, r->seriesOrder);
        tx.commit();
        return Outcome::Done;
    } catch (const std::exception& e) {
        qCWarning(lcPanel) << "moving" << item << "to category" << target << "rolled back:" << e.what();
        return Outcome::Failed;
    }
}

namespace {

// One list that lost items in a delete: the positions they held, closed up in one statement.
struct Gap {
    Scope scope;
    std::vector<int> positions;
};

// Every item of the list after a removed position moves up by the number of removed positions
// before it: one pass over the list, however many items went, instead of one pass per item.
void closeUp(SQLite::Database& db, const Scope& s, std::vector<int> removed)
{
    std::sort(removed.begin(), removed.end());
    removed.erase(std::unique(removed.begin(), removed.end()), removed.end());
    if (removed.empty())
        return;
    const std::string col = s.column;
    // Rows after the first gap, found by block from its block on.
    const std::string after = s.where + (s.byBlock() ? " AND XHY>=?" : "") + " AND " + col + ">?";
    const auto bindAfter = [&](SQLite::Statement& q, int index) {
        index = s.bind(q, index);
        if (s.byBlock())
            q.bind(index++, static_cast<int64_t>(store::positionBlock(removed.front())));
        q.bind(index, removed.front());
    };
    store::BlockWatch watch(db);
    if (removed.size() == 1) {
        SQLite::Statement q(db, "UPDATE TX SET " + col + "=" + s.newPosition(watch, col + "-1") + " WHERE " + after);
        bindAfter(q, 1);
        q.exec();
        watch.apply();
        return;
    }
    // The new place, run by run of adjacent removed positions (a selected page is one run):
    // past a run, the place less everything removed up to its end; inside it, where the run began
    // less what was removed before it.
    struct Run {
        int first, last, removedBefore;
    };
    std::vector<Run> runs;
    for (size_t i = 0; i < removed.size(); ++i) {
        if (!runs.empty() && removed[i] == runs.back().last + 1)
            runs.back().last = removed[i];
        else
            runs.push_back({removed[i], removed[i], static_cast<int>(i)});
    }
    std::string place = "CASE";
    std::vector<int> values;
    for (auto r = runs.rbegin(); r != runs.rend(); ++r) {
        place += " WHEN " + col + ">? THEN " + col + "-?";
        values.insert(values.end(), {r->last, r->removedBefore + (r->last - r->first + 1)});
        if (r->last > r->first) {
            place += " WHEN " + col + ">? THEN ?";
            values.insert(values.end(), {r->first, r->first - r->removedBefore});
        }
    }
    place += " ELSE " + col + " END";
    // Closed up by half a block or more, most rows change block: their blocks are written in the
    // same pass rather than found again afterwards.
    const bool blocksAlong = s.found != Scope::Found::ByCategory && removed.size() * 2 >= store::PositionBlock;
    SQLite::Statement q(db, "UPDATE TX SET " + col + "=" +
                                (blocksAlong ? place + ",XHY=(" + place + "-1)/54" : s.newPosition(watch, place)) + " WHERE " +
                                after);
    int index = 1;
    for (int pass = blocksAlong ? 2 : 1; pass > 0; --pass) {
        for (const int v : values)
            q.bind(index++, v);
    }
    bindAfter(q, index);
    q.exec();
    watch.apply();
}

Scope seriesOrderScope() { return {"XLXH", "FL=?", {u8(store::SeriesCategory)}, Scope::Found::ByCategory}; }

bool seriesHasRows(SQLite::Database& db, const QString& name)
{
    SQLite::Statement left(db, std::string("SELECT 1 FROM TX WHERE ") + store::SeriesRows + " AND XLMC=? LIMIT 1");
    left.bind(1, u8(name));
    return left.executeStep();
}

// Above this many paths one scan of the table with the paths in memory beats the IN lists.
constexpr qsizetype ManyPaths = 200;

} // namespace

QStringList unreferencedFiles(SQLite::Database& db, const QStringList& paths)
{
    std::set<QString> candidates;
    for (const auto& p : paths) {
        if (!p.isEmpty())
            candidates.insert(p);
    }
    std::set<QString> used;
    const std::vector<QString> all(candidates.begin(), candidates.end());
    if (all.size() > static_cast<size_t>(ManyPaths)) {
        // A whole category: every remaining row is looked at once.
        SQLite::Statement q(db, "SELECT LJ,YTLJ FROM TX");
        while (q.executeStep()) {
            for (int c = 0; c < 2; ++c) {
                const QString p = text(q.getColumn(c));
                if (candidates.count(p))
                    used.insert(p);
            }
        }
    } else if (!all.empty()) {
        std::string marks;
        for (size_t i = 0; i < all.size(); ++i)
            marks += i ? ",?" : "?";
        SQLite::Statement q(db, "SELECT LJ,YTLJ FROM TX WHERE LJ IN (" + marks + ") OR YTLJ IN (" + marks + ")");
        const int n = static_cast<int>(all.size());
        for (int i = 0; i < n; ++i) {
            q.bind(i + 1, u8(all[i]));
            q.bind(n + i + 1, u8(all[i]));
        }
        while (q.executeStep()) {
            used.insert(text(q.getColumn(0)));
            used.insert(text(q.getColumn(1)));
        }
    }
    QStringList out;
    for (const auto& p : all) {
        if (!used.count(p))
            out << p;
    }
    return out;
}

void removeFiles(const QString& appFolder, const QStringList& stored, const QStringList& removable,
                 DeleteResult& result)
{
    const std::set<QString> mayGo(removable.begin(), removable.end());
    std::set<QString> seen;
    for (const auto& path : stored) {
        if (path.isEmpty() || !seen.insert(path).second)
            continue;
        const auto file = mayGo.count(path) ? pathInsideLibrary(appFolder, path) : std::nullopt;
        if (file && QFile::remove(*file))
            result.filesRemoved << *file;
        else if (!file || QFileInfo::exists(*file))
            result.filesKept << path; // refused, shared with another row, or could not be removed
    }
}

DeleteResult deleteItems(SQLite::Database& db, const QString& appFolder, const std::vector<ItemRef>& items,
                         const ConfirmFn& confirm)
{
    DeleteResult result;
    if (confirm && !confirm()) {
        result.outcome = Outcome::Unchanged;
        return result;
    }
    QStringList files;
    QStringList removable;
    try {
        auto tx = begin(db);
        // Resolve every item before deleting any: positions given by the caller refer to the list
        // as it was shown.
        std::map<QString, int> wholeSeries;   // series name -> XLXH
        std::map<long long, Resolved> pictures; // by ID, so a picture named twice goes once
        for (const auto& item : items) {
            const auto r = resolve(db, item);
            if (!r)
                continue;
            if (r->wholeSeries)
                wholeSeries.emplace(r->seriesName, r->seriesOrder);
            else
                pictures.emplace(r->id, *r);
        }
        if (wholeSeries.empty() && pictures.empty()) {
            result.outcome = Outcome::NotFound;
            return result;
        }

        // Pictures first, by ID; each list they leave is closed up once. Pictures of a series that
        // goes as a whole go with it.
        std::map<std::pair<QString, QString>, Gap> gaps; // (category, series) -> positions left
        std::map<QString, int> seriesTouched;            // series that lost a picture -> XLXH
        SQLite::Statement read(db, "SELECT LJ,YTLJ FROM TX WHERE ID=?");
        SQLite::Statement del(db, "DELETE FROM TX WHERE ID=?");
        for (const auto& [id, r] : pictures) {
            const bool inSeries = r.category == store::SeriesCategory;
            if (inSeries && wholeSeries.count(r.seriesName))
                continue;
            read.reset();
            read.bind(1, static_cast<int64_t>(id));
            if (read.executeStep())
                files << text(read.getColumn(0)) << text(read.getColumn(1));
            del.reset();
            del.bind(1, static_cast<int64_t>(id));
            result.rowsDeleted += del.exec();
            auto& gap = gaps[{r.category, inSeries ? r.seriesName : QString()}];
            gap.scope = scopeOf(r);
            gap.positions.push_back(r.position);
            if (inSeries)
                seriesTouched.emplace(r.seriesName, r.seriesOrder);
        }
        for (const auto& [key, gap] : gaps)
            closeUp(db, gap.scope, gap.positions);

        // Whole series, and series that lost their last picture: the series order closes up once.
        std::vector<int> vanished;
        for (const auto& [name, order] : wholeSeries) {
            SQLite::Statement rowsOf(db, std::string("SELECT LJ,YTLJ FROM TX WHERE ") + store::SeriesRows +
                                             " AND XLMC=?");
            rowsOf.bind(1, u8(name));
            while (rowsOf.executeStep())
                files << text(rowsOf.getColumn(0)) << text(rowsOf.getColumn(1));
            SQLite::Statement delSeries(db, std::string("DELETE FROM TX WHERE ") + store::SeriesRows + " AND XLMC=?");
            delSeries.bind(1, u8(name));
            result.rowsDeleted += delSeries.exec();
            vanished.push_back(order);
        }
        for (const auto& [name, order] : seriesTouched) {
            if (!seriesHasRows(db, name))
                vanished.push_back(order);
        }
        closeUp(db, seriesOrderScope(), vanished);
        removable = unreferencedFiles(db, files);
        tx.commit();
    } catch (const std::exception& e) {
        // Rolled back: the rows and so their files stay.
        qCWarning(lcPanel) << "deleting" << items.size() << "items rolled back:" << e.what();
        return DeleteResult{};
    }
    result.outcome = Outcome::Done;
    removeFiles(appFolder, files, removable, result);
    return result;
}

} // namespace editing
