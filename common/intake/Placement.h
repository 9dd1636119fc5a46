#pragma once
// Placing decoded pictures in the library so that no kill leaves a file without its row, and no
// two writers take the same position.
//
// The names a batch is about to write are recorded (table IntakeFiles) in a transaction of their
// own before any file is written. The files are then written, the next positions read and the
// rows inserted inside one IMMEDIATE transaction, which also deletes that record. A process killed
// in between leaves the record behind, and the next intake removes the files it names that no row
// took. Files are written only while the write lock is held, so that clean-up, which takes the
// lock too, never meets a batch that is still being placed.

#include "common/intake/Intake.h"

#include <QSet>
#include <QStringList>

#include <functional>
#include <stdexcept>

namespace SQLite { class Database; }

namespace intake {

// Thrown by PlacementBatch::place when another writer took a reserved name after all; the batch
// is placed again under new names.
struct NameTaken : std::runtime_error {
    explicit NameTaken(const QString& name);
    QString name;
};

// One batch of pictures being placed; made and driven by placeBatch.
class PlacementBatch {
public:
    PlacementBatch(SQLite::Database& db, const QString& appFolder, const QString& month);

    // The reserved names, in the order they were wanted.
    const QStringList& names() const { return m_names; }
    // Writes picture i's file and thumbnail under its reserved name and inserts its TX row at
    // `order`. A picture that cannot be written leaves nothing behind and is refused.
    AddResult place(int i, const PreparedPicture& picture, const QString& category, const QString& description,
                    int order);

private:
    friend bool placeBatch(SQLite::Database&, const QString&, const QString&, const QStringList&, QSet<QString>&,
                           bool, const std::function<void(PlacementBatch&)>&);
    bool reserve(const QStringList& wanted, QSet<QString>& taken, bool replaceLeftovers);
    bool held();
    void release();
    void abandon(QSet<QString>& taken);

    SQLite::Database& m_db;
    QString m_appFolder;
    QString m_month;
    long long m_batch = 0;
    QStringList m_names;
    QStringList m_placed; // absolute paths of the files written by this attempt
};

// Places one batch: reserves names for `wanted` (free on disk, in `taken` and in other batches'
// records; `taken` grows by them), then runs `fill` inside one IMMEDIATE transaction and commits.
// `fill` reads the positions it needs and calls place(); anything it throws rolls the batch back.
// When another program's clean-up removed the record, or a reserved name was taken after all, the
// batch starts again from the reservation. With `replaceLeftovers`, the wanted names are used as
// they are and files of those names that no row names are removed first (the default library,
// placed into an empty one). False when the batch did not commit; its files are then gone.
bool placeBatch(SQLite::Database& db, const QString& appFolder, const QString& month, const QStringList& wanted,
                QSet<QString>& taken, bool replaceLeftovers, const std::function<void(PlacementBatch&)>& fill);

// Removes the files of batches that never committed (where no row names them), their hidden
// temporaries and the records. Runs once per process and library file; later calls return at once.
void removeUnplacedFiles(SQLite::Database& db, const QString& appFolder);

} // namespace intake
