/*
 * Sets up a new user's folder from content compiled into the program: folders, the Images/
 * pictures, sys.ini defaults and a filled library. needsFirstStart decides whether
 * installDefaultLibrary runs at all. Pictures are decoded before the library is opened, and the
 * library is then filled inside one placement batch whose callback checks again that the library
 * is still empty. A picture that cannot be placed throws, so the batch fills nothing and the empty
 * library is filled again on the next start.
 */
#include "lumio/store/DefaultLibrary.h"

#include "common/intake/Placement.h"
#include "common/log/Log.h"
#include "common/store/Library.h"
#include "common/store/Settings.h"
#include "platform/Desktop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <SQLiteCpp/SQLiteCpp.h>

#include <stdexcept>
#include <vector>

namespace lumio {

// Same order as the category ids of the web service's feed (22 to 49).
const QStringList DefaultCategories = {
    QStringLiteral("问候"), QStringLiteral("报到"), QStringLiteral("疑问"), QStringLiteral("惊讶"),
    QStringLiteral("伤心"), QStringLiteral("开心"), QStringLiteral("祝福"), QStringLiteral("感谢"),
    QStringLiteral("耍酷"), QStringLiteral("工作"), QStringLiteral("吃饭"), QStringLiteral("表白"),
    QStringLiteral("瞌睡"), QStringLiteral("再见"), QStringLiteral("可爱"), QStringLiteral("好色"),
    QStringLiteral("搞怪"), QStringLiteral("晕倒"), QStringLiteral("郁闷"), QStringLiteral("指责"),
    QStringLiteral("鄙视"), QStringLiteral("愤怒"), QStringLiteral("殴打"), QStringLiteral("祈求"),
    QStringLiteral("鼓励"), QStringLiteral("道歉"), QStringLiteral("投票"), QStringLiteral("其他"),
};

namespace {

// A Qt resource path: every default file is read from inside the program, never from disk.
const QString ContentRoot = QStringLiteral(":/default");

// Rows of a tab-separated file with a header line; short rows are padded with empty fields.
QList<QStringList> readTable(const QString& path, int columns)
{
    QList<QStringList> rows;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return rows;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    // Starts at 1 to skip the header line; with columns 3, the line "a\tb" becomes ["a", "b", ""].
    for (int i = 1; i < lines.size(); ++i) {
        QString line = lines.at(i);
        // Lets files saved with CRLF line ends read the same as LF ones.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        QStringList fields = line.split(QLatin1Char('\t'));
        while (fields.size() < columns)
            fields << QString();
        rows << fields;
    }
    return rows;
}

// The Images/ pictures: a missing one only leaves its window without a picture, so the start goes on.
void copyIfMissing(const QString& from, const QString& to)
{
    if (QFileInfo::exists(to))
        return;
    if (!QFile::copy(from, to)) {
        qCWarning(lcStore) << "first start:" << to << "not created";
        return;
    }
    // A file copied out of the resource root would otherwise keep read-only permissions, so the
    // user could not replace it later.
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

void writeDefaultSettings(const QString& appFolder)
{
    const store::IniFile ini(appFolder + QStringLiteral("sys.ini"));
    auto ensure = [&](const QString& section, const QString& key, const QString& value) {
        // Writes only a missing or empty value, so a value the user set, even "0", stays; a key
        // present with an empty value is overwritten.
        if (ini.read(section, key).isEmpty())
            ini.write(section, key, value);
    };
    for (const char* key : {"TKWZ", "XTGX", "JMXZ", "XTQD", "TCTS", "TCXX", "GXLB"})
        ensure(QStringLiteral("set"), QString::fromLatin1(key), QStringLiteral("0"));
    ensure(store::site::Section, QStringLiteral("SiteBase"), store::site::DefaultSiteBase);
    ensure(store::site::Section, QStringLiteral("UploadSite"), store::site::DefaultUploadSite);
    ensure(store::site::Section, QStringLiteral("FaceSite"), store::site::DefaultFaceSite);
    ensure(store::site::Section, QStringLiteral("AccessCode"), store::site::DefaultAccessCode);
}

void fillCategories(SQLite::Database& db)
{
    // OR IGNORE skips a name that is already there, but xh still advances: the series category
    // gets XH 1 and the 28 default categories get 2 to 29.
    SQLite::Statement ins(db, "INSERT OR IGNORE INTO FL(MC,LX,XH) VALUES(?,0,?)");
    int xh = 1;
    for (const QString& name : QStringList{store::SeriesCategory} + DefaultCategories) {
        ins.reset();
        ins.bind(1, name.toStdString());
        ins.bind(2, xh++);
        ins.exec();
    }
}

void fillCharacters(SQLite::Database& db)
{
    SQLite::Statement ins(db, "INSERT INTO TSZF(FL,MC,SM) VALUES(?,?,?)");
    for (const QStringList& row : readTable(ContentRoot + QStringLiteral("/library/characters.tsv"), 3)) {
        // A row without a category or a name is skipped; an empty description is stored as it is.
        if (row.at(0).isEmpty() || row.at(1).isEmpty())
            continue;
        ins.reset();
        ins.bind(1, row.at(0).toStdString());
        ins.bind(2, row.at(1).toStdString());
        ins.bind(3, row.at(2).toStdString());
        ins.exec();
    }
}

bool libraryIsEmpty(SQLite::Database& db)
{
    // Non-zero only when FL, TX and TSZF are all empty; one row in any of them makes the library
    // count as used.
    return db.execAndGet("SELECT NOT EXISTS(SELECT 1 FROM FL) AND NOT EXISTS(SELECT 1 FROM TX) "
                         "AND NOT EXISTS(SELECT 1 FROM TSZF)")
               .getInt() != 0;
}

// One picture of the default library, decoded.
struct DefaultPicture {
    QString category;
    QString description;
    QString file;
    QString series;
    intake::PreparedPicture picture;
};

std::vector<DefaultPicture> readDefaultPictures()
{
    std::vector<DefaultPicture> pictures;
    for (const QStringList& row : readTable(ContentRoot + QStringLiteral("/library/manifest.tsv"), 4)) {
        const QString source = ContentRoot + QStringLiteral("/library/pictures/") + row.at(2);
        // Rows with no category or file name, or whose picture is not among the resources, are
        // dropped here quietly; only a placement failure later stops the filling.
        if (row.at(0).isEmpty() || row.at(2).isEmpty() || !QFileInfo::exists(source))
            continue;
        pictures.push_back({row.at(0), row.at(1), row.at(2), row.at(3), intake::preparePicture(source)});
    }
    return pictures;
}

// A new library with rows whose files are missing would show broken cells for good, so a picture
// that cannot be placed fails the whole filling.
void fillPictures(SQLite::Database& db, intake::PlacementBatch& batch, const std::vector<DefaultPicture>& pictures)
{
    // Series get their XLXH in order of first appearance: the first series met is 1, the second 2,
    // and so on.
    QHash<QString, int> seriesOrder; // series name -> XLXH
    QHash<QString, int> seriesSize;  // series name -> members so far
    SQLite::Statement seriesFields(db, "UPDATE TX SET XLMC=?, XLXH=? WHERE ID=?");
    for (size_t i = 0; i < pictures.size(); ++i) {
        const DefaultPicture& p = pictures[i];
        const bool inSeries = p.category == store::SeriesCategory;
        if (inSeries && !seriesOrder.contains(p.series))
            seriesOrder.insert(p.series, seriesOrder.size() + 1);
        // A series member's position counts within its series from 1; any other picture takes the
        // next order number of its category from the database.
        const int position = inSeries ? ++seriesSize[p.series] : intake::NextOrderNumber(db, p.category);
        // i is also the picture's index in the names list given to placeBatch, which is built from
        // pictures in the same order.
        const intake::AddResult r = batch.place(static_cast<int>(i), p.picture, p.category, p.description, position);
        if (!r.ok())
            throw std::runtime_error("picture " + p.file.toStdString() + " not placed: " +
                                     intake::refusalText(r.refusal).toStdString());
        if (inSeries) {
            seriesFields.reset();
            seriesFields.bind(1, p.series.toStdString());
            seriesFields.bind(2, seriesOrder.value(p.series));
            // r.id is the TX row the placement just made; only then can the series name and number
            // be set on it.
            seriesFields.bind(3, static_cast<int64_t>(r.id));
            seriesFields.exec();
        }
    }
}

} // namespace

bool needsFirstStart(const QString& appFolder)
{
    const QString libraryPath = appFolder + QStringLiteral("dat.db");
    // No file at all means a new user.
    if (!QFileInfo::exists(libraryPath))
        return true;
    const store::LibraryScope library(libraryPath);
    // A library that cannot be opened is never treated as new, so it is never overwritten.
    if (!library)
        return false;
    try {
        return libraryIsEmpty(library.db());
    } catch (const std::exception& e) {
        qCWarning(lcStore) << "library" << libraryPath << "not read; it is left as it is:" << e.what();
        return false;
    }
}

bool installDefaultLibrary(const QString& appFolder)
{
    QDir root;
    root.mkpath(appFolder);
    // mkpath succeeds on folders that already exist, so a second attempt runs through here
    // unchanged.
    for (const char* sub : {"FACE", "mFACE", "Images"})
        root.mkpath(appFolder + QString::fromLatin1(sub));
    for (const char* name : {"smLoad.gif", "LOAD.GIF", "tb.ico"})
        copyIfMissing(ContentRoot + QStringLiteral("/Images/") + QString::fromLatin1(name),
                      appFolder + QStringLiteral("Images/") + QString::fromLatin1(name));
    writeDefaultSettings(appFolder);

    // Decoded before the library is locked, as every intake does.
    const std::vector<DefaultPicture> pictures = readDefaultPictures();
    const QString libraryPath = appFolder + QStringLiteral("dat.db");
    // Opening creates dat.db when it does not exist yet.
    const store::LibraryScope library(libraryPath);
    if (!library) {
        qCWarning(lcStore) << "first start: library" << libraryPath << "cannot be created";
        return false;
    }
    auto& db = library.db();
    // What a killed earlier attempt recorded goes first; files it left unrecorded under the
    // default pictures' names are replaced, since no row of the empty library uses them.
    intake::removeUnplacedFiles(db, appFolder);
    QStringList names;
    for (const DefaultPicture& p : pictures)
        names << p.file;
    QSet<QString> taken;
    const bool filled = intake::placeBatch(
        db, appFolder, intake::currentMonthFolder(), names, taken, true, [&](intake::PlacementBatch& batch) {
            // Checked under the write lock: of two starts at the same moment, one fills it.
            if (!libraryIsEmpty(db))
                return;
            fillCategories(db);
            fillCharacters(db);
            fillPictures(db, batch, pictures);
        });
    if (!filled) {
        // Rolled back to an empty library, which the next start fills again.
        qCWarning(lcStore) << "first start: library" << libraryPath << "not filled";
        return false;
    }
    // Recorded only after a successful filling; the entry procedure writes it later if a start was
    // killed before this line.
    platform::desktop().writeLibraryLocation(libraryPath);
    return true;
}

} // namespace lumio
