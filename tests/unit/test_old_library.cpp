// Reading libraries of the old Access format through libmdb, against real Jet 4 files written by an
// independent writer (tests/data/old-library, figures in its EXPECTED.md): counts, exact rows,
// Null kept apart from zero-length text, memos whole, and damaged files refused whole.

#include "OrderingFixture.h"

#include "common/store/OldLibrary.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace store;

namespace {

// The path is built under the LUMIO_SOURCE_DIR environment variable. When the variable is unset,
// the path starts at "/tests".
QString data(const QString& name)
{
    return qEnvironmentVariable("LUMIO_SOURCE_DIR") + QStringLiteral("/tests/data/old-library/") + name;
}

// Null shows as "~", so that it differs from a zero-length text.
QString show(const QString& s) { return s.isNull() ? QStringLiteral("~") : s; }
// An empty optional number shows as "~", the same way a Null text does.
QString show(const std::optional<long long>& n) { return n ? QString::number(*n) : QStringLiteral("~"); }

// The fields are joined with "|" in a fixed order that the expected strings below depend on. A
// Null field gives "~" and a zero-length text gives nothing between two bars, as in "~||0".
QString line(const PictureRow& r)
{
    return QStringList{show(r.id), show(r.fl), show(r.sm), show(r.xh), show(r.lj), show(r.ytlj), show(r.sltlj),
                       show(r.xlmc), show(r.xlxh), show(r.bcbz), show(r.tpid)}
        .join(QLatin1Char('|'));
}

// A row without an ID is collected as -1.
template <typename Pick>
QSet<long long> idsWhere(const std::vector<PictureRow>& rows, Pick pick)
{
    QSet<long long> ids;
    for (const auto& r : rows) {
        if (pick(r))
            ids.insert(r.id.value_or(-1));
    }
    return ids;
}

} // namespace

class TestOldLibrary : public QObject {
    Q_OBJECT

private slots:
    // Categories are keyed by position, so they come out in position order rather than ID order;
    // ID 9 sits at position 8, before ID 8 at position 9. Dereferencing the position is only valid
    // because categoriesHavePositions was checked just before.
    void categoriesAndCounts()
    {
        const OldLibraryContent lib = readOldLibrary(data("dat.mdb"));
        QVERIFY2(lib.ok(), qPrintable(lib.detail));
        QVERIFY(lib.categoriesHavePositions);
        QMap<long long, QString> fl; // by position
        for (const auto& c : lib.categories)
            fl.insert(*c.position, QStringLiteral("%1 %2 %3 %4").arg(c.id).arg(c.name, show(c.kind), show(c.position)));
        QCOMPARE(fl.values(), QStringList({"1 常用表情 0 1", "2 可爱动物 0 2", "3 卡通人物 0 3", "4 搞笑图片 0 4", "5 系列 0 5",
                                  "6 ---------------------------- 0 6", "7 自定义 0 7", "9 节日祝福 1 8",
                                  "8 我的收藏 1 9", "10 小明's 表情 1 10", "11 空分类 1 11"}));

        // The per-category counts below add up to the same 299: 64 + 45 + 50 + 43 + 46 + 27 + 4 +
        // 20.
        QCOMPARE(lib.pictures.size(), size_t(299));
        QMap<QString, int> perCategory;
        QMap<QString, QList<long long>> seriesIds; // by series name, in XH order
        for (const auto& r : lib.pictures)
            ++perCategory[r.fl];
        QCOMPARE(perCategory, (QMap<QString, int>{{"常用表情", 64}, {"我的收藏", 45}, {"可爱动物", 50}, {"卡通人物", 43},
                                                  {"搞笑图片", 46}, {"节日祝福", 27}, {"小明's 表情", 4}, {"系列", 20}}));
        std::vector<PictureRow> series;
        for (const auto& r : lib.pictures) {
            if (r.fl == QStringLiteral("系列"))
                series.push_back(r);
        }
        // Series rows are sorted by XH, so each series' ID list follows XH rather than ID order,
        // as 160, 158, 159 shows. The key joins the series name with its series number.
        std::sort(series.begin(), series.end(), [](const auto& a, const auto& b) { return *a.xh < *b.xh; });
        for (const auto& r : series)
            seriesIds[r.xlmc + "/" + show(r.xlxh)] << *r.id;
        QCOMPARE(seriesIds, (QMap<QString, QList<long long>>{{"洋葱头/1", {226, 227, 228, 229, 230, 231}},
                                                              {"兔斯基/2", {160, 158, 159, 161, 162, 163, 165, 166}},
                                                              {"悠嘻猴/3", {182, 183, 184, 186, 187, 188}}}));

        // The per-category character counts add up to 29: 12 + 4 + 8 + 3 + 2.
        QCOMPARE(lib.characters.size(), size_t(29));
        QMap<QString, int> perCharacterCategory;
        for (const auto& c : lib.characters)
            ++perCharacterCategory[c.category];
        QCOMPARE(perCharacterCategory,
                 (QMap<QString, int>{{"字符表情", 12}, {"字符图案", 4}, {"数学符号", 8}, {"特殊文字", 3}, {"字符组合", 2}}));
    }

