/*
 * Puts picture and thumbnail files into the FACE and mFACE month folders and their rows into TX,
 * in a way that lets a killed run be cleaned up. placeBatch first reserves the batch's names in
 * IntakeFiles in one committed transaction. In a second transaction it checks that the reservation
 * still stands, lets its caller place each picture through PlacementBatch::place, deletes the
 * reservation and commits, so the rows and the end of the reservation land together. A reservation
 * left without that commit marks files that removeUnplacedFiles later deletes when no row uses
 * them. placeFiles writes one picture's files without any reservation.
 */
#include "common/intake/Placement.h"

#include "common/log/Log.h"
#include "common/store/LibraryPaths.h"
#include "common/store/Positions.h"
#include "common/store/StoredText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryFile>
#include <SQLiteCpp/SQLiteCpp.h>

#include <mutex>
#include <set>

namespace intake {

namespace {

// Reservations a batch makes again when another writer's clean-up or files got in its way; each
// failed attempt means another program wrote at that very moment, so a few are plenty.
constexpr int PlacementAttempts = 5;

// Picture paths are stored with backslashes, as FACE\<month>\<name>; the thumbnail's stored path
// is the same with an m in front.
QString storedPicturePath(const QString& month, const QString& name)
{
    return QStringLiteral("FACE\\%1\\%2").arg(month, name);
}

// Writes data as a new file `name` in dir: first under a temporary name, then renamed into place
// without replacing anything. `existed` tells a name taken meanwhile from other failures.
bool writeNewFile(const QString& dir, const QString& name, const QByteArray& data, bool* existed)
{
    *existed = false;
    // The temporary sits in the target folder, so the rename stays in one folder. Its name matches
    // the .intake-*.part pattern that removeUnplacedFiles clears.
    QTemporaryFile temp(dir + QStringLiteral("/.intake-XXXXXX.part"));
    if (!temp.open()) {
        qCWarning(lcStore) << "no temporary file in" << dir << ":" << temp.errorString();
        return false;
    }
    if (temp.write(data) != data.size() || !temp.flush()) {
        qCWarning(lcStore) << "picture file not written in" << dir << ":" << temp.errorString();
        temp.remove();
        return false;
    }
    // QTemporaryFile creates files that only their owner can read, so the file is opened to group
    // and others for reading before it takes its real name.
    temp.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    const QString target = dir + QLatin1Char('/') + name;
    // The rename fails rather than replace an existing file, so a name another writer took
    // meanwhile is reported through existed and is not overwritten.
    if (!temp.rename(target)) {
        *existed = QFileInfo::exists(target);
        if (!*existed)
            qCWarning(lcStore) << "picture file not moved to" << target << ":" << temp.errorString();
        temp.remove();
        return false;
    }
    // The file now has its real name and must outlive the temporary object.
    temp.setAutoRemove(false);
    return true;
}

// Whether a row uses the picture stored at `picturePath` ("FACE\...") or its thumbnail.
bool rowNames(SQLite::Database& db, const std::string& picturePath)
{
    // Both columns are checked: YTLJ against the picture path, and LJ against the path with m in
    // front, which is the thumbnail's stored form.
    SQLite::Statement q(db, "SELECT EXISTS(SELECT 1 FROM TX WHERE YTLJ=?1) OR EXISTS(SELECT 1 FROM TX WHERE LJ=?2)");
    q.bind(1, picturePath);
    q.bind(2, "m" + picturePath);
    return q.executeStep() && q.getColumn(0).getInt() != 0;
}

// Removes a picture and its thumbnail by the picture's stored path.
void removePictureFiles(const QString& appFolder, const QString& picturePath)
{
    for (const QString& stored : {picturePath, QStringLiteral("m") + picturePath}) {
        // Stored paths for which pathInsideLibrary gives no file are skipped.
        const auto file = store::pathInsideLibrary(appFolder, stored);
        if (file && QFileInfo::exists(*file) && !QFile::remove(*file))
            qCWarning(lcStore) << "file" << *file << "of an unfinished intake not removed";
    }
}

// Names other batches have recorded in one month folder.
QSet<QString> recordedNames(SQLite::Database& db, const QString& month)
{
    QSet<QString> names;
    const QString prefix = QStringLiteral("FACE\\") + month + QLatin1Char('\\');
    SQLite::Statement q(db, "SELECT YTLJ FROM IntakeFiles WHERE YTLJ>=? AND YTLJ<?");
    q.bind(1, prefix.toStdString());
    // The range covers the paths that begin with FACE\<month>\. The character ] comes right after
    // the backslash in character order, so FACE\<month>] bounds them from above.
    q.bind(2, (QStringLiteral("FACE\\") + month + QLatin1Char(']')).toStdString());
    while (q.executeStep())
        names.insert(QString::fromStdString(q.getColumn(0).getString()).mid(prefix.size()));
    return names;
}

} // namespace

NameTaken::NameTaken(const QString& taken)
    : std::runtime_error("the name " + taken.toStdString() + " was taken meanwhile")
    , name(taken)
{
}

PlacementBatch::PlacementBatch(SQLite::Database& db, const QString& appFolder, const QString& month)
    : m_db(db)
    , m_appFolder(appFolder)
    , m_month(month)
{
}

bool PlacementBatch::reserve(const QStringList& wanted, QSet<QString>& taken, bool replaceLeftovers)
{
    // Names and placed files from any earlier use of this object are dropped before reserving.
    m_names.clear();
    m_placed.clear();
    const QDir root(m_appFolder);
    const QString pictureDir = root.filePath(QStringLiteral("FACE/") + m_month);
    const QString thumbnailDir = root.filePath(QStringLiteral("mFACE/") + m_month);
    if (!root.mkpath(pictureDir) || !root.mkpath(thumbnailDir)) {
        qCWarning(lcStore) << "month folders" << m_month << "not made in" << m_appFolder;
        return false;
    }
    // The shift keeps the random batch number non-negative when it is stored as a signed 64-bit
    // integer.
    m_batch = static_cast<long long>(QRandomGenerator::global()->generate64() >> 1);
    try {
        // An immediate transaction takes the write lock first, so names recorded by other batches
        // cannot change while free names are chosen.
        SQLite::Transaction tx(m_db, SQLite::TransactionBehavior::IMMEDIATE);
        // The names to avoid are the caller's taken set plus every name that unfinished batches
        // recorded for this month.
        QSet<QString> avoid = taken + recordedNames(m_db, m_month);
        SQLite::Statement record(m_db, "INSERT INTO IntakeFiles(Batch, YTLJ) VALUES(?,?)");
        for (const QString& w : wanted) {
            QString name = safeFileName(w);
            if (replaceLeftovers) {
                // A file no row uses, under a name this batch was told to use: what a killed
                // earlier attempt left.
                if (!rowNames(m_db, storedPicturePath(m_month, name).toStdString()))
                    removePictureFiles(m_appFolder, storedPicturePath(m_month, name));
            } else {
                name = freeFileName(pictureDir, thumbnailDir, name, avoid);
            }
            // Each chosen name is avoided by the later names of the same batch and added to taken,
            // so the next batch skips it too.
            avoid.insert(name);
            taken.insert(name);
            m_names << name;
            record.reset();
            record.bind(1, static_cast<int64_t>(m_batch));
            record.bind(2, storedPicturePath(m_month, name).toStdString());
            record.exec();
        }
        tx.commit();
        return true;
    } catch (const std::exception& e) {
        // The transaction rolls back as the try block is left. The names handed out are taken
        // back, so the caller's set matches the database again.
        qCWarning(lcStore) << "names for" << wanted.size() << "pictures not recorded:" << e.what();
        for (const QString& name : std::as_const(m_names))
            taken.remove(name);
        m_names.clear();
        return false;
    }
}

bool PlacementBatch::held()
{
    // A batch with no names has nothing that could be lost, so it counts as held.
    if (m_names.isEmpty())
        return true;
    // The record can vanish between the two transactions when another program's clean-up deletes
    // every IntakeFiles row.
    SQLite::Statement q(m_db, "SELECT EXISTS(SELECT 1 FROM IntakeFiles WHERE Batch=?)");
    q.bind(1, static_cast<int64_t>(m_batch));
    return q.executeStep() && q.getColumn(0).getInt() != 0;
}

void PlacementBatch::release()
{
    if (m_names.isEmpty())
        return;
    // In placeBatch this runs inside the transaction that adds the rows, so the record goes away
    // in the same commit.
    SQLite::Statement q(m_db, "DELETE FROM IntakeFiles WHERE Batch=?");
    q.bind(1, static_cast<int64_t>(m_batch));
    q.exec();
}

void PlacementBatch::abandon(QSet<QString>& taken)
{
    // The written files are removed first, so they are gone even when the record stays behind.
    for (const QString& file : std::as_const(m_placed))
        QFile::remove(file);
    m_placed.clear();
    for (const QString& name : std::as_const(m_names))
        taken.remove(name);
    if (m_names.isEmpty())
        return;
    try {
        SQLite::Transaction tx(m_db, SQLite::TransactionBehavior::IMMEDIATE);
        release();
        tx.commit();
    } catch (const std::exception& e) {
        // Its files are gone already; the record goes with the next clean-up.
        qCWarning(lcStore) << "record of an abandoned intake not removed:" << e.what();
    }
    m_names.clear();
}

AddResult PlacementBatch::place(int i, const PreparedPicture& picture, const QString& category,
                                const QString& description, int order)
{
    AddResult result;
    result.refusal = picture.refusal;
    // A refused picture keeps its refusal and uses no name, which is why its slot may be -1.
    if (!picture.ok())
        return result;
    result.refusal = Refusal::NotWritten;
    // The slot picks the reserved name; slots count only the decoded pictures of the batch.
    const QString name = m_names.value(i);
    const QDir root(m_appFolder);
    const QString picturePath = root.filePath(QStringLiteral("FACE/%1/%2").arg(m_month, name));
    const QString thumbnailPath = root.filePath(QStringLiteral("mFACE/%1/%2").arg(m_month, name));
    bool existed = false;
    // A taken name is thrown as NameTaken, so placeBatch rolls back and starts again; any other
    // write failure refuses just this picture with NotWritten.
    if (!writeNewFile(QFileInfo(picturePath).path(), name, picture.content, &existed)) {
        if (existed)
            throw NameTaken(name);
        return result;
    }
    m_placed << picturePath;
    if (!writeNewFile(QFileInfo(thumbnailPath).path(), name, picture.thumbnail, &existed)) {
        if (existed)
            throw NameTaken(name);
        // Without its thumbnail, the picture file is removed again.
        QFile::remove(m_placed.takeLast());
        return result;
    }
    // Both files stay listed until the batch commits, so abandon can remove them if the
    // transaction fails later.
    m_placed << thumbnailPath;
    try {
        SQLite::Statement ins(m_db, "INSERT INTO TX(FL,SM,XH,XHY,BCBZ,LJ,YTLJ) VALUES(?,?,?,?,1,?,?)");
        ins.bind(1, category.toStdString());
        ins.bind(2, store::capStoredText(description, "description").toStdString());
        ins.bind(3, order);
        // XH gets the order number, and XHY gets the value positionBlock gives for it.
        ins.bind(4, static_cast<int64_t>(store::positionBlock(order)));
        ins.bind(5, QStringLiteral("mFACE\\%1\\%2").arg(m_month, name).toStdString());
        ins.bind(6, storedPicturePath(m_month, name).toStdString());
        ins.exec();
        result.id = m_db.getLastInsertRowid();
    } catch (const std::exception& e) {
        qCWarning(lcStore) << "picture" << name << "not added to category" << category << ":" << e.what();
        // The thumbnail was listed last, so the two takes remove the thumbnail and then the
        // picture.
        QFile::remove(m_placed.takeLast());
        QFile::remove(m_placed.takeLast());
        return result;
    }
    result.refusal = Refusal::None;
    result.fileName = name;
    return result;
}

bool placeBatch(SQLite::Database& db, const QString& appFolder, const QString& month, const QStringList& wanted,
                QSet<QString>& taken, bool replaceLeftovers, const std::function<void(PlacementBatch&)>& fill)
{
    // Each attempt uses a new PlacementBatch, with a new batch number and freshly chosen names.
    for (int attempt = 0; attempt < PlacementAttempts; ++attempt) {
        PlacementBatch batch(db, appFolder, month);
        // A failed reservation ends the run at once. An empty list reserves nothing, and held()
        // then lets the batch through.
        if (!wanted.isEmpty() && !batch.reserve(wanted, taken, replaceLeftovers))
            return false;
        try {
            bool again = false;
            {
                // The reservation was committed on its own, so a kill during fill leaves the
                // record that clean-up needs.
                SQLite::Transaction tx(db, SQLite::TransactionBehavior::IMMEDIATE);
                if (batch.held()) {
                    fill(batch);
                    batch.release();
                    tx.commit();
                    return true;
                }
                // Another program's clean-up took the record between the two transactions.
                again = true;
            }
            if (again)
                batch.abandon(taken);
        } catch (const NameTaken& e) {
            // The transaction has already rolled back as the exception left its scope, and abandon
            // then removes the files; the taken name is avoided on the next attempt.
            qCInfo(lcStore) << "placing again:" << e.what();
            batch.abandon(taken);
            taken.insert(e.name);
        } catch (const std::exception& e) {
            // Any other failure, from fill or from the commit, removes the batch's files and gives
            // up.
            qCWarning(lcStore) << wanted.size() << "pictures not placed, their files removed:" << e.what();
            batch.abandon(taken);
            return false;
        }
    }
    // Reached only after every attempt was spoiled by a taken name or a lost record.
    qCWarning(lcStore) << wanted.size() << "pictures not placed: other writers kept getting in the way";
    return false;
}

void removeUnplacedFiles(SQLite::Database& db, const QString& appFolder)
{
    // Runs at most once per database file in each process. The file name is recorded under the
    // mutex before the work starts, so even a failed clean-up is not tried again.
    static std::mutex mutex;
    static std::set<std::string> done;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (!done.insert(db.getFilename()).second)
            return;
    }
    try {
        // This check runs outside the write lock, which keeps the common case of no records cheap.
        if (db.execAndGet("SELECT EXISTS(SELECT 1 FROM IntakeFiles)").getInt() == 0)
            return;
        // Under the write lock no batch is placing files, so every record here is a dead one's.
        SQLite::Transaction tx(db, SQLite::TransactionBehavior::IMMEDIATE);
        QSet<QString> months;
        int removed = 0;
        SQLite::Statement q(db, "SELECT DISTINCT YTLJ FROM IntakeFiles");
        while (q.executeStep()) {
            const std::string stored = q.getColumn(0).getString();
            const QString picturePath = QString::fromStdString(stored);
            // The month is the second backslash-separated part of FACE\<month>\<name>; it is used
            // to find the temporaries to remove.
            months.insert(picturePath.section(QLatin1Char('\\'), 1, 1));
            // A path that some row uses belongs to a finished picture, so its files are kept.
            if (rowNames(db, stored))
                continue;
            removePictureFiles(appFolder, picturePath);
            ++removed;
        }
        for (const QString& month : std::as_const(months)) {
            for (const QString& sub : {QStringLiteral("FACE/"), QStringLiteral("mFACE/")}) {
                QDir dir(appFolder + sub + month);
                // Hidden is needed because the temporary names begin with a dot.
                for (const QString& temporary :
                     dir.entryList({QStringLiteral(".intake-*.part")}, QDir::Files | QDir::Hidden))
                    dir.remove(temporary);
            }
        }
        // Every record is deleted, whether its files were removed or kept for a row.
        db.exec("DELETE FROM IntakeFiles");
        tx.commit();
        qCInfo(lcStore) << "removed" << removed << "pictures of intakes that never finished in" << appFolder;
    } catch (const std::exception& e) {
        qCWarning(lcStore) << "files of unfinished intakes in" << appFolder << "not removed now:" << e.what();
    }
}

