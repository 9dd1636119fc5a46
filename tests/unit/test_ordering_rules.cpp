// Ordering rules against a real library file: moves by one, locate, move to another category,
// delete, in the category view, the series view and the series overview.

#include "OrderingFixture.h"
#include "lumio/editing/CategoryRules.h"
#include "lumio/editing/OrderingRules.h"

#include <QTemporaryDir>
#include <QtTest>

#include <optional>

using namespace editing;
using namespace ordering_fixture;

// Declaring these types as metatypes lets addColumn and QFETCH carry them in data rows.
Q_DECLARE_METATYPE(editing::Outcome)
Q_DECLARE_METATYPE(editing::LocateTarget::Kind)

namespace {

// A series name that would break or widen a pasted statement.
const QString Quoted = QStringLiteral("C'%,\"");
// A category name of the same kind.
const QString Odd = QStringLiteral("it's 50%, \"ok\"");

// Cell references as the tables write them: "id|label" (panel), "cat|category|position" and
// "ser|series|position" (editing window), "series|name" (a series cell).
ItemRef ref(const QString& spec)
{
    // Spec strings use the formats listed above; the first field chooses the kind of reference.
    const QStringList f = spec.split(QLatin1Char('|'));
    // A nonzero number is taken as an ID, as in "id|999999", which names a row that does not
    // exist. Anything else is a label, looked up with idOf.
    if (f[0] == "id")
        return pictureById(f[1].toLongLong() ? f[1].toLongLong() : idOf(f[1]));
    if (f[0] == "cat")
        return pictureAt(f[1], f[2].toInt());
    if (f[0] == "ser")
        return seriesPictureAt(f[1], f[2].toInt());
    // Every other prefix, in practice "series", names a series as a whole.
    return seriesNamed(f[1]);
}

// Builds the state line expected for category 大, in position order. For example {1, 2} gives "大:
// d1 d2".
QString bigLine(const std::vector<int>& order)
{
    QStringList labels;
    for (int i : order)
        labels << QStringLiteral("d%1").arg(i);
    return QStringLiteral("大: ") + labels.join(QLatin1Char(' '));
}

// Returns 1 through n; n below 1 gives an empty vector.
std::vector<int> oneTo(int n)
{
    std::vector<int> v;
    for (int i = 1; i <= n; ++i)
        v.push_back(i);
    return v;
}

QString seriesLine(const QString& rest) { return QStringLiteral("系列: ") + rest; }

} // namespace

// init builds a new library for every test function, so each data row starts from the same
// m_before state.
class TestOrderingRules : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;
    QString m_folder; // the library folder, ending with "/"
    // The state right after init. withChanges replaces only the lines that a row lists, so any
    // other change fails the comparison.
    QStringList m_before;

    SQLite::Database& db() { return store::LibraryConnection(); }

    QStringList allLabels() { return rows("SELECT SM FROM TX"); }
    // Checks both copies of a label's picture: the full-size one under FACE and the thumbnail
    // under mFACE.
    bool filesOf(const QString& label)
    {
        return QFile::exists(m_folder + "FACE/200903/" + label + ".gif") &&
               QFile::exists(m_folder + "mFACE/200903/" + label + ".gif");
    }
    bool noFilesOf(const QString& label)
    {
        return !QFile::exists(m_folder + "FACE/200903/" + label + ".gif") &&
               !QFile::exists(m_folder + "mFACE/200903/" + label + ".gif");
    }

    // Held in an optional so that init can open a new scope and cleanup can close it before
    // shutting the library down.
    std::optional<store::LibraryScope> m_library; // the library each test works on

