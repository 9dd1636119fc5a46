#include "common/store/Positions.h"

namespace store {

int PositionList::bind(SQLite::Statement& s, int index) const
{
    for (const auto& v : values)
        s.bind(index++, v);
    return index;
}

PositionList categoryList(const std::string& category) { return {"FL=?", {category}}; }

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

std::string lengthByBlocksSql(const std::string& where)
{
    return "SELECT COALESCE(b*" + std::to_string(PositionBlock) + "+(SELECT COUNT(*) FROM TX WHERE " + where +
           " AND XHY=b),0) FROM (SELECT MAX(XHY) AS b FROM TX WHERE " + where + ")";
}

long long lengthByBlocks(SQLite::Database& db, const PositionList& list)
{
    SQLite::Statement q(db, lengthByBlocksSql(list.where));
    list.bind(q, list.bind(q, 1));
    return q.executeStep() ? q.getColumn(0).getInt64() : 0;
}

void reblock(SQLite::Database& db, const PositionList& list, long long first, long long last)
{
    // Found under the blocks they are still filed under (or, where XH is indexed, by their new
    // place); only the rows whose XH left its block are written, so the index is rewritten for
    // those alone.
    const char* range = list.positionsIndexed ? "XH" : "XHY";
    std::string sql = std::string("UPDATE TX SET XHY=") + BlockOfXH + " WHERE " + list.where + " AND " + range + ">=?";
    if (last >= 0)
        sql += std::string(" AND ") + range + "<=?";
    sql += std::string(" AND XHY IS NOT ") + BlockOfXH;
    SQLite::Statement q(db, sql);
    int i = list.bind(q, 1);
    q.bind(i++, static_cast<int64_t>(list.positionsIndexed ? first : positionBlock(first)));
    if (last >= 0)
        q.bind(i, static_cast<int64_t>(list.positionsIndexed ? last : positionBlock(last)));
    q.exec();
}

} // namespace store
