#include "common/store/SearchIndex.h"

#include "common/log/Log.h"
#include "common/store/Library.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <limits>
#include <utility>

namespace store {

namespace {

// ASCII punctuation that counts as a character of its own in TX_SM1 (quotes are left out of the
// tokenizer option for quoting's sake; like blanks they act as separators on both sides).
constexpr const char* TokenPunctuation = "!#$%&()*+,-./:;<=>?@[\\]^_{|}~";

bool isTokenChar(char32_t c)
{
    if (c >= 0x80)
        return true;
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
        return true;
    for (const char* p = TokenPunctuation; *p; ++p) {
        if (static_cast<char32_t>(*p) == c)
            return true;
    }
    return false;
}

std::string quotedPhrase(const QString& text)
{
    QString q = text;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return ("\"" + q + "\"").toStdString();
}

bool tableExists(SQLite::Database& db, const char* name)
{
    SQLite::Statement q(db, "SELECT 1 FROM sqlite_master WHERE name=?");
    q.bind(1, name);
    return q.executeStep();
}

struct Match {
    long long xh;
    long long id;
};

} // namespace

namespace {

// The queue of TX_SM1's work, in the order the changes were made: a row's text to add
// (added = 1) or the text it held, to take out (added = 0). Contentless full-text tables need
// the very text a row was indexed with to take it out again.
constexpr const char* QueueSql =
    "CREATE TABLE TX_SM1_TODO(seq INTEGER PRIMARY KEY, ID INTEGER NOT NULL, SM TEXT NOT NULL, added INTEGER NOT NULL)";

constexpr const char* TriggersSql =
    "CREATE TRIGGER TX_SM_AI AFTER INSERT ON TX WHEN new.SM IS NOT NULL BEGIN "
    "  INSERT INTO TX_SM3(rowid, SM) VALUES(new.ID, new.SM);"
    "  INSERT INTO TX_SM1_TODO(ID, SM, added) VALUES(new.ID, new.SM, 1); END;"
    "CREATE TRIGGER TX_SM_AD AFTER DELETE ON TX WHEN old.SM IS NOT NULL BEGIN "
    "  INSERT INTO TX_SM3(TX_SM3, rowid, SM) VALUES('delete', old.ID, old.SM);"
    "  INSERT INTO TX_SM1_TODO(ID, SM, added) VALUES(old.ID, old.SM, 0); END;"
    "CREATE TRIGGER TX_SM_AU AFTER UPDATE OF SM, ID ON TX BEGIN "
    "  INSERT INTO TX_SM3(TX_SM3, rowid, SM) SELECT 'delete', old.ID, old.SM WHERE old.SM IS NOT NULL;"
    "  INSERT INTO TX_SM1_TODO(ID, SM, added) SELECT old.ID, old.SM, 0 WHERE old.SM IS NOT NULL;"
    "  INSERT INTO TX_SM3(rowid, SM) SELECT new.ID, new.SM WHERE new.SM IS NOT NULL;"
    "  INSERT INTO TX_SM1_TODO(ID, SM, added) SELECT new.ID, new.SM, 1 WHERE new.SM IS NOT NULL; END;";

constexpr const char* DropTriggersSql =
    "DROP TRIGGER IF EXISTS TX_SM_AI; DROP TRIGGER IF EXISTS TX_SM_AD; DROP TRIGGER IF EXISTS TX_SM_AU;";

bool indexInPlace(SQLite::Database& db)
{
    return tableExists(db, "TX_SM3") && tableExists(db, "TX_SM1") && tableExists(db, "TX_SM_AI") &&
           tableExists(db, "TX_SM_AD") && tableExists(db, "TX_SM_AU");
}

bool queueInPlace(SQLite::Database& db) { return indexInPlace(db) && tableExists(db, "TX_SM1_TODO"); }

// Runs `step` once under the write lock, unless another program did it meanwhile (`done` is asked
// again inside); a failure undoes it whole.
void underWriteLock(SQLite::Database& db, bool (*done)(SQLite::Database&), const std::function<void()>& step)
{
    SQLite::Transaction tx(db, SQLite::TransactionBehavior::IMMEDIATE);
    if (!done(db))
        step();
    tx.commit();
}

} // namespace

void createSearchIndex(SQLite::Database& db)
{
    if (queueInPlace(db))
        return;
    if (indexInPlace(db)) {
        // A file whose triggers wrote TX_SM1 themselves: the index is whole, only its upkeep moves.
        underWriteLock(db, queueInPlace, [&] {
            db.exec(QueueSql);
            db.exec(DropTriggersSql);
            db.exec(TriggersSql);
        });
        return;
    }
    // A file without the index (or with part of it): made anew, its rows indexed through the queue.
    // Contentless tables: the text lives in TX only; a deletion hands the old text back.
    underWriteLock(db, indexInPlace, [&] {
        db.exec(std::string(DropTriggersSql) +
                "DROP TABLE IF EXISTS TX_SM3; DROP TABLE IF EXISTS TX_SM1; DROP TABLE IF EXISTS TX_SM1_TODO;"
                "CREATE VIRTUAL TABLE TX_SM3 USING fts5(SM, content='', detail='none', tokenize='trigram');"
                "CREATE VIRTUAL TABLE TX_SM1 USING fts5(SM, content='', tokenize='ascii tokenchars ''" +
                std::string(TokenPunctuation) + "''');");
        db.exec(QueueSql);
        db.exec("INSERT INTO TX_SM3(rowid, SM) SELECT ID, SM FROM TX WHERE SM IS NOT NULL;"
                "INSERT INTO TX_SM1_TODO(ID, SM, added) SELECT ID, SM, 1 FROM TX WHERE SM IS NOT NULL;");
        db.exec(TriggersSql);
    });
    catchUpSearchIndex(db);
}

std::string spacedCharacters(const std::string& text)
{
    std::string out;
    out.reserve(text.size() * 2);
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        if (!out.empty())
            out += ' ';
        // As SQLite steps over a character: a lead byte takes the continuation bytes after it.
        const unsigned char* next = p + 1;
        if (*p >= 0xc0) {
            while (next < end && (*next & 0xc0) == 0x80)
                ++next;
        }
        out.append(reinterpret_cast<const char*>(p), static_cast<size_t>(next - p));
        p = next;
    }
    return out;
}

