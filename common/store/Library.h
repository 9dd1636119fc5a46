#pragma once
// The library database shared by Lumio, Reaplet and Snaplet: dat.db in the library folder.
//
// Each operation is bracketed by OpenLibrary/CloseLibrary as the rest of the program expects,
// but the SQLite connection itself stays open for the life of the process: reopening it for
// every page load would cost far more than the page load itself, and SQLite's own locking
// (WAL + busy timeout) is what lets the three programs share the file.

#include <QString>
#include <memory>

namespace SQLite { class Database; }

namespace store {

// Categories and series: the category that groups numbered series of pictures.
inline const QString SeriesCategory = QStringLiteral("系列");
// The schema this code writes; PRAGMA user_version holds it.
constexpr int SchemaVersion = 2;
// Milliseconds a statement waits for another program's write lock before failing.
constexpr int BusyTimeoutMs = 5000;

// Open (or reuse) the process's connection to the library at path, creating the tables of a new
// file. Returns false when the file cannot be opened; callers then see empty results.
bool OpenLibrary(const QString& path);
// End of one operation. The connection is kept; see the note at the top of this file.
void CloseLibrary();
// Really close the connection (tests, and before the file is replaced or deleted).
void ShutdownLibrary();
// The one connection of this process (LibraryConnection). Only valid after a successful OpenLibrary.
SQLite::Database& LibraryConnection();
bool LibraryIsOpen();
QString LibraryFilePath();

// Creates FL, TX, TSZF and their indexes where missing, and records the schema version.
void CreateSchema(SQLite::Database& db);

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
