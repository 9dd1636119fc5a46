// The item menu's library work on what the panel lists, against a real library file: a move by
// one and how the cells follow, the end of the loaded list (and none on search results), the
// move to another category, and delete after the question — for pictures and for series covers.

#include "common/store/Library.h"
#include "lumio/panel/PanelArranging.h"
#include "tests/unit/OrderingFixture.h"

#include <QTemporaryDir>
#include <QtTest>

#include <optional>

using namespace lumio;
using namespace ordering_fixture;
using store::SeriesCategory;

namespace {

// A page selector that loads a page when its text is set, as the panel's does.
class Selector : public ListingView {
public:
    // Set by init after the listing is built, since setPageSelectorText calls through it to load a
    // page.
    PanelListing* listing = nullptr;
    QString box;
    // Page count from the last fillPageSelector call; text outside 1..items loads nothing.
    int items = 0;

    void fillPageSelector(int pageCount) override { items = pageCount; }
    void setPageSelectorText(const QString& text) override
    {
        // The text is parsed on each check, so non-numeric text gives 0 and is ignored.
        if (text.toInt() >= 1 && text.toInt() <= items)
            listing->S_BQSX(text);
    }
    void setPageLabel(const QString&) override {}
    QString searchBoxText() const override { return box; }
};

} // namespace

// Each test gets a fresh library in its own random subfolder of one temporary directory, with a
// listing and an arranging built over that same file.
class TestPanelArranging : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_folder;
    std::optional<store::LibraryScope> m_library;
    Selector m_view;
    std::unique_ptr<PanelListing> m_listing;
    std::unique_ptr<PanelArranging> m_arranging;

    // Descriptions of the current page's cells in order, skipping cells with an empty tag, so
    // padding cells never appear in comparisons.
    QStringList shown() const
    {
        QStringList out;
        for (const auto& item : m_listing->PageItems())
            if (!item.tag.isEmpty())
                out << item.description;
        return out;
    }
    // Reads the stored order straight from the library: the SM values of one category's rows
    // sorted by XH, with the category pasted into the SQL text.
    static QStringList order(const QString& category)
    {
        return rows(u8(QStringLiteral("SELECT SM FROM TX WHERE FL='%1' ORDER BY XH").arg(category)));
    }

