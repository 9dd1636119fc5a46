#pragma once
// The 1,000,000-picture library with one category of 100,000 and 1,000 series that
// bench_panel_listing measures and bench_startup starts the program on: built once beside the benchmarks (bench_panel_listing.db)
// and reused by every later run of either; delete the file to build it again.

#include "BulkLibrary.h"

#include "common/store/Library.h"
#include "common/store/Positions.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <QStringList>
#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdio>
#include <string>

namespace bench::million {

constexpr int TotalRows = 1'000'000;
constexpr int BigCategoryRows = 100'000;
constexpr int OtherCategories = 89; // 10,000 rows each
constexpr int Series = 1'000;      // of 10 pictures each, in the series category the panel opens on
constexpr int SeriesMembers = 10;
inline const QString BigCategory = QStringLiteral("大类");
// Bump when the generated content changes, so that an older cached file is not used.
constexpr int LibraryFormat = 3; // 2: position blocks; 3: series

// Descriptions are 1 to 3 words of a vocabulary of 2,000 words of 2 or 3 characters drawn from
// 600 common characters: a single character then matches about 1% of the rows, a word about 0.1%.
inline const QString Characters = QStringLiteral(
    "的一是在不了有和人这中大为上个国我以要他时来用们生到作地于出就分对成会可主发年动同工也能下过子说产种面而方后"
    "多定行学法所民得经十三之进着等部度家电力里如水化高自二理起小物现实加量都两体制机当使点从业本去把性好应开它合"
    "还因由其些然前外天政四日那社义事平形相全表间样与关各重新线内数正心反你明看原又么利比或但质气第向道命此变条只"
    "没结解问意建月公无系军很情者最立代想已通并提直题党程展五果料象员革位入常文总次品式活设及管特件长求老头基资边"
    "流路级少图山统接知较将组见计别她手角期根论运农指几九区强放决西被干做必战先回则任取据处队南给色光门即保治北造"
    "百规热领七海口东导器压志世金增争济阶油思术极交受联什认六共权收证改清己美再采转更单风切打白教速花带安场身车例"
    "真务具万每目至达走积示议声报斗完类八离华名确才科张信马节话米整空元况今集温传土许步群广石记需段研界拉林律叫且"
    "究观越织装影算低持音众书布复容儿须际商非验连断深难近矿千周委素技备半办青省列习响约支般史感劳便团往酸历市克何"
    "除消构府称太准精值号率族维划选标写存候毛亲快效斯院查江型眼王按格养易置派层片始却专状育厂京识适属圆包火住调满"
    "县局照参红细引听该铁价严笑哭开心猫狗哈");

// The words the descriptions are made of.
inline const QStringList& vocabulary()
{
    static const QStringList words = [] {
        QRandomGenerator rng(2024);
        QStringList v;
        for (int i = 0; i < 2000; ++i) {
            const int length = 2 + rng.bounded(2);
            QString w;
            for (int c = 0; c < length; ++c)
                w += Characters[rng.bounded(Characters.size())];
            v << w;
        }
        return v;
    }();
    return words;
}

inline QString libraryPath()
{
    return QFileInfo(QCoreApplication::applicationDirPath() + "/bench_panel_listing.db").absoluteFilePath();
}

// The series category, the big category and 89 others of 10,000; thumbnails are named
// mFACE\200903\b<row>.gif and exist only where a benchmark writes them.
inline void buildLibrary(const QString& path)
{
    const QStringList& words = vocabulary();
    bench::BulkLibrary library(path, LibraryFormat);
    auto& db = library.db();
    QRandomGenerator rng(7);
    {
        SQLite::Transaction tx(db);
        SQLite::Statement fl(db, "INSERT INTO FL(MC,LX,XH) VALUES(?,1,?)");
        fl.bind(1, store::SeriesCategory.toStdString());
        fl.bind(2, 1);
        fl.exec();
        SQLite::Statement q(db, "INSERT INTO TX(FL,SM,XH,LJ,YTLJ,SLTLJ,XLMC,XLXH,BCBZ,XHY) VALUES(?,?,?,?,?,NULL,'',0,1,?)");
        int row = 0;
        for (int c = 0; c <= OtherCategories; ++c) {
            const QString name = c == 0 ? BigCategory : QStringLiteral("分类%1").arg(c);
            const std::string nameUtf8 = name.toStdString();
            fl.reset();
            fl.bind(1, nameUtf8);
            fl.bind(2, c + 2);
            fl.exec();
            const int rows = c == 0 ? BigCategoryRows : (TotalRows - BigCategoryRows - Series * SeriesMembers) / OtherCategories;
            for (int xh = 1; xh <= rows; ++xh, ++row) {
                QString sm;
                for (int w = 1 + rng.bounded(3); w > 0; --w)
                    sm += words[rng.bounded(words.size())];
                const std::string file = QStringLiteral("200903\\b%1.gif").arg(row).toStdString();
                q.reset();
                q.bind(1, nameUtf8);
                q.bind(2, sm.toStdString());
                q.bind(3, xh);
                q.bind(4, "mFACE\\" + file);
                q.bind(5, "FACE\\" + file);
                q.bind(6, static_cast<int64_t>(store::positionBlock(xh)));
                q.exec();
            }
        }
        // Each series is numbered from 1 inside itself; the rows at 1 are the covers.
        SQLite::Statement s(db, "INSERT INTO TX(FL,SM,XH,LJ,YTLJ,SLTLJ,XLMC,XLXH,BCBZ,XHY) VALUES(?,?,?,?,?,NULL,?,?,1,?)");
        for (int series = 1; series <= Series; ++series) {
            for (int xh = 1; xh <= SeriesMembers; ++xh, ++row) {
                const std::string file = QStringLiteral("200903\\b%1.gif").arg(row).toStdString();
                s.reset();
                s.bind(1, store::SeriesCategory.toStdString());
                s.bind(2, words[rng.bounded(words.size())].toStdString());
                s.bind(3, xh);
                s.bind(4, "mFACE\\" + file);
                s.bind(5, "FACE\\" + file);
                s.bind(6, QStringLiteral("系列%1").arg(series).toStdString());
                s.bind(7, series);
                s.bind(8, static_cast<int64_t>(store::positionBlock(xh)));
                s.exec();
            }
        }
        tx.commit();
    }
    library.finish();
}

// A plain 39 x 39 thumbnail at a row's stored thumbnail path under `folder`, unless one is there.
inline bool writeThumbnail(const QString& folder, const QString& storedPath)
{
    const QString path = folder + QString(storedPath).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QFileInfo::exists(path))
        return true;
    QImage thumbnail(39, 39, QImage::Format_RGB32);
    thumbnail.fill(QColor(0xDB, 0xEE, 0x81));
    return QDir().mkpath(QFileInfo(path).absolutePath()) && thumbnail.save(path, "BMP");
}

// The library's file, built first when it is missing or from another format.
inline QString ensureLibrary()
{
    const QString path = libraryPath();
    if (!bench::bulkLibraryUsable(path, LibraryFormat)) {
        std::fprintf(stderr, "building the 1,000,000-row library (once)...\n");
        buildLibrary(path);
    }
    return path;
}

} // namespace bench::million
