#pragma once
// The library database shared by Lumio, Reaplet and Snaplet: dat.db in the library folder.
//
// Each operation holds a LibraryScope for as long as it uses the library. The SQLite connection
// itself stays open for the life of the process: reopening it for every page load would cost far
// more than the page load itself, and SQLite's own locking (WAL + busy timeout) is what lets the
// three programs share the file. What must not outlive an operation is a write transaction: it
// would keep the other programs out of the file, so the end of the outermost scope rolls back
// (and logs) any transaction an operation left open.

#include <QString>
#include <memory>
#include <string>

namespace SQLite { class Database; class Statement; }

namespace store {

// Categories and series: the category that groups numbered series of pictures.
inline const QString SeriesCategory = QStringLiteral("系列");
// TX rows of the series category. A statement about series rows spells this out as it stands
// instead of binding the name, and tests XLMC (XLMC=? will do): only then can the series index,
// which holds the rows of named series only, serve it.
inline constexpr const char* SeriesRows = "FL='系列'";
// The schema this code writes; PRAGMA user_version holds it. 3: the series index covers the
// series category only. 4: a new picture's free name is one range of an index on the picture
// paths (TX_YTLJ), a delete asks whether another row still uses a picture or thumbnail file
// through it and TX_LJ, and the feed finds what it already imported by category and site path
// (TX_FL_SLTLJ) — none of them scans the table. None holds XH, so reordering does not maintain them.
// 5: positions of ordinary categories are found through their block (XHY, TX_FL_XHY; see
// Positions.h) instead of an index on XH; the series category keeps one on XH (TX_SERIES_XH).
// 6: the series covers are read a page at a time in their order (TX_SERIES_COVERS).
constexpr int SchemaVersion = 6;
// Milliseconds a statement waits for another program's write lock before failing.
constexpr int BusyTimeoutMs = 5000;

// One operation on the library at path: opens (or reuses) the process's connection, creating the
// file and its tables when missing. While any scope is open, the connection is never switched to
// another file, so a scope for a second path stays closed instead of pulling the first one's
// connection from under it.
class LibraryScope {
public:
    explicit LibraryScope(const QString& path);
    ~LibraryScope();
    LibraryScope(const LibraryScope&) = delete;
    LibraryScope& operator=(const LibraryScope&) = delete;

    // Whether the library could be opened; when not, the operation should do nothing.
    explicit operator bool() const { return m_open; }
    // The connection; only while the scope is open.
    SQLite::Database& db() const;

private:
    bool m_open = false;
};

// Really close the connection (tests, and before the file is replaced or deleted).
void shutdownLibrary();
// The one connection of this process (LibraryConnection). Only valid while the library is open.
SQLite::Database& LibraryConnection();
bool libraryIsOpen();
QString libraryFilePath();

// A statement on LibraryConnection() prepared once and kept until the connection closes, for the
// statements every page load runs, where preparing costs about as much as running. The holder
// gets it cleared of bindings and resets it when it goes, so a kept statement never holds on to a
// read of the file (and so to an old state of it). A statement already held (a nested or
// concurrent use) is prepared afresh for the second holder.
class KeptStatement {
public:
    explicit KeptStatement(const std::string& sql);
    ~KeptStatement();
    KeptStatement(const KeptStatement&) = delete;
    KeptStatement& operator=(const KeptStatement&) = delete;

    SQLite::Statement& operator*() const { return *m_statement; }
    SQLite::Statement* operator->() const { return m_statement; }

private:
    SQLite::Statement* m_statement = nullptr;
    std::unique_ptr<SQLite::Statement> m_own; // when the kept one was in use
    bool* m_inUse = nullptr;
};

// Creates FL, TX, TSZF and their indexes where missing, and records the schema version.
void createSchema(SQLite::Database& db);

// Gives FL an XH column numbered in ID order when an older library lacks it; otherwise changes nothing.
void UpgradeSchema(const QString& libraryPath);

// Outcome of merging an update file into the library.
enum class MergeResult { NoUpdateFile, Merged, Failed };
// The update file that a program update drops into the library folder.
inline const QString UpdateFileName = QStringLiteral("gxData.db");
// Replaces the series with the update's series, adds its other rows to their categories and turns
// fixed categories other than the series into user categories, all in one transaction. The update
// file is deleted only when the merge succeeded.
MergeResult MergeUpdateDatabase(const QString& appFolder);

} // namespace store
