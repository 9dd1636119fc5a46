#include "common/intake/LibraryTakeIn.h"

#include "common/intake/Intake.h"
#include "common/log/Log.h"
#include "common/store/Library.h"
#include "common/store/LibraryPaths.h"
#include "common/store/OldLibrary.h"
#include "common/store/Positions.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <map>
#include <optional>
#include <set>

namespace intake {

namespace {

// The files a running take-in has placed, one library-relative path a line, written before each
// file is: a take-in killed before its commit leaves this list behind, and the next one (or the
// next start) removes what it names and no row uses.
const QString PlacedListName = QStringLiteral(".take-in-placed");

std::string u8(const QString& s) { return s.toStdString(); }

struct Refused {
    QString line;
};

// Finds `relative` ("FACE/200901/a.gif") under `root`, matching each part's case as Windows did
// when the exact name is not there. Listings are kept: a library names the same folders often.
class CaseInsensitivePaths {
public:
    explicit CaseInsensitivePaths(QString root) : m_root(std::move(root)) {}

    QString find(const QString& relative)
    {
        QString path = m_root;
        for (const QString& part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
            const QString exact = path + QLatin1Char('/') + part;
            if (QFileInfo::exists(exact)) {
                path = exact;
                continue;
            }
            auto it = m_listings.find(path);
            if (it == m_listings.end()) {
                QHash<QString, QString> names;
                for (const QString& entry : QDir(path).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot))
                    names.insert(entry.toLower(), entry);
                it = m_listings.insert(path, names);
            }
            const QString actual = it->value(part.toLower());
            if (actual.isEmpty())
                return {};
            path += QLatin1Char('/') + actual;
        }
        return path;
    }

private:
    QString m_root;
    QHash<QString, QHash<QString, QString>> m_listings;
};

// Where a picture of the old library goes: its month folder ("FACE\<month>\<name>") when it has
// one, else this month's.
struct Destination {
    QString month;
    QString name;
};
Destination destinationOf(const QString& ytlj)
{
    static const QRegularExpression monthPattern(QStringLiteral("^\\d{6}$"));
    const QStringList parts = ytlj.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    Destination d;
    d.name = safeFileName(parts.isEmpty() ? QString() : parts.last());
    d.month = parts.size() == 3 && parts.at(0).compare(QLatin1String("FACE"), Qt::CaseInsensitive) == 0 &&
                      monthPattern.match(parts.at(1)).hasMatch()
                  ? parts.at(1)
                  : currentMonthFolder();
    return d;
}

QByteArray readWhole(const QString& path)
{
    QFile f(path);
    if (path.isEmpty() || !QFileInfo(path).isFile() || QFileInfo(path).size() > MaxPictureBytes ||
        !f.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = f.readAll();
    if (bytes.isEmpty())
        return {};
    return bytes;
}

QByteArray digest(const QByteArray& bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1); }

// The scope in which a picture counts as already there: its category, or its series.
QString scopeOf(const store::PictureRow& r)
{
    return r.fl == store::SeriesCategory ? r.fl + QLatin1Char('\x01') + r.xlmc : r.fl;
}

// What a category (or series) of the library already holds: the digests of its pictures of the
// sizes asked for, and its web addresses.
struct Held {
    QSet<QByteArray> digests;
    QSet<QString> addresses;
};

Held heldIn(SQLite::Database& db, const QString& appFolder, const store::PictureRow& scopeRow,
            const QSet<qint64>& sizes)
{
    Held held;
    const bool series = scopeRow.fl == store::SeriesCategory;
    SQLite::Statement q(db, series ? "SELECT YTLJ, SLTLJ FROM TX WHERE FL='系列' AND XLMC=?"
                                   : "SELECT YTLJ, SLTLJ FROM TX WHERE FL=?");
    q.bind(1, u8(series ? scopeRow.xlmc : scopeRow.fl));
    while (q.executeStep()) {
        if (!q.getColumn(1).isNull())
            held.addresses.insert(QString::fromStdString(q.getColumn(1).getString()));
        const auto path = store::pathInsideLibrary(appFolder, QString::fromStdString(q.getColumn(0).getString()));
        // Only a file of the size of an incoming picture can hold the same bytes.
        if (path && sizes.contains(QFileInfo(*path).size()))
            held.digests.insert(digest(readWhole(*path)));
    }
    return held;
}

// One row of the old library on its way in.
struct Incoming {
    store::PictureRow row;
    QString picturePath;   // its files in the old folder, empty when missing
    QString thumbnailPath;
    qint64 pictureSize = -1;
};

void checkPictureFolders(CaseInsensitivePaths& paths)
{
    for (const QString& name : {QStringLiteral("FACE"), QStringLiteral("mFACE")}) {
        const QString folder = paths.find(name);
        if (folder.isEmpty())
            continue;
        const QFileInfo info(folder);
        QDir dir(folder);
        if (!info.isDir() || !info.isReadable() || !info.isExecutable() || !dir.isReadable())
            throw Refused{QStringLiteral("无法读取图片文件夹 %1，表情库没有改变。").arg(folder)};
        for (const QFileInfo& month : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (!month.isReadable() || !month.isExecutable())
                throw Refused{QStringLiteral("无法读取图片文件夹 %1，表情库没有改变。").arg(month.filePath())};
        }
    }
}

// The old categories in the order the library will list them: by their position, or in creation
// order when the old file predates positions (as the start-up upgrade numbers them).
std::vector<store::OldCategory> orderedCategories(std::vector<store::OldCategory> categories, bool havePositions)
{
    std::stable_sort(categories.begin(), categories.end(), [havePositions](const auto& a, const auto& b) {
        if (havePositions && a.position.has_value() != b.position.has_value())
            return a.position.has_value();
        if (havePositions && a.position && *a.position != *b.position)
            return *a.position < *b.position;
        return a.id < b.id;
    });
    return categories;
}

class PlacedList {
public:
    explicit PlacedList(const QString& appFolder) : m_file(QDir(appFolder).filePath(PlacedListName)) {}

