#pragma once
// Libraries of the older Access (Jet) format: a whole library (dat.mdb, with its FACE and mFACE
// folders beside it) and the update file that program updates used to drop beside it (gxData.mdb).
// Read through libmdb, the format's own open-source reader, into the store's types. A file is
// read whole or not at all: a table that yields fewer rows than its definition counts (a cut or
// damaged file) refuses the whole file.

#include "common/store/Library.h"

#include <QString>

#include <optional>
#include <vector>

namespace store {

// The file name of an old library in its folder, and of an old update file beside a library.
inline const QString OldLibraryFileName = QStringLiteral("dat.mdb");
inline const QString OldUpdateFileName = QStringLiteral("gxData.mdb");

// One FL row of an old library.
struct OldCategory {
    long long id = 0;
    QString name;                    // MC
    std::optional<long long> kind;   // LX: 0 fixed, 1 user category
    std::optional<long long> position; // XH; an old file may lack the column
};

// One TSZF row (character emoticon). Null texts are null QStrings.
struct OldCharacter {
    long long id = 0;
    QString category; // FL
    QString text;     // MC
    QString description; // SM
};

// Why an old file was not read. Each has one line for the user (oldFileProblemText).
enum class OldFileProblem {
    None,
    Unreadable,  // missing, no permission, or not an Access file at all
    Damaged,     // tables the file lists cannot be read, or fewer rows than counted
    NoPictures,  // no TX table (an empty database)
    MissingColumns, // a TX without the columns a library has
};

struct OldLibraryContent {
    OldFileProblem problem = OldFileProblem::None;
    QString detail; // what exactly failed, for the log
    std::vector<OldCategory> categories; // FL in the file's order; empty when it has no FL
    bool categoriesHavePositions = false; // FL has the XH column
    std::vector<PictureRow> pictures;    // TX, paths in the store's form
    std::vector<OldCharacter> characters; // TSZF; empty when it has none
    bool ok() const { return problem == OldFileProblem::None; }
};

// Reads FL, TX and TSZF of an old library file.
OldLibraryContent readOldLibrary(const QString& mdbPath);
// Reads only TX (an update file has no other table).
OldLibraryContent readOldUpdate(const QString& mdbPath);

// The problem as one line for the window and the terminal, naming the file.
QString oldFileProblemText(OldFileProblem problem, const QString& path);

// An old update file (gxData.mdb) beside the library is merged as the update file of today is:
// the series category's rows replaced by the update's, other rows added to their categories, fixed
// categories other than the series made user categories, in one transaction. The file is then
// renamed aside, never deleted: "gxData-merged-<time>.mdb" when merged, "gxData-refused-<time>.mdb"
// when it cannot be read whole (the library unchanged). When the library itself cannot be written
// it stays in place for the next start.
MergeResult mergeOldUpdateFile(const QString& appFolder);

// A stored path of an old file in the store's form: "\" separators, relative (no leading "\").
QString storedPathForm(const QString& oldPath);

} // namespace store