QString placeFiles(const QString& appFolder, const QString& month, const QString& fileName, const QByteArray& picture,
                   const QByteArray& thumbnail, QSet<QString>& taken,
                   const std::function<void(const QString& name)>& beforeWriting)
{
    const QDir root(appFolder);
    const QString pictureDir = root.filePath(QStringLiteral("FACE/") + month);
    const QString thumbnailDir = root.filePath(QStringLiteral("mFACE/") + month);
    if (!root.mkpath(pictureDir) || !root.mkpath(thumbnailDir)) {
        qCWarning(lcStore) << "month folders" << month << "not made in" << appFolder;
        return {};
    }
    const QString wanted = safeFileName(fileName);
    // Another program may take a name between the look and the write; the write never replaces,
    // so a taken name only sends us to the next one.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // taken serves as the names to avoid; a name found taken on disk is added to it, so the
        // next try moves on.
        const QString candidate = freeFileName(pictureDir, thumbnailDir, wanted, taken);
        // beforeWriting hears each candidate before any file is written under it.
        if (beforeWriting)
            beforeWriting(candidate);
        bool existed = false;
        // A null picture or thumbnail skips that file. Any failure other than a taken name ends
        // the call with an empty name.
        if (!picture.isNull() && !writeNewFile(pictureDir, candidate, picture, &existed)) {
            if (!existed)
                return {};
            taken.insert(candidate);
            continue;
        }
        if (!thumbnail.isNull() && !writeNewFile(thumbnailDir, candidate, thumbnail, &existed)) {
            // The picture already written under this name is removed before another name is tried.
            QFile::remove(pictureDir + QLatin1Char('/') + candidate);
            if (!existed)
                return {};
            taken.insert(candidate);
            continue;
        }
        taken.insert(candidate);
        return candidate;
    }
    // After a hundred taken names the call gives up with an empty name.
    return {};
}

} // namespace intake
