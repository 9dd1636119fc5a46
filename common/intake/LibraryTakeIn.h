#pragma once
// Taking a whole library of the old Access format into this library: its categories (order and
// kinds), its pictures with their files, its series and its character emoticons.
//
// Into an empty library everything keeps its place. Into one that already has pictures, each
// category's pictures follow the ones already there (categories of the same name are joined, a
// series of the same name continues), and a picture whose bytes (or web address) that category
// already holds is skipped, so that a second run adds nothing. Files are copied into the month
// folders under free names; the old folder is only read. All rows go in as one transaction: a
// failure or a kill leaves the library as it was.

#include <QString>

#include <functional>

namespace SQLite { class Database; }

namespace intake {

struct TakeInSummary {
    QString problem;        // one line when nothing was taken in (the library is unchanged)
    int pictures = 0;       // picture rows added
    int webOnly = 0;        // of them, rows whose pictures the panel fetches from the site later
    int categories = 0;     // categories added
    int characters = 0;     // character emoticons added
    int missingFiles = 0;   // rows skipped: no picture file and no web address
    int duplicates = 0;     // rows skipped: their category already has that picture
    int unusable = 0;       // rows skipped: no category or a path leading out of the library
    int skipped() const { return missingFiles + duplicates + unusable; }
    bool ok() const { return problem.isEmpty(); }
};

// The old library file of `folderOrFile`: the file itself, or the dat.mdb in that folder (its
// name in any case). Empty, with the reason as one line, when there is none.
QString oldLibraryFileOf(const QString& folderOrFile, QString* why);

// Takes the old library at `folderOrFile` into the library of `appFolder`, on the connection of
// the caller's scope. `progress` hears of every row handled.
TakeInSummary takeInOldLibrary(SQLite::Database& db, const QString& appFolder, const QString& folderOrFile,
                               const std::function<void(int done, int total)>& progress = {});

// The summary as the window and the terminal show it.
QString takeInSummaryText(const TakeInSummary& summary);

// A take-in that was killed leaves the files it had placed listed in the library folder; this
// removes those no row uses, and the list. Cheap when there is none.
void removeUnfinishedTakeIn(SQLite::Database& db, const QString& appFolder);

} // namespace intake