private slots:
    void init()
    {
        // Closes any library left open by a previous test before a new one is opened.
        store::shutdownLibrary();
        // A random folder name gives each test its own library file inside the same temporary
        // folder.
        m_folder = m_tmp.path() + QStringLiteral("/lib%1/").arg(QRandomGenerator::global()->generate());
        m_library.emplace(m_folder + "dat.db");
        QVERIFY(*m_library);
        // All setup rows are written in one transaction and committed before the snapshot is
        // taken.
        SQLite::Transaction tx(db());
        for (const QString& c : {store::SeriesCategory, QStringLiteral("开心"), QStringLiteral("伤心"),
                                 QStringLiteral("空"), Odd, QStringLiteral("大")})
            addCategory(c);
        for (int i = 1; i <= 5; ++i)
            addPicture("开心", i, QStringLiteral("k%1").arg(i), {}, 0, m_folder);
        addPicture("伤心", 1, "s1", {}, 0, m_folder);
        addPicture("伤心", 2, "s2", {}, 0, m_folder);
        addPicture(Odd, 1, "t1", {}, 0, m_folder);
        addPicture(Odd, 2, "t2", {}, 0, m_folder);
        // 60 pictures are more than one page of 54 cells, so positions 55 to 60 lie on a second
        // page.
        for (int i = 1; i <= 60; ++i)
            addPicture("大", i, QStringLiteral("d%1").arg(i), {}, 0, m_folder);
        // Series A has three pictures with series number 1, B has one with number 2, and the
        // quoted series has two with number 3.
        for (int i = 1; i <= 3; ++i)
            addPicture(store::SeriesCategory, i, QStringLiteral("a%1").arg(i), "A", 1, m_folder);
        addPicture(store::SeriesCategory, 1, "b1", "B", 2, m_folder);
        addPicture(store::SeriesCategory, 2, "c2", Quoted, 3, m_folder); // stored out of order on purpose
        addPicture(store::SeriesCategory, 1, "c1", Quoted, 3, m_folder);
        tx.commit();
        m_before = state();
        QCOMPARE(invariantViolations(), QStringList());
    }
    void cleanup()
    {
        m_library.reset();
        store::shutdownLibrary();
    }

    // listEnd is the list size plus one, as the caller knows it, or NoListEnd when the caller does
    // not know the size. neighbour is the description of the entry the item traded places with; it
    // is empty when nothing moved.
    void moveByOne_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<int>("listEnd");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<QString>("neighbour");

        const auto U = Outcome::Unchanged;
        const auto D = Outcome::Done;
        QTest::newRow("category: first forward (panel)") << "id|k1" << true << 6 << U << QStringList() << "";
        QTest::newRow("category: first forward (editor)") << "cat|开心|1" << true << 6 << U << QStringList() << "";
        QTest::newRow("category: last back") << "id|k5" << false << 6 << U << QStringList() << "";
        QTest::newRow("category: last back, list size unknown") << "cat|开心|5" << false << NoListEnd << U
                                                                 << QStringList() << "";
        // With listEnd 5 the caller sees k4 as the last entry, so moving it back changes nothing,
        // even though k5 still follows it.
        QTest::newRow("category: last of a stale loaded list back") << "id|k4" << false << 5 << U << QStringList() << "";
        QTest::newRow("category: forward") << "id|k3" << true << 6 << D << QStringList{"开心: k1 k3 k2 k4 k5"} << "k2";
        QTest::newRow("category: back (editor)") << "cat|开心|2" << false << 6 << D
                                                 << QStringList{"开心: k1 k3 k2 k4 k5"} << "k3";
        QTest::newRow("category: name with quotes") << "cat|" + Odd + "|2" << true << 3 << D
                                                    << QStringList{Odd + ": t2 t1"} << "t1";
        QTest::newRow("series view: first forward") << "ser|A|1" << true << 4 << U << QStringList() << "";
        QTest::newRow("series view: last back") << "id|a3" << false << 4 << U << QStringList() << "";
        // In the series view, moving the first picture back exchanges it with the second, so a2
        // becomes the series' cover.
        QTest::newRow("series view: back moves the cover") << "id|a1" << false << 4 << D
                                                           << QStringList{seriesLine("A[a2 a1 a3] B[b1] " + Quoted + "[c1 c2]")}
                                                           << "a2";
        QTest::newRow("series view: quoted series") << "ser|" + Quoted + "|2" << true << 3 << D
                                                    << QStringList{seriesLine("A[a1 a2 a3] B[b1] " + Quoted + "[c2 c1]")}
                                                    << "c1";
        QTest::newRow("overview: first forward") << "series|A" << true << 4 << U << QStringList() << "";
        QTest::newRow("overview: last back") << "series|" + Quoted << false << 4 << U << QStringList() << "";
        // The whole series moves, its pictures keep their order inside it; the neighbour shows by its cover.
        QTest::newRow("overview: forward") << "series|" + Quoted << true << 4 << D
                                           << QStringList{seriesLine("A[a1 a2 a3] " + Quoted + "[c1 c2] B[b1]")} << "b1";
        QTest::newRow("overview: back") << "series|A" << false << 4 << D
                                        << QStringList{seriesLine("B[b1] A[a1 a2 a3] " + Quoted + "[c1 c2]")} << "b1";
        // A missing ID is reported as NotFound and leaves the library as it was.
        QTest::newRow("gone") << "id|999999" << true << 6 << Outcome::NotFound << QStringList() << "";
    }
    void moveByOne()
    {
        QFETCH(QString, item);
        QFETCH(bool, forward);
        QFETCH(int, listEnd);
        QFETCH(Outcome, outcome);
        QFETCH(QStringList, changes);
        QFETCH(QString, neighbour);

        // moveForward needs no list end because the first position is always 1; only moveBack
        // needs to know where the list ends.
        const MoveResult r = forward ? moveForward(db(), ref(item)) : moveBack(db(), ref(item), listEnd);
        QCOMPARE(r.outcome, outcome);
        QCOMPARE(state(), withChanges(m_before, changes));
        QCOMPARE(invariantViolations(), QStringList());
        // No neighbour is expected to mean an empty description.
        QCOMPARE(r.neighbour ? r.neighbour->description : QString(), neighbour);
        // An overview move compares the series number; every other move compares the position.
        if (r.neighbour) // the neighbour now stands where the item stood
            QCOMPARE(r.neighbour->category == store::SeriesCategory && item.startsWith("series")
                         ? r.neighbour->seriesOrder
                         : r.neighbour->position,
                     r.from);
    }

    // A page holds 54 cells, so positions 1 to 54 are page 1 and 55 is cell 0 of page 2.
    void pageEdgeAndRepeatedMoves()
    {
        // Cell 0 of page 2 holds position 55; forward swaps it with 54, which lies on page 1.
        const long long moved = idOf("d55");
        const MoveResult r = moveForward(db(), pictureById(moved));
        QCOMPARE(r.outcome, Outcome::Done);
        QCOMPARE(r.from, 55);
        QCOMPARE(r.to, 54);
        // Cell 0 moving forward has no cell to exchange with on the same page, so it is refilled
        // with the neighbour.
        const GridUpdate g = planGridUpdate(0, true);
        QCOMPARE(g.kind, GridUpdate::Kind::RefillFromNeighbour);
        QCOMPARE(g.cell, 0);
        QVERIFY(r.neighbour);
        QCOMPARE(r.neighbour->id, idOf("d54"));
        QCOMPARE(r.neighbour->thumbnailPath, QStringLiteral("mFACE\\200903\\d54.gif"));
        std::vector<int> order = oneTo(60);
        // Indices 53 and 54 hold positions 54 and 55, the two that were exchanged.
        std::swap(order[53], order[54]);
        QCOMPARE(state(), withChanges(m_before, {bigLine(order)}));

        // The panel's cell now carries the neighbour's ID: forward again puts both back.
        QCOMPARE(moveForward(db(), pictureById(r.neighbour->id)).outcome, Outcome::Done);
        QCOMPARE(state(), m_before);

        // The editing window's cell keeps its position as tag: the same holds.
        QCOMPARE(moveForward(db(), pictureAt("大", 55)).outcome, Outcome::Done);
        QCOMPARE(moveForward(db(), pictureAt("大", 55)).outcome, Outcome::Done);
        QCOMPARE(state(), m_before);

        // Back from the last cell of page 1 brings position 55 onto it.
        const MoveResult b = moveBack(db(), pictureAt("大", 54), 61);
        // Cell 53, the last on page 1, moving back likewise has no cell on its page to exchange
        // with.
        QCOMPARE(planGridUpdate(53, false).kind, GridUpdate::Kind::RefillFromNeighbour);
        QCOMPARE(b.neighbour->description, QStringLiteral("d55"));
        QCOMPARE(b.neighbour->position, 54);
    }

    // Inside a page, forward exchanges with cell − 1 and back with cell + 1. At cell 0 going
    // forward and cell 53 going back the other cell is the cell itself and there is no exchange.
    void gridPlan_data()
    {
        QTest::addColumn<int>("cell");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<bool>("exchange");
        QTest::addColumn<int>("other");
        QTest::newRow("forward inside the page") << 7 << true << true << 6;
        QTest::newRow("back inside the page") << 0 << false << true << 1;
        QTest::newRow("forward from the last cell") << 53 << true << true << 52;
        QTest::newRow("forward from cell 0") << 0 << true << false << 0;
        QTest::newRow("back from cell 53") << 53 << false << false << 53;
    }
    void gridPlan()
    {
        QFETCH(int, cell);
        QFETCH(bool, forward);
        QFETCH(bool, exchange);
        QFETCH(int, other);
        const GridUpdate g = planGridUpdate(cell, forward);
        QCOMPARE(g.kind == GridUpdate::Kind::ExchangeCells, exchange);
        QCOMPARE(g.cell, cell);
        QCOMPARE(g.otherCell, other);
    }

    void locating_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("target");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QStringList>("changes");

        const auto D = Outcome::Done;
        // Moving 5 to 2 moves each entry at positions 2 to 4 up by one.
        QTest::newRow("5 to 2 shifts 2..4 down") << "cat|开心|5" << 2 << D << QStringList{"开心: k1 k5 k2 k3 k4"};
        QTest::newRow("2 to 5 shifts 3..5 up") << "id|k2" << 5 << D << QStringList{"开心: k1 k3 k4 k5 k2"};
        QTest::newRow("onto itself") << "id|k3" << 3 << Outcome::Unchanged << QStringList();
        // The list has five entries, so targets outside 1 to 5 are refused.
        QTest::newRow("target 0") << "id|k3" << 0 << Outcome::Refused << QStringList();
        QTest::newRow("target past the list") << "id|k3" << 6 << Outcome::Refused << QStringList();
        QTest::newRow("quoted category") << "id|t2" << 1 << D << QStringList{Odd + ": t2 t1"};
        QTest::newRow("series view: last becomes cover") << "ser|A|3" << 1 << D
                                                         << QStringList{seriesLine("A[a3 a1 a2] B[b1] " + Quoted + "[c1 c2]")};
        QTest::newRow("overview: last series first") << "series|" + Quoted << 1 << D
                                                     << QStringList{seriesLine(Quoted + "[c1 c2] A[a1 a2 a3] B[b1]")};
        QTest::newRow("overview: first series last") << "series|A" << 3 << D
                                                     << QStringList{seriesLine("B[b1] " + Quoted + "[c1 c2] A[a1 a2 a3]")};
        // Index 55 holds d56. Erasing it and inserting 56 at index 4 places d56 at position 5 and
        // moves positions 5 to 55 up by one.
        std::vector<int> order = oneTo(60);
        order.erase(order.begin() + 55);
        order.insert(order.begin() + 4, 56);
        QTest::newRow("56 to 5 across pages") << "id|d56" << 5 << D << QStringList{bigLine(order)};
        QTest::newRow("gone") << "series|Z" << 1 << Outcome::NotFound << QStringList();
    }
    void locating()
    {
        QFETCH(QString, item);
        QFETCH(int, target);
        QFETCH(Outcome, outcome);
        QFETCH(QStringList, changes);
        QCOMPARE(editing::locate(db(), ref(item), target), outcome);
        QCOMPARE(state(), withChanges(m_before, changes));
        QCOMPARE(invariantViolations(), QStringList());
    }

    // The limit passed below is 61, one past a list of 60, so 60 is valid and 61 is not. Text that
    // is empty or only blanks counts as Empty, not Invalid; values that are not whole numbers or
    // that overflow are Invalid, and every Invalid or Empty result carries 0.
    void locateTargetCheck_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<LocateTarget::Kind>("kind");
        QTest::addColumn<int>("value");
        const auto V = LocateTarget::Kind::Valid;
        const auto I = LocateTarget::Kind::Invalid;
        QTest::newRow("first") << "1" << V << 1;
        QTest::newRow("last") << "60" << V << 60;
        QTest::newRow("blanks around") << " 7 " << V << 7;
        QTest::newRow("zero") << "0" << I << 0;
        QTest::newRow("one past the end") << "61" << I << 0;
        QTest::newRow("negative") << "-3" << I << 0;
        QTest::newRow("fraction") << "2.5" << I << 0;
        QTest::newRow("letters") << "abc" << I << 0;
        QTest::newRow("huge") << "99999999999999999999" << I << 0;
        QTest::newRow("empty") << "" << LocateTarget::Kind::Empty << 0;
        QTest::newRow("blank") << "   " << LocateTarget::Kind::Empty << 0;
    }
    void locateTargetCheck()
    {
        QFETCH(QString, typed);
        QFETCH(LocateTarget::Kind, kind);
        QFETCH(int, value);
        const LocateTarget t = checkLocateTarget(typed, 61); // a list of 60
        QCOMPARE(t.kind, kind);
        QCOMPARE(t.value, value);
    }

    // These calls share one library, so the locate that succeeds here also changes what the later
    // checks read.
    void locateDialogConfirm()
    {
        // Refused or empty text runs nothing; a valid one locates.
        QVERIFY(!Q_DW(db(), pictureAt("开心", 5), "", 6));
        // With a limit of 6 the list has five entries, so "6" is refused.
        QVERIFY(!Q_DW(db(), pictureAt("开心", 5), "6", 6));
        QCOMPARE(state(), m_before);
        // The leading blank is ignored and k5 moves to position 2.
        QCOMPARE(Q_DW(db(), pictureAt("开心", 5), " 2", 6), Outcome::Done);
        QCOMPARE(state(), withChanges(m_before, {"开心: k1 k5 k2 k3 k4"}));

        // What the dialog shows and how far the target may go, for each kind of cell.
        QCOMPARE(currentPosition(db(), pictureById(idOf("k5"))), 2);
        // A series cell reports its series number; the quoted series is third.
        QCOMPARE(currentPosition(db(), seriesNamed(Quoted)), 3);
        QCOMPARE(currentPosition(db(), seriesPictureAt("A", 2)), 2);
        // A missing item reports 0.
        QCOMPARE(currentPosition(db(), pictureById(999999)), 0);
        QCOMPARE(listSize(db(), pictureById(idOf("d7"))), 60);
        // A series cell reports the number of series (3). A picture in a series reports the size
        // of its own series: A has 3 pictures.
        QCOMPARE(listSize(db(), seriesNamed("B")), 3);
        QCOMPARE(listSize(db(), pictureById(idOf("a1"))), 3);
    }

    void movingToCategory_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("target");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QStringList>("changes");

        const auto D = Outcome::Done;
        // The moved picture is appended to its new category, and the positions behind it in the
        // old one close up.
        QTest::newRow("appends and closes the gap") << "id|k2" << "伤心" << D
                                                    << QStringList{"开心: k1 k3 k4 k5", "伤心: s1 s2 k2"};
        QTest::newRow("into an empty category") << "cat|开心|5" << "空" << D
                                                << QStringList{"开心: k1 k2 k3 k4", "空: k5"};
        // Moving a picture into its own category still puts it last.
        QTest::newRow("into its own category goes last") << "id|k2" << "开心" << D
                                                         << QStringList{"开心: k1 k3 k4 k5 k2"};
        QTest::newRow("out of a quoted category") << "cat|" + Odd + "|1" << "伤心" << D
                                                  << QStringList{Odd + ": t2", "伤心: s1 s2 t1"};
        QTest::newRow("into a quoted category") << "id|s1" << Odd << D
                                                << QStringList{"伤心: s2", Odd + ": t1 t2 s1"};
        QTest::newRow("picture out of a series") << "id|a1" << "开心" << D
                                                 << QStringList{"开心: k1 k2 k3 k4 k5 a1",
                                                                seriesLine("A[a2 a3] B[b1] " + Quoted + "[c1 c2]")};
        // Moving out a series' only picture makes the series disappear from the series line.
        QTest::newRow("only picture of a series") << "ser|B|1" << "空" << D
                                                  << QStringList{"空: b1", seriesLine("A[a1 a2 a3] " + Quoted + "[c1 c2]")};
        // A cell that stands for a whole series is not moved into a category.
        QTest::newRow("series cell") << "series|A" << "开心" << Outcome::Unchanged << QStringList();
        QTest::newRow("into the series category") << "id|k1" << store::SeriesCategory << Outcome::Refused
                                                  << QStringList();
        QTest::newRow("into a category that does not exist") << "id|k1" << "无" << Outcome::Refused << QStringList();
        // 开心 holds five pictures, so position 9 finds nothing.
        QTest::newRow("gone") << "cat|开心|9" << "伤心" << Outcome::NotFound << QStringList();
    }
    void movingToCategory()
    {
        QFETCH(QString, item);
        QFETCH(QString, target);
        QFETCH(Outcome, outcome);
        QFETCH(QStringList, changes);
        QCOMPARE(moveToCategory(db(), ref(item), target), outcome);
        QCOMPARE(state(), withChanges(m_before, changes));
        QCOMPARE(invariantViolations(), QStringList()); // also: a moved-out picture no longer names its series
    }

    void deletingItems_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<QStringList>("removed");

        // removed lists the labels whose rows, and both files each, are expected to go.
        QTest::newRow("from the middle of a category") << QStringList{"id|k3"} << QStringList{"开心: k1 k2 k4 k5"}
                                                       << QStringList{"k3"};
        QTest::newRow("three non-adjacent (editor)") << QStringList{"cat|开心|1", "cat|开心|3", "cat|开心|5"}
                                                     << QStringList{"开心: k2 k4"} << QStringList{"k1", "k3", "k5"};
        QTest::newRow("quoted category") << QStringList{"cat|" + Odd + "|1"} << QStringList{Odd + ": t2"}
                                         << QStringList{"t1"};
        QTest::newRow("the cover") << QStringList{"id|a1"}
                                   << QStringList{seriesLine("A[a2 a3] B[b1] " + Quoted + "[c1 c2]")} << QStringList{"a1"};
        QTest::newRow("only picture of a series") << QStringList{"ser|B|1"}
                                                  << QStringList{seriesLine("A[a1 a2 a3] " + Quoted + "[c1 c2]")}
                                                  << QStringList{"b1"};
        QTest::newRow("a whole series") << QStringList{"series|A"}
                                        << QStringList{seriesLine("B[b1] " + Quoted + "[c1 c2]")}
                                        << QStringList{"a1", "a2", "a3"};
        QTest::newRow("a quoted series") << QStringList{"series|" + Quoted}
                                         << QStringList{seriesLine("A[a1 a2 a3] B[b1]")} << QStringList{"c1", "c2"};
        // A picture that is also part of a selected series is deleted only once.
        QTest::newRow("a series and one of its pictures") << QStringList{"ser|A|2", "series|A"}
                                                          << QStringList{seriesLine("B[b1] " + Quoted + "[c1 c2]")}
                                                          << QStringList{"a1", "a2", "a3"};
        // A selection of the editing window: each list closes up once, whatever was picked.
        std::vector<int> big = oneTo(60);
        big.erase(big.begin() + 58);
        big.erase(big.begin() + 1);
        QTest::newRow("scattered over two categories") << QStringList{"cat|大|59", "id|k1", "cat|大|2", "id|k5"}
                                                       << QStringList{bigLine(big), "开心: k2 k3 k4"}
                                                       << QStringList{"d59", "k1", "d2", "k5"};
        QTest::newRow("two series vanish at once") << QStringList{"ser|B|1", "series|A"}
                                                   << QStringList{seriesLine(Quoted + "[c1 c2]")}
                                                   << QStringList{"a1", "a2", "a3", "b1"};
        // Two references to the same picture delete it once.
        QTest::newRow("the same picture twice") << QStringList{"id|k2", "cat|开心|2"} << QStringList{"开心: k1 k3 k4 k5"}
                                                << QStringList{"k2"};
    }
    void deletingItems()
    {
        QFETCH(QStringList, items);
        QFETCH(QStringList, changes);
        QFETCH(QStringList, removed);
        std::vector<ItemRef> refs;
        for (const auto& i : items)
            refs.push_back(ref(i));
        int asked = 0;
        // The confirmation callback counts its calls and agrees. The test expects exactly one
        // question per deleteItems call, however many cells were selected.
        const DeleteResult r = deleteItems(db(), m_folder, refs, [&] { return ++asked > 0; });
        QCOMPARE(asked, 1);
        QCOMPARE(r.outcome, Outcome::Done);
        QCOMPARE(r.rowsDeleted, removed.size());
        // Every deleted row removes two files, its FACE and its mFACE copy.
        QCOMPARE(r.filesRemoved.size(), 2 * removed.size());
        QCOMPARE(r.filesKept, QStringList());
        QCOMPARE(state(), withChanges(m_before, changes));
        QCOMPARE(invariantViolations(), QStringList());
        for (const auto& label : removed)
            QVERIFY2(noFilesOf(label), qPrintable(label));
        // All remaining pictures still have both of their files.
        for (const auto& label : allLabels())
            QVERIFY2(filesOf(label), qPrintable(label));
    }

    void deletingCategory_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("removed"); // labels whose rows and files go

        QTest::newRow("user category with emoticons") << QStringLiteral("开心")
                                                      << QStringList{"k1", "k2", "k3", "k4", "k5"};
        QTest::newRow("empty user category") << QStringLiteral("空") << QStringList{};
        QTest::newRow("quoted name") << Odd << QStringList{"t1", "t2"};
    }
    void deletingCategory()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, removed);
        // The category list is read before the delete so that the expected order is the old one
        // with just this name taken out.
        const QStringList categoriesBefore = rows("SELECT MC FROM FL ORDER BY XH");
        const DeleteResult r = deleteCategory(db(), m_folder, name);
        QCOMPARE(r.outcome, Outcome::Done);
        QCOMPARE(r.rowsDeleted, removed.size());
        QCOMPARE(r.filesRemoved.size(), 2 * removed.size());
        QStringList categories = categoriesBefore;
        categories.removeAll(name);
        QCOMPARE(rows("SELECT MC FROM FL ORDER BY XH"), categories);
        QCOMPARE(invariantViolations(), QStringList());
        for (const auto& label : removed)
            QVERIFY2(noFilesOf(label), qPrintable(label));
        for (const auto& label : allLabels())
            QVERIFY2(filesOf(label), qPrintable(label));
    }

    void fixedOrUnknownCategoryIsNotDeleted()
    {
        // LX 0 makes 伤心 a category that cannot be deleted. An unknown name and a Null name are
        // refused in the same way.
        db().exec("UPDATE FL SET LX=0 WHERE MC='伤心'");
        for (const QString& name : {QStringLiteral("伤心"), QStringLiteral("无此分类"), QString()}) {
            const DeleteResult r = deleteCategory(db(), m_folder, name);
            QCOMPARE(r.outcome, Outcome::Refused);
            QCOMPARE(state(), m_before);
        }
        QVERIFY(filesOf("s1"));
    }

    void categoryDeleteKeepsSharedFiles()
    {
        // k1's picture is also shown by a row of another category: its files stay on disk.
        SQLite::Statement q(db(), "INSERT INTO TX(FL,SM,XH,LJ,YTLJ,XLMC,XLXH,BCBZ) "
                                  "SELECT '伤心','k1copy',3,LJ,YTLJ,'',0,1 FROM TX WHERE SM='k1'");
        q.exec();
        const DeleteResult r = deleteCategory(db(), m_folder, QStringLiteral("开心"));
        QCOMPARE(r.outcome, Outcome::Done);
        QVERIFY(filesOf("k1"));
        QVERIFY(noFilesOf("k2"));
        // Those are k1's two files, kept because the copied row still uses them.
        QCOMPARE(r.filesKept.size(), 2);
        QCOMPARE(invariantViolations(), QStringList());
    }

    void categoryDeleteRollsBackWhole()
    {
        // The order close-up fails: the category, its rows and its files all stay.
        db().exec("CREATE TRIGGER no_close BEFORE UPDATE OF XH ON FL BEGIN SELECT RAISE(ABORT, 'refused'); END");
        const DeleteResult r = deleteCategory(db(), m_folder, QStringLiteral("开心"));
        QCOMPARE(r.outcome, Outcome::Failed);
        // Nothing changes: the category, its rows and its files all remain.
        QCOMPARE(state(), m_before);
        QVERIFY(filesOf("k1"));
    }

    void movingCategory_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("up");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QStringList>("order");

        const QString s = store::SeriesCategory;
        QTest::newRow("first up") << s << true << Outcome::Unchanged << QStringList{s, "开心", "伤心", "空", Odd, "大"};
        QTest::newRow("second up") << QStringLiteral("开心") << true << Outcome::Done
                                   << QStringList{"开心", s, "伤心", "空", Odd, "大"};
        QTest::newRow("quoted down") << Odd << false << Outcome::Done << QStringList{s, "开心", "伤心", "空", "大", Odd};
        QTest::newRow("last down") << QStringLiteral("大") << false << Outcome::Unchanged
                                   << QStringList{s, "开心", "伤心", "空", Odd, "大"};
        QTest::newRow("unknown") << QStringLiteral("无") << true << Outcome::NotFound
                                 << QStringList{s, "开心", "伤心", "空", Odd, "大"};
    }
    void movingCategory()
    {
        QFETCH(QString, name);
        QFETCH(bool, up);
        QFETCH(Outcome, outcome);
        QFETCH(QStringList, order);
        QCOMPARE(moveCategory(db(), name, up), outcome);
        QCOMPARE(rows("SELECT MC FROM FL ORDER BY XH"), order);
        QCOMPARE(invariantViolations(), QStringList());
    }

    void deleteAnsweredNoChangesNothing()
    {
        // A confirmation that answers no leaves the rows and the files as they were, and the
        // result is Unchanged.
        const DeleteResult r = deleteItems(db(), m_folder, {pictureById(idOf("k1")), seriesNamed("A")},
                                           [] { return false; });
        QCOMPARE(r.outcome, Outcome::Unchanged);
        QCOMPARE(state(), m_before);
        for (const auto& label : allLabels())
            QVERIFY(filesOf(label));
    }

    void fileDeletesStayInsideLibrary()
    {
        // A file beside the library folder, reachable by "..", by an absolute path and through a
        // linked folder; and a file that two rows share.
        const QString outside = m_tmp.path() + "/outside";
        QDir().mkpath(outside);
        const QString secret = outside + "/secret.gif";
        QFile f(secret);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QVERIFY(QFile::link(outside, m_folder + "FACE/linked"));
        QVERIFY(QFile::copy(secret, m_folder + "mFACE/shared.gif"));
        {
            SQLite::Statement q(db(), "INSERT INTO TX(FL,SM,XH,LJ,YTLJ,XLMC,XLXH,BCBZ) VALUES('伤心',?,?,?,?,'',0,1)");
            // Rows x0 to x4 go into 伤心 at positions 3 to 7. Their paths escape the folder through
            // "..", use an absolute path, pass through the linked folder, or point at one file
            // twice. YTLJ is each path without its first character.
            const QStringList lj{"m..\\outside\\secret.gif", secret, "mFACE\\linked\\secret.gif",
                                 "mFACE\\shared.gif", "mFACE\\shared.gif"};
            for (int i = 0; i < lj.size(); ++i) {
                q.reset();
                q.bind(1, u8(QStringLiteral("x%1").arg(i)));
                q.bind(2, 3 + i);
                q.bind(3, u8(lj[i]));
                q.bind(4, u8(lj[i].mid(1)));
                q.exec();
            }
        }
        // x4 is not deleted, so the shared file is still in use.
        const DeleteResult r = deleteItems(db(), m_folder,
                                           {pictureById(idOf("x0")), pictureById(idOf("x1")),
                                            pictureById(idOf("x2")), pictureById(idOf("x3"))},
                                           {});
        QCOMPARE(r.outcome, Outcome::Done);
        QCOMPARE(r.rowsDeleted, 4);
        QVERIFY(QFile::exists(secret));
        QVERIFY(QFile::exists(m_folder + "mFACE/shared.gif")); // x4 still shows it
        QVERIFY(r.filesKept.contains("mFACE\\shared.gif"));
        QVERIFY(r.filesKept.contains(secret));
        // No file is removed: each path either points outside the library or is still used by
        // another row.
        QCOMPARE(r.filesRemoved, QStringList());
        QCOMPARE(state(), withChanges(m_before, {"伤心: s1 s2 x4"}));

        // Once no row uses the shared file, deleting x4 removes it. Its path is reported in the
        // folder's own form.
        const DeleteResult last = deleteItems(db(), m_folder, {pictureById(idOf("x4"))}, {});
        QCOMPARE(last.filesRemoved, QStringList{m_folder + "mFACE/shared.gif"});
        QVERIFY(!QFile::exists(m_folder + "mFACE/shared.gif"));

        // Backslashes become slashes, and ".." is accepted as long as the path stays inside the
        // folder.
        QCOMPARE(pathInsideLibrary(m_folder, "FACE\\200903\\a.gif"), m_folder + "FACE/200903/a.gif");
        QCOMPARE(pathInsideLibrary(m_folder, "FACE\\..\\dat.db"), m_folder + "dat.db");
        // A path that leaves the folder, an empty path or an empty folder gives no result.
        QVERIFY(!pathInsideLibrary(m_folder, "FACE\\..\\..\\x.gif"));
        QVERIFY(!pathInsideLibrary(m_folder, ""));
        QVERIFY(!pathInsideLibrary("", "FACE\\a.gif"));
    }

    void failedOperationLeavesEverything()
    {
        // The step that closes a gap fails: what ran before it in the same operation is undone.
        db().exec("CREATE TRIGGER no_close BEFORE UPDATE OF XH ON TX WHEN NEW.XH = OLD.XH - 1 "
                  "BEGIN SELECT RAISE(ABORT, 'refused'); END");
        // The new row already added to 伤心 is undone along with the failed close-up.
        QCOMPARE(moveToCategory(db(), pictureById(idOf("k2")), "伤心"), Outcome::Failed);
        QCOMPARE(state(), m_before);
        const DeleteResult r = deleteItems(db(), m_folder, {pictureById(idOf("k2"))}, {});
        QCOMPARE(r.outcome, Outcome::Failed);
        // A failed delete removes no files.
        QCOMPARE(r.filesRemoved, QStringList());
        QCOMPARE(state(), m_before);
        QVERIFY(filesOf("k2"));
        db().exec("DROP TRIGGER no_close");
        // The second trigger blocks every update of series numbers, so deleting series A cannot
        // renumber the series after it and fails as a whole.
        db().exec("CREATE TRIGGER no_order BEFORE UPDATE OF XLXH ON TX BEGIN SELECT RAISE(ABORT, 'refused'); END");
        QCOMPARE(deleteItems(db(), m_folder, {seriesNamed("A")}, {}).outcome, Outcome::Failed);
        QCOMPARE(state(), m_before);
        QVERIFY(filesOf("a1"));
    }
};

QTEST_GUILESS_MAIN(TestOrderingRules)
#include "test_ordering_rules.moc"
