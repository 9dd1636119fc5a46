#pragma once
// The updater's statements on the library: the reference ids the feed requests carry, the
// category fix-up at its start, and the import of one page of feed items.
//
// Every value is bound. A page goes in whole or not at all, and transactions hold whole pages, so
// a stop, a crash or a failure keeps whole pages and the order invariants hold after any of them. The next position of each category and
// series is counted in memory instead of asked for each item, and read again whenever another
// program has written to the file since the last page.

#include "common/net/FeedReply.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <map>
#include <optional>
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
// One of the rules above on the library at libraryPath; 1 (as for an empty library) when it
// cannot be read, which is logged.
long long referenceIdOf(const QString& libraryPath, long long (*rule)(SQLite::Database&));

// Category fix-up: every fixed category (LX 0) except the series category becomes a user
// category (LX 1). Returns the number of categories changed.
int fixCategoryTypes(SQLite::Database& db);

// What became of the items of one page.
struct PageImport {
    int inserted = 0;
    int skipped = 0;   // unknown or missing category, already in the library, bad id or path
    bool kept = false; // false: the page failed and nothing of it stayed
};

// How long pages gather in one transaction before it commits. Each commit writes the search
// index's new segments: committing every page of 30 items made that most of the import's work.
constexpr int CommitIntervalMs = 250;
// Rows that may wait for a commit: inserting them takes a few hundredths of a second.
constexpr int MaxPendingRows = 1000;

// One run's import into the library at appFolder; lives as long as the run.
class FeedImporter {
public:
    FeedImporter(SQLite::Database& db, QString appFolder);
    // Commits the pages not committed yet.
    ~FeedImporter();
    FeedImporter(const FeedImporter&) = delete;
    FeedImporter& operator=(const FeedImporter&) = delete;

    // Takes the rows of one page. Pages gather in one transaction, their rows inserted together
    // when it commits: once it has been open for CommitIntervalMs or holds MaxPendingRows, at
    // commit(), or at the end.
    // `itemDone` runs after each item with the number of items of this page handled so far.
    // `inserted` counts the rows that will go in.
    PageImport importPage(const std::vector<net::FeedRow>& rows, const std::function<void(int)>& itemDone = {});
    // Inserts and commits the pages taken so far; false when that failed and they were lost.
    bool commit();
    // Why pages were lost in this run (a page refused, or a commit that failed, also one made
    // inside importPage); empty while nothing was lost.
    QString lostBecause() const { return m_lostBecause; }

private:
    struct Series {
        long long nextXH = 1;
        long long XLXH = 0;
    };
    // A row that will be inserted, with its positions.
    struct Pending {
        net::FeedRow row;
        long long pictureId;
        long long XH;
        long long XLXH;
    };
    // The row's positions, or nothing when it is refused or already there (in the library or
    // among the rows waiting). Counts the positions on.
    std::optional<Pending> prepareRow(const net::FeedRow& offered);
    // Adds what of the page may go in to the rows waiting; returns how many.
    int preparePage(const std::vector<net::FeedRow>& rows, const std::function<void(int)>& itemDone);
    // Inserts the rows waiting.
    void insertPending();
    void insertRows(const std::vector<Pending>& rows);
    bool monthFolderInside(const net::FeedRow& row);
    bool categoryExists(const QString& name);
    long long& nextPosition(const QString& category);
    Series& series(const QString& name);
    bool alreadyThere(const net::FeedRow& row);
    void forgetPositions();
    // A statement prepared once a run (when sql is given), reset for its next use.
    SQLite::Statement& statement(std::unique_ptr<SQLite::Statement>& kept, const char* sql);

    SQLite::Database& m_db;
    QString m_appFolder;
    QHash<QString, bool> m_categories;      // FL.MC → exists
    QHash<QString, bool> m_monthFolders;    // YYYYMM → its folders lie inside the library
    QHash<QString, long long> m_nextXH;     // ordinary category → next XH
    QHash<QString, Series> m_series;        // series name → its next XH and its XLXH
    long long m_seriesCount = -1;           // series in the library; -1 until read
    long long m_dataVersion = -1;           // the file's version when the counts above were right
    bool m_inTransaction = false;
    std::vector<Pending> m_pending;         // rows of this transaction's pages, not inserted yet
    QSet<QString> m_pendingKeys;            // their category (or series) and address
    QElapsedTimer m_transactionAge;
    std::map<std::size_t, std::unique_ptr<SQLite::Statement>> m_inserts; // by the number of rows
    std::unique_ptr<SQLite::Statement> m_duplicate, m_seriesDuplicate;
    int m_synchronous = 2;   // the connection's own settings, put back when the run ends
    int m_cacheSize = -2000;
    int m_autoCheckpoint = 1000;
    int m_tempStore = 0;
    QString m_lostBecause;
};

} // namespace store