private slots:
    void init()
    {
        // Closes whatever the previous test left open before a new library file is opened.
        store::shutdownLibrary();
        m_folder = m_dir.path() + QStringLiteral("/%1/").arg(QRandomGenerator::global()->generate());
        QDir().mkpath(m_folder);
        m_library.emplace(m_folder + QStringLiteral("dat.db"));
        QVERIFY(*m_library);
        // Fills two series of two pictures each (s1m1, s1m2, s2m1, s2m2), then 动物 with a1 to a3
        // and 植物 with p1.
        addCategory(SeriesCategory);
        for (int s = 1; s <= 2; ++s)
            for (int m = 1; m <= 2; ++m)
                addPicture(SeriesCategory, m, QStringLiteral("s%1m%2").arg(s).arg(m), QStringLiteral("series%1").arg(s), s,
                           m_folder);
        addCategory(QStringLiteral("动物"));
        for (int i = 1; i <= 3; ++i)
            addPicture(QStringLiteral("动物"), i, QStringLiteral("a%1").arg(i), {}, 0, m_folder);
        addCategory(QStringLiteral("植物"));
        addPicture(QStringLiteral("植物"), 1, QStringLiteral("p1"), {}, 0, m_folder);

        m_view = Selector();
        m_listing = std::make_unique<PanelListing>(m_folder + QStringLiteral("dat.db"), m_view);
        // Must be set before start, which can set page text and so call into the listing.
        m_view.listing = m_listing.get();
        m_arranging = std::make_unique<PanelArranging>(m_folder + QStringLiteral("dat.db"), m_folder, *m_listing);
        m_listing->start();
    }
    void cleanup()
    {
        // Torn down in reverse of creation so nothing outlives the listing or library it points
        // at.
        m_arranging.reset();
        m_listing.reset();
        m_library.reset();
        store::shutdownLibrary();
    }

    void moveByOneInACategory()
    {
        m_listing->ShowCategory(QStringLiteral("动物"));
        using Kind = PanelListing::MoveFollow::Kind;
        // Index 1 moved forward swaps a2 with a1; both the library and the shown cells follow.
        const auto forward = m_arranging->moveByOne(1, true);
        QVERIFY(forward);
        QCOMPARE(forward->kind, Kind::Exchanged);
        QCOMPARE(order("动物"), QStringList({"a2", "a1", "a3"}));
        QCOMPARE(shown(), QStringList({"a2", "a1", "a3"}));

        // The first cannot go forward, the last of the list not back, an empty cell nowhere.
        QVERIFY(!m_arranging->moveByOne(0, true));
        QVERIFY(!m_arranging->moveByOne(2, false));
        // Index 3 lies past the three pictures, so it is a cell with no item.
        QVERIFY(!m_arranging->moveByOne(3, false));
        QVERIFY(!m_arranging->moveByOne(-1, true));
        QCOMPARE(order("动物"), QStringList({"a2", "a1", "a3"}));
    }

    void searchResultsHaveNoListEnd()
    {
        // The last listing (one picture) leaves an end that is not the end of a1's category.
        m_listing->ShowCategory(QStringLiteral("植物"));
        m_view.box = QStringLiteral("a1");
        // The search expects an empty return; the results hold a1 alone, though 植物 was listed.
        QVERIFY(m_listing->StartSearch().isEmpty());
        QCOMPARE(shown(), QStringList({"a1"}));
        const auto back = m_arranging->moveByOne(0, false);
        QVERIFY(back);
        // a1 still moves one step back in 动物 (a1 a2 a3 becomes a2 a1 a3); the shown results cannot
        // follow the change, so the answer is Reload.
        QCOMPARE(back->kind, PanelListing::MoveFollow::Kind::Reload);
        QCOMPARE(order("动物"), QStringList({"a2", "a1", "a3"}));
    }

    void coversActOnTheWholeSeries()
    {
        // The series category shows one cover per series, its first member.
        QCOMPARE(shown(), QStringList({"s1m1", "s2m1"}));
        const editing::ItemRef cover = PanelArranging::itemIn(m_listing->PageItems()[0]);
        QCOMPARE(cover.kind, editing::ItemRef::Kind::Series);
        QCOMPARE(cover.list, QStringLiteral("series1"));
        const auto back = m_arranging->moveByOne(0, false);
        QVERIFY(back);
        // Moving series1's cover back swaps the two series' positions.
        QCOMPARE(rows("SELECT XLMC||':'||XLXH FROM TX WHERE XLXH>0 GROUP BY XLMC ORDER BY XLXH"),
                 QStringList({"series2:1", "series1:2"}));

        // Deleting a cover deletes every member, files included.
        QVERIFY(m_arranging->deleteItem(1, [] { return true; }));
        QCOMPARE(rows("SELECT SM FROM TX WHERE XLMC='series1'"), QStringList());
        QVERIFY(!QFile::exists(m_folder + QStringLiteral("FACE/200903/s1m2.gif")));
        QVERIFY(QFile::exists(m_folder + QStringLiteral("FACE/200903/s2m1.gif")));
    }

    void moveToCategoryAndTargets()
    {
        // The series category is not offered as a move target.
        QCOMPARE(m_arranging->moveTargets(), QStringList({"动物", "植物"}));
        m_listing->ShowCategory(QStringLiteral("动物"));
        QVERIFY(m_arranging->moveToCategory(0, QStringLiteral("植物")));
        // The moved picture goes to the end of 植物, and 动物 closes the gap.
        QCOMPARE(order("植物"), QStringList({"p1", "a1"}));
        QCOMPARE(order("动物"), QStringList({"a2", "a3"}));
        QVERIFY(!m_arranging->moveToCategory(5, QStringLiteral("植物")));
    }

    void deleteOnlyAfterYes()
    {
        m_listing->ShowCategory(QStringLiteral("动物"));
        int asked = 0;
        // The question is asked exactly once; a no leaves the category and files untouched.
        QVERIFY(!m_arranging->deleteItem(0, [&] { return ++asked, false; }));
        QCOMPARE(asked, 1);
        QCOMPARE(order("动物"), QStringList({"a1", "a2", "a3"}));
        QVERIFY(m_arranging->deleteItem(0, [] { return true; }));
        QCOMPARE(order("动物"), QStringList({"a2", "a3"}));
        QVERIFY(!QFile::exists(m_folder + QStringLiteral("FACE/200903/a1.gif")));
        // An index past the list deletes nothing, even with a yes answer.
        QVERIFY(!m_arranging->deleteItem(10, [] { return true; }));
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestPanelArranging)
#include "test_panel_arranging.moc"
