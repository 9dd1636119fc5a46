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

#include <string>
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

// The length of a list whose positions are 1..n without gaps, from the index alone: the blocks
// before the last are full, and the last holds the rest. For listing pages; a statement that
// writes a position asks lastPosition, which reads the rows. Throws what SQLite throws.
long long lengthByBlocks(SQLite::Database& db, const PositionList& list);
// Its statement for the rows `where` selects; binds the values of `where` twice.
std::string lengthByBlocksSql(const std::string& where);

// After XH of some of the list's rows changed, files every row whose XH left its block under the
// block it is in now. Every changed row must have stood and must now stand between first and last
// (last < 0: the end of the list). Throws what SQLite throws.
void reblock(SQLite::Database& db, const PositionList& list, long long first, long long last = -1);

} // namespace store