    void note(const QString& relative)
    {
        if (!m_file.isOpen() && !m_file.open(QIODevice::WriteOnly | QIODevice::Append))
            throw Refused{QStringLiteral("无法写入表情库文件夹，表情库没有改变。")};
        m_file.write(relative.toUtf8() + '\n');
        // Out of the process before the file exists: a kill cannot lose the line.
        if (!m_file.flush())
            throw Refused{QStringLiteral("无法写入表情库文件夹，表情库没有改变。")};
    }
    void remove()
    {
        m_file.close();
        m_file.remove();
    }

private:
    QFile m_file;
};

struct Plan {
    const QString& appFolder;
    PlacedList placed;
    QStringList written; // absolute paths, removed again when the take-in fails
    QSet<QString> takenNames; // by month: "month/name"
    QHash<QString, Destination> placedSources; // old picture (or thumbnail) path -> where it went
    QHash<QString, QSet<QString>> namesOfMonth;
};

QSet<QString>& takenIn(Plan& plan, SQLite::Database& db, const QString& month)
{
    auto it = plan.namesOfMonth.find(month);
    if (it == plan.namesOfMonth.end())
        it = plan.namesOfMonth.insert(month, namesInRows(db, month));
    return *it;
}

// Copies the row's files; returns where they went, or nothing when they could not be written.
std::optional<Destination> placeRowFiles(Plan& plan, SQLite::Database& db, const Incoming& in)
{
    const QString key = in.picturePath.isEmpty() ? in.thumbnailPath : in.picturePath;
    if (const auto it = plan.placedSources.find(key); it != plan.placedSources.end())
        return *it; // a file two rows share is placed once
    Destination d = destinationOf(in.row.ytlj);
    QByteArray picture = readWhole(in.picturePath);
    QByteArray thumbnail = readWhole(in.thumbnailPath);
    // A picture that cannot be read (or is over the intake's limit) is as good as missing, unless
    // the site can send it.
    if ((picture.isEmpty() && thumbnail.isEmpty()) || (picture.isEmpty() && in.row.sltlj.isEmpty()))
        return std::nullopt;
    if (thumbnail.isEmpty())
        thumbnail = thumbnailBmp(makeThumbnail(in.picturePath));
    const QString name = placeFiles(plan.appFolder, d.month, d.name, picture, thumbnail, takenIn(plan, db, d.month),
                                    [&](const QString& candidate) {
                                        plan.placed.note(QStringLiteral("FACE/%1/%2").arg(d.month, candidate));
                                        plan.placed.note(QStringLiteral("mFACE/%1/%2").arg(d.month, candidate));
                                    });
    if (name.isEmpty())
        throw Refused{QStringLiteral("无法把图片写入表情库文件夹，表情库没有改变。")};
    d.name = name;
    const QDir root(plan.appFolder);
    if (!picture.isNull())
        plan.written << root.filePath(QStringLiteral("FACE/%1/%2").arg(d.month, name));
    plan.written << root.filePath(QStringLiteral("mFACE/%1/%2").arg(d.month, name));
    plan.placedSources.insert(key, d);
    return d;
}

void addCategory(SQLite::Database& db, const QString& name, long long kind, long long& nextPosition)
{
    SQLite::Statement q(db, "INSERT INTO FL(MC,LX,XH) VALUES(?,?,?)");
    q.bind(1, u8(name));
    q.bind(2, static_cast<int64_t>(kind));
    q.bind(3, static_cast<int64_t>(nextPosition++));
    q.exec();
}

void bindText(SQLite::Statement& s, int i, const QString& v)
{
    if (v.isNull())
        s.bind(i);
    else
        s.bind(i, u8(v));
}

void run(SQLite::Database& db, const QString& appFolder, const QString& folderOrFile,
         const std::function<void(int, int)>& progress, TakeInSummary& summary)
{
    QString why;
    const QString mdbPath = oldLibraryFileOf(folderOrFile, &why);
    if (mdbPath.isEmpty())
        throw Refused{why};
    const QString oldRoot = QFileInfo(mdbPath).absolutePath();
    const store::OldLibraryContent old = store::readOldLibrary(mdbPath);
    if (!old.ok())
        throw Refused{store::oldFileProblemText(old.problem, mdbPath)};
    CaseInsensitivePaths oldFiles(oldRoot);
    checkPictureFolders(oldFiles);

    // The old rows with their files, in the order they are listed.
    std::vector<Incoming> incoming;
    incoming.reserve(old.pictures.size());
    for (const auto& r : old.pictures) {
        Incoming in;
        in.row = r;
        if (!r.ytlj.isEmpty()) {
            in.picturePath = oldFiles.find(QString(r.ytlj).replace(QLatin1Char('\\'), QLatin1Char('/')));
            in.thumbnailPath = oldFiles.find(QStringLiteral("m") + QString(r.ytlj).replace(QLatin1Char('\\'), QLatin1Char('/')));
            if (!QFileInfo(in.picturePath).isFile())
                in.picturePath.clear();
            if (!QFileInfo(in.thumbnailPath).isFile())
                in.thumbnailPath.clear();
        }
        if (!in.picturePath.isEmpty())
            in.pictureSize = QFileInfo(in.picturePath).size();
        incoming.push_back(std::move(in));
    }
    std::stable_sort(incoming.begin(), incoming.end(), [](const Incoming& a, const Incoming& b) {
        const auto key = [](const store::PictureRow& r) {
            return std::make_tuple(r.xlxh.value_or(0), r.xh.value_or(LLONG_MAX), r.id.value_or(0));
        };
        return key(a.row) < key(b.row);
    });

    // The write lock first: another take-in running now holds it for as long as its files are
    // unlisted, so the list a killed one left is only ever cleared under the lock.
    SQLite::Transaction tx(db, SQLite::TransactionBehavior::IMMEDIATE);
    removeUnfinishedTakeIn(db, appFolder);
    Plan plan{appFolder, PlacedList(appFolder), {}, {}, {}, {}};
    try {
        // Categories: the old ones in their order after the library's own; a name both have is one.
        std::map<QString, long long> kinds; // every category the rows may name -> whether it exists
        {
            SQLite::Statement q(db, "SELECT MC FROM FL");
            while (q.executeStep())
                kinds[QString::fromStdString(q.getColumn(0).getString())] = 1;
        }
        long long nextCategory = db.execAndGet("SELECT COALESCE(MAX(XH),0)+1 FROM FL").getInt64();
        const auto ensureCategory = [&](const QString& name, std::optional<long long> kind) {
            if (name.isEmpty() || kinds.count(name))
                return;
            // The series category stays fixed whatever the old row says.
            addCategory(db, name, name == store::SeriesCategory ? 0 : kind.value_or(1) == 0 ? 0 : 1, nextCategory);
            kinds[name] = 1;
            ++summary.categories;
        };
        for (const auto& c : orderedCategories(old.categories, old.categoriesHavePositions))
            ensureCategory(c.name, c.kind);

        // Sizes of the incoming pictures by scope, so that only files that could match are read.
        QHash<QString, QSet<qint64>> sizes;
        for (const auto& in : incoming) {
            if (in.pictureSize >= 0)
                sizes[scopeOf(in.row)].insert(in.pictureSize);
        }
        QHash<QString, Held> held;
        std::map<QString, long long> nextPosition;         // by scope
        std::map<QString, long long> seriesOrder;          // series name -> XLXH
        long long nextSeries = db.execAndGet("SELECT COALESCE(MAX(XLXH),0)+1 FROM TX WHERE FL='系列'").getInt64();
        store::PictureRowInsert insert(db);
        int done = 0;
        const int total = static_cast<int>(incoming.size());
        for (const auto& in : incoming) {
            if (progress)
                progress(done, total);
            ++done;
            const store::PictureRow& r = in.row;
            const bool series = r.fl == store::SeriesCategory;
            if (r.fl.isEmpty() || (series && r.xlmc.isEmpty())) {
                ++summary.unusable;
                continue;
            }
            const QString scope = scopeOf(r);
            auto h = held.find(scope);
            if (h == held.end())
                h = held.insert(scope, heldIn(db, appFolder, r, sizes.value(scope)));
            if (!r.sltlj.isEmpty() && h->addresses.contains(r.sltlj)) {
                ++summary.duplicates;
                continue;
            }
            QString ytlj;
            // A thumbnail alone serves only a row whose picture the site can still send.
            if (!in.picturePath.isEmpty() || (!in.thumbnailPath.isEmpty() && !r.sltlj.isEmpty())) {
                if (!in.picturePath.isEmpty() && h->digests.contains(digest(readWhole(in.picturePath)))) {
                    ++summary.duplicates;
                    continue;
                }
                const auto d = placeRowFiles(plan, db, in);
                if (!d) {
                    ++summary.missingFiles;
                    continue;
                }
                ytlj = QStringLiteral("FACE\\%1\\%2").arg(d->month, d->name);
                if (in.picturePath.isEmpty())
                    ++summary.webOnly;
            } else if (!r.sltlj.isEmpty() && store::pathInsideLibrary(appFolder, r.ytlj)) {
                // The panel fetches both pictures by these paths and this address; no file placed
                // later may take the name.
                ytlj = r.ytlj;
                const Destination d = destinationOf(ytlj);
                if (QStringLiteral("FACE\\%1\\%2").arg(d.month, d.name) == ytlj)
                    takenIn(plan, db, d.month).insert(d.name);
                ++summary.webOnly;
            } else {
                ++summary.missingFiles;
                continue;
            }
            ensureCategory(r.fl, 1);
            if (!nextPosition.count(scope)) {
                if (series) {
                    SQLite::Statement q(db, "SELECT COALESCE(MAX(XH),0) FROM TX WHERE FL='系列' AND XLMC=?");
                    q.bind(1, u8(r.xlmc));
                    nextPosition[scope] = q.executeStep() ? q.getColumn(0).getInt64() : 0;
                } else {
                    nextPosition[scope] = store::lastPosition(db, store::categoryList(u8(r.fl)));
                }
            }
            const long long xh = ++nextPosition[scope];
            std::optional<long long> xlxh = r.xlxh;
            QString xlmc = r.xlmc;
            if (series) {
                if (!seriesOrder.count(r.xlmc)) {
                    SQLite::Statement q(db, "SELECT XLXH FROM TX WHERE FL='系列' AND XLMC=? LIMIT 1");
                    q.bind(1, u8(r.xlmc));
                    seriesOrder[r.xlmc] = q.executeStep() ? q.getColumn(0).getInt64() : nextSeries++;
                }
                xlxh = seriesOrder[r.xlmc];
            } else if (!xlmc.isEmpty() || xlxh.value_or(0) != 0) {
                // Series fields outside the series category mean nothing; an old editor may have left them.
                xlmc = QStringLiteral("");
                xlxh = 0;
            }
            store::PictureRow row = r;
            row.xh = xh;
            row.lj = QStringLiteral("m") + ytlj;
            row.ytlj = ytlj;
            row.xlmc = xlmc;
            row.xlxh = xlxh;
            row.bcbz = 1; // the files are under the library folder (or will be, once fetched)
            insert.insert(row);
            ++summary.pictures;
        }

        // Character emoticons not there yet, in their order.
        std::vector<store::OldCharacter> characters = old.characters;
        std::stable_sort(characters.begin(), characters.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
        SQLite::Statement charExists(db, "SELECT 1 FROM TSZF WHERE FL IS ? AND MC=?");
        SQLite::Statement charInsert(db, "INSERT INTO TSZF(FL,MC,SM) VALUES(?,?,?)");
        for (const auto& c : characters) {
            if (c.text.isEmpty())
                continue;
            charExists.reset();
            bindText(charExists, 1, c.category);
            charExists.bind(2, u8(c.text));
            if (charExists.executeStep())
                continue;
            charInsert.reset();
            bindText(charInsert, 1, c.category);
            charInsert.bind(2, u8(c.text));
            bindText(charInsert, 3, c.description);
            charInsert.exec();
            ++summary.characters;
        }
        if (progress)
            progress(total, total);
        tx.commit();
    } catch (...) {
        // Rolled back by the transaction's end; the files go too.
        for (const QString& f : plan.written)
            QFile::remove(f);
        plan.placed.remove();
        throw;
    }
    plan.placed.remove();
}

} // namespace

QString oldLibraryFileOf(const QString& folderOrFile, QString* why)
{
    const QFileInfo info(folderOrFile);
    if (info.isFile())
        return info.absoluteFilePath();
    if (info.isDir()) {
        const QStringList found = QDir(info.absoluteFilePath())
                                      .entryList({store::OldLibraryFileName}, QDir::Files | QDir::Readable);
        // The name filter ignores case, as Windows did.
        if (!found.isEmpty())
            return QDir(info.absoluteFilePath()).filePath(found.first());
        *why = QStringLiteral("%1 里没有旧表情库文件 dat.mdb，表情库没有改变。").arg(folderOrFile);
        return {};
    }
    *why = QStringLiteral("找不到 %1，表情库没有改变。").arg(folderOrFile);
    return {};
}

TakeInSummary takeInOldLibrary(SQLite::Database& db, const QString& appFolder, const QString& folderOrFile,
                               const std::function<void(int done, int total)>& progress)
{
    TakeInSummary summary;
    try {
        run(db, appFolder, folderOrFile, progress, summary);
        return summary;
    } catch (const Refused& r) {
        qCWarning(lcStore) << "old library" << folderOrFile << "not taken in:" << r.line;
        summary = TakeInSummary{};
        summary.problem = r.line;
    } catch (const std::exception& e) {
        qCWarning(lcStore) << "old library" << folderOrFile << "not taken in, the library refused it:" << e.what();
        summary = TakeInSummary{};
        summary.problem = QStringLiteral("表情库无法写入，表情库没有改变。");
    }
    return summary;
}

QString takeInSummaryText(const TakeInSummary& s)
{
    if (!s.ok())
        return s.problem;
    QString text = QStringLiteral("已导入 %1 个表情").arg(s.pictures);
    if (s.webOnly > 0)
        text += QStringLiteral("（其中 %1 个的图片在显示时从网上下载）").arg(s.webOnly);
    text += QStringLiteral("、%1 个新分类、%2 个字符表情。").arg(s.categories).arg(s.characters);
    if (s.duplicates > 0)
        text += QStringLiteral("%1 个表情已在表情库中，没有重复导入。").arg(s.duplicates);
    if (s.missingFiles > 0)
        text += QStringLiteral("%1 个表情缺少图片文件，已跳过。").arg(s.missingFiles);
    if (s.unusable > 0)
        text += QStringLiteral("%1 个表情的记录不完整，已跳过。").arg(s.unusable);
    return text;
}

void removeUnfinishedTakeIn(SQLite::Database& db, const QString& appFolder)
{
    QFile list(QDir(appFolder).filePath(PlacedListName));
    if (!list.exists())
        return;
    try {
        // Under the write lock: a take-in running in another process holds it until its rows
        // name its files, so its list is never taken for a killed one's.
        std::optional<SQLite::Transaction> lock;
        if (sqlite3_get_autocommit(db.getHandle()) != 0)
            lock.emplace(db, SQLite::TransactionBehavior::IMMEDIATE);
        if (!list.open(QIODevice::ReadOnly)) {
            qCWarning(lcStore) << "list of an unfinished take-in" << list.fileName() << "not read";
            return;
        }
        SQLite::Statement used(db, "SELECT 1 FROM TX WHERE YTLJ=? OR LJ=? LIMIT 1");
        while (!list.atEnd()) {
            const QString relative = QString::fromUtf8(list.readLine()).trimmed();
            const QString stored = QString(relative).replace(QLatin1Char('/'), QLatin1Char('\\'));
            const auto path = store::pathInsideLibrary(appFolder, stored);
            if (relative.isEmpty() || !path)
                continue;
            used.reset();
            used.bind(1, u8(stored));
            used.bind(2, u8(stored));
            if (!used.executeStep() && QFile::exists(*path) && !QFile::remove(*path))
                qCWarning(lcStore) << "file" << *path << "of an unfinished take-in not removed";
        }
        list.remove();
        if (lock)
            lock->commit();
    } catch (const std::exception& e) {
        qCWarning(lcStore) << "files of an unfinished take-in not checked:" << e.what();
    }
}

} // namespace intake