void catchUpSearchIndex(SQLite::Database& db)
{
    sqlite3* handle = db.getHandle();
    const bool ownTransaction = sqlite3_get_autocommit(handle) != 0;
    try {
        if (!tableExists(db, "TX_SM1_TODO") || !db.execAndGet("SELECT EXISTS(SELECT 1 FROM TX_SM1_TODO)").getInt())
            return;
        if (ownTransaction) {
            // Not worth waiting for: the queued rows are searched all the same.
            sqlite3_busy_timeout(handle, 0);
            const int rc = sqlite3_exec(handle, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            sqlite3_busy_timeout(handle, BusyTimeoutMs);
            if (rc != SQLITE_OK) {
                qCDebug(lcStore) << "search index left to catch up later:" << sqlite3_errstr(rc);
                return;
            }
        }
        SQLite::Statement read(db, "SELECT seq, ID, SM, added FROM TX_SM1_TODO ORDER BY seq");
        SQLite::Statement add(db, "INSERT INTO TX_SM1(rowid, SM) VALUES(?, ?)");
        SQLite::Statement remove(db, "INSERT INTO TX_SM1(TX_SM1, rowid, SM) VALUES('delete', ?, ?)");
        long long last = 0;
        while (read.executeStep()) {
            last = read.getColumn(0).getInt64();
            SQLite::Statement& write = read.getColumn(3).getInt() ? add : remove;
            write.reset();
            write.bind(1, read.getColumn(1).getInt64());
            write.bind(2, spacedCharacters(read.getColumn(2).getString()));
            write.exec();
        }
        SQLite::Statement done(db, "DELETE FROM TX_SM1_TODO WHERE seq <= ?");
        done.bind(1, static_cast<int64_t>(last));
        done.exec();
        if (ownTransaction)
            db.exec("COMMIT");
    } catch (const std::exception& e) {
        qCWarning(lcStore) << "search index not caught up:" << e.what();
        if (ownTransaction && sqlite3_get_autocommit(handle) == 0)
            sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

SearchResult searchDescriptions(const QString& keyword, int first, int last)
{
    SearchResult result;
    if (!libraryIsOpen()) {
        result.failed = true;
        return result;
    }
    const std::string pattern = ("%" + keyword + "%").toStdString();

    // The longest run of the keyword without wildcards: every match contains it, so the index
    // rows holding it are a superset of the answer.
    QString run;
    for (const QString& part : keyword.split(QRegularExpression(QStringLiteral("[%_]")), Qt::SkipEmptyParts)) {
        if (part.toUcs4().size() > run.toUcs4().size())
            run = part;
    }
    const auto chars = run.toUcs4();
    std::string candidates;
    std::string match;
    if (chars.size() >= 3) {
        // Positions are not kept (detail=none keeps the index small), so a longer run is asked
        // as trigrams that must all occur; a few spread over the run narrow it well enough.
        candidates = "SELECT rowid FROM TX_SM3 WHERE TX_SM3 MATCH ?";
        const qsizetype trigrams = chars.size() - 2;
        const qsizetype asked = std::min<qsizetype>(trigrams, 4);
        QStringList terms;
        for (qsizetype i = 0; i < asked; ++i) {
            const qsizetype at = asked == 1 ? 0 : i * (trigrams - 1) / (asked - 1);
            terms << QString::fromStdString(quotedPhrase(QString::fromUcs4(chars.constData() + at, 3)));
        }
        match = terms.join(QLatin1Char(' ')).toStdString();
    } else if (std::any_of(chars.begin(), chars.end(), [](char32_t c) { return isTokenChar(c); })) {
        QStringList spacedRun;
        for (char32_t c : chars)
            spacedRun << QString::fromUcs4(&c, 1);
        candidates = "SELECT rowid FROM TX_SM1 WHERE TX_SM1 MATCH ?";
        match = quotedPhrase(spacedRun.join(QLatin1Char(' ')));
    }

    try {
        auto& db = LibraryConnection();
        // Rows whose text is queued for TX_SM1 are not in it yet (another program wrote them, or
        // a read-only use cannot index them).
        if (candidates.find("TX_SM1 ") != std::string::npos && tableExists(db, "TX_SM1_TODO"))
            candidates += " UNION ALL SELECT ID FROM TX_SM1_TODO WHERE added=1";
        // One pass finds every match with its position: the count and the page come from it.
        std::vector<Match> matches;
        const std::string sql = candidates.empty()
                                    ? std::string("SELECT XH, ID FROM TX WHERE SM LIKE ?")
                                    : "SELECT XH, ID FROM TX WHERE ID IN (" + candidates + ") AND SM LIKE ?";
        SQLite::Statement q(db, sql);
        int i = 1;
        if (!candidates.empty())
            q.bind(i++, match);
        q.bind(i, pattern);
        while (q.executeStep()) {
            const auto xh = q.getColumn(0);
            matches.push_back({xh.isNull() ? std::numeric_limits<long long>::min() : xh.getInt64(),
                               q.getColumn(1).getInt64()});
        }
        result.total = static_cast<long long>(matches.size());
        first = std::max(first, 1);
        if (last < first || first > static_cast<int>(matches.size()))
            return result;
        const auto from = matches.begin() + (first - 1);
        const auto to = matches.begin() + std::min<size_t>(matches.size(), static_cast<size_t>(last));
        const auto byPosition = [](const Match& a, const Match& b) { return std::pair(a.xh, a.id) < std::pair(b.xh, b.id); };
        std::nth_element(matches.begin(), from, matches.end(), byPosition);
        std::partial_sort(from, to, matches.end(), byPosition);

        SQLite::Statement row(db, std::string("SELECT ") + ListedItemColumns + " FROM TX WHERE ID=?");
        for (auto it = from; it != to; ++it) {
            row.reset();
            row.bind(1, static_cast<int64_t>(it->id));
            if (row.executeStep())
                result.items.push_back(readListedItem(row));
        }
    } catch (const std::exception& e) {
        qCWarning(lcStore) << "search for" << keyword << "failed:" << e.what();
        result.failed = true;
        result.items.clear();
        result.total = 0;
    }
    return result;
}

} // namespace store