    void exactRowsWithNullApartFromEmptyText()
    {
        const OldLibraryContent lib = readOldLibrary(data("dat.mdb"));
        QVERIFY(lib.ok());
        QMap<long long, QString> byId;
        for (const auto& r : lib.pictures)
            byId.insert(*r.id, line(r));
        const QString web = QStringLiteral("http://example.com/BiaoQin/UploadFiles_1237/");
        // Each expected row is the whole line() form. Row 5 has a zero-length series name with
        // series number 0, row 46 a zero-length description and row 47 a Null one.
        const QMap<long long, QString> expected{
            {1, "1|常用表情|微笑 打滚|1|mFACE\\200901\\a.gif|FACE\\200901\\a.gif|~|~|~|1|~"},
            {5, "5|我的收藏|害羞 眨眼|42|mFACE\\200901\\e.gif|FACE\\200901\\e.gif|~||0|1|~"},
            {46, "46|可爱动物||5|mFACE\\200901\\dw04.gif|FACE\\200901\\dw04.gif|~|~|~|1|~"},
            {47, "47|可爱动物|~|6|mFACE\\200901\\dw05.gif|FACE\\200901\\dw05.gif|~|~|~|1|~"},
            {150, "150|我的收藏|睡觉|44|mFACE\\200904\\20090411037222.gif|FACE\\200904\\20090411037222.gif|" + web +
                      "200904/20090411037222.gif||0|1|1006"},
            {160, "160|系列|兔斯基|1|mFACE\\200903\\20090315039442.jpg|FACE\\200903\\20090315039442.jpg|" + web +
                      "200903/20090315039442.jpg|兔斯基|2|1|1066"},
            {260, "260|我的收藏|\"引号\"描述|9|mFACE\\200910\\tuzi3.gif|FACE\\200910\\tuzi3.gif|~|~|~|1|~"},
            {305, "305|我的收藏|开心果|17|mFACE\\200907\\开心果.gif|FACE\\200907\\开心果.gif|~|~|~|1|~"},
            {306, "306|我的收藏|my pic|40|mFACE\\200908\\my pic.gif|FACE\\200908\\my pic.gif|~|~|~|1|~"},
            {309, "309|节日祝福|同名图片二|27|mFACE\\200910\\same.gif|FACE\\200910\\same.gif|~|~|~|1|~"},
        };
        // A missing ID gives an empty text from value(), so it fails the comparison instead of
        // being skipped.
        for (auto it = expected.begin(); it != expected.end(); ++it)
            QCOMPARE(byId.value(it.key()), it.value());

        const auto& rows = lib.pictures;
        QCOMPARE(idsWhere(rows, [](const auto& r) { return !r.xlmc.isNull() && r.xlmc.isEmpty(); }),
                 (QSet<long long>{5, 30, 150, 185}));
        // 275 is 299 less the 20 series rows and the four rows with a zero-length series name
        // found just above.
        QCOMPARE(idsWhere(rows, [](const auto& r) { return r.fl != "系列" && r.xlmc.isNull(); }).size(), 275);
        QCOMPARE(idsWhere(rows, [](const auto& r) { return !r.sm.isNull() && r.sm.isEmpty(); }), (QSet<long long>{46}));
        QCOMPARE(idsWhere(rows, [](const auto& r) { return r.sm.isNull(); }), (QSet<long long>{40, 47, 64, 90, 130}));
        // These are the rows where sltlj is Null and tpid is empty.
        QCOMPARE(idsWhere(rows, [](const auto& r) { return r.sltlj.isNull() && !r.tpid; }).size(), 211);
        QCOMPARE(idsWhere(rows, [](const auto& r) { return !r.xlxh; }).size(), 275);

        QSet<long long> characterNulls;
        for (const auto& c : lib.characters) {
            if (c.description.isNull())
                characterNulls.insert(c.id);
        }
        // Character descriptions are checked for Null the same way as pictures.
        QCOMPARE(characterNulls, (QSet<long long>{7, 16, 17, 18, 19, 20, 21, 22, 23, 24}));
    }

