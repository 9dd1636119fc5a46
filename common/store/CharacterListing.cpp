/*
 * Counts or pages through one category's entries in the library's TSZF table. Both return an empty
 * result when the library is closed or a query throws, and a throw is logged.
 */
#include "common/store/CharacterListing.h"

#include "common/log/Log.h"
#include "common/store/Library.h"

#include <SQLiteCpp/SQLiteCpp.h>

namespace store {

long long countCharacters(const QString& category)
{
    // A closed library reads as zero entries, not as an error.
    if (!libraryIsOpen())
        return 0;
    try {
        SQLite::Statement q(LibraryConnection(), "SELECT COUNT(*) FROM TSZF WHERE FL=?");
        q.bind(1, category.toStdString());
        return q.executeStep() ? q.getColumn(0).getInt64() : 0;
    } catch (const std::exception& e) {
        qCWarning(lcStore) << "counting the character entries of" << category << "failed:" << e.what();
        return 0;
    }
}

QList<CharacterEntry> readCharacters(const QString& category, long long first, long long last)
{
    QList<CharacterEntry> out;
    // first and last are 1-based and inclusive: entries 11 to 20 give LIMIT 10 OFFSET 10, taken in
    // ID order.
    if (first < 1 || last < first || !libraryIsOpen())
        return out;
    try {
        // The rows a page shows depend on the ORDER BY ID, so the same range reads the same
        // entries each time the table is unchanged.
        SQLite::Statement q(LibraryConnection(), "SELECT MC, SM FROM TSZF WHERE FL=? ORDER BY ID LIMIT ? OFFSET ?");
        q.bind(1, category.toStdString());
        q.bind(2, static_cast<int64_t>(last - first + 1));
        q.bind(3, static_cast<int64_t>(first - 1));
        while (q.executeStep()) {
            CharacterEntry e;
            e.text = QString::fromStdString(q.getColumn(0).getString());
            e.description = QString::fromStdString(q.getColumn(1).getString()); // NULL reads as ""
            out << e;
        }
    } catch (const std::exception& e) {
        // The page then draws as an empty grid.
        qCWarning(lcStore) << "reading the character entries" << first << "to" << last << "of" << category
                           << "failed:" << e.what();
    }
    return out;
}

} // namespace store
