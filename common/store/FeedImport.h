#pragma once
// The updater's statements on the library: the reference ids the feed requests carry, the
// category fix-up at its start, and the import of one page of feed items.
//
// Every value is bound. A page goes in as one transaction, so a stop or a failure keeps whole
// pages and the order invariants hold after any of them. Inside a page the next position of each
// category and series is counted in memory instead of asked for each item.

#include "common/net/FeedReply.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace SQLite { class Database; class Statement; }

namespace store {

// `CountNewItems`' id: of the distinct picture ids from the largest down, the first one below the
// largest (the largest when there is no other); 0 when the library's rows carry no picture id, 1
// when it has no rows.
long long countReferenceId(SQLite::Database& db);
// `StartUpdate`'s id: the largest picture id; 0 when no row carries one, 1 without rows.
long long updateReferenceId(SQLite::Database& db);
// The main program's id for its count request: the same as the updater's start button uses.
inline long long checkReferenceId(SQLite::Database& db) { return updateReferenceId(db); }

// Category fix-up: every fixed category (LX 0) except the series category becomes a user
// category (LX 1). Returns the number of categories changed.
int fixCategoryTypes(SQLite::Database& db);

// The index the import looks duplicates up by. Made by the first import rather than with the
// schema: only the import asks for a picture by its web address.
void ensureFeedIndex(SQLite::Database& db);

// What became of the items of one page.
struct PageImport {
    int inserted = 0;
    int skipped = 0;        // unknown or missing category, already in the library, bad id or path
    bool committed = false; // false: the page's transaction failed and nothing of it stayed
};

// One run's import into the library at appFolder; lives as long as the run.
class FeedImporter {
public:
    FeedImporter(SQLite::Database& db, QString appFolder);
    ~FeedImporter();
    FeedImporter(const FeedImporter&) = delete;
    FeedImporter& operator=(const FeedImporter&) = delete;

    // Inserts the rows of one page in one transaction. `itemDone` runs after each item with the
    // number of items of this page handled so far.
    PageImport importPage(const std::vector<net::FeedRow>& rows, const std::function<void(int)>& itemDone = {});

private:
    struct Series {
        long long nextXH = 1;
        long long XLXH = 0;
    };
    enum class Outcome { Inserted, Skipped };
    Outcome importRow(const net::FeedRow& row);
    bool categoryExists(const QString& name);
    long long& nextPosition(const QString& category);
    Series& series(const QString& name);
    bool alreadyThere(const net::FeedRow& row);
    void forgetPositions();
    // A statement prepared once a run, reset for its next use.
    SQLite::Statement& statement(std::unique_ptr<SQLite::Statement>& kept, const char* sql);

    SQLite::Database& m_db;
    QString m_appFolder;
    QHash<QString, bool> m_categories;      // FL.MC → exists
    QHash<QString, long long> m_nextXH;     // ordinary category → next XH
    QHash<QString, Series> m_series;        // series name → its next XH and its XLXH
    long long m_seriesCount = -1;           // series in the library; -1 until read
    std::unique_ptr<SQLite::Statement> m_insert, m_duplicate, m_seriesDuplicate;
};

} // namespace store