    void memosWhole()
    {
        const OldLibraryContent lib = readOldLibrary(data("dat.mdb"));
        QVERIFY(lib.ok());
        QMap<long long, QString> text;
        for (const auto& c : lib.characters)
            text.insert(c.id, c.text);
        // The memo keeps its CRLF line breaks and its backslashes exactly.
        QCOMPARE(text.value(13), QStringLiteral(" /\\_/\\\r\n( o.o )\r\n > ^ <"));
        // Longer than one long-value page of the file.
        QCOMPARE(text.value(15).size(), 2236);
        QCOMPARE(text.value(15).count(QStringLiteral("\r\n")) + 1, 72);
        QCOMPARE(text.value(15).toUtf8().size(), 6004);
        QCOMPARE(text.value(14).toUtf8().size(), 117);
    }

    void updateFileAndOldCategoryTable()
    {
        // The update file is read with readOldUpdate, not readOldLibrary. Its per-category counts
        // add up to 40: 10 + 8 + 6 + 4 + 12.
        const OldLibraryContent upd = readOldUpdate(data("gxData.mdb"));
        QVERIFY2(upd.ok(), qPrintable(upd.detail));
        QCOMPARE(upd.pictures.size(), size_t(40));
        QMap<QString, int> perCategory;
        for (const auto& r : upd.pictures)
            ++perCategory[r.fl];
        QCOMPARE(perCategory, (QMap<QString, int>{{"常用表情", 10}, {"可爱动物", 8}, {"新年快乐", 6}, {"动漫", 4}, {"系列", 12}}));
        QCOMPARE(idsWhere(upd.pictures, [](const auto& r) { return r.sm.isNull(); }),
                 (QSet<long long>{298, 308, 316, 322}));
        QCOMPARE(idsWhere(upd.pictures, [](const auto& r) { return r.xlmc.isNull() && !r.xlxh; }).size(), 28);
        // No update row is allowed to lack sltlj text or a tpid.
        QCOMPARE(idsWhere(upd.pictures, [](const auto& r) { return r.sltlj.isEmpty() || !r.tpid; }).size(), 0);

        // Without position data, categories keep the order they have in the file (IDs 5, 2, 9),
        // and every position shows as "~".
        const OldLibraryContent noxh = readOldLibrary(data("dat-noxh.mdb"));
        QVERIFY2(noxh.ok(), qPrintable(noxh.detail));
        QVERIFY(!noxh.categoriesHavePositions);
        QStringList fl;
        for (const auto& c : noxh.categories)
            fl << QStringLiteral("%1 %2 %3 %4").arg(c.id).arg(c.name, show(c.kind), show(c.position));
        QCOMPARE(fl, QStringList({"5 常用表情 0 ~", "2 系列 0 ~", "9 可爱动物 1 ~"}));
        QCOMPARE(noxh.pictures.size(), size_t(6));
    }

