/*
 * Reads old Access library files through libmdb into OldLibraryContent, and merges an old update
 * file into the current library. readFile opens the file, sets the bind size, reads the catalog
 * and then runs a reader lambda. readTable loads a whole table into rows of Value, and
 * pictureRows, text and number turn those rows into the store's types. Any ReadError thrown while
 * reading replaces the content with an empty one that carries only the problem and its detail, so
 * a caller gets every table read or none. mergeOldUpdateFile reads the update, merges its pictures
 * inside a LibraryScope, then renames the file aside.
 */
#include "common/store/OldLibrary.h"

#include "common/log/Log.h"
#include "common/store/StoredText.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <cmath>
#include <memory>

#include <mdbtools.h>

namespace store {

namespace {

// Bytes libmdb may write for one value. Texts of a library are short; the memos of the character
// page are a few kilobytes. A value that fills this is taken as cut rather than silently
// shortened, which is what libmdb would otherwise do with it.
constexpr size_t BindBytes = 1024 * 1024;
// Row offsets on a data page carry flags in their top bits.
constexpr int RowOffsetMask = 0x1fff;

// Deleter for unique_ptr, so the libmdb handle is closed on every return and also when a ReadError
// is thrown.
struct HandleCloser {
    void operator()(MdbHandle* h) const { mdb_close(h); }
};
// Deleter that frees the definition from mdb_read_table when readTable returns or throws.
struct TableFreer {
    void operator()(MdbTableDef* t) const { mdb_free_tabledef(t); }
};

// One value of a row: Null, or the text libmdb made of it (UTF-8; numbers in decimal).
struct Value {
    // Starts as Null, so a column that readTable skips for its null flag stays Null with empty
    // bytes.
    bool null = true;
    QByteArray bytes;
};

// A table read whole: the wanted columns by name (absent columns are missing from `index`).
struct Table {
    bool present = false;
    QHash<QString, int> index; // column name (upper case) -> place in a row
    std::vector<std::vector<Value>> rows;

