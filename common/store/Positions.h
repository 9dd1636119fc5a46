#pragma once
// Where a picture stands in its list (XH) and how the library finds it again.
//
// XH itself is not indexed. The index holds XHY, the block of PositionBlock positions the row's XH
// falls in: moving a picture across a long list renumbers every picture in between, and an index
// on XH would be rewritten for each of them, while XHY changes only for the pictures that cross a
// block's edge. A page of the panel is one block, so a page load still reads one index range.
// Every statement that writes XH also brings XHY along; rows inserted without it get it from a
// trigger of the schema.

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <string>
#include <utility>
#include <vector>

namespace store {

// Positions a block holds: the panel's page, so that a page is one block.
inline constexpr int PositionBlock = 54;
// The block of a row in SQL, with SQLite's integer division (towards zero, as C++'s).
inline constexpr const char* BlockOfXH = "(XH-1)/54";
// The block of a position, as BlockOfXH computes it.
constexpr long long positionBlock(long long position) { return (position - 1) / PositionBlock; }

// A list of the library: the condition that selects its rows (texts fixed by the caller) and the
// values it binds, in order.
struct PositionList {
    std::string where;
    std::vector<std::string> values;
    // The members of one series: the series index holds their XH, so they are found by it.
    bool positionsIndexed = false;

    int bind(SQLite::Statement& s, int index) const;
};

// The list of an ordinary category.
PositionList categoryList(const std::string& category);

// The highest XH of the list, 0 when it is empty: the last block, then its rows. Under the order
// rules this is the length of the list. Throws what SQLite throws.
long long lastPosition(SQLite::Database& db, const PositionList& list);

// The statement of the length of the list `where` selects (its values bound twice), for a list
// whose positions are 1..n without gaps, from the index alone: the blocks before the last are
// full, and the last holds the rest. For listing pages; a statement that writes a position asks
// lastPosition, which reads the rows.
std::string lengthByBlocksSql(const std::string& where);

// Notes, while a statement moves rows of a list, the rows whose new XH leaves their block, and
// files them under their new block afterwards: the statement itself writes XH only, so the index
// is rewritten for the noted rows alone. The statement must run on this thread while the watch
// lives, on a connection the schema was made or checked on (registerPositionFunctions).
class BlockWatch {
public:
    explicit BlockWatch(SQLite::Database& db);
    ~BlockWatch();
    BlockWatch(const BlockWatch&) = delete;
    BlockWatch& operator=(const BlockWatch&) = delete;

    // The value to set XH to: `expression` (the row's new XH), noting the row when it leaves its block.
    std::string newPosition(const std::string& expression) const;
    // Files the noted rows under their new blocks. Throws what SQLite throws.
    void apply();

private:
    friend void registerPositionFunctions(SQLite::Database& db);
    static void note(sqlite3_context* context, int argc, sqlite3_value** argv);

    SQLite::Database& m_db;
    BlockWatch* m_outer = nullptr;                        // the watch this one hides, if any
    std::vector<std::pair<long long, long long>> m_moved; // ID, its new block
};

// Makes BlockWatch's function known to the connection. SQLite refuses that while a statement of
// the connection runs, so it is done when the connection opens the library.
void registerPositionFunctions(SQLite::Database& db);

} // namespace store
