#pragma once
// The keyword search over picture descriptions (TX.SM).
//
// The answer is by definition that of SM LIKE '%keyword%' ordered by position: ASCII letters
// match without regard to case, and "%" and "_" in the keyword stay wildcards. Two full-text
// indexes only narrow the rows that LIKE has to look at; every candidate is checked with LIKE
// itself, so an index may return too much but never decides the answer.
//   TX_SM3: trigrams of SM, for keywords with a run of 3 or more characters.
//   TX_SM1: SM as one token per character, for shorter runs (trigrams cannot answer them).
// Triggers on TX keep both in step with every writer of the file, whichever program it is.

#include "common/store/Listing.h"

#include <QString>
#include <vector>

namespace SQLite { class Database; }

namespace store {

// Creates the two indexes and their triggers where missing, and indexes the rows already in TX
// when the indexes are new (a library written before they existed).
void createSearchIndex(SQLite::Database& db);

struct SearchResult {
    long long total = 0;           // all matching rows
    std::vector<ListedItem> items; // the requested positions only
    bool failed = false;           // the library could not be read
};

// Rows whose description matches '%' + keyword + '%' with LIKE, ordered by XH (ties by ID);
// items first..last (1-based) of that order, and the number of all matches.
SearchResult searchDescriptions(const QString& keyword, int first, int last);

} // namespace store
