#include "common/store/SearchIndex.h"

#include "common/log/Log.h"
#include "common/store/Library.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QRegularExpression>

#include <algorithm>
#include <limits>
#include <utility>

namespace store {

namespace {

// SM with a blank after every character, in plain SQL so that the triggers work in any program
// that opens the file: json_each walks an array of length(SM)+1 zeros built from a zeroblob.
std::string spaced(const char* column)
{
    const std::string c(column);
    return "(SELECT group_concat(substr(" + c + ", key+1, 1), ' ') FROM json_each('[' || replace(hex(zeroblob(length(" +
           c + "))), '00', '0,') || '0]') WHERE key < length(" + c + "))";
}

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

void createSearchIndex(SQLite::Database& db)
{
    if (tableExists(db, "TX_SM3") && tableExists(db, "TX_SM1") && tableExists(db, "TX_SM_AI") &&
        tableExists(db, "TX_SM_AD") && tableExists(db, "TX_SM_AU"))
        return;
    const std::string newSpaced = spaced("new.SM");
    const std::string oldSpaced = spaced("old.SM");
    // Contentless tables: the text lives in TX only; a deletion hands the old text back.
    const std::string sql =
        "SAVEPOINT search_index;"
        "DROP TRIGGER IF EXISTS TX_SM_AI; DROP TRIGGER IF EXISTS TX_SM_AD; DROP TRIGGER IF EXISTS TX_SM_AU;"
        "DROP TABLE IF EXISTS TX_SM3; DROP TABLE IF EXISTS TX_SM1;"
        "CREATE VIRTUAL TABLE TX_SM3 USING fts5(SM, content='', detail='none', tokenize='trigram');"
        "CREATE VIRTUAL TABLE TX_SM1 USING fts5(SM, content='', tokenize='ascii tokenchars ''" +
        std::string(TokenPunctuation) +
        "''');"
        "INSERT INTO TX_SM3(rowid, SM) SELECT ID, SM FROM TX WHERE SM IS NOT NULL;"
        "INSERT INTO TX_SM1(rowid, SM) SELECT ID, " +
        spaced("SM") +
        " FROM TX WHERE SM IS NOT NULL;"
        "CREATE TRIGGER TX_SM_AI AFTER INSERT ON TX WHEN new.SM IS NOT NULL BEGIN "
        "  INSERT INTO TX_SM3(rowid, SM) VALUES(new.ID, new.SM);"
        "  INSERT INTO TX_SM1(rowid, SM) VALUES(new.ID, " +
        newSpaced +
        "); END;"
        "CREATE TRIGGER TX_SM_AD AFTER DELETE ON TX WHEN old.SM IS NOT NULL BEGIN "
        "  INSERT INTO TX_SM3(TX_SM3, rowid, SM) VALUES('delete', old.ID, old.SM);"
        "  INSERT INTO TX_SM1(TX_SM1, rowid, SM) VALUES('delete', old.ID, " +
        oldSpaced +
        "); END;"
        "CREATE TRIGGER TX_SM_AU AFTER UPDATE OF SM, ID ON TX BEGIN "
        "  INSERT INTO TX_SM3(TX_SM3, rowid, SM) SELECT 'delete', old.ID, old.SM WHERE old.SM IS NOT NULL;"
        "  INSERT INTO TX_SM1(TX_SM1, rowid, SM) SELECT 'delete', old.ID, " +
        oldSpaced +
        " WHERE old.SM IS NOT NULL;"
        "  INSERT INTO TX_SM3(rowid, SM) SELECT new.ID, new.SM WHERE new.SM IS NOT NULL;"
        "  INSERT INTO TX_SM1(rowid, SM) SELECT new.ID, " +
        newSpaced +
        " WHERE new.SM IS NOT NULL; END;"
        "RELEASE search_index;";
    try {
        db.exec(sql);
    } catch (const std::exception& e) {
        // The caller reports the failure; here only the half-made index is undone.
        qCWarning(lcStore) << "search index not created, undoing it:" << e.what();
        db.exec("ROLLBACK TO search_index; RELEASE search_index;");
        throw;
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
