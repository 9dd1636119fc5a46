/*
 * Builds the SQL that reads list lengths from XHY, the block of each row's XH, and keeps XHY in
 * step when XH moves. lastPosition and lengthByBlocksSql let the block index narrow the search to
 * the last block. BlockWatch records, through an SQL function called during one statement, the
 * rows whose new XH crosses into another block, and apply then rewrites their XHY.
 * registerPositionFunctions must have run on the connection before any statement uses newPosition.
 */
#include "common/store/Positions.h"

namespace store {

// Binds the values from index onward and returns the next free index, so a list's condition can be
// bound twice in one statement.
int PositionList::bind(SQLite::Statement& s, int index) const
{
    for (const auto& v : values)
        s.bind(index++, v);
    return index;
}

PositionList categoryList(const std::string& category) { return {"FL=?", {category}}; }

// For a list not indexed by XH, MAX(XH) is taken only within the highest XHY block, and the
// condition and its values appear twice.
long long lastPosition(SQLite::Database& db, const PositionList& list)
{
    const std::string sql = list.positionsIndexed
                                ? "SELECT COALESCE(MAX(XH),0) FROM TX WHERE " + list.where
                                : "SELECT COALESCE(MAX(XH),0) FROM TX WHERE " + list.where +
                                      " AND XHY=(SELECT MAX(XHY) FROM TX WHERE " + list.where + ")";
    SQLite::Statement q(db, sql);
    const int next = list.bind(q, 1);
    if (!list.positionsIndexed)
        list.bind(q, next);
    return q.executeStep() ? q.getColumn(0).getInt64() : 0;
}

// Example: last block b = 2 holding 10 rows gives 2*54+10 = 118. For an empty list b is NULL, and
// COALESCE yields 0.
std::string lengthByBlocksSql(const std::string& where)
{
    return "SELECT COALESCE(b*" + std::to_string(PositionBlock) + "+(SELECT COUNT(*) FROM TX WHERE " + where +
           " AND XHY=b),0) FROM (SELECT MAX(XHY) AS b FROM TX WHERE " + where + ")";
}

namespace {
constexpr const char* NoteFunction = "lumio_new_position";
thread_local BlockWatch* t_watch = nullptr; // the watch the statements of this thread report to
} // namespace

void registerPositionFunctions(SQLite::Database& db)
{
    // Direct only: no trigger or view of the file can call it.
    const int rc = sqlite3_create_function_v2(db.getHandle(), NoteFunction, 3, SQLITE_UTF8 | SQLITE_DIRECTONLY,
                                              nullptr, &BlockWatch::note, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw SQLite::Exception(db.getHandle(), rc);
}

// Watches nest per thread: the constructor makes this one current, and the destructor restores the
// one it hid.
BlockWatch::BlockWatch(SQLite::Database& db) : m_db(db), m_outer(t_watch) { t_watch = this; }

BlockWatch::~BlockWatch() { t_watch = m_outer; }

std::string BlockWatch::newPosition(const std::string& expression) const
{
    return std::string(NoteFunction) + "(ID,XHY," + expression + ")";
}

// Arguments are ID, current XHY and new XH. A Null new XH passes through without noting anything.
// A row is noted when its XHY is Null or differs from the new block; e.g. XH 55 falls in block 1.
void BlockWatch::note(sqlite3_context* context, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[2]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const long long position = sqlite3_value_int64(argv[2]);
    if (!t_watch) {
        // A statement written for a watch run without one would leave rows in the wrong block.
        sqlite3_result_error(context, "position moved without a block watch", -1);
        return;
    }
    const long long block = positionBlock(position);
    if (sqlite3_value_type(argv[1]) == SQLITE_NULL || sqlite3_value_int64(argv[1]) != block) {
        try {
            t_watch->m_moved.emplace_back(sqlite3_value_int64(argv[0]), block);
        } catch (const std::bad_alloc&) {
            sqlite3_result_error_nomem(context);
            return;
        }
    }
    sqlite3_result_int64(context, position);
}

// One statement is reused for every noted row, and the list is cleared afterwards, so a second
// apply does nothing.
void BlockWatch::apply()
{
    if (m_moved.empty())
        return;
    SQLite::Statement q(m_db, "UPDATE TX SET XHY=? WHERE ID=?");
    for (const auto& [id, block] : m_moved) {
        q.reset();
        q.bind(1, static_cast<int64_t>(block));
        q.bind(2, static_cast<int64_t>(id));
        q.exec();
    }
    m_moved.clear();
}

} // namespace store
