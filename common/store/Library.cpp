#include "common/store/Library.h"

#include "common/log/Log.h"
#include "common/store/Positions.h"
#include "common/store/SearchIndex.h"
#include "common/store/StoredText.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

namespace store {

namespace {

std::unique_ptr<SQLite::Database> g_db;
QString g_path;
int g_openScopes = 0;

std::string u8(const QString& s) { return s.toStdString(); }

bool schemaObjectExists(SQLite::Database& db, const char* type, const char* name)
{
    SQLite::Statement q(db, "SELECT 1 FROM sqlite_master WHERE type=? AND name=?");
    q.bind(1, type);
    q.bind(2, name);
    return q.executeStep();
}

bool indexExists(SQLite::Database& db, const char* name) { return schemaObjectExists(db, "index", name); }

bool hasColumn(SQLite::Database& db, const char* schema, const char* table, const char* column)
{
    SQLite::Statement q(db, std::string("PRAGMA ") + schema + ".table_info(" + table + ")");
    while (q.executeStep()) {
        if (q.getColumn(1).getString() == column)
            return true;
    }
    return false;
}

// The series index: the series category's rows by series name and position. The name test comes
// first: a statement that says nothing of XLMC (every page load, every shift in an ordinary
// category) fails it at once. The other way round, each statement binding FL is compared with
// the series category's name whenever it runs, which measured a third more per page load.
constexpr const char* SeriesIndexSql =
    "CREATE INDEX TX_SERIES_XLMC_XH ON TX(XLMC, XH) WHERE XLMC IS NOT NULL AND FL='系列'";

bool seriesIndexInPlace(SQLite::Database& db)
{
    SQLite::Statement q(db, "SELECT sql FROM sqlite_master WHERE type='index' AND name='TX_SERIES_XLMC_XH'");
    return q.executeStep() && q.getColumn(0).getString() == SeriesIndexSql && !indexExists(db, "TX_FL_XLMC_XH");
}

void createSeriesIndex(SQLite::Database& db)
{
    if (seriesIndexInPlace(db))
        return;
    // Every position shift rewrites the shifted rows' entries in each index holding XH. An index
    // of (FL, XLMC, XH) over all rows nearly doubled what a locate or delete in an ordinary
    // category costs, for lookups that only the series category makes; limited to that category,
    // a shift elsewhere leaves it alone. IMMEDIATE, and checked again inside: a second
    // program opening the file at the same moment waits, then finds the layout done. A failure
    // rolls back to the layout the file had.
    SQLite::Transaction tx(db, SQLite::TransactionBehavior::IMMEDIATE);
    if (!seriesIndexInPlace(db)) {
        db.exec("DROP INDEX IF EXISTS TX_FL_XLMC_XH");
        db.exec("DROP INDEX IF EXISTS TX_SERIES_XLMC_XH");
        db.exec(SeriesIndexSql);
        if (db.execAndGet("PRAGMA user_version").getInt() < SchemaVersion)
            db.exec("PRAGMA user_version = " + std::to_string(SchemaVersion));
    }
    tx.commit();
}

// Rows inserted without their position block (older code, tools, tests) get it here; a statement
// that writes it right costs only the check.
constexpr const char* BlockTriggerSql =
    "CREATE TRIGGER TX_XHY_AI AFTER INSERT ON TX WHEN new.XHY IS NOT (new.XH-1)/54 BEGIN "
    "UPDATE TX SET XHY=(new.XH-1)/54 WHERE ID=new.ID; END";
// The series category's positions are numbered inside each series and looked up by themselves
// (the covers are the rows at 1); ordinary categories shift in long runs and are found by block.
constexpr const char* SeriesPositionIndexSql = "CREATE INDEX TX_SERIES_XH ON TX(XH) WHERE FL='系列'";

bool positionBlocksInPlace(SQLite::Database& db)
{
    return hasColumn(db, "main", "TX", "XHY") && indexExists(db, "TX_FL_XHY") && indexExists(db, "TX_SERIES_XH") &&
           !indexExists(db, "TX_FL_XH") && schemaObjectExists(db, "trigger", "TX_XHY_AI");
}

void createPositionBlocks(SQLite::Database& db)
{
    if (positionBlocksInPlace(db))
        return;
    // A file of schema 4 or older: the positions were indexed by themselves. IMMEDIATE and
    // checked again inside, like the series index; a failure leaves the file as it was.
    SQLite::Transaction tx(db, SQLite::TransactionBehavior::IMMEDIATE);
    if (!positionBlocksInPlace(db)) {
        if (!hasColumn(db, "main", "TX", "XHY"))
            db.exec("ALTER TABLE TX ADD COLUMN XHY INTEGER");
        db.exec(std::string("UPDATE TX SET XHY=") + BlockOfXH + " WHERE XHY IS NOT " + BlockOfXH);
        db.exec("DROP INDEX IF EXISTS TX_FL_XH");
        db.exec("CREATE INDEX IF NOT EXISTS TX_FL_XHY ON TX(FL, XHY)");
        if (!indexExists(db, "TX_SERIES_XH"))
            db.exec(SeriesPositionIndexSql);
        if (!schemaObjectExists(db, "trigger", "TX_XHY_AI"))
            db.exec(BlockTriggerSql);
        if (db.execAndGet("PRAGMA user_version").getInt() < SchemaVersion)
            db.exec("PRAGMA user_version = " + std::to_string(SchemaVersion));
    }
    tx.commit();
}

} // namespace

void createSchema(SQLite::Database& db)
{
    // Non-unique indexes on purpose: the ordering rules shift positions with "XH=XH+1", which
    // a UNIQUE index on positions rejects half-way through the update.
    db.exec(R"sql(
        CREATE TABLE IF NOT EXISTS FL (
            ID INTEGER PRIMARY KEY AUTOINCREMENT,
            MC TEXT NOT NULL UNIQUE,
            LX INTEGER NOT NULL DEFAULT 1,
            XH INTEGER);
        CREATE TABLE IF NOT EXISTS TX (
            ID INTEGER PRIMARY KEY AUTOINCREMENT,
            FL TEXT, SM TEXT, XH INTEGER, LJ TEXT, YTLJ TEXT, SLTLJ TEXT,
            XLMC TEXT, XLXH INTEGER, BCBZ INTEGER, TPID INTEGER,
            XHY INTEGER);
        CREATE TABLE IF NOT EXISTS TSZF (
            ID INTEGER PRIMARY KEY AUTOINCREMENT,
            FL TEXT, MC TEXT, SM TEXT);
        CREATE INDEX IF NOT EXISTS TX_TPID ON TX(TPID);
        CREATE INDEX IF NOT EXISTS TSZF_FL_ID ON TSZF(FL, ID);
        CREATE INDEX IF NOT EXISTS TX_YTLJ ON TX(YTLJ);
        CREATE INDEX IF NOT EXISTS TX_LJ ON TX(LJ);
        CREATE INDEX IF NOT EXISTS TX_FL_SLTLJ ON TX(FL, SLTLJ) WHERE SLTLJ IS NOT NULL;
        -- The series covers in the panel's order (XLXH, then ID, which every index holds): a page of
        -- covers reads its own 54 rows, where it read and sorted every cover (1,000 series: 1 MB of
        -- the page cache at each start). Position shifts test XH=1 first and pass it by.
        CREATE INDEX IF NOT EXISTS TX_SERIES_COVERS ON TX(XLXH) WHERE XH=1 AND FL='系列';
        -- The picture files an intake is about to place, until its rows are in (intake/Placement.h).
        CREATE TABLE IF NOT EXISTS IntakeFiles (Batch INTEGER NOT NULL, YTLJ TEXT NOT NULL);
    )sql");
    // Also the upgrade of a version-1 file: its rows are indexed when the search index is made.
    createSearchIndex(db);
    createSeriesIndex(db);
    createPositionBlocks(db);
    registerPositionFunctions(db);
    if (db.execAndGet("PRAGMA user_version").getInt() < SchemaVersion)
        db.exec("PRAGMA user_version = " + std::to_string(SchemaVersion));
}

namespace {

bool g_readOnly = false;

// A file of 0 bytes; what a committed transaction wrote may still sit in the log beside it.
bool isEmptyFile(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && info.size() == 0 && QFileInfo(path + QStringLiteral("-wal")).size() == 0;
}

// A connection that only reads the file. A WAL file is read with a shared-memory file beside it;
// where that cannot be made (a folder the user may not write) and no log is there, nobody can be
// writing the file, and SQLite reads it as unchanging.
std::unique_ptr<SQLite::Database> openReadOnly(const QString& path)
{
    try {
        auto db = std::make_unique<SQLite::Database>(u8(path), SQLite::OPEN_READONLY, BusyTimeoutMs);
        db->execAndGet("SELECT COUNT(*) FROM sqlite_master");
        return db;
    } catch (const SQLite::Exception& e) {
        const int primary = e.getErrorCode() & 0xff;
        if ((primary != SQLITE_READONLY && primary != SQLITE_CANTOPEN) ||
            QFileInfo::exists(path + QStringLiteral("-wal")) || QFileInfo(QFileInfo(path).absolutePath()).isWritable())
            throw;
    }
    QUrl uri = QUrl::fromLocalFile(path);
    uri.setQuery(QStringLiteral("immutable=1"));
    return std::make_unique<SQLite::Database>(uri.toEncoded().toStdString(), SQLite::OPEN_READONLY | SQLite::OPEN_URI,
                                              BusyTimeoutMs);
}
long long g_changesAtStart = 0; // the connection's changes when the outermost scope began

// A read-only scope on a file older than this code: it is upgraded when it may be written, since
// the listings rely on the current schema; otherwise it is read as it is.
bool needsUpgrade(const QString& path)
{
    try {
        return openReadOnly(path)->execAndGet("PRAGMA user_version").getInt() < SchemaVersion &&
               QFileInfo(path).isWritable();
    } catch (const std::exception& e) {
        qCWarning(lcStore) << "library" << path << "cannot be read:" << e.what();
        return false;
    }
}

bool openConnection(const QString& path, Access access)
{
    if (g_db && g_path == path && (access == Access::ReadOnly || !g_readOnly))
        return true;
    if (g_db && g_openScopes > 0) {
        qCWarning(lcStore) << "library" << path << "not opened: an operation on" << g_path << "is still running";
        return false;
    }
    shutdownLibrary();
    // SQLite takes an empty file for a new database and would write a schema into it: a library
    // emptied by accident would then pass for a new one. Only the start of Lumio, after asking,
    // makes a new library there.
    if (isEmptyFile(path)) {
        qCWarning(lcStore) << "library" << path << "not opened: the file is empty";
        return false;
    }
    const bool readOnly = access == Access::ReadOnly && !needsUpgrade(path);
    try {
        if (!readOnly)
            QDir().mkpath(QFileInfo(path).absolutePath());
        auto db = readOnly ? openReadOnly(path)
                           : std::make_unique<SQLite::Database>(u8(path), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE,
                                                                BusyTimeoutMs);
        if (!readOnly) {
            // SQLite answers with the mode it is in; a file system without shared memory keeps the
            // old journal, which still works but makes the other programs wait for whole writes.
            const std::string mode = db->execAndGet("PRAGMA journal_mode=WAL").getString();
            if (QString::fromStdString(mode).compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
                qCWarning(lcStore) << "library" << path << "stays in journal mode" << mode.c_str() << "instead of WAL";
        }
        db->exec("PRAGMA foreign_keys=OFF");
        // Plans never depend on bound values: a statement binding a category's name would
        // otherwise be prepared again at every new name, to see whether the series category's
        // partial indexes could serve it (statements about series rows spell its name instead).
        sqlite3_db_config(db->getHandle(), SQLITE_DBCONFIG_ENABLE_QPSG, 1, nullptr);
        if (readOnly)
            registerPositionFunctions(*db);
        else
            createSchema(*db);
        g_db = std::move(db);
        g_path = path;
        g_readOnly = readOnly;
        return true;
    } catch (const std::exception& e) {
        qCWarning(lcStore) << "cannot open the library" << path << ":" << e.what();
        g_db.reset();
        g_path.clear();
        return false;
    }
}

// The end of one operation. A transaction still open here was begun and never finished (a raw
// BEGIN, or an error path that skipped its ROLLBACK); kept open, it would lock Reaplet and Snaplet
// out of the file for as long as this process runs. An operation that wrote leaves the search
// index's queue to be worked off here, in a transaction of its own.
void endOperation()
{
    if (!g_db)
        return;
    if (sqlite3_get_autocommit(g_db->getHandle()) == 0) {
        qCWarning(lcStore) << "an operation left a transaction open on" << g_path << "; rolling it back";
        try {
            g_db->exec("ROLLBACK");
        } catch (const std::exception& e) {
            qCWarning(lcStore) << "rolling back the left-over transaction failed:" << e.what();
        }
    }
    if (!g_readOnly && sqlite3_total_changes64(g_db->getHandle()) != g_changesAtStart)
        catchUpSearchIndex(*g_db);
}

} // namespace

LibraryScope::LibraryScope(const QString& path, Access access)
    : m_open(openConnection(path, access))
{
    if (m_open && g_openScopes++ == 0)
        g_changesAtStart = sqlite3_total_changes64(g_db->getHandle());
}

LibraryScope::~LibraryScope()
{
    if (!m_open)
        return;
    if (--g_openScopes == 0)
        endOperation();
}

SQLite::Database& LibraryScope::db() const { return *g_db; }

namespace {
struct Kept {
    std::unique_ptr<SQLite::Statement> statement;
    bool inUse = false;
};
std::mutex g_keptMutex;
std::map<std::string, Kept> g_kept; // by SQL text, for g_db only

void dropKeptStatements()
{
    const std::lock_guard<std::mutex> lock(g_keptMutex);
    g_kept.clear();
}
} // namespace

KeptStatement::KeptStatement(const std::string& sql)
{
    {
        const std::lock_guard<std::mutex> lock(g_keptMutex);
        Kept& kept = g_kept[sql];
        if (!kept.inUse) {
            if (!kept.statement)
                kept.statement = std::make_unique<SQLite::Statement>(*g_db, sql);
            kept.inUse = true;
            m_inUse = &kept.inUse;
            m_statement = kept.statement.get();
        }
    }
    if (!m_statement) {
        m_own = std::make_unique<SQLite::Statement>(*g_db, sql);
        m_statement = m_own.get();
    }
}

KeptStatement::~KeptStatement()
{
    if (!m_inUse)
        return;
    try {
        m_statement->reset();
        m_statement->clearBindings();
    } catch (const std::exception& e) {
        // reset() reports the last step's error again; the statement is reset all the same.
        qCDebug(lcStore) << "kept statement reset after an error:" << e.what();
    }
    const std::lock_guard<std::mutex> lock(g_keptMutex);
    *m_inUse = false;
}

void shutdownLibrary()
{
    dropKeptStatements();
    g_db.reset();
    g_path.clear();
    g_readOnly = false;
}

namespace {

std::atomic<bool> g_damageSeen{false};

void noteSqliteLog(void*, int code, const char* message)
{
    const int primary = code & 0xff;
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) {
        g_damageSeen = true;
        qCDebug(lcStore) << "SQLite reports a damaged file:" << message;
    }
}

} // namespace

bool watchForDamage() { return sqlite3_config(SQLITE_CONFIG_LOG, &noteSqliteLog, nullptr) == SQLITE_OK; }

bool damageSeen() { return g_damageSeen; }

LibraryFileCheck inspectLibraryFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {LibraryFileState::Missing, {}};
    if (isEmptyFile(path))
        return {LibraryFileState::Empty, {}};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {LibraryFileState::Damaged, QStringLiteral("the file cannot be read: %1").arg(file.errorString())};
    static const QByteArray header("SQLite format 3\0", 16);
    if (info.size() > 0 && file.read(header.size()) != header)
        return {LibraryFileState::Damaged, QStringLiteral("the file is not a library file")};
    file.close();
    try {
        const auto connection = openReadOnly(path);
        SQLite::Database& db = *connection;
        QElapsedTimer clock;
        clock.start();
        // A large library is checked only as far as the budget goes: a full check of a million
        // pictures' file takes seconds, and a start must not.
        sqlite3_progress_handler(
            db.getHandle(), 1000, [](void* c) { return static_cast<QElapsedTimer*>(c)->elapsed() > DamageCheckBudgetMs ? 1 : 0; },
            &clock);
        SQLite::Statement check(db, "PRAGMA quick_check(1)");
        if (check.executeStep()) {
            const std::string answer = check.getColumn(0).getString();
            if (answer != "ok") {
                // "*** in database main ***" heads the findings; the first finding is enough.
                const QStringList lines = QString::fromStdString(answer).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
                return {LibraryFileState::Damaged, lines.last()};
            }
        }
    } catch (const SQLite::Exception& e) {
        const int primary = e.getErrorCode() & 0xff;
        if (primary == SQLITE_INTERRUPT || primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
            return {LibraryFileState::Usable, {}};
        return {LibraryFileState::Damaged, QString::fromUtf8(e.what())};
    }
    return {LibraryFileState::Usable, {}};
}

SQLite::Database& LibraryConnection() { return *g_db; }
bool libraryIsOpen() { return g_db != nullptr; }
QString libraryFilePath() { return g_path; }

void UpgradeSchema(const QString& libraryPath)
{
    const LibraryScope library(libraryPath);
    if (!library)
        return;
    try {
        auto& db = library.db();
        if (hasColumn(db, "main", "FL", "XH"))
            return;
        SQLite::Transaction tx(db);
        db.exec("ALTER TABLE FL ADD COLUMN XH INTEGER NULL");
        // Number the existing categories in creation order.
        db.exec("UPDATE FL SET XH = (SELECT COUNT(*) FROM FL AS F2 WHERE F2.ID <= FL.ID)");
        tx.commit();
    } catch (const std::exception& e) {
        qCWarning(lcStore) << "category positions not added to" << libraryPath << ":" << e.what();
    }
}

namespace {

std::optional<long long> optInt(const SQLite::Column& c)
{
    if (c.isNull())
        return std::nullopt;
    return c.getInt64();
}
QString optText(const SQLite::Column& c) { return c.isNull() ? QString() : QString::fromStdString(c.getString()); }

void bindOpt(SQLite::Statement& s, int i, const std::optional<long long>& v)
{
    if (v)
        s.bind(i, static_cast<int64_t>(*v));
    else
        s.bind(i);
}
void bindText(SQLite::Statement& s, int i, const QString& v, bool nullWhenEmpty)
{
    if (v.isNull() || (nullWhenEmpty && v.isEmpty()))
        s.bind(i);
    else
        s.bind(i, u8(v));
}

// The update's TX rows as the file holds them.
std::vector<PictureRow> readUpdateRows(SQLite::Database& db)
{
    static const char* columns[] = {"ID", "FL", "SM", "XH", "LJ", "YTLJ", "SLTLJ", "XLMC", "XLXH", "BCBZ", "TPID"};
    for (const char* c : columns) {
        if (!hasColumn(db, "upd", "TX", c))
            throw std::runtime_error(std::string("update file lacks TX.") + c);
    }

    std::vector<PictureRow> rows;
    SQLite::Statement read(db, "SELECT ID,FL,SM,XH,LJ,YTLJ,SLTLJ,XLMC,XLXH,BCBZ,TPID FROM upd.TX");
    while (read.executeStep()) {
        PictureRow r;
        r.id = optInt(read.getColumn(0));
        r.fl = optText(read.getColumn(1));
        r.sm = capStoredText(optText(read.getColumn(2)), "description of the update file");
        r.xh = optInt(read.getColumn(3));
        r.lj = optText(read.getColumn(4));
        r.ytlj = optText(read.getColumn(5));
        r.sltlj = optText(read.getColumn(6));
        r.xlmc = capStoredText(optText(read.getColumn(7)), "series name of the update file");
        r.xlxh = optInt(read.getColumn(8));
        r.bcbz = optInt(read.getColumn(9));
        r.tpid = optInt(read.getColumn(10));
        rows.push_back(std::move(r));
    }
    return rows;
}

// Every row must name an existing category: unknown ones are added as user categories at the end
// of the category order.
void addMissingCategories(SQLite::Database& db, const std::vector<PictureRow>& rows)
{
    long long nextFlXh = db.execAndGet("SELECT COALESCE(MAX(XH),0) FROM FL").getInt64() + 1;
    SQLite::Statement flExists(db, "SELECT 1 FROM FL WHERE MC=?");
    SQLite::Statement flInsert(db, "INSERT INTO FL(MC,LX,XH) VALUES(?,1,?)");
    std::set<QString> known;
    for (const auto& r : rows) {
        if (r.fl.isEmpty() || known.count(r.fl))
            continue;
        flExists.reset();
        flExists.bind(1, u8(r.fl));
        if (!flExists.executeStep()) {
            flInsert.reset();
            flInsert.bind(1, u8(r.fl));
            flInsert.bind(2, static_cast<int64_t>(nextFlXh++));
            flInsert.exec();
        }
        known.insert(r.fl);
    }
}

// Inserts the rows so that positions stay dense: rows added to an existing category follow its
// last position; series are renumbered inside themselves. An ID the library already uses is left
// for SQLite to choose.
void insertPictureRows(SQLite::Database& db, const std::vector<PictureRow>& rows)
{
    PictureRowInsert insert(db);
    std::map<QString, long long> nextXh;      // per category, or per series name inside the series
    std::map<QString, long long> seriesOrder; // series name -> its new XLXH
    for (const auto& r : rows) {
        if (r.fl.isEmpty())
            continue;
        const bool series = r.fl == SeriesCategory;
        long long xh = 0;
        std::optional<long long> xlxh;
        QString xlmc = r.xlmc;
        if (series) {
            if (!seriesOrder.count(r.xlmc)) {
                const long long n = static_cast<long long>(seriesOrder.size()) + 1;
                seriesOrder[r.xlmc] = n;
            }
            xlxh = seriesOrder[r.xlmc];
            xh = ++nextXh[QStringLiteral("\x01") + r.xlmc];
        } else {
            if (!nextXh.count(r.fl))
                nextXh[r.fl] = lastPosition(db, categoryList(u8(r.fl)));
            xh = ++nextXh[r.fl];
            xlmc = QStringLiteral("");
            xlxh = 0;
        }
        PictureRow row = r;
        row.xh = xh;
        row.xlmc = xlmc;
        row.xlxh = xlxh;
        row.bcbz = r.bcbz.value_or(1);
        if (row.sltlj.isEmpty())
            row.sltlj = QString();
        insert.insert(row);
    }
}

// The update brings the whole series category: the library's series go, and every other fixed
// category becomes a user category.
void dropSeriesAndReleaseCategories(SQLite::Database& db)
{
    SQLite::Statement dropSeries(db, "DELETE FROM TX WHERE FL=?");
    dropSeries.bind(1, u8(SeriesCategory));
    dropSeries.exec();
    SQLite::Statement release(db, "UPDATE FL SET LX=1 WHERE MC<>? AND LX=0");
    release.bind(1, u8(SeriesCategory));
    release.exec();
}

// Attaches the update file and merges it in one transaction; false when anything failed, and the
// library is then as it was.
bool mergeInto(SQLite::Database& db, const QString& updatePath)
{
    bool ok = false;
    try {
        SQLite::Statement attach(db, "ATTACH DATABASE ? AS upd");
        attach.bind(1, u8(updatePath));
        attach.exec();
        try {
            ok = mergeUpdateRows(db, readUpdateRows(db));
        } catch (const std::exception& e) {
            qCWarning(lcStore) << "update file" << updatePath << "not read:" << e.what();
        }
        db.exec("DETACH DATABASE upd");
    } catch (const std::exception& e) {
        qCWarning(lcStore) << "update file" << updatePath << "could not be attached or detached:" << e.what();
    }
    return ok;
}

} // namespace

PictureRowInsert::PictureRowInsert(SQLite::Database& db)
    : m_idTaken(std::make_unique<SQLite::Statement>(db, "SELECT 1 FROM TX WHERE ID=?"))
    , m_insert(std::make_unique<SQLite::Statement>(db, "INSERT INTO TX(ID,FL,SM,XH,LJ,YTLJ,SLTLJ,XLMC,XLXH,BCBZ,TPID,XHY) "
                                                       "VALUES(?,?,?,?,?,?,?,?,?,?,?,?)"))
{
}

PictureRowInsert::~PictureRowInsert() = default;

void PictureRowInsert::insert(const PictureRow& r)
{
    std::optional<long long> id = r.id;
    if (id) {
        m_idTaken->reset();
        m_idTaken->bind(1, static_cast<int64_t>(*id));
        if (m_idTaken->executeStep())
            id.reset();
    }
    SQLite::Statement& s = *m_insert;
    s.reset();
    bindOpt(s, 1, id);
    bindText(s, 2, r.fl, false);
    bindText(s, 3, r.sm, false);
    bindOpt(s, 4, r.xh);
    bindText(s, 5, r.lj, false);
    bindText(s, 6, r.ytlj, false);
    bindText(s, 7, r.sltlj, false);
    bindText(s, 8, r.xlmc, false);
    bindOpt(s, 9, r.xlxh);
    bindOpt(s, 10, r.bcbz);
    bindOpt(s, 11, r.tpid);
    if (r.xh)
        s.bind(12, static_cast<int64_t>(positionBlock(*r.xh)));
    else
        s.bind(12);
    s.exec();
}

bool mergeUpdateRows(SQLite::Database& db, std::vector<PictureRow> rows)
{
    // Merged by category, then series by series, each in its own order.
    std::stable_sort(rows.begin(), rows.end(), [](const PictureRow& a, const PictureRow& b) {
        const auto key = [](const PictureRow& r) {
            return std::make_tuple(r.fl, r.xlxh.value_or(0), r.xlmc, r.xh.value_or(0), r.id.value_or(0));
        };
        return key(a) < key(b);
    });
    try {
        SQLite::Transaction tx(db);
        dropSeriesAndReleaseCategories(db);
        addMissingCategories(db, rows);
        insertPictureRows(db, rows);
        tx.commit();
        return true;
    } catch (const std::exception& e) {
        // The transaction's destructor rolled everything back: the library is as it was.
        qCWarning(lcStore) << "merge of update rows rolled back:" << e.what();
    }
    return false;
}

MergeResult MergeUpdateDatabase(const QString& appFolder)
{
    const QString updatePath = QDir(appFolder).filePath(UpdateFileName);
    if (!QFileInfo::exists(updatePath))
        return MergeResult::NoUpdateFile;
    bool ok = false;
    {
        const LibraryScope library(QDir(appFolder).filePath(QStringLiteral("dat.db")));
        if (!library)
            return MergeResult::Failed;
        ok = mergeInto(library.db(), updatePath);
    }
    if (!ok)
        return MergeResult::Failed;
    QFile::remove(updatePath);
    QFile::remove(updatePath + QStringLiteral("-wal"));
    QFile::remove(updatePath + QStringLiteral("-shm"));
    return MergeResult::Merged;
}

} // namespace store
