#include "lumio/store/DefaultLibrary.h"

#include "common/intake/Intake.h"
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

const QString ContentRoot = QStringLiteral(":/default");

// Rows of a tab-separated file with a header line; short rows are padded with empty fields.
QList<QStringList> readTable(const QString& path, int columns)
{
    QList<QStringList> rows;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return rows;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (int i = 1; i < lines.size(); ++i) {
        QString line = lines.at(i);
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
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

void writeDefaultSettings(const QString& appFolder)
{
    const store::IniFile ini(appFolder + QStringLiteral("sys.ini"));
    auto ensure = [&](const QString& section, const QString& key, const QString& value) {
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
        if (row.at(0).isEmpty() || row.at(1).isEmpty())
            continue;
        ins.reset();
        ins.bind(1, row.at(0).toStdString());
        ins.bind(2, row.at(1).toStdString());
        ins.bind(3, row.at(2).toStdString());
        ins.exec();
    }
}

// The intake passes over a picture it could not copy; a new library with rows whose files are
// missing would show broken cells for good, so here that fails the whole filling.
void checkPlaced(const QString& appFolder, const QString& month, const QString& file, long long id)
{
    for (const QString& sub : {QStringLiteral("FACE/"), QStringLiteral("mFACE/")}) {
        if (!id || !QFileInfo::exists(appFolder + sub + month + QLatin1Char('/') + file))
            throw std::runtime_error("picture " + file.toStdString() + " could not be placed under " +
                                     sub.toStdString());
    }
}

bool libraryIsEmpty(SQLite::Database& db)
{
    return db.execAndGet("SELECT NOT EXISTS(SELECT 1 FROM FL) AND NOT EXISTS(SELECT 1 FROM TX) "
                         "AND NOT EXISTS(SELECT 1 FROM TSZF)")
               .getInt() != 0;
}

void fillPictures(const QString& appFolder, SQLite::Database& db)
{
    const QString month = intake::currentMonthFolder();
    QHash<QString, int> seriesOrder; // series name -> XLXH
    QHash<QString, int> seriesSize;  // series name -> members so far
    SQLite::Statement seriesFields(db, "UPDATE TX SET XLMC=?, XLXH=? WHERE ID=?");
    for (const QStringList& row : readTable(ContentRoot + QStringLiteral("/library/manifest.tsv"), 4)) {
        const QString& category = row.at(0);
        const QString& description = row.at(1);
        const QString& file = row.at(2);
        const QString& series = row.at(3);
        const QString source = ContentRoot + QStringLiteral("/library/pictures/") + file;
        if (category.isEmpty() || file.isEmpty() || !QFileInfo::exists(source))
            continue;
        if (category == store::SeriesCategory) {
            if (!seriesOrder.contains(series))
                seriesOrder.insert(series, seriesOrder.size() + 1);
            const int position = ++seriesSize[series];
            const long long id =
                intake::AddPictureToLibrary(appFolder, source, file, category, description, position, month);
            checkPlaced(appFolder, month, file, id);
            seriesFields.reset();
            seriesFields.bind(1, series.toStdString());
            seriesFields.bind(2, seriesOrder.value(series));
            seriesFields.bind(3, static_cast<int64_t>(id));
            seriesFields.exec();
        } else {
            const long long id = intake::AddPictureToLibrary(appFolder, source, file, category, description,
                                                             intake::NextOrderNumber(category), month);
            checkPlaced(appFolder, month, file, id);
        }
    }
    // Files copied out of the program's resources are read-only; the user's library is not.
    for (const QString& sub : {QStringLiteral("FACE/"), QStringLiteral("mFACE/")}) {
        QDir dir(appFolder + sub + month);
        for (const QString& name : dir.entryList(QDir::Files))
            QFile::setPermissions(dir.filePath(name), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                          QFile::ReadOther);
    }
}

} // namespace

bool needsFirstStart(const QString& appFolder)
{
    const QString libraryPath = appFolder + QStringLiteral("dat.db");
    if (!QFileInfo::exists(libraryPath))
        return true;
    const store::LibraryScope library(libraryPath);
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
    for (const char* sub : {"FACE", "mFACE", "Images"})
        root.mkpath(appFolder + QString::fromLatin1(sub));
    for (const char* name : {"smLoad.gif", "LOAD.GIF", "tb.ico"})
        copyIfMissing(ContentRoot + QStringLiteral("/Images/") + QString::fromLatin1(name),
                      appFolder + QStringLiteral("Images/") + QString::fromLatin1(name));
    writeDefaultSettings(appFolder);

    const QString libraryPath = appFolder + QStringLiteral("dat.db");
    const store::LibraryScope library(libraryPath);
    if (!library) {
        qCWarning(lcStore) << "first start: library" << libraryPath << "cannot be created";
        return false;
    }
    try {
        auto& db = library.db();
        // Taken at once, so that two starts at the same moment cannot both find it empty.
        SQLite::Transaction tx(db, SQLite::TransactionBehavior::IMMEDIATE);
        if (libraryIsEmpty(db)) {
            fillCategories(db);
            fillCharacters(db);
            fillPictures(appFolder, db);
        }
        tx.commit();
    } catch (const std::exception& e) {
        // Rolled back to an empty library, which the next start fills again.
        qCWarning(lcStore) << "first start: library" << libraryPath << "not filled:" << e.what();
        return false;
    }
    platform::desktop().writeLibraryLocation(libraryPath);
    return true;
}

} // namespace lumio
