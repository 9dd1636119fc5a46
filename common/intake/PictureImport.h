#pragma once
// Importing many pictures at once: pictures are read, checked and decoded on worker threads while
// the caller's thread places them in the library a batch at a time, each batch in one transaction.
// A batch is whole or absent: a run stopped in the middle (cancelled, killed) leaves whole pictures
// with dense positions at the end of the category.

#include "common/intake/Intake.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QStringList>

#include <deque>
#include <functional>
#include <vector>

namespace intake {

// The picture files of a folder as the folder import lists them: GIF, JPG, JPEG, BMP, PNG and
// WebP by their extension (case ignored), no hidden files, sorted by name. With `recursive`, the
// files of its subfolders too (symbolic links to folders are not followed), as relative paths.
QStringList listPictureFiles(const QString& folder, bool recursive = false);

// One picture to import: where it is, the name to store it under, its description.
struct ImportEntry {
    QString source;
    QString fileName;
    QString description;
};
// The entries for files of a folder: stored under their own name, described by `description`
// or, when that is empty, by Q_nameOfEntry of their name.
std::vector<ImportEntry> folderEntries(const QString& folder, const QStringList& files, const QString& description);

struct SkippedPicture {
    QString source;
    Refusal refusal = Refusal::None;
};

struct ImportSummary {
    int total = 0;
    int added = 0;
    std::vector<SkippedPicture> skipped;
    bool cancelled = false;     // stopped on request after a batch
    bool libraryFailed = false; // a batch could not be committed (its pictures are among the skipped)
    int done() const { return added + static_cast<int>(skipped.size()); }
};

// Pictures per transaction: large enough that commits cost little, small enough that a cancel
// answers at once and a batch's pictures are few megabytes in memory.
constexpr int ImportBatchSize = 64;

// Imports entries into category on the caller's thread, on the connection of its LibraryScope.
// `progress` is called after every batch with the pictures done so far; returning false stops the
// run after that batch.
ImportSummary importPictures(SQLite::Database& db, const QString& appFolder, const QString& category,
                             const std::vector<ImportEntry>& entries,
                             const std::function<bool(int done, int total)>& progress = {},
                             int batchSize = ImportBatchSize);

// The same run driven by the event loop, for windows: decoding runs on the thread pool, and each
// batch is placed from the event loop between other events, so the window keeps answering.
class PictureImport : public QObject {
    Q_OBJECT

public:
    PictureImport(const QString& libraryPath, const QString& appFolder, const QString& category,
                  std::vector<ImportEntry> entries, QObject* parent = nullptr, int batchSize = ImportBatchSize);
    ~PictureImport() override;

    void start();
    // Stops after the batch being placed; what was committed stays.
    void cancel();
    bool running() const { return m_running; }
    const ImportSummary& summary() const { return m_summary; }

signals:
    void progress(int done, int total);
    void finished();

private:
    void launchBatches();
    void batchDecoded();
    void finish();

    QString m_libraryPath;
    QString m_appFolder;
    QString m_category;
    QString m_month;
    std::vector<ImportEntry> m_entries;
    int m_batchSize;
    size_t m_nextToLaunch = 0;
    std::deque<std::pair<size_t, QFuture<PreparedPicture>>> m_inFlight;
    QFutureWatcher<PreparedPicture> m_watcher;
    QSet<QString> m_taken;
    bool m_takenRead = false;
    ImportSummary m_summary;
    bool m_running = false;
    bool m_cancelled = false;
};

} // namespace intake
