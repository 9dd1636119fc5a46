// Taking a whole old-format library (tests/data/old-library) into this library: into an empty one
// and into one that already has pictures, the refused cases, and a take-in killed half-way.

#include "OrderingFixture.h"

#include "common/intake/LibraryTakeIn.h"
#include "common/store/OldLibrary.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

using namespace intake;
using ordering_fixture::invariantViolations;
using ordering_fixture::rows;

namespace {

QString oldLibrary() { return qEnvironmentVariable("LUMIO_SOURCE_DIR") + QStringLiteral("/tests/data/old-library/"); }

// Every file under a folder (relative path and a digest of its bytes), the database's own aside.
QStringList filesUnder(const QString& folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (QFileInfo(path).fileName().startsWith(QLatin1String("dat.db")))
            continue;
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        out << QDir(folder).relativeFilePath(path) + " " +
                   QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex().left(12);
    }
    out.sort();
    return out;
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The old rows a take-in skips: no picture file, and no web address to fetch it from.
QSet<long long> rowsWithoutPictures(const store::OldLibraryContent& old)
{
    // Without a picture file: neither file, or the thumbnail only (EXPECTED.md).
    const QSet<long long> withoutFiles{20,  85,  145, 148, 153, 170, 207, 210, 216, 222, 240, 280, 100, 141,
                                       142, 146, 150, 151, 154, 156, 171, 174, 176, 178, 179, 180, 189, 192,
                                       193, 195, 196, 197, 198, 206, 211, 212, 213, 214, 218, 220, 223};
    QSet<long long> skipped;
    for (const auto& r : old.pictures) {
        if (withoutFiles.contains(*r.id) && r.sltlj.isEmpty())
            skipped.insert(*r.id);
    }
    return skipped;
}

// The old IDs of a category in their order, without the skipped ones.
QStringList oldOrder(const store::OldLibraryContent& old, const QString& category, const QSet<long long>& skipped)
{
    std::vector<store::PictureRow> in;
    for (const auto& r : old.pictures) {
        if (r.fl == category && !skipped.contains(*r.id))
            in.push_back(r);
    }
    std::sort(in.begin(), in.end(), [](const auto& a, const auto& b) { return *a.xh < *b.xh; });
    QStringList ids;
    for (const auto& r : in)
        ids << QString::number(*r.id);
    return ids;
}

} // namespace

class TestLibraryTakeIn : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_app;

    QString libraryPath() const { return m_app + "dat.db"; }
    // The library's rows and files: what must not change when a take-in is refused or killed.
    QStringList libraryState()
    {
        const store::LibraryScope library(libraryPath());
        return rows("SELECT * FROM FL ORDER BY ID") + rows("SELECT * FROM TX ORDER BY ID") +
               rows("SELECT * FROM TSZF ORDER BY ID") + filesUnder(m_app);
    }
    // Every path a row names that has a file, as files under the library.
    QStringList filesOfRows()
    {
        QSet<QString> files;
        for (const QString& p : rows("SELECT YTLJ FROM TX UNION SELECT LJ FROM TX")) {
            const QString path = m_app + QString(p).replace('\\', '/');
            if (QFileInfo::exists(path))
                files.insert(QString(p).replace('\\', '/'));
        }
        QStringList out(files.begin(), files.end());
        out.sort();
        return out;
    }
    QStringList pictureFiles()
    {
        QStringList out;
        for (const QString& f : filesUnder(m_app)) {
            if (f.startsWith("FACE/") || f.startsWith("mFACE/"))
                out << f.section(' ', 0, -2);
        }
        return out;
    }

