#pragma once
// The keyword search over picture descriptions (TX.SM).
//
// The answer is by definition that of SM LIKE '%keyword%' ordered by position: ASCII letters
// match without regard to case, and "%" and "_" in the keyword stay wildcards. Two full-text
// indexes only narrow the rows that LIKE has to look at; every candidate is checked with LIKE
// itself, so an index may return too much but never decides the answer.
//   TX_SM3: trigrams of SM, for keywords with a run of 3 or more characters.
//   TX_SM1: SM as one token per character, for shorter runs (trigrams cannot answer them).
// Triggers on TX keep TX_SM3 in step with every writer of the file, whichever program it is. For
// TX_SM1 they only queue the change (TX_SM1_TODO: the row, its old or new text): splitting a
// text into characters in SQL took time growing with the square of its length, so a long
// description held every writer out of the file. This code works the queue off in linear time at
// the end of each operation that wrote, and a search also takes the queued rows as candidates, so
// a change another program made is found before this one has indexed it.

#include "common/store/Listing.h"

#include <QString>
#include <vector>

namespace SQLite { class Database; }

namespace store {

// Creates the two indexes and their triggers where missing, and indexes the rows already in TX
// when the indexes are new (a library written before they existed).
void createSearchIndex(SQLite::Database& db);

// Writes the queued changes into TX_SM1 and empties the queue, in the caller's transaction or,
// outside one, in its own (given up at once, and left for the next time, when another program is
// writing). Logs and swallows a failure: the queue stays, and searches still find its rows.
void catchUpSearchIndex(SQLite::Database& db);

// SM as TX_SM1 holds it: its characters (as SQLite counts them) with a blank between each two.
std::string spacedCharacters(const std::string& text);

struct SearchResult {
    long long total = 0;           // all matching rows
    std::vector<ListedItem> items; // the requested positions only
    bool failed = false;           // the library could not be read
};

// Rows whose description matches '%' + keyword + '%' with LIKE, ordered by XH (ties by ID);
// items first..last (1-based) of that order, and the number of all matches.
SearchResult searchDescriptions(const QString& keyword, int first, int last);

} // namespace store
