/*
 * Deletes a user category and moves a category one place in the order, each inside one IMMEDIATE
 * transaction so that the checks and the writes see the same rows. deleteCategory collects the
 * picture paths of the category's rows before deleting them. While the transaction is still open,
 * it asks which of those paths no row still uses, and it removes files only after the commit.
 * moveCategory swaps the order numbers of two neighbouring categories in a single statement.
 */
#include "lumio/editing/CategoryRules.h"

#include "common/log/Log.h"

#include <SQLiteCpp/SQLiteCpp.h>

namespace editing {

namespace {
// A NULL column gives a null QString, so a row without a path adds an empty entry instead of
// failing in getString.
QString text(const SQLite::Column& c) { return c.isNull() ? QString() : QString::fromStdString(c.getString()); }
} // namespace

DeleteResult deleteCategory(SQLite::Database& db, const QString& appFolder, const QString& name)
{
    DeleteResult result;
    QStringList files;
    QStringList removable;
    const std::string mc = name.toStdString();
    try {
        SQLite::Transaction tx(db, SQLite::TransactionBehavior::IMMEDIATE);
        SQLite::Statement row(db, "SELECT LX,XH FROM FL WHERE MC=?");
        row.bind(1, mc);
        // A missing row (no such category) and LX 0 (a fixed category) both end here; returning
        // without a commit lets the transaction roll back.
        if (!row.executeStep() || row.getColumn(0).getInt() == 0) {
            result.outcome = Outcome::Refused;
            return result;
        }
        const int order = row.getColumn(1).getInt();

        // Each row adds two entries, its thumbnail path and then its full-size path, so files
        // holds two entries per row in ID order.
        SQLite::Statement paths(db, "SELECT LJ,YTLJ FROM TX WHERE FL=? ORDER BY ID");
        paths.bind(1, mc);
        while (paths.executeStep())
            files << text(paths.getColumn(0)) << text(paths.getColumn(1));

        SQLite::Statement dropCategory(db, "DELETE FROM FL WHERE MC=?");
        dropCategory.bind(1, mc);
        dropCategory.exec();
        // Closes the gap the deleted category leaves: with orders 1..5 and order 3 deleted, 4 and
        // 5 become 3 and 4.
        SQLite::Statement closeUp(db, "UPDATE FL SET XH=XH-1 WHERE XH>?");
        closeUp.bind(1, order);
        closeUp.exec();
        SQLite::Statement dropRows(db, "DELETE FROM TX WHERE FL=?");
        dropRows.bind(1, mc);
        result.rowsDeleted = dropRows.exec();

        // Asked before the commit and inside the same transaction, so no other writer can add a
        // row that uses one of these files in between.
        removable = unreferencedFiles(db, files);
        tx.commit();
    } catch (const std::exception& e) {
        qCWarning(lcStore) << "deleting category" << name << "rolled back:" << e.what();
        // A default-built DeleteResult rather than the partly filled one, so no row count from the
        // rolled-back deletion is reported.
        return DeleteResult{};
    }
    result.outcome = Outcome::Done;
    // Runs after the commit and outside the try, so a file that cannot be removed cannot undo the
    // deleted rows.
    removeFiles(appFolder, files, removable, result);
    return result;
}

Outcome moveCategory(SQLite::Database& db, const QString& name, bool up)
{
    try {
        SQLite::Transaction tx(db, SQLite::TransactionBehavior::IMMEDIATE);
        SQLite::Statement row(db, "SELECT XH FROM FL WHERE MC=?");
        row.bind(1, name.toStdString());
        if (!row.executeStep())
            return Outcome::NotFound;
        const int x = row.getColumn(0).getInt();
        // For x = 3, up gives y = 2 and down gives y = 4.
        const int y = up ? x - 1 : x + 1;
        SQLite::Statement neighbour(db, "SELECT 1 FROM FL WHERE XH=?");
        neighbour.bind(1, y);
        // Order 1 moved up gives y = 0 and returns Unchanged without running the query; the last
        // category finds no row at y and is Unchanged too.
        if (y < 1 || !neighbour.executeStep())
            return Outcome::Unchanged;
        // Both change places in one statement: no parking value, nothing left half-moved.
        SQLite::Statement swap(db, "UPDATE FL SET XH=CASE WHEN XH=? THEN ? ELSE ? END WHERE XH IN (?,?)");
        // With x = 3 and y = 2 the statement reads CASE WHEN XH=3 THEN 2 ELSE 3 over the rows with
        // XH 3 or 2, so the two orders trade places.
        swap.bind(1, x);
        swap.bind(2, y);
        swap.bind(3, x);
        swap.bind(4, x);
        swap.bind(5, y);
        swap.exec();
        tx.commit();
        return Outcome::Done;
    } catch (const std::exception& e) {
        qCWarning(lcStore) << "moving category" << name << (up ? "up" : "down") << "rolled back:" << e.what();
        return Outcome::Failed;
    }
}

} // namespace editing
