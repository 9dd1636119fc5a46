#pragma once
// The rules that change where emoticons and series stand: move by one, locate, move to another
// category and delete. Both grids (the panel and the editing window) call these; the windows keep
// their own state (acted-on cell, ListEnd, page tables) and pass what is needed.
//
// Every operation runs in one IMMEDIATE transaction: it happens whole or not at all, and another
// program writing the library cannot slip in between its statements. Call them outside any open
// transaction (an operation started inside one fails and changes nothing). Positions are changed with
// single range statements, so no item is ever parked outside its list.
//
// Which window procedure calls what:
//   QQ_QY / BJ_QY   -> moveForward          QQ_HY / BJ_HY     -> moveBack
//   QQ_YDD / BJ_YDD -> moveToCategory       QQ_SCBQ / BJ_SCBQ -> deleteItems
//   Q_DW (the locate dialog's confirm)      -> Q_DW, with checkLocateTarget for the typed text
// The panel names pictures by ID (pictureById), the editing window by position in its current
// category or series (pictureAt, seriesPictureAt); series cells are named by series name.
//
// Search results in the panel: its cells name pictures by ID, so every operation acts on the
// picture's own category (or series) and touches no other list. The panel passes NoListEnd to the
// moves (the loaded list is not the picture's list) and, for the locate dialog, listSize()+1 as the
// bound; after a move it reloads the page rather than exchanging cells, since grid neighbours on a
// result page are not neighbours in the category.

#include "common/store/LibraryPaths.h"

#include <QDebug>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace SQLite { class Database; }