    bool has(const QString& column) const { return index.contains(column); }
    // Gives nullptr for a column the table lacks; text and number then yield a null QString and
    // nullopt, so optional columns such as ID or TPID read as absent.
    const Value* value(const std::vector<Value>& row, const QString& column) const
    {
        const auto it = index.find(column);
        return it == index.end() ? nullptr : &row[static_cast<size_t>(*it)];
    }
};

// Thrown by any read step inside readFile's try block, which turns it into the content's problem
// and detail.
struct ReadError {
    OldFileProblem problem;
    QString detail;
};

// Matches only table entries, by name ignoring case, so "tx" finds TX. Returns null when the
// catalog was not read or no table matches.
MdbCatalogEntry* findTable(MdbHandle* mdb, const QString& name)
{
    if (!mdb->catalog)
        return nullptr;
    for (guint i = 0; i < mdb->catalog->len; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type == MDB_TABLE &&
            QString::fromUtf8(entry->object_name).compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return nullptr;
}

// Reads every row of `name`, with Null told apart from a zero-length text: after a fetch, the
// row is cracked again for its null flags, which the bound values do not carry.
Table readTable(MdbHandle* mdb, const QString& name)
{
    Table table;
    MdbCatalogEntry* entry = findTable(mdb, name);
    if (!entry)
        return table;
    // Set before the definition is read, so a table that exists but fails later throws Damaged
    // rather than being taken as absent.
    table.present = true;
    const std::unique_ptr<MdbTableDef, TableFreer> def(mdb_read_table(entry));
    if (!def || !mdb_read_columns(def.get()))
        throw ReadError{OldFileProblem::Damaged, QStringLiteral("the definition of table %1 cannot be read").arg(name)};
    const int columns = static_cast<int>(def->num_cols);
    // One buffer per column, one byte larger than the bind size that readFile sets.
    std::vector<std::vector<char>> buffers(static_cast<size_t>(columns), std::vector<char>(BindBytes + 1));
    std::vector<int> lengths(static_cast<size_t>(columns), 0);
    for (int c = 0; c < columns; ++c) {
        auto* column = static_cast<MdbColumn*>(g_ptr_array_index(def->columns, c));
        // Names are stored upper case, so lookups must use upper case (FL, XH). Two columns that
        // differ only in case map to the later one, because insert replaces.
        table.index.insert(QString::fromUtf8(column->name).toUpper(), c);
        // libmdb numbers columns from 1, hence c + 1. Each fetch writes the value into this buffer
        // and its length into lengths[c].
        mdb_bind_column(def.get(), c + 1, buffers[static_cast<size_t>(c)].data(), &lengths[static_cast<size_t>(c)]);
    }
    mdb_rewind_table(def.get());
    // Sized to libmdb's column limit, the most that mdb_crack_row can fill.
    std::vector<MdbField> fields(MDB_MAX_COLS);
    while (mdb_fetch_row(def.get())) {
        // Every column starts as Null, and one that the cracked row does not report stays Null.
        std::vector<bool> nulls(static_cast<size_t>(columns), true);
        int start = 0;
        size_t size = 0;
        // After the fetch cur_row points past the row just read, so cur_row - 1 finds that row
        // again, with its start and size, for cracking.
        if (mdb_find_row(mdb, static_cast<int>(def->cur_row) - 1, &start, &size) != 0)
            throw ReadError{OldFileProblem::Damaged, QStringLiteral("a row of table %1 cannot be found again").arg(name)};
        // The mask clears the flag bits of the offset; for example 0x9f40 & 0x1fff gives 0x1f40.
        const int cracked = mdb_crack_row(def.get(), start & RowOffsetMask, size, fields.data());
        if (cracked < 0)
            throw ReadError{OldFileProblem::Damaged, QStringLiteral("a row of table %1 cannot be read").arg(name)};
        // Bounded by both cracked and MDB_MAX_COLS, and colnum is checked against columns, so an
        // odd field count cannot index past the vectors.
        for (int f = 0; f < cracked && f < MDB_MAX_COLS; ++f) {
            const int c = fields[static_cast<size_t>(f)].colnum;
            if (c >= 0 && c < columns)
                nulls[static_cast<size_t>(c)] = fields[static_cast<size_t>(f)].is_null != 0;
        }
        std::vector<Value> row(static_cast<size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            const auto i = static_cast<size_t>(c);
            if (nulls[i])
                continue;
            // A negative length, or one that reaches BindBytes - 1, counts as cut. The whole file
            // is refused instead of a shortened text being stored.
            if (lengths[i] < 0 || static_cast<size_t>(lengths[i]) >= BindBytes - 1)
                throw ReadError{OldFileProblem::Damaged, QStringLiteral("a value of table %1 is cut").arg(name)};
            row[i].null = false;
            // Copies exactly lengths[i] bytes, so a non-null value of length 0 becomes empty bytes
            // and stays apart from Null.
            row[i].bytes = QByteArray(buffers[i].data(), lengths[i]);
        }
        table.rows.push_back(std::move(row));
    }
    // libmdb ends a scan quietly at a page it cannot read, as at the end of the table; only the
    // count of the table's definition tells the two apart.
    if (table.rows.size() != def->num_rows)
        throw ReadError{OldFileProblem::Damaged, QStringLiteral("table %1 yields %2 of its %3 rows")
                                                     .arg(name)
                                                     .arg(table.rows.size())
                                                     .arg(def->num_rows)};
    return table;
}

// Null or a missing column gives a null QString. A non-null empty value gives an empty but
// non-null QString, which keeps Null and "" apart for callers.
QString text(const Value* v)
{
    if (!v || v->null)
        return {};
    const QString s = QString::fromUtf8(v->bytes);
    return s.isNull() ? QStringLiteral("") : s;
}

// An integer text is returned as is. Otherwise the text is read as a floating value and rounded,
// e.g. "3,000000e+00" becomes "3.000000e+00", then 3. Unparsable or non-finite values give
// nullopt.
std::optional<long long> number(const Value* v)
{
    if (!v || v->null)
        return std::nullopt;
    const QString s = QString::fromUtf8(v->bytes).trimmed();
    bool ok = false;
    const long long whole = s.toLongLong(&ok);
    if (ok)
        return whole;
    // Floating-point columns come as "%e" in the C library's locale.
    const double d = QString(s).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (ok && std::isfinite(d))
        return std::llround(d);
    return std::nullopt;
}

// Throws MissingColumns naming the first column that is absent. Names are checked against the
// upper-cased index, so they must be passed in upper case.
void requireColumns(const Table& table, const QString& name, const QStringList& columns)
{
    for (const QString& c : columns) {
        if (!table.has(c))
            throw ReadError{OldFileProblem::MissingColumns, QStringLiteral("table %1 has no column %2").arg(name, c)};
    }
}

// Only FL, XH, LJ and YTLJ are required; any other missing column reads as null or nullopt. SM and
// XLMC go through capStoredText, LJ and YTLJ go through storedPathForm, and SLTLJ is kept as read.
std::vector<PictureRow> pictureRows(const Table& tx)
{
    requireColumns(tx, QStringLiteral("TX"),
                   {QStringLiteral("FL"), QStringLiteral("XH"), QStringLiteral("LJ"), QStringLiteral("YTLJ")});
    std::vector<PictureRow> rows;
    rows.reserve(tx.rows.size());
    for (const auto& row : tx.rows) {
        const auto t = [&](const char* c) { return text(tx.value(row, QLatin1String(c))); };
        const auto n = [&](const char* c) { return number(tx.value(row, QLatin1String(c))); };
        PictureRow r;
        r.id = n("ID");
        r.fl = t("FL");
        r.sm = capStoredText(t("SM"), "description of an old library");
        r.xh = n("XH");
        r.lj = storedPathForm(t("LJ"));
        r.ytlj = storedPathForm(t("YTLJ"));
        r.sltlj = t("SLTLJ");
        r.xlmc = capStoredText(t("XLMC"), "series name of an old library");
        r.xlxh = n("XLXH");
        r.bcbz = n("BCBZ");
        r.tpid = n("TPID");
        rows.push_back(std::move(r));
    }
    return rows;
}

// Opens the file and runs `read` on it; a problem becomes the content's problem.
template <typename Read>
OldLibraryContent readFile(const QString& mdbPath, Read read)
{
    OldLibraryContent content;
    const QFileInfo info(mdbPath);
    // A missing file, a directory, or a file without read permission is reported as Unreadable
    // without libmdb being called.
    if (!info.isFile() || !info.isReadable()) {
        content.problem = OldFileProblem::Unreadable;
        content.detail = QStringLiteral("no readable file");
        return content;
    }
    // The path is passed in the local file-name encoding through QFile::encodeName.
    const std::unique_ptr<MdbHandle, HandleCloser> mdb(mdb_open(QFile::encodeName(mdbPath).constData(), MDB_NOFLAGS));
    if (!mdb) {
        content.problem = OldFileProblem::Unreadable;
        content.detail = QStringLiteral("not an Access database");
        return content;
    }
    // Sets libmdb's bind size to BindBytes, the size that readTable's buffers and its cut check
    // assume; it is set before any table is read.
    mdb_set_bind_size(mdb.get(), BindBytes);
    try {
        if (!mdb_read_catalog(mdb.get(), MDB_TABLE))
            throw ReadError{OldFileProblem::Damaged, QStringLiteral("the list of tables cannot be read")};
        read(mdb.get(), content);
    } catch (const ReadError& e) {
        // Resets the whole content, so rows from tables read before the failure are dropped.
        content = OldLibraryContent{};
        content.problem = e.problem;
        content.detail = e.detail;
    }
    // Every refusal is logged with its detail; the user's line comes from oldFileProblemText.
    if (!content.ok())
        qCWarning(lcStore) << "old library file" << mdbPath << "not taken:" << content.detail;
    return content;
}

// An absent TX throws NoPictures; a TX that exists but cannot be read throws Damaged from
// readTable.
Table readPictureTable(MdbHandle* mdb)
{
    Table tx = readTable(mdb, QStringLiteral("TX"));
    if (!tx.present)
        throw ReadError{OldFileProblem::NoPictures, QStringLiteral("the file has no table TX")};
    return tx;
}

} // namespace

// Example: "/FACE/a.gif" becomes "\FACE\a.gif" and then "FACE\a.gif". A null path is returned
// null, not empty, so Null survives.
QString storedPathForm(const QString& oldPath)
{
    QString path = oldPath;
    if (path.isNull())
        return path;
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    while (path.startsWith(QLatin1Char('\\')))
        path.remove(0, 1);
    return path;
}

OldLibraryContent readOldLibrary(const QString& mdbPath)
{
    return readFile(mdbPath, [](MdbHandle* mdb, OldLibraryContent& content) {
        // TX is read first, so a file without it is refused before FL or TSZF are looked at.
        content.pictures = pictureRows(readPictureTable(mdb));
        const Table fl = readTable(mdb, QStringLiteral("FL"));
        // FL and TSZF are optional: an absent table leaves its vector empty, but a present one
        // must have MC. A missing or Null ID becomes 0.
        if (fl.present) {
            requireColumns(fl, QStringLiteral("FL"), {QStringLiteral("MC")});
            content.categoriesHavePositions = fl.has(QStringLiteral("XH"));
            for (const auto& row : fl.rows) {
                OldCategory c;
                c.id = number(fl.value(row, QStringLiteral("ID"))).value_or(0);
                c.name = text(fl.value(row, QStringLiteral("MC")));
                c.kind = number(fl.value(row, QStringLiteral("LX")));
                c.position = number(fl.value(row, QStringLiteral("XH")));
                content.categories.push_back(std::move(c));
            }
        }
        const Table tszf = readTable(mdb, QStringLiteral("TSZF"));
        if (tszf.present) {
            requireColumns(tszf, QStringLiteral("TSZF"), {QStringLiteral("MC")});
            for (const auto& row : tszf.rows) {
                OldCharacter c;
                c.id = number(tszf.value(row, QStringLiteral("ID"))).value_or(0);
                c.category = text(tszf.value(row, QStringLiteral("FL")));
                c.text = text(tszf.value(row, QStringLiteral("MC")));
                c.description = text(tszf.value(row, QStringLiteral("SM")));
                content.characters.push_back(std::move(c));
            }
        }
    });
}

// Reads only TX; any other table in the file is ignored.
OldLibraryContent readOldUpdate(const QString& mdbPath)
{
    return readFile(mdbPath, [](MdbHandle* mdb, OldLibraryContent& content) {
        content.pictures = pictureRows(readPictureTable(mdb));
    });
}

namespace {
// Renames the file beside itself to gxData-<outcome>-<yyyyMMdd-HHmmss>.mdb. A failed rename is
// only logged, and the file stays where the next call finds it.
void setAside(const QString& path, const QString& outcome)
{
    const QString aside = QFileInfo(path).dir().filePath(
        QStringLiteral("gxData-%1-%2.mdb").arg(outcome, QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"))));
    if (!QFile::rename(path, aside))
        qCWarning(lcStore) << "update file" << path << "not renamed to" << aside;
}
} // namespace

MergeResult mergeOldUpdateFile(const QString& appFolder)
{
    // Found in any case of its name, as Windows did.
    const QStringList found = QDir(appFolder).entryList({OldUpdateFileName}, QDir::Files);
    // With no matching file, the merge reports NoUpdateFile and touches nothing.
    if (found.isEmpty())
        return MergeResult::NoUpdateFile;
    // When several names match in different cases, only the first listed is taken.
    const QString path = QDir(appFolder).filePath(found.first());
    const OldLibraryContent update = readOldUpdate(path);
    // A refused update is renamed aside, so later calls no longer find it.
    if (!update.ok()) {
        setAside(path, QStringLiteral("refused"));
        return MergeResult::Failed;
    }
    bool merged = false;
    {
        // The LibraryScope ends at the closing brace, before setAside runs.
        const LibraryScope library(QDir(appFolder).filePath(QStringLiteral("dat.db")));
        // If the library cannot be opened, or the merge fails, the update file stays in place and
        // is found again on the next call.
        if (!library)
            return MergeResult::Failed;
        merged = mergeUpdateRows(library.db(), update.pictures);
    }
    if (!merged)
        return MergeResult::Failed;
    setAside(path, QStringLiteral("merged"));
    return MergeResult::Merged;
}

// The line names only the file, not its folder; None gives an empty string, and so does a value
// outside the enum, through the final return.
QString oldFileProblemText(OldFileProblem problem, const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    switch (problem) {
    case OldFileProblem::None: return {};
    case OldFileProblem::Unreadable: return QStringLiteral("无法读取 %1：它不是可以打开的旧表情库文件。").arg(name);
    case OldFileProblem::Damaged: return QStringLiteral("%1 已损坏，无法完整读取，表情库没有改变。").arg(name);
    case OldFileProblem::NoPictures: return QStringLiteral("%1 里没有表情表（TX），表情库没有改变。").arg(name);
    case OldFileProblem::MissingColumns: return QStringLiteral("%1 的表情表缺少必需的列，表情库没有改变。").arg(name);
    }
    return {};
}

} // namespace store
