#include "common/store/FeedImport.h"

#include "common/log/Log.h"
#include "common/store/Library.h"
#include "common/store/Positions.h"
#include "common/store/LibraryPaths.h"
#include "common/store/SearchIndex.h"
#include "common/store/StoredText.h"

#include <QSet>
#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>

namespace store {

namespace {

std::string u8(const QString& s) { return s.toStdString(); }

// The row as it may be stored: its description (also the series name) and its file name cut to
// the limits. The web address stays whole: it is where the picture is fetched from.
net::FeedRow withinLimits(const net::FeedRow& offered)
{
    net::FeedRow row = offered;
    row.description = capStoredText(offered.description, "feed item description");
    const qsizetype slash = offered.picture.indexOf(QLatin1Char('/'));
    const QString name = offered.picture.mid(slash + 1);
    const QString fitting = capFileName(name);
    if (fitting != name) {
        row.picture = offered.picture.left(slash + 1) + fitting;
        row.LJ = QStringLiteral("mFACE\\") + QString(row.picture).replace(QLatin1Char('/'), QLatin1Char('\\'));
        row.YTLJ = row.LJ.mid(1);
    }
    return row;
}

} // namespace

long long countReferenceId(SQLite::Database& db)
{
    // The second largest id: the feed then sends the newest item again, which the duplicate test
    // drops; that is how the count at start is made.
    if (!db.execAndGet("SELECT EXISTS(SELECT 1 FROM TX)").getInt())
        return 1;
    SQLite::Statement q(db, "SELECT DISTINCT TPID FROM TX WHERE TPID IS NOT NULL ORDER BY TPID DESC LIMIT 2");
    long long id = 0;
    for (int row = 0; q.executeStep(); ++row)
        id = q.getColumn(0).getInt64();
    return id;
}

long long updateReferenceId(SQLite::Database& db)
{
    if (!db.execAndGet("SELECT EXISTS(SELECT 1 FROM TX)").getInt())
        return 1;
    SQLite::Statement q(db, "SELECT MAX(TPID) FROM TX");
    return q.executeStep() && !q.getColumn(0).isNull() ? q.getColumn(0).getInt64() : 0;
}

long long referenceIdOf(const QString& libraryPath, long long (*rule)(SQLite::Database&))
{
    LibraryScope scope(libraryPath);
    try {
        if (scope)
            return rule(scope.db());
    } catch (const std::exception& e) {
        qCWarning(lcStore) << "reference id for the feed not read:" << e.what();
    }
    return 1;
}

int fixCategoryTypes(SQLite::Database& db)
{
    return db.exec("UPDATE FL SET LX=1 WHERE LX=0 AND MC<>'系列'");
}

FeedImporter::~FeedImporter()
{
    commit();
    m_inserts.clear();
    m_duplicate.reset();
    m_seriesDuplicate.reset();
    try {
        m_db.exec("PRAGMA synchronous=" + std::to_string(m_synchronous));
        m_db.exec("PRAGMA cache_size=" + std::to_string(m_cacheSize));
        m_db.exec("PRAGMA wal_autocheckpoint=" + std::to_string(m_autoCheckpoint));
        m_db.exec("PRAGMA temp_store=" + std::to_string(m_tempStore));
    } catch (const std::exception& e) {
        qCWarning(lcStore) << "the connection's settings after the import could not be restored:" << e.what();
    }
}

FeedImporter::FeedImporter(SQLite::Database& db, QString appFolder)
    : m_db(db), m_appFolder(std::move(appFolder))
{
    try {
        m_synchronous = m_db.execAndGet("PRAGMA synchronous").getInt();
        m_cacheSize = m_db.execAndGet("PRAGMA cache_size").getInt();
        m_autoCheckpoint = m_db.execAndGet("PRAGMA wal_autocheckpoint").getInt();
        m_tempStore = m_db.execAndGet("PRAGMA temp_store").getInt();
        // A page commits without waiting for the disk: in WAL mode the file stays whole after a
        // crash, and a page lost with the last moments before a power cut is fetched again by the
        // next update (the duplicate test keeps the rest). The large library's index pages that
        // every page touches stay in memory, and the log is copied back into the file every few
        // thousand pages instead of every thousand: each page rewrites the same index pages.
        m_db.exec("PRAGMA synchronous=NORMAL");
        m_db.exec("PRAGMA cache_size=-65536");
        m_db.exec("PRAGMA wal_autocheckpoint=10000");
        // The statement journal of each page's INSERT stays in memory (a few hundred kilobytes).
        m_db.exec("PRAGMA temp_store=MEMORY");
    } catch (const std::exception& e) {
        qCWarning(lcStore) << "the connection's settings for the import could not be made:" << e.what();
    }
}

PageImport FeedImporter::importPage(const std::vector<net::FeedRow>& rows, const std::function<void(int)>& itemDone)
{
    PageImport result;
    try {
        if (!m_inTransaction) {
            m_db.exec("BEGIN IMMEDIATE");
            m_inTransaction = true;
            m_transactionAge.start();
            // Between transactions the user may have moved, deleted or added pictures in the main
            // program: when another connection wrote to the file since our last commit, the
            // positions and categories are read again, under this transaction's write lock.
            const long long version = m_db.execAndGet("PRAGMA data_version").getInt64();
            if (version != m_dataVersion)
                forgetPositions();
            m_dataVersion = version; // our own commits leave it as it is
        }
        // The page's rows wait with the others of this transaction and go in with them, in as
        // few statements as can be: each statement that reaches the search index makes it write
        // out what it holds.
        result.inserted = preparePage(rows, itemDone);
        result.skipped = static_cast<int>(rows.size()) - result.inserted;
        result.kept = true;
    } catch (const std::exception& e) {
        qCWarning(lcStore) << "a page of" << rows.size() << "feed items was not imported:" << e.what();
        m_lostBecause = QString::fromUtf8(e.what());
        // The positions counted for the rows that did not go in are not in the library.
        forgetPositions();
        result = PageImport{0, static_cast<int>(rows.size()), false};
    }
    if (m_inTransaction
        && (m_transactionAge.elapsed() >= CommitIntervalMs || m_pending.size() >= std::size_t(MaxPendingRows)))
        commit();
    return result;
}

bool FeedImporter::commit()
{
    if (!m_inTransaction)
        return true;
    m_inTransaction = false;
    try {
        insertPending();
        // The pages' descriptions go into the search index with them.
        catchUpSearchIndex(m_db);
        m_db.exec("COMMIT");
        return true;
    } catch (const std::exception& e) {
        qCWarning(lcStore) << "the feed pages imported since the last commit were lost:" << e.what();
        m_lostBecause = QString::fromUtf8(e.what());
        try {
            m_db.exec("ROLLBACK");
        } catch (const std::exception& undo) {
            qCWarning(lcStore) << "rollback after a failed commit failed too:" << undo.what();
        }
        m_pending.clear();
        m_pendingKeys.clear();
        forgetPositions();
        return false;
    }
}

std::optional<FeedImporter::Pending> FeedImporter::prepareRow(const net::FeedRow& offered)
{
    const net::FeedRow row = withinLimits(offered);
    bool numeric = false;
    const long long pictureId = row.pictureId.trimmed().toLongLong(&numeric);
    // A bad id, or a picture path that is not the store's month/name (or that would lead out of
    // the library once joined), never becomes a row: the panel would fetch and write that path.
    if (!numeric || !net::isStorePicturePath(row.picture) || !monthFolderInside(row))
        return std::nullopt;
    // Categories the user deleted, and ids outside the table, receive nothing. The series
    // category is checked too: a row in a category FL lacks would be listed nowhere.
    if (row.category.isEmpty() || !categoryExists(row.category))
        return std::nullopt;
    const bool isSeries = row.isSeries();
    const QString key = (isSeries ? row.description : row.category) + QChar(0) + row.SLTLJ;
    if (m_pendingKeys.contains(key) || alreadyThere(row))
        return std::nullopt;
    m_pendingKeys.insert(key);

    Pending pending{row, pictureId, 0, 0};
    if (isSeries) {
        Series& s = series(row.description);
        if (s.nextXH == 1)
            ++m_seriesCount; // a new series now counts
        pending.XH = s.nextXH++;
        pending.XLXH = s.XLXH;
    } else {
        pending.XH = nextPosition(row.category)++;
    }
    return pending;
}

int FeedImporter::preparePage(const std::vector<net::FeedRow>& rows, const std::function<void(int)>& itemDone)
{
    int accepted = 0;
    int done = 0;
    for (const net::FeedRow& row : rows) {
        if (auto p = prepareRow(row)) {
            m_pending.push_back(std::move(*p));
            ++accepted;
        }
        if (itemDone)
            itemDone(++done);
    }
    return accepted;
}

void FeedImporter::insertPending()
{
    std::vector<Pending> pending;
    pending.swap(m_pending);
    m_pendingKeys.clear();
    try {
        insertRows(pending);
        return;
    } catch (const std::exception& e) {
        qCWarning(lcStore) << "feed items not inserted at once (" << e.what() << "); inserting them one by one";
    }
    // The statement failed as a whole (the library applies each one whole or not at all); the
    // items go in one by one so that only failing ones are left out, with positions read again
    // after each failure.
    forgetPositions();
    for (const Pending& before : pending) {
        const auto p = prepareRow(before.row);
        if (!p)
            continue;
        try {
            insertRows({*p});
        } catch (const std::exception& e) {
            qCWarning(lcStore) << "feed item" << p->row.pictureId << p->row.picture << "not inserted:" << e.what();
            forgetPositions();
        }
    }
    m_pendingKeys.clear();
}

void FeedImporter::insertRows(const std::vector<Pending>& rows)
{
    constexpr std::size_t MaxRowsAStatement = 500;
    for (std::size_t first = 0; first < rows.size(); first += MaxRowsAStatement) {
        const std::size_t count = std::min(MaxRowsAStatement, rows.size() - first);
        auto& kept = m_inserts[count];
        if (!kept) {
            std::string sql = "INSERT INTO TX(SM,XH,XHY,FL,LJ,BCBZ,SLTLJ,TPID,YTLJ,XLMC,XLXH) VALUES";
            for (std::size_t i = 0; i < count; ++i)
                sql += i ? ",(?,?,?,?,?,1,?,?,?,?,?)" : "(?,?,?,?,?,1,?,?,?,?,?)";
            kept = std::make_unique<SQLite::Statement>(m_db, sql);
        }
        SQLite::Statement& insert = statement(kept, nullptr);
        int n = 0;
        for (std::size_t i = first; i < first + count; ++i) {
            const Pending& p = rows[i];
            const net::FeedRow& row = p.row;
            insert.bind(++n, u8(row.description));
            insert.bind(++n, static_cast<int64_t>(p.XH));
            insert.bind(++n, static_cast<int64_t>(positionBlock(p.XH)));
            insert.bind(++n, u8(row.category));
            insert.bind(++n, u8(row.LJ));
            insert.bind(++n, u8(row.SLTLJ));
            insert.bind(++n, static_cast<int64_t>(p.pictureId));
            insert.bind(++n, u8(row.YTLJ));
            if (row.isSeries()) {
                insert.bind(++n, u8(row.description));
                insert.bind(++n, static_cast<int64_t>(p.XLXH));
            } else {
                insert.bind(++n);
                insert.bind(++n);
            }
        }
        insert.exec();
    }
}

bool FeedImporter::monthFolderInside(const net::FeedRow& row)
{
    // A store path is a month folder and a plain name, so joined it stays inside unless a month
    // folder is a link leading out; that is asked once a folder, not once a picture.
    const QString month = row.picture.left(6);
    auto found = m_monthFolders.constFind(month);
    if (found != m_monthFolders.constEnd())
        return *found;
    const bool inside = pathInsideLibrary(m_appFolder, row.LJ).has_value() && pathInsideLibrary(m_appFolder, row.YTLJ).has_value();
    m_monthFolders.insert(month, inside);
    return inside;
}

bool FeedImporter::categoryExists(const QString& name)
{
    auto found = m_categories.constFind(name);
    if (found != m_categories.constEnd())
        return *found;
    SQLite::Statement q(m_db, "SELECT 1 FROM FL WHERE MC=?");
    q.bind(1, u8(name));
    const bool exists = q.executeStep();
    m_categories.insert(name, exists);
    return exists;
}

long long& FeedImporter::nextPosition(const QString& category)
{
    auto found = m_nextXH.find(category);
    if (found != m_nextXH.end())
        return *found;
    return *m_nextXH.insert(category, lastPosition(m_db, categoryList(u8(category))) + 1);
}

FeedImporter::Series& FeedImporter::series(const QString& name)
{
    auto found = m_series.find(name);
    if (found != m_series.end())
        return *found;
    Series s;
    SQLite::Statement q(m_db, "SELECT MAX(XH), MIN(XLXH) FROM TX WHERE FL='系列' AND XLMC=?");
    q.bind(1, u8(name));
    if (q.executeStep() && !q.getColumn(0).isNull()) {
        // The series keeps its place and takes the item at its end.
        s.nextXH = q.getColumn(0).getInt64() + 1;
        s.XLXH = q.getColumn(1).getInt64();
    } else {
        // A new series goes after the existing ones.
        if (m_seriesCount < 0)
            m_seriesCount = m_db.execAndGet("SELECT COUNT(*) FROM (SELECT XLMC FROM TX WHERE FL='系列' GROUP BY XLMC)")
                                .getInt64();
        s.XLXH = m_seriesCount + 1;
    }
    return *m_series.insert(name, s);
}

bool FeedImporter::alreadyThere(const net::FeedRow& row)
{
    // Both are served by the schema's TX_FL_SLTLJ (a test checks the plans).
    if (row.isSeries()) {
        // Named: left to itself the planner may take the series index and read the whole series.
        SQLite::Statement& q = statement(m_seriesDuplicate, "SELECT 1 FROM TX INDEXED BY TX_FL_SLTLJ "
                                                            "WHERE FL='系列' AND SLTLJ=? AND XLMC=?");
        q.bind(1, u8(row.SLTLJ));
        q.bind(2, u8(row.description));
        return q.executeStep();
    }
    SQLite::Statement& q = statement(m_duplicate, "SELECT 1 FROM TX WHERE FL=? AND SLTLJ=?");
    q.bind(1, u8(row.category));
    q.bind(2, u8(row.SLTLJ));
    return q.executeStep();
}

SQLite::Statement& FeedImporter::statement(std::unique_ptr<SQLite::Statement>& kept, const char* sql)
{
    if (!kept && sql)
        kept = std::make_unique<SQLite::Statement>(m_db, sql);
    // tryReset: a reset reports the last step's failure again, which was dealt with then.
    kept->tryReset();
    kept->clearBindings();
    return *kept;
}

void FeedImporter::forgetPositions()
{
    m_dataVersion = -1;
    m_categories.clear();
    m_nextXH.clear();
    m_series.clear();
    m_seriesCount = -1;
}

} // namespace store