    // Each cut length is a multiple of 4096 bytes, the Jet 4 page size, so every truncated copy
    // ends on a page boundary. "Damaged" is expected at every cut, whether it falls before the
    // tables or inside one.
    void filesThatAreNotReadWhole_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("cutAt"); // bytes of dat.mdb kept; 0: the file as it is
        QTest::addColumn<int>("problem");
        const int damaged = int(OldFileProblem::Damaged);
        QTest::newRow("cut at 64 KiB (broken.mdb)") << "broken.mdb" << 0 << damaged;
        QTest::newRow("cut before the tables") << "dat.mdb" << 98304 << damaged;
        QTest::newRow("TX defined, none of its rows") << "dat.mdb" << 122880 << damaged;
        QTest::newRow("TX cut after 42 rows") << "dat.mdb" << 139264 << damaged;
        QTest::newRow("TX cut after 212 rows") << "dat.mdb" << 163840 << damaged;
        QTest::newRow("TX whole, TSZF cut") << "dat.mdb" << 176128 << damaged;
        QTest::newRow("no tables at all") << "empty-jet4.mdb" << 0 << int(OldFileProblem::NoPictures);
        QTest::newRow("not an Access file") << "EXPECTED.md" << 0 << int(OldFileProblem::Unreadable);
        QTest::newRow("missing") << "nothing.mdb" << 0 << int(OldFileProblem::Unreadable);
    }
    void filesThatAreNotReadWhole()
    {
        QFETCH(QString, file);
        QFETCH(int, cutAt);
        QFETCH(int, problem);
        QString path = data(file);
        QTemporaryDir dir;
        // The truncated copy is written into the temporary folder. Both QFile objects are
        // destroyed at the end of this block, which closes the copy before it is read.
        if (cutAt > 0) {
            QFile whole(path);
            QVERIFY(whole.open(QIODevice::ReadOnly));
            path = dir.filePath(QStringLiteral("dat.mdb"));
            QFile cut(path);
            QVERIFY(cut.open(QIODevice::WriteOnly));
            cut.write(whole.read(cutAt));
        }
        const OldLibraryContent lib = readOldLibrary(path);
        QCOMPARE(int(lib.problem), problem);
        // A refused file yields no partial content at all.
        QVERIFY(lib.pictures.empty() && lib.categories.empty() && lib.characters.empty());
        // Every problem kind has a text that can be shown to the user.
        QVERIFY(!oldFileProblemText(lib.problem, path).isEmpty());
    }

    // An old update file left in the application folder is merged into the new library and then
    // renamed out of the way. A second update file that is truncated is set aside without changing
    // anything.
    void oldUpdateFileBesideTheLibraryIsMergedAndSetAside()
    {
        using ordering_fixture::rows;
        QTemporaryDir dir;
        const QString app = dir.path() + QStringLiteral("/");
        {
            const LibraryScope library(app + QStringLiteral("dat.db"));
            QVERIFY(library);
            for (const char* c : {"系列", "常用表情", "其他"}) {
                ordering_fixture::addCategory(c);
                // The update runs on every row each time, so all three categories end up with LX
                // 0.
                LibraryConnection().exec("UPDATE FL SET LX=0");
            }
            ordering_fixture::addPicture("常用表情", 1, "own1");
            ordering_fixture::addPicture("常用表情", 2, "own2");
            ordering_fixture::addPicture("系列", 1, "old1", "旧系列", 1);
            ordering_fixture::addPicture("系列", 2, "old2", "旧系列", 1);
            // IDs the update also uses.
            LibraryConnection().exec("UPDATE TX SET ID=ID+295");
        }
        QVERIFY(QFile::copy(data("gxData.mdb"), app + OldUpdateFileName));
        QCOMPARE(mergeOldUpdateFile(app), MergeResult::Merged);
        // After the merge the update file no longer exists under its own name; exactly one renamed
        // copy marked "merged" remains.
        QVERIFY(!QFile::exists(app + OldUpdateFileName));
        QCOMPARE(QDir(app).entryList({"gxData-merged-*.mdb"}).size(), 1);

        const LibraryScope library(app + QStringLiteral("dat.db"));
        QCOMPARE(rows("SELECT XLMC || ' ' || XLXH || ' ' || COUNT(*) FROM TX WHERE FL='系列' GROUP BY XLMC ORDER BY XLXH"),
                 QStringList({"兔斯基 1 6", "阿狸 2 6"}));
        // The library's own pictures keep the first two positions of their category.
        QCOMPARE(rows("SELECT SM FROM TX WHERE FL='常用表情' AND XH<=2 ORDER BY XH"), QStringList({"own1", "own2"}));
        QCOMPARE(rows("SELECT COUNT(*) FROM TX WHERE FL='常用表情'"), QStringList{"12"});
        QCOMPARE(rows("SELECT MC || ' ' || LX FROM FL ORDER BY XH"),
                 QStringList({"系列 0", "常用表情 1", "其他 1", "动漫 1", "可爱动物 1", "新年快乐 1"}));
        // 42 rows in all; 12 of them in 常用表情, which is 2 of the library's own plus 10 from the
        // update.
        QCOMPARE(rows("SELECT COUNT(*) FROM TX"), QStringList{"42"});
        QCOMPARE(rows("SELECT COUNT(*) FROM TX WHERE SM IS NULL"), QStringList{"4"});
        QCOMPARE(ordering_fixture::invariantViolations(), QStringList());

        // A cut update file changes nothing and is set aside all the same; without one nothing happens.
        const QStringList before = rows("SELECT * FROM TX ORDER BY ID") + rows("SELECT * FROM FL ORDER BY ID");
        QVERIFY(QFile::copy(data("broken.mdb"), app + OldUpdateFileName));
        QCOMPARE(mergeOldUpdateFile(app), MergeResult::Failed);
        QVERIFY(!QFile::exists(app + OldUpdateFileName));
        QCOMPARE(QDir(app).entryList({"gxData-refused-*.mdb"}).size(), 1);
        // With no update file present, the call reports NoUpdateFile and does nothing.
        QCOMPARE(mergeOldUpdateFile(app), MergeResult::NoUpdateFile);
        QCOMPARE(rows("SELECT * FROM TX ORDER BY ID") + rows("SELECT * FROM FL ORDER BY ID"), before);
        shutdownLibrary();
    }

    void pathsInTheStoreForm()
    {
        // The leading separator is dropped, and forward slashes become backslashes.
        QCOMPARE(storedPathForm(QStringLiteral("\\FACE/200901\\a.gif")), QStringLiteral("FACE\\200901\\a.gif"));
        // A Null path stays Null.
        QVERIFY(storedPathForm(QString()).isNull());
    }
};

QTEST_GUILESS_MAIN(TestOldLibrary)
#include "test_old_library.moc"
