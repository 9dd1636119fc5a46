/*
 * Runs a picture import as a pipeline. decodeBatch maps preparePicture over a slice of the entries
 * on the thread pool, and commitBatch places each decoded slice through placeBatch in one
 * transaction and adds its counts to an ImportSummary. At most BatchesAhead slices decode at once;
 * they wait in a queue of (first index, future) pairs and are committed in entry order.
 * importPictures drives this with blocking waits on the caller's thread, while PictureImport
 * drives the same steps from a QFutureWatcher on the front future and opens the library for each
 * batch. Both first remove leftovers of unfinished intakes and stale temporaries, then read the
 * names namesInRows gives for the month, so new files get free names.
 */
#include "common/intake/PictureImport.h"

#include "common/intake/Placement.h"
#include "common/log/Log.h"
#include "common/store/Library.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QtConcurrent/QtConcurrentMap>
#include <SQLiteCpp/SQLiteCpp.h>

namespace intake {

namespace {

const QStringList PicturePatterns = {
    QStringLiteral("*.gif"), QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"),
    QStringLiteral("*.bmp"), QStringLiteral("*.png"), QStringLiteral("*.webp"),
};

// Batches decoded ahead of the one being placed: one keeps both cores busy while the
// caller's thread writes.
constexpr size_t BatchesAhead = 2;

// The results come back in the order of the sources, so result i belongs to entries[begin + i];
// commitBatch relies on this.
QFuture<PreparedPicture> decodeBatch(const std::vector<ImportEntry>& entries, size_t begin, size_t end)
{
    QStringList sources;
    sources.reserve(static_cast<qsizetype>(end - begin));
    for (size_t i = begin; i < end; ++i)
        sources << entries[i].source;
    return QtConcurrent::mapped(sources, preparePicture);
}

// Places one decoded batch in one transaction (see placeBatch). When it cannot be committed, the
// files it wrote are gone and its pictures count as skipped.
void commitBatch(SQLite::Database& db, const QString& appFolder, const QString& category, const QString& month,
                 const std::vector<ImportEntry>& entries, size_t begin, const QList<PreparedPicture>& prepared,
                 QSet<QString>& taken, ImportSummary& summary)
{
    // Names are reserved only for pictures that decoded, since a refused picture needs no file.
    QStringList wanted;
    for (qsizetype i = 0; i < prepared.size(); ++i) {
        if (prepared[i].ok())
            wanted << entries[begin + static_cast<size_t>(i)].fileName;
    }
    std::vector<SkippedPicture> skipped;
    int added = 0;
    // placeBatch may run this more than once when another writer gets in the way, so the counts,
    // the skipped list and the order number are reset on every run, and only the last run's values
    // are kept.
    const bool committed = placeBatch(db, appFolder, month, wanted, taken, false, [&](PlacementBatch& batch) {
        skipped.clear();
        added = 0;
        int order = NextOrderNumber(db, category);
        int reserved = 0;
        for (qsizetype i = 0; i < prepared.size(); ++i) {
            const ImportEntry& entry = entries[begin + static_cast<size_t>(i)];
            // Slots count the decoded pictures only, to match the reserved names: for [ok,
            // refused, ok] the slots are 0, -1, 1. A refused picture gets -1, and place returns
            // its refusal without using a name.
            const int slot = prepared[i].ok() ? reserved++ : -1;
            const AddResult r = batch.place(slot, prepared[i], category, entry.description, order);
            if (r.id) {
                // Positions advance only for added rows, so they stay dense.
                ++order;
                ++added;
            } else {
                skipped.push_back({entry.source, r.refusal});
            }
        }
    });
    if (!committed) {
        skipped.clear();
        // When the batch did not commit, nothing of it remains: decoded pictures count as
        // NotWritten and refused ones keep their own refusal.
        for (qsizetype i = 0; i < prepared.size(); ++i) {
            const Refusal why = prepared[i].ok() ? Refusal::NotWritten : prepared[i].refusal;
            skipped.push_back({entries[begin + static_cast<size_t>(i)].source, why});
        }
        added = 0;
        summary.libraryFailed = true;
    }
    summary.added += added;
    summary.skipped.insert(summary.skipped.end(), skipped.begin(), skipped.end());
}

} // namespace

// Without recursion the listing comes sorted by name with case ignored. The iterator gives no
// order, so the relative paths it yields are sorted afterwards.
QStringList listPictureFiles(const QString& folder, bool recursive)
{
    QStringList files;
    const QDir dir(folder);
    if (!recursive) {
        files = dir.entryList(PicturePatterns, QDir::Files, QDir::Name | QDir::IgnoreCase);
        return files;
    }
    QDirIterator it(folder, PicturePatterns, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << dir.relativeFilePath(it.next());
    files.sort(Qt::CaseInsensitive);
    return files;
}

// Each entry's source is the file inside folder, its stored name is Q_name2 of the listed path,
// and its description is the given one or Q_nameOfEntry of that name.
std::vector<ImportEntry> folderEntries(const QString& folder, const QStringList& files, const QString& description)
{
    std::vector<ImportEntry> entries;
    entries.reserve(static_cast<size_t>(files.size()));
    const QDir dir(folder);
    for (const QString& file : files) {
        const QString name = Q_name2(file);
        entries.push_back({dir.filePath(file), name, description.isEmpty() ? Q_nameOfEntry(name) : description});
    }
    return entries;
}

ImportSummary importPictures(SQLite::Database& db, const QString& appFolder, const QString& category,
                             const std::vector<ImportEntry>& entries,
                             const std::function<bool(int done, int total)>& progress, int batchSize)
{
    ImportSummary summary;
    summary.total = static_cast<int>(entries.size());
    const QString month = currentMonthFolder();
    // Clean-up and the read of taken names come before any batch, so leftovers of a killed run are
    // gone and new names avoid the month's existing ones.
    removeUnplacedFiles(db, appFolder);
    removeStaleTemporaries(appFolder, month);
    QSet<QString> taken = namesInRows(db, month);
    // A batchSize below 1 is treated as 1.
    const size_t step = static_cast<size_t>(std::max(1, batchSize));
    std::deque<std::pair<size_t, QFuture<PreparedPicture>>> inFlight;
    size_t next = 0;
    const auto launch = [&] {
        while (inFlight.size() < BatchesAhead && next < entries.size()) {
            const size_t end = std::min(entries.size(), next + step);
            inFlight.emplace_back(next, decodeBatch(entries, next, end));
            next = end;
        }
    };
    launch();
    while (!inFlight.empty()) {
        auto [begin, future] = std::move(inFlight.front());
        inFlight.pop_front();
        // The front batch is waited for first and the queue is refilled before committing, so the
        // next batches decode while this one is written.
        future.waitForFinished();
        launch();
        commitBatch(db, appFolder, category, month, entries, begin, future.results(), taken, summary);
        // A false answer stops the run only while batches remain; after the last batch the run is
        // complete and is not marked cancelled. Batches still decoding are cancelled and waited
        // for, so no worker reads entries after the return.
        if (progress && !progress(summary.done(), summary.total) && !inFlight.empty()) {
            summary.cancelled = true;
            for (auto& [b, f] : inFlight)
                f.cancel();
            for (auto& [b, f] : inFlight)
                f.waitForFinished();
            break;
        }
    }
    return summary;
}

PictureImport::PictureImport(const QString& libraryPath, const QString& appFolder, const QString& category,
                             std::vector<ImportEntry> entries, QObject* parent, int batchSize)
    : QObject(parent)
    , m_libraryPath(libraryPath)
    , m_appFolder(appFolder)
    , m_category(category)
    , m_month(currentMonthFolder())
    , m_entries(std::move(entries))
    , m_batchSize(std::max(1, batchSize))
{
    // The month folder is fixed when the object is made, so every batch of this import goes to the
    // same folder.
    m_summary.total = static_cast<int>(m_entries.size());
    // The watcher follows only the front future of the queue, and each finished signal places that
    // one batch.
    connect(&m_watcher, &QFutureWatcherBase::finished, this, &PictureImport::batchDecoded);
}

PictureImport::~PictureImport()
{
    // Decoding still under way must not outlive the entries it reads names from.
    for (auto& [begin, future] : m_inFlight)
        future.cancel();
    for (auto& [begin, future] : m_inFlight)
        future.waitForFinished();
}

void PictureImport::start()
{
    if (m_running)
        return;
    m_running = true;
    launchBatches();
    if (m_inFlight.empty()) {
        // Nothing to import: finish from the event loop, as a run with pictures does.
        QMetaObject::invokeMethod(this, &PictureImport::finish, Qt::QueuedConnection);
        return;
    }
    m_watcher.setFuture(m_inFlight.front().second);
}

// Only sets a flag; batchDecoded acts on it after the batch it is placing.
void PictureImport::cancel() { m_cancelled = true; }

void PictureImport::launchBatches()
{
    const size_t step = static_cast<size_t>(m_batchSize);
    while (m_inFlight.size() < BatchesAhead && m_nextToLaunch < m_entries.size()) {
        const size_t end = std::min(m_entries.size(), m_nextToLaunch + step);
        m_inFlight.emplace_back(m_nextToLaunch, decodeBatch(m_entries, m_nextToLaunch, end));
        m_nextToLaunch = end;
    }
}

void PictureImport::batchDecoded()
{
    if (m_inFlight.empty())
        return;
    auto [begin, future] = std::move(m_inFlight.front());
    m_inFlight.pop_front();
    // After a cancel no new batches are started, so only those already decoding remain.
    if (!m_cancelled)
        launchBatches();
    {
        // The scope lasts only while this batch is placed, before the progress signal is emitted.
        const store::LibraryScope library(m_libraryPath);
        if (!library) {
            qCWarning(lcStore) << "library" << m_libraryPath << "not opened for the import";
            m_summary.libraryFailed = true;
            // When the library does not open, every picture of the batch counts as NotWritten,
            // whether it decoded or not.
            for (size_t i = begin; i < begin + static_cast<size_t>(future.resultCount()); ++i)
                m_summary.skipped.push_back({m_entries[i].source, Refusal::NotWritten});
        } else {
            // Clean-up and the read of taken names run once, on the first batch whose library
            // opens; m_taken then carries the names across batches.
            if (!m_takenRead) {
                removeUnplacedFiles(library.db(), m_appFolder);
                removeStaleTemporaries(m_appFolder, m_month);
                m_taken = namesInRows(library.db(), m_month);
                m_takenRead = true;
            }
            commitBatch(library.db(), m_appFolder, m_category, m_month, m_entries, begin, future.results(), m_taken,
                        m_summary);
        }
    }
    emit progress(m_summary.done(), m_summary.total);
    // A cancel takes effect only while batches remain. Their futures are cancelled here but not
    // waited for; the destructor does the waiting.
    if (m_cancelled && !m_inFlight.empty()) {
        m_summary.cancelled = true;
        for (auto& [b, f] : m_inFlight)
            f.cancel();
        finish();
        return;
    }
    if (m_inFlight.empty()) {
        finish();
        return;
    }
    m_watcher.setFuture(m_inFlight.front().second);
}

void PictureImport::finish()
{
    m_running = false;
    emit finished();
}

} // namespace intake