private slots:
    void init()
    {
        store::shutdownLibrary();
        m_app = m_dir.path() + QStringLiteral("/lib%1/").arg(QRandomGenerator::global()->generate());
        QVERIFY(QDir().mkpath(m_app));
        const store::LibraryScope library(libraryPath());
        QVERIFY(library);
    }
    void cleanup() { store::shutdownLibrary(); }

    void intoAnEmptyLibraryEverythingKeepsItsPlace()
    {
        const QStringList oldFilesBefore = filesUnder(oldLibrary());
        const store::OldLibraryContent old = store::readOldLibrary(oldLibrary() + "dat.mdb");
        QVERIFY(old.ok());
        const store::LibraryScope library(libraryPath());
        int lastDone = -1, total = 0;
        const TakeInSummary s = takeInOldLibrary(library.db(), m_app, oldLibrary(), [&](int done, int all) {
            QVERIFY(done >= lastDone);
            lastDone = done;
            total = all;
        });
        QVERIFY2(s.ok(), qPrintable(s.problem));
        QCOMPARE(lastDone, 299);
        QCOMPARE(total, 299);

        // Rows without a picture file stay when the site can send their pictures; the others are counted.
        const QSet<long long> expectedSkipped = rowsWithoutPictures(old);
        QVERIFY(!expectedSkipped.isEmpty());
        QCOMPARE(s.missingFiles, expectedSkipped.size());
        QCOMPARE(s.pictures, 299 - int(expectedSkipped.size()));
        QCOMPARE(s.duplicates, 0);
        QCOMPARE(s.categories, 11);
        QCOMPARE(s.characters, 29);
        for (long long id : expectedSkipped)
            QCOMPARE(rows("SELECT COUNT(*) FROM TX WHERE ID=" + std::to_string(id)), QStringList{"0"});

        QCOMPARE(rows("SELECT MC || ' ' || LX || ' ' || XH FROM FL ORDER BY XH"),
                 QStringList({"常用表情 0 1", "可爱动物 0 2", "卡通人物 0 3", "搞笑图片 0 4", "系列 0 5",
                              "---------------------------- 0 6", "自定义 0 7", "节日祝福 1 8", "我的收藏 1 9",
                              "小明's 表情 1 10", "空分类 1 11"}));
        QCOMPARE(invariantViolations(), QStringList());
        for (const QString& category : {"常用表情", "我的收藏", "节日祝福", "小明's 表情"}) {
            SQLite::Statement q(store::LibraryConnection(), "SELECT ID FROM TX WHERE FL=? ORDER BY XH");
            q.bind(1, category.toStdString());
            QStringList ids;
            while (q.executeStep())
                ids << QString::number(q.getColumn(0).getInt64());
            QCOMPARE(ids, oldOrder(old, category, expectedSkipped));
        }
        // The series keep their order, members and covers.
        QCOMPARE(rows("SELECT XLMC || ' ' || XLXH || ': ' || GROUP_CONCAT(ID, ' ') FROM "
                      "(SELECT * FROM TX WHERE FL='系列' ORDER BY XH) GROUP BY XLMC ORDER BY XLXH"),
                 QStringList({"洋葱头 1: 226 227 228 229 230 231", "兔斯基 2: 160 158 159 161 162 163 165 166",
                              "悠嘻猴 3: 182 183 184 186 187 188"}));
        // Exact rows: Null and zero-length text as the old file had them, addresses and picture ids.
        QCOMPARE(rows("SELECT ID, FL, SM IS NULL, SM, YTLJ, SLTLJ IS NULL, XLMC IS NULL, XLMC, XLXH IS NULL, "
                      "COALESCE(TPID,'-') FROM TX WHERE ID IN (5, 46, 47, 150, 305, 308, 309) ORDER BY ID"),
                 QStringList({"5|我的收藏|0|害羞 眨眼|FACE\\200901\\e.gif|1|0||0|-",
                              "46|可爱动物|0||FACE\\200901\\dw04.gif|1|1||1|-",
                              "47|可爱动物|1||FACE\\200901\\dw05.gif|1|1||1|-",
                              "150|我的收藏|0|睡觉|FACE\\200904\\20090411037222.gif|0|0||0|1006",
                              "305|我的收藏|0|开心果|FACE\\200907\\开心果.gif|1|1||1|-",
                              "308|我的收藏|0|同名图片一|FACE\\200910\\same.gif|1|1||1|-",
                              "309|节日祝福|0|同名图片二|FACE\\200910\\same.gif|1|1||1|-"}));
        QCOMPARE(rows("SELECT COUNT(*) FROM TSZF"), QStringList{"29"});
        QCOMPARE(rows("SELECT LENGTH(MC) FROM TSZF WHERE MC LIKE '%' || char(13) || '%' ORDER BY LENGTH(MC) DESC LIMIT 1"),
                 QStringList{"2236"});

        // Files: copied unchanged (the old BMP thumbnails under .gif names too), one copy of a
        // shared file, and nothing that no row names.
        QCOMPARE(bytesOf(m_app + "FACE/200907/开心果.gif"), bytesOf(oldLibrary() + "FACE/200907/开心果.gif"));
        QCOMPARE(bytesOf(m_app + "mFACE/200907/开心果.gif"), bytesOf(oldLibrary() + "mFACE/200907/开心果.gif"));
        QCOMPARE(pictureFiles(), filesOfRows());
        for (const QString& p : rows("SELECT YTLJ FROM TX WHERE SLTLJ IS NULL"))
            QVERIFY2(QFileInfo::exists(m_app + QString(p).replace('\\', '/')), qPrintable(p));
        // The old folder was only read.
        QCOMPARE(filesUnder(oldLibrary()), oldFilesBefore);
    }

    void intoAFilledLibraryAfterTheOwnPicturesAndOnlyOnce()
    {
        {
            const store::LibraryScope library(libraryPath());
            for (const char* c : {"系列", "常用表情", "其他"})
                ordering_fixture::addCategory(c);
            ordering_fixture::addPicture("常用表情", 1, "own1", {}, 0, m_app);
            // Its file holds the bytes of the old library's first picture: that one is not added again.
            const long long same = ordering_fixture::addPicture("常用表情", 2, "own-a", {}, 0, m_app);
            QFile::remove(m_app + "FACE/200903/own-a.gif");
            QVERIFY(QFile::copy(oldLibrary() + "FACE/200901/a.gif", m_app + "FACE/200903/own-a.gif"));
            QVERIFY(same > 0);
            ordering_fixture::addPicture("系列", 1, "tu1", "兔斯基", 1, m_app);
            ordering_fixture::addPicture("系列", 1, "first1", "先有", 2, m_app);
        }
        TakeInSummary s;
        {
            const store::LibraryScope library(libraryPath());
            s = takeInOldLibrary(library.db(), m_app, oldLibrary() + "dat.mdb");
        }
        QVERIFY2(s.ok(), qPrintable(s.problem));
        QCOMPARE(s.duplicates, 1);
        QCOMPARE(s.categories, 9); // all but the two the library has
        const store::LibraryScope library(libraryPath());
        QCOMPARE(invariantViolations(), QStringList());
        QCOMPARE(rows("SELECT MC FROM FL ORDER BY XH").mid(0, 5), QStringList({"系列", "常用表情", "其他", "可爱动物", "卡通人物"}));
        // The category's own pictures first; the old one with the same bytes is left out.
        QCOMPARE(rows("SELECT SM FROM TX WHERE FL='常用表情' ORDER BY XH").mid(0, 3),
                 QStringList({"own1", "own-a", "拥抱 哈哈"}));
        const store::OldLibraryContent old = store::readOldLibrary(oldLibrary() + "dat.mdb");
        QCOMPARE(rows("SELECT COUNT(*) FROM TX WHERE FL='常用表情'"),
                 QStringList{QString::number(2 + oldOrder(old, "常用表情", rowsWithoutPictures(old)).size() - 1)});
        // A series of the same name continues; new series follow the library's.
        QCOMPARE(rows("SELECT XLMC || ' ' || XLXH || ' ' || COUNT(*) FROM TX WHERE FL='系列' GROUP BY XLMC ORDER BY XLXH"),
                 QStringList({"兔斯基 1 9", "先有 2 1", "洋葱头 3 6", "悠嘻猴 4 6"}));
        QCOMPARE(rows("SELECT SM FROM TX WHERE FL='系列' AND XLMC='兔斯基' AND XH<=2 ORDER BY XH"),
                 QStringList({"tu1", "兔斯基"}));
        QCOMPARE(pictureFiles(), filesOfRows());

        // A second run adds nothing.
        const QStringList before = libraryState();
        TakeInSummary again = takeInOldLibrary(library.db(), m_app, oldLibrary());
        QVERIFY(again.ok());
        QCOMPARE(again.pictures, 0);
        QCOMPARE(again.categories, 0);
        QCOMPARE(again.characters, 0);
        QCOMPARE(again.duplicates, s.pictures + 1);
        QCOMPARE(libraryState(), before);
    }

    void oldFileWithoutCategoryPositionsKeepsCreationOrder()
    {
        const store::LibraryScope library(libraryPath());
        const TakeInSummary s = takeInOldLibrary(library.db(), m_app, oldLibrary() + "dat-noxh.mdb");
        QVERIFY2(s.ok(), qPrintable(s.problem));
        QCOMPARE(rows("SELECT MC || ' ' || LX || ' ' || XH FROM FL ORDER BY XH"),
                 QStringList({"系列 0 1", "常用表情 0 2", "可爱动物 1 3"}));
        QCOMPARE(invariantViolations(), QStringList());
    }

    void refusedLeavesTheLibraryAsItWas_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("line"); // a part of the one line the user sees
        QTest::newRow("cut file") << "broken.mdb" << "已损坏";
        QTest::newRow("no TX table") << "empty-jet4.mdb" << "没有表情表";
        QTest::newRow("folder without dat.mdb") << "no-library" << "没有旧表情库文件";
        QTest::newRow("unreadable picture folder") << "unreadable-pictures" << "无法读取图片文件夹";
    }
    void refusedLeavesTheLibraryAsItWas()
    {
        QFETCH(QString, what);
        QFETCH(QString, line);
        {
            const store::LibraryScope library(libraryPath());
            ordering_fixture::addCategory("开心");
            ordering_fixture::addPicture("开心", 1, "k1", {}, 0, m_app);
        }
        QString source = oldLibrary() + what;
        QTemporaryDir other;
        if (what == "no-library") {
            source = other.path();
            QVERIFY(QFile::copy(oldLibrary() + "gxData.mdb", other.filePath("gxData.mdb")));
        } else if (what == "unreadable-pictures") {
            source = other.path();
            QVERIFY(QFile::copy(oldLibrary() + "dat.mdb", other.filePath("dat.mdb")));
            // A folder that cannot be entered, even by root: a link to itself.
            QVERIFY(QFile::link("FACE", other.filePath("FACE")));
        }
        const QStringList before = libraryState();
        const store::LibraryScope library(libraryPath());
        const TakeInSummary s = takeInOldLibrary(library.db(), m_app, source);
        QVERIFY(!s.ok());
        QVERIFY2(s.problem.contains(line), qPrintable(s.problem));
        QVERIFY(!s.problem.contains('\n'));
        QCOMPARE(takeInSummaryText(s), s.problem);
        QCOMPARE(libraryState(), before);
    }

    // The terminal: one summary line, and the exit code says whether all, some or nothing went in.
    void fromTheTerminal()
    {
#ifndef LUMIO_CLI
        QSKIP("built without the terminal tool");
#else
        store::shutdownLibrary();
        const auto run = [this](const QStringList& arguments, QString* out, QString* err) {
            QProcess p;
            p.start(LUMIO_CLI, QStringList{"--library", m_app, "import-library"} + arguments);
            p.waitForFinished(60000);
            *out = QString::fromUtf8(p.readAllStandardOutput());
            *err = QString::fromUtf8(p.readAllStandardError());
            return p.exitCode();
        };
        QString out, err;
        QCOMPARE(run({oldLibrary() + "broken.mdb"}, &out, &err), 2);
        QVERIFY2(err.contains("已损坏") && out.isEmpty(), qPrintable(err));
        QCOMPARE(run({}, &out, &err), 2);
        // The fixture has rows without pictures: taken in, with some skipped.
        QCOMPARE(run({oldLibrary()}, &out, &err), 1);
        QVERIFY2(out.startsWith("已导入 ") && out.contains("缺少图片文件") && out.count('\n') == 1, qPrintable(out));
        QCOMPARE(run({oldLibrary() + "dat.mdb"}, &out, &err), 1);
        QVERIFY2(out.startsWith("已导入 0 个表情") && out.contains("没有重复导入"), qPrintable(out));
        // An old library whose rows all have their pictures goes in whole.
        QTemporaryDir complete;
        QVERIFY(QFile::copy(oldLibrary() + "dat.mdb", complete.filePath("dat.mdb")));
        for (const auto& r : store::readOldLibrary(oldLibrary() + "dat.mdb").pictures) {
            const QString picture = complete.filePath(QString(r.ytlj).replace('\\', '/'));
            QDir().mkpath(QFileInfo(picture).absolutePath());
            QFile::copy(oldLibrary() + "FACE/200901/a.gif", picture); // a file two rows share stays one
        }
        const QString other = m_dir.path() + "/other/";
        QDir().mkpath(other);
        {
            const store::LibraryScope library(other + "dat.db");
        }
        store::shutdownLibrary();
        QProcess p;
        p.start(LUMIO_CLI, {"--library", other, "import-library", complete.path()});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
#endif
    }

    void killedHalfWayLeavesTheLibraryAsItWas()
    {
#ifndef LUMIO_CLI
        QSKIP("built without the terminal tool");
#else
        // The old library with large pictures, so that copying them lasts long enough to be cut.
        QTemporaryDir old;
        QVERIFY(QFile::copy(oldLibrary() + "dat.mdb", old.filePath("dat.mdb")));
        QDirIterator it(oldLibrary(), {"*"}, QDir::Files, QDirIterator::Subdirectories);
        const QByteArray padding(512 * 1024, 'x');
        while (it.hasNext()) {
            const QString from = it.next();
            const QString rel = QDir(oldLibrary()).relativeFilePath(from);
            if (!rel.startsWith("FACE/"))
                continue;
            QDir().mkpath(QFileInfo(old.filePath(rel)).absolutePath());
            QFile to(old.filePath(rel));
            QVERIFY(to.open(QIODevice::WriteOnly));
            to.write(bytesOf(from) + padding);
        }
        {
            const store::LibraryScope library(libraryPath());
            ordering_fixture::addCategory("开心");
            ordering_fixture::addPicture("开心", 1, "k1", {}, 0, m_app);
        }
        const QStringList before = libraryState();
        store::shutdownLibrary();
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(LUMIO_CLI, {"--library", m_app, "import-library", old.path()});
        QVERIFY(child.waitForStarted());
        // Killed once it has begun to place files, before it is done.
        const QString placedList = m_app + ".take-in-placed";
        QElapsedTimer waited;
        waited.start();
        while (!QFileInfo::exists(placedList) && child.state() == QProcess::Running && waited.elapsed() < 30000)
            QThread::usleep(200);
        QThread::msleep(20);
        ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished());
        QVERIFY2(QFileInfo::exists(placedList), "the take-in ended before it was killed");
        QVERIFY(pictureFiles().size() > 2); // files were placed

        // The rows are as they were; the next take-in (or start) removes the placed files first.
        {
            const store::LibraryScope library(libraryPath());
            QCOMPARE(rows("SELECT * FROM FL ORDER BY ID") + rows("SELECT * FROM TX ORDER BY ID"),
                     before.mid(0, rows("SELECT COUNT(*) FROM FL").first().toInt() +
                                       rows("SELECT COUNT(*) FROM TX").first().toInt()));
            removeUnfinishedTakeIn(library.db(), m_app);
        }
        QCOMPARE(libraryState(), before);
        QVERIFY(!QFileInfo::exists(placedList));
#endif
    }
};

QTEST_GUILESS_MAIN(TestLibraryTakeIn)
#include "test_library_take_in.moc"
