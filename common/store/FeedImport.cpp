#include "common/store/FeedImport.h"

#include "common/log/Log.h"
#include "common/store/Library.h"
#include "common/store/LibraryPaths.h"

#include <SQLiteCpp/SQLiteCpp.h>

namespace store {

namespace {

std::string u8(const QString& s) { return s.toStdString(); }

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

int fixCategoryTypes(SQLite::Database& db)
{
    return db.exec("UPDATE FL SET LX=1 WHERE LX=0 AND MC<>'系列'");
}

void ensureFeedIndex(SQLite::Database& db)
{
    db.exec("CREATE INDEX IF NOT EXISTS TX_FL_SLTLJ ON TX(FL, SLTLJ) WHERE SLTLJ IS NOT NULL");
}

FeedImporter::~FeedImporter() = default;

FeedImporter::FeedImporter(SQLite::Database& db, QString appFolder)
    : m_db(db), m_appFolder(std::move(appFolder))
{
    try {
        ensureFeedIndex(m_db);
    } catch (const std::exception& e) {
        // Without it the import still works, scanning each category for duplicates.
        qCWarning(lcStore) << "the import's lookup index could not be made:" << e.what();
    }
}

PageImport FeedImporter::importPage(const std::vector<net::FeedRow>& rows, const std::function<void(int)>& itemDone)
{
    PageImport result;
    try {
        SQLite::Transaction tx(m_db, SQLite::TransactionBehavior::IMMEDIATE);
        // Positions and categories are read again for each page, under its write lock: between
        // pages the user may have moved, deleted or added pictures in the main program.
        forgetPositions();
        int done = 0;
        for (const net::FeedRow& row : rows) {
            if (importRow(row) == Outcome::Inserted)
                ++result.inserted;
            else
                ++result.skipped;
            if (itemDone)
                itemDone(++done);
        }
        tx.commit();
        result.committed = true;
    } catch (const std::exception& e) {
        qCWarning(lcStore) << "a page of" << rows.size() << "feed items was not imported:" << e.what();
        // The positions counted for the rolled-back rows are not in the library.
        forgetPositions();
        result = PageImport{0, static_cast<int>(rows.size()), false};
    }
    return result;
}

FeedImporter::Outcome FeedImporter::importRow(const net::FeedRow& row)
{
    bool numeric = false;
    const long long pictureId = row.pictureId.trimmed().toLongLong(&numeric);
    // A bad id, or a picture path that is not the store's month/name (or that would lead out of
    // the library once joined), never becomes a row: the panel would fetch and write that path.
    if (!numeric || !net::isStorePicturePath(row.picture) || !pathInsideLibrary(m_appFolder, row.LJ)
        || !pathInsideLibrary(m_appFolder, row.YTLJ))
        return Outcome::Skipped;
    // Categories the user deleted, and ids outside the table, receive nothing. The series
    // category is checked too: a row in a category FL lacks would be listed nowhere.
    if (row.category.isEmpty() || !categoryExists(row.category))
        return Outcome::Skipped;
    if (alreadyThere(row))
        return Outcome::Skipped;

    const bool isSeries = row.isSeries();
    long long XH = 0;
    long long XLXH = 0;
    Series* inSeries = nullptr;
    if (isSeries) {
        inSeries = &series(row.description);
        XH = inSeries->nextXH;
        XLXH = inSeries->XLXH;
    } else {
        XH = nextPosition(row.category);
    }

    try {
        SQLite::Statement& insert = statement(m_insert, "INSERT INTO TX(SM,XH,FL,LJ,BCBZ,SLTLJ,TPID,YTLJ,XLMC,XLXH) "
                                                        "VALUES(?,?,?,?,1,?,?,?,?,?)");
        insert.bind(1, u8(row.description));
        insert.bind(2, static_cast<int64_t>(XH));
        insert.bind(3, u8(row.category));
        insert.bind(4, u8(row.LJ));
        insert.bind(5, u8(row.SLTLJ));
        insert.bind(6, static_cast<int64_t>(pictureId));
        insert.bind(7, u8(row.YTLJ));
        if (isSeries) {
            insert.bind(8, u8(row.description));
            insert.bind(9, static_cast<int64_t>(XLXH));
        } else {
            insert.bind(8);
            insert.bind(9);
        }
        insert.exec();
    } catch (const std::exception& e) {
        qCWarning(lcStore) << "feed item" << row.pictureId << row.picture << "not inserted:" << e.what();
        return Outcome::Skipped;
    }
    if (isSeries) {
        if (inSeries->nextXH == 1)
            ++m_seriesCount; // a new series now counts
        ++inSeries->nextXH;
    } else {
        ++nextPosition(row.category);
    }
    return Outcome::Inserted;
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
    SQLite::Statement q(m_db, "SELECT MAX(XH) FROM TX WHERE FL=?");
    q.bind(1, u8(category));
    const long long last = q.executeStep() && !q.getColumn(0).isNull() ? q.getColumn(0).getInt64() : 0;
    return *m_nextXH.insert(category, last + 1);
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
    // Both are served by TX_FL_SLTLJ (a test checks the plans).
    if (row.isSeries()) {
        SQLite::Statement& q = statement(m_seriesDuplicate, "SELECT 1 FROM TX WHERE FL='系列' AND SLTLJ=? AND XLMC=?");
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
    if (!kept)
        kept = std::make_unique<SQLite::Statement>(m_db, sql);
    kept->reset();
    kept->clearBindings();
    return *kept;
}

void FeedImporter::forgetPositions()
{
    m_categories.clear();
    m_nextXH.clear();
    m_series.clear();
    m_seriesCount = -1;
}

} // namespace store
