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
#include <optional>
#include <string>
#include <vector>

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
// 6: the per-character search index is written by the library code from a queue the triggers
// fill (TX_SM1_TODO; see SearchIndex.h) instead of by the triggers themselves.
// 7: the series covers are read a page at a time in their order (TX_SERIES_COVERS).
constexpr int SchemaVersion = 7;
// Milliseconds a statement waits for another program's write lock before failing.
constexpr int BusyTimeoutMs = 5000;

// What an operation does with the library.
enum class Access {
    ReadWrite, // creates the file and its tables when missing, upgrades an older one
    ReadOnly,  // an existing file only, never written (a library the user may not write is still read)
};

// One operation on the library at path: opens (or reuses) the process's connection; an empty
// (0-byte) file stays closed, as a library file gone wrong rather than a new one. While any
// scope is open, the connection is never switched to another file, so a scope for a second path
// stays closed instead of pulling the first one's connection from under it. A read-write scope
// after read-only ones reopens the connection once no scope is open.
class LibraryScope {
public:
    explicit LibraryScope(const QString& path, Access access = Access::ReadWrite);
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

// What a library file is before anything opens it for writing.
enum class LibraryFileState {
    Missing, // no file: a first start makes one
    Empty,   // a file of 0 bytes: it holds nothing, and opening it for writing would make it a new library
    Damaged, // not a library file, or one SQLite finds pages of broken in
    Usable,
};
struct LibraryFileCheck {
    LibraryFileState state = LibraryFileState::Missing;
    QString reason; // for Damaged: what was found, for the log and the message
};
// Looks at the file without writing it: its size, its header, its schema, and its pages as far as
// a check of DamageCheckBudgetMs gets (a small library whole, a large one from its start). A file
// another program holds locked is Usable.
constexpr int DamageCheckBudgetMs = 40;
LibraryFileCheck inspectLibraryFile(const QString& path);

// Notes every report of damage SQLite makes from now on in this process, whichever statement
// came upon it (most listings pass over their failures). Must run before the process's first use
// of SQLite; false when it came too late.
bool watchForDamage();
// Whether SQLite reported a damaged file since watchForDamage.
bool damageSeen();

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

// One TX row as another file holds it (an update file, an old library). A null QString is Null,
// an empty one a zero-length text; a number that is not there is Null.
struct PictureRow {
    std::optional<long long> id;
    QString fl, sm, lj, ytlj, sltlj, xlmc;
    std::optional<long long> xh, xlxh, bcbz, tpid;
};

// Inserts TX rows as they are given, XHY following XH. A row's ID is kept where the library does
// not use it yet; where it does, SQLite chooses one.
class PictureRowInsert {
public:
    explicit PictureRowInsert(SQLite::Database& db);
    ~PictureRowInsert();
    PictureRowInsert(const PictureRowInsert&) = delete;
    PictureRowInsert& operator=(const PictureRowInsert&) = delete;

    // Throws what SQLite throws.
    void insert(const PictureRow& row);

private:
    std::unique_ptr<SQLite::Statement> m_idTaken;
    std::unique_ptr<SQLite::Statement> m_insert;
};

// Outcome of merging an update file into the library.
enum class MergeResult { NoUpdateFile, Merged, Failed };
// The update file that a program update drops into the library folder.
inline const QString UpdateFileName = QStringLiteral("gxData.db");
// Replaces the series with the update's series, adds its other rows to their categories and turns
// fixed categories other than the series into user categories, all in one transaction. The update
// file is deleted only when the merge succeeded.
MergeResult MergeUpdateDatabase(const QString& appFolder);
// The same merge of update rows read from elsewhere (an old update file), on the connection of
// the caller's scope. False when it failed; the library is then as it was.
bool mergeUpdateRows(SQLite::Database& db, std::vector<PictureRow> rows);

} // namespace store