namespace editing {

// What a grid cell names: one picture, or a whole series (a cell of the series overview).
struct ItemRef {
    enum class Kind { PictureId, PictureInCategory, PictureInSeries, Series };
    Kind kind = Kind::PictureId;
    long long id = 0;   // PictureId: TX.ID
    QString list;       // PictureInCategory: category name; PictureInSeries and Series: series name
    int position = 0;   // PictureInCategory / PictureInSeries: XH inside that list
};
// How a failure names the item in the log.
QDebug operator<<(QDebug out, const ItemRef& item);
ItemRef pictureById(long long id);
ItemRef pictureAt(const QString& category, int position);
ItemRef seriesPictureAt(const QString& seriesName, int position);
ItemRef seriesNamed(const QString& seriesName);

// One TX row as a grid cell shows it (the neighbour that refills a cell after a move by one).
struct CellRow {
    long long id = 0;
    QString category;       // FL
    QString description;    // SM
    int position = 0;       // XH
    QString thumbnailPath;  // LJ
    QString picturePath;    // YTLJ
    QString pictureUrl;     // SLTLJ
    QString seriesName;     // XLMC
    int seriesOrder = 0;    // XLXH
    int saveFlag = 0;       // BCBZ
};

enum class Outcome {
    Done,        // the library changed
    Unchanged,   // nothing to do: first/last already, locate onto itself, series cell for a move-to
    Refused,     // the request does not fit the library (target out of range, unknown category)
    NotFound,    // the item is no longer in the library
    Failed,      // a statement failed; the transaction was rolled back
};

// ListEnd of a list whose size the caller does not know (panel search results): the moves are then
// bounded by the item's own list in the library only.
constexpr int NoListEnd = 0;

struct MoveResult {
    Outcome outcome = Outcome::Failed;
    int from = 0;                     // p: the item's position before the move (XH, or XLXH for a series)
    int to = 0;                       // q: its position after it, where the neighbour stood
    std::optional<CellRow> neighbour; // the neighbour as it is now (at position p); a series by its cover
};
// Swaps the item with the one before it. Unchanged when it is first.
MoveResult moveForward(SQLite::Database& db, const ItemRef& item);
// Swaps the item with the one after it. Unchanged when it is last in the library, or when
// p = listEnd - 1 (last in the loaded list; listEnd = NoListEnd skips that test).
MoveResult moveBack(SQLite::Database& db, const ItemRef& item, int listEnd);

// How the grid follows a move by one from actedCell, without a page reload.
struct GridUpdate {
    enum class Kind { ExchangeCells, RefillFromNeighbour } kind = Kind::ExchangeCells;
    int cell = 0;      // the acted-on cell; it stays the acted-on cell
    int otherCell = 0; // ExchangeCells: the neighbour cell whose picture and page-table row swap with cell
};
// Pure page arithmetic: the neighbour cell when it is on this page, else refill cell from
// MoveResult::neighbour (the neighbour came from the adjacent page).
GridUpdate planGridUpdate(int actedCell, bool forward);

// Puts the item at position target of its list, shifting the items in between by one.
// Refused when target is outside 1..size of the item's list.
Outcome locate(SQLite::Database& db, const ItemRef& item, int target);

// The locate dialog's check of a typed target: a whole number from 1 to listEnd - 1, blanks allowed.
struct LocateTarget {
    enum class Kind { Empty, Invalid, Valid } kind = Kind::Empty;
    int value = 0;
};
LocateTarget checkLocateTarget(const QString& text, int listEnd);
// Q_DW: the locate dialog's confirm. Runs Locate when the typed text passes CheckLocateTarget;
// returns nullopt when it does not (the dialog stays open and nothing runs).
std::optional<Outcome> Q_DW(SQLite::Database& db, const ItemRef& item, const QString& targetText, int listEnd);

// The item's current position as the locate dialog shows it: XH of a picture, XLXH of a series;
// 0 when it is not found.
int currentPosition(SQLite::Database& db, const ItemRef& item);
// Number of items in the item's own list (its category, its series, or the series list).
int listSize(SQLite::Database& db, const ItemRef& item);
// The row a cell shows for the item: the picture itself, or a series' cover; nullopt when the
// item is no longer in the library.
std::optional<CellRow> readItemRow(SQLite::Database& db, const ItemRef& item);

// Moves a picture to the end of category target ("系列" and unknown names are refused) and closes
// the gap it left; a series left empty closes up the series order. A series cell is Unchanged.
// Moving into its own category puts the picture last there.
Outcome moveToCategory(SQLite::Database& db, const ItemRef& item, const QString& target);

// CloseUpSeriesOrder: when no picture of seriesName is left, the series after position
// seriesOrder move up by one. Returns whether the series had vanished. Call inside a transaction.
bool CloseUpSeriesOrder(SQLite::Database& db, const QString& seriesName, int seriesOrder);

struct DeleteResult {
    Outcome outcome = Outcome::Failed;
    int rowsDeleted = 0;
    QStringList filesRemoved;  // absolute paths removed from disk
    QStringList filesKept;     // stored paths not removed: outside the library folder, still used by
                               // another row, or the removal failed (a file already gone is in neither)
};
// Asks confirm first ("确定要删除选定的表情吗？" in the windows); when it answers no, nothing runs.
// An empty confirm deletes without asking (the caller has asked already).
using ConfirmFn = std::function<bool()>;
// Deletes the items (pictures, or whole series with all their pictures) and closes up every
// position they held. The items are resolved before anything is deleted, so several positions
// of one list may be given. Picture files (LJ and YTLJ) are removed only after the rows are gone
// for good, and only inside appFolder.
// Every list that lost items is closed up in one statement, so a page of 54 pictures costs one pass
// over their category, not 54.
DeleteResult deleteItems(SQLite::Database& db, const QString& appFolder, const std::vector<ItemRef>& items,
                         const ConfirmFn& confirm);

// The files of deleted rows in two steps. Inside the delete's transaction, after the rows are
// gone: which of the stored paths no remaining row uses (a file two rows share stays on disk).
QStringList unreferencedFiles(SQLite::Database& db, const QStringList& storedPaths);
// Once the transaction has committed: removes the removable ones of the stored paths, inside
// appFolder only, and records in result what was removed and what was kept.
void removeFiles(const QString& appFolder, const QStringList& storedPaths, const QStringList& removable,
                 DeleteResult& result);

using store::pathInsideLibrary;

} // namespace editing
