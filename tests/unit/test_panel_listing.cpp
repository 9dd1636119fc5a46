// The panel's listing logic against a real library file: pages, the series list, the back
// history, tabs, categories and the keyword search, driven through a page selector that
// behaves like the panel's (setting its text to one of its items loads that page).

#include "common/store/Library.h"
#include "lumio/panel/PanelListing.h"

#include <QTemporaryDir>
#include <QtTest>
#include <SQLiteCpp/SQLiteCpp.h>

#include <optional>

using namespace lumio;
using store::SeriesCategory;

namespace {

// Records what PanelListing asks of the panel (page count, label, last load and the number of
// loads) and answers searchBoxText from box. A page text only loads when it names an item the
// selector holds, as on the real selector.
class FakeSelector : public ListingView {
public:
    // Set by init right after the PanelListing exists, because the listing is built with this
    // view. Every accepted setPageSelectorText goes through it.
    PanelListing* listing = nullptr;
    QString box;
    // The page count from the last fillPageSelector call; it bounds which page texts
    // setPageSelectorText accepts.
    int itemCount = 0;
    QString label;
    // The result of the last accepted page text, kept so tests can check its kind and message
    // after calls that go through the selector.
    PageLoad last;
    // Tests read this before and after a call: an unchanged count proves the call loaded no page.
    int loads = 0;

    void fillPageSelector(int pageCount) override { itemCount = pageCount; }
    void setPageSelectorText(const QString& text) override
    {
        bool ok = false;
        const int page = text.toInt(&ok);
        // Non-numeric text, 0, or a page past the selector's items is dropped unloaded. For
        // example, with itemCount 2 the text "3" changes neither last nor loads.
        if (!ok || page < 1 || page > itemCount)
            return;
        last = listing->S_BQSX(text);
        ++loads;
    }
    void setPageLabel(const QString& text) override { label = text; }
    QString searchBoxText() const override { return box; }
};

// Keeps the grid's empty cells except those at the end, so the size runs up to the last filled
// cell. A page holding one item in its first cell gives one tag.
QStringList tags(const PanelListing& l)
{
    QStringList out;
    for (const auto& item : l.PageItems())
        out << item.tag;
    while (!out.isEmpty() && out.back().isEmpty())
        out.removeLast();
    return out;
}

// Skips every cell with an empty tag, wherever it lies, so the list holds only filled cells.
QStringList descriptions(const PanelListing& l)
{
    QStringList out;
    for (const auto& item : l.PageItems()) {
        if (!item.tag.isEmpty())
            out << item.description;
    }
    return out;
}

QString entryText(const NavEntry& e)
{
    // A fixed text for one history entry, for example "F,系列,1," for page 1 of the series category
    // with no series open. A comma inside a name makes this text ambiguous, so that case is
    // checked through state().
    return QStringList{QString(e.kind), e.category, QString::number(e.page), e.seriesName}.join(QLatin1Char(','));
}

QStringList historyText(const PanelListing& l)
{
    QStringList out;
    for (const auto& e : l.history().entries())
        out << entryText(e);
    return out;
}

} // namespace

// Each test gets a new library file under its own random subfolder, with the series category row
// already present. It also gets a new PanelListing that loads its pages through m_view.
class TestPanelListing : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_path;
    FakeSelector m_view;
    std::unique_ptr<PanelListing> m_listing;

    // The connection every helper below writes through; the tests use it while m_library holds the
    // library open.
    SQLite::Database& db() { return store::LibraryConnection(); }

    void addCategory(const QString& name)
    {
        // COALESCE gives the first row XH 1 in an empty FL table, and each later row one more than
        // the greatest so far. The series category added in init gets 1, the next category 2, so
        // the category menu keeps the order of creation.
        SQLite::Statement q(db(), "INSERT INTO FL(MC,LX,XH) VALUES(?,1,(SELECT COALESCE(MAX(XH),0)+1 FROM FL))");
        q.bind(1, name.toStdString());
        q.exec();
    }
    // count pictures described prefix + position, positions 1..count.
    void fillCategory(const QString& name, int count, const QString& prefix)
    {
        // Creates the category row even when count is 0; the divider category in the menu test is
        // made this way.
        addCategory(name);
        // The transaction makes all count rows commit at once. reset() before each round clears
        // the previous execution so the same prepared statement can be bound again.
        SQLite::Transaction tx(db());
        // XLMC is empty and XLXH 0 for plain category rows, which is why the category tests expect
        // an empty seriesName.
        SQLite::Statement q(db(), "INSERT INTO TX(FL,SM,XH,LJ,YTLJ,XLMC,XLXH,BCBZ) VALUES(?,?,?,?,?,'',0,1)");
        for (int i = 1; i <= count; ++i) {
            q.reset();
            q.bind(1, name.toStdString());
            q.bind(2, (prefix + QString::number(i)).toStdString());
            q.bind(3, i);
            // LJ carries the extra leading m and YTLJ does not; the tests read LJ back as
            // thumbnailPath and YTLJ as picturePath.
            q.bind(4, QStringLiteral("mFACE\\200903\\%1%2.gif").arg(prefix).arg(i).toStdString());
            q.bind(5, QStringLiteral("FACE\\200903\\%1%2.gif").arg(prefix).arg(i).toStdString());
            q.exec();
        }
        tx.commit();
    }
    void addSeries(const QString& name, int order, int members)
    {
        // Every member goes into SeriesCategory with XLMC set to the series name. All members
        // share order as XLXH, which sets the place of the series' cover in the series list, while
        // XH numbers the members 1..members.
        SQLite::Statement q(db(), "INSERT INTO TX(FL,SM,XH,LJ,YTLJ,XLMC,XLXH,BCBZ) VALUES(?,?,?,?,?,?,?,1)");
        for (int i = 1; i <= members; ++i) {
            q.reset();
            q.bind(1, SeriesCategory.toStdString());
            q.bind(2, (name + QString::number(i)).toStdString());
            q.bind(3, i);
            q.bind(4, QStringLiteral("mFACE\\200903\\%1%2.gif").arg(name).arg(i).toStdString());
            q.bind(5, QStringLiteral("FACE\\200903\\%1%2.gif").arg(name).arg(i).toStdString());
            q.bind(6, name.toStdString());
            q.bind(7, order);
            q.exec();
        }
    }

    // An optional, so init can open a new scope for each test and cleanup can close it before
    // shutdownLibrary.
    std::optional<store::LibraryScope> m_library; // the library each test works on

private slots:
    void init()
    {
        store::shutdownLibrary();
        QVERIFY(m_dir.isValid());
        // A random number in the path gives each test a fresh file, so rows from one test never
        // reach another.
        m_path = m_dir.path() + QStringLiteral("/%1/dat.db").arg(QRandomGenerator::global()->generate());
        m_library.emplace(m_path);
        // Fails the test at once when the scope did not open the library.
        QVERIFY(*m_library);
        addCategory(SeriesCategory);
        // A fresh view drops the counts and the last load of the previous test; listing is set
        // again below because the old pointer went with the old PanelListing.
        m_view = FakeSelector();
        m_listing = std::make_unique<PanelListing>(m_path, m_view);
        m_view.listing = m_listing.get();
    }
    void cleanup()
    {
        // The listing goes first, while the library it reads is still open.
        m_listing.reset();
        m_library.reset();
        store::shutdownLibrary();
    }

    void categoryPages_data()
    {
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("cellsOnLastPage");
        // A page holds 54 cells: 54 items fill page 1 exactly, 55 put one item on page 2, and an
        // empty category still reports one page with no cells.
        QTest::newRow("one full page") << 54 << 1 << 54;
        QTest::newRow("one more") << 55 << 2 << 1;
        QTest::newRow("empty") << 0 << 1 << 0;
    }
    void categoryPages()
    {
        QFETCH(int, items);
        QFETCH(int, pages);
        QFETCH(int, cellsOnLastPage);
        fillCategory("开心", items, "笑");
        m_listing->start();
        // start() must run first: it opens the series list that ShowCategory then leaves.
        QVERIFY(m_listing->ShowCategory("开心"));

        const auto& s = m_listing->state();
        QCOMPARE(s.PageCount, pages);
        // ListEnd is one past the last item's XH: items numbered 1..55 give 56, an empty category
        // gives 1.
        QCOMPARE(s.ListEnd, items + 1);
        QCOMPARE(m_view.itemCount, pages);
        QCOMPARE(m_view.last.kind, PageLoad::Kind::Pictures);

        // Each NextPage goes through setPageSelectorText, so reaching the last page proves the
        // selector holds every page number.
        while (s.CurrentPage < s.PageCount)
            m_listing->NextPage();
        QCOMPARE(tags(*m_listing).size(), cellsOnLastPage);
        QCOMPARE(m_view.label, PanelListing::PageLabel(pages, pages));
        if (cellsOnLastPage) {
            // The last cell of the last page holds the last item; the category listing leaves the
            // series field empty.
            const auto& lastItem = m_listing->PageItems()[cellsOnLastPage - 1];
            QCOMPARE(lastItem.description, QStringLiteral("笑%1").arg(items));
            QCOMPARE(lastItem.picturePath, QStringLiteral("FACE\\200903\\笑%1.gif").arg(items));
            QCOMPARE(lastItem.seriesName, QString());
        }
    }

    void pageLabel()
    {
        QCOMPARE(PanelListing::PageLabel(3, 12), QStringLiteral("第3页/12页"));
    }

    void previousAndNextStopAtTheEnds()
    {
        fillCategory("开心", 55, "笑");
        m_listing->start();
        m_listing->ShowCategory("开心");
        const int loads = m_view.loads;
        const QStringList firstPage = descriptions(*m_listing);

        m_listing->PreviousPage();
        // On page 1 PreviousPage loads nothing, so loads stays where ShowCategory left it.
        QCOMPARE(m_view.loads, loads);
        QCOMPARE(m_listing->state().CurrentPage, 1);
        QCOMPARE(descriptions(*m_listing), firstPage);

        m_listing->NextPage();
        QCOMPARE(m_listing->state().CurrentPage, 2);
        // 55 items with 54 per page leave only the 55th for page 2.
        QCOMPARE(descriptions(*m_listing), QStringList{"笑55"});
        m_listing->NextPage();
        // Only the first NextPage loaded a page; the second, already on the last page, changed
        // nothing.
        QCOMPARE(m_view.loads, loads + 1);
        QCOMPARE(m_listing->state().CurrentPage, 2);
        QCOMPARE(m_view.label, QStringLiteral("第2页/2页"));

        m_listing->PreviousPage();
        QCOMPARE(descriptions(*m_listing), firstPage);
    }

    void seriesListShowsCoversInSeriesOrder()
    {
        // Inserted out of order on purpose: the covers must come out by the order argument (甲, 乙,
        // 丙), not by insertion.
        addSeries("乙", 2, 2);
        addSeries("丙", 3, 1);
        addSeries("甲", 1, 3);
        m_listing->start();

        // Each series shows as one cover, tagged XL, holding its first member.
        QCOMPARE(tags(*m_listing), QStringList({"XL", "XL", "XL"}));
        QCOMPARE(descriptions(*m_listing), QStringList({"甲1", "乙1", "丙1"}));
        QCOMPARE(m_listing->PageItems()[1].seriesName, QStringLiteral("乙"));
        QCOMPARE(m_listing->PageItems()[1].thumbnailPath, QStringLiteral("mFACE\\200903\\乙1.gif"));
        // Three covers give ListEnd 4, one past the last cell number counted from 1.
        QCOMPARE(m_listing->state().ListEnd, 4);
        // start() alone records one entry: kind F, the series category, page 1, no series name.
        QCOMPARE(historyText(*m_listing), QStringList{"F,系列,1,"});
    }

    void tabZeroTwiceRecordsOnce()
    {
        fillCategory("开心", 3, "笑");
        m_listing->start();
        m_listing->ShowCategory("开心");
        const int loads = m_view.loads;
        // Two SelectTab(0) calls load the page twice (loads + 2), but the history gains a single
        // entry for the category.
        m_listing->SelectTab(0);
        m_listing->SelectTab(0);
        QCOMPARE(m_view.loads, loads + 2);
        QCOMPARE(descriptions(*m_listing), QStringList({"笑1", "笑2", "笑3"}));
        QCOMPARE(historyText(*m_listing), QStringList({"F,系列,1,", "F,开心,1,"}));

        // Another list active: a page change shows no pictures and records nothing.
        m_listing->SelectTab(2);
        // With tab 2 active, a page change returns None and loads no pictures. Tab 1 returns
        // Characters with the requested page. Neither adds to the two history entries.
        QCOMPARE(m_listing->S_BQSX("1").kind, PageLoad::Kind::None);
        m_listing->SelectTab(1);
        const PageLoad characters = m_listing->S_BQSX("2");
        QCOMPARE(characters.kind, PageLoad::Kind::Characters);
        QCOMPARE(characters.page, 2);
        QCOMPARE(m_listing->history().entries().size(), size_t(2));
    }

    void seriesCoverAndBack()
    {
        // 60 series: the list has two pages; the one in cell 20 has three members.
        for (int i = 1; i <= 60; ++i)
            addSeries(QStringLiteral("系%1_").arg(i), i, i == 21 ? 3 : 1);
        // Covers are in cells 0 to 59 in order, so cell 20 holds series 21, the one with three
        // members. 60 covers need two pages of 54.
        fillCategory("开心", 2, "笑");
        m_listing->start();
        QCOMPARE(m_listing->state().PageCount, 2);
        QCOMPARE(m_listing->PageItems()[20].seriesName, QStringLiteral("系21_"));

        // InSeries becomes -1 while a series is open. The grid shows only the members, with no XL
        // covers, and ListEnd 4 is one past the three members.
        m_listing->OpenSeries(20);
        QCOMPARE(m_listing->state().InSeries, -1);
        QCOMPARE(tags(*m_listing).size(), 3);
        QVERIFY(!tags(*m_listing).contains("XL"));
        QCOMPARE(descriptions(*m_listing), QStringList({"系21_1", "系21_2", "系21_3"}));
        QCOMPARE(m_listing->state().ListEnd, 4);

        m_listing->ShowCategory("开心");
        // Opening a series records a T entry that carries the series name, so GoBack can find the
        // series again by name.
        QCOMPARE(historyText(*m_listing), QStringList({"F,系列,1,", "T,系列,1,系21_", "F,开心,1,"}));

        // Back to the series by its name, then back to the series list page that was left.
        m_listing->GoBack();
        // Each GoBack drops the last entry and loads the one now at the end: first the open
        // series, then the series list.
        QCOMPARE(descriptions(*m_listing), QStringList({"系21_1", "系21_2", "系21_3"}));
        QCOMPARE(historyText(*m_listing), QStringList({"F,系列,1,", "T,系列,1,系21_"}));
        m_listing->GoBack();
        QCOMPARE(m_listing->state().InSeries, 0);
        // Back on the series list InSeries is 0 again and page 1 is full, 54 covers.
        QCOMPARE(tags(*m_listing).size(), 54);
        QCOMPARE(m_listing->PageItems()[0].tag, QStringLiteral("XL"));
        QCOMPARE(historyText(*m_listing), QStringList{"F,系列,1,"});

        // From page 2 of the list into a series and back lands on page 2.
        m_listing->NextPage();
        // Page 2 of the list starts with series 55, since 54 covers fill page 1; OpenSeries(0)
        // opens that one.
        m_listing->OpenSeries(0);
        m_listing->GoBack();
        QCOMPARE(m_listing->state().CurrentPage, 2);
        QCOMPARE(descriptions(*m_listing).first(), QStringLiteral("系55_1"));
    }

    void clickOnACellOpensASeriesOrHandsBackThePicture()
    {
        addSeries("春", 1, 2);
        fillCategory("开心", 2, "笑");
        m_listing->start();
        using Kind = PanelListing::CellClick::Kind;

        // Outside the page and on an empty cell nothing happens, and no page is loaded.
        const int loads = m_view.loads;
        // Cell -1 lies outside the grid, cell 54 is past the last cell (53), and cell 1 is empty
        // because the list holds a single cover.
        for (int cell : {-1, 1, 54})
            QCOMPARE(m_listing->ClickCell(cell).kind, Kind::Nothing);
        QCOMPARE(m_view.loads, loads);

        // A cover opens its series in the listing; nothing is to be sent.
        const auto cover = m_listing->ClickCell(0);
        // Clicking a cover loads the series into the grid like OpenSeries. The returned picture
        // has an empty tag, so there is nothing to send.
        QCOMPARE(cover.kind, Kind::OpenedSeries);
        QVERIFY(cover.picture.tag.isEmpty());
        QCOMPARE(m_listing->state().InSeries, -1);
        QCOMPARE(descriptions(*m_listing), QStringList({"春1", "春2"}));

        // A member of the series is a picture: it comes back whole, to be sent.
        const auto member = m_listing->ClickCell(1);
        // With the series open, cell 1 holds the second member, returned with the same fields the
        // grid shows.
        QCOMPARE(member.kind, Kind::SendPicture);
        QCOMPARE(member.picture.description, QStringLiteral("春2"));
        QCOMPARE(member.picture.picturePath, QStringLiteral("FACE\\200903\\春2.gif"));
        QCOMPARE(member.picture.tag, m_listing->PageItems()[1].tag);
    }

    void categoryMenuListsEveryCategory()
    {
        // A count of 0 only adds the category row. The menu lists the categories in the order they
        // were created, series category first.
        fillCategory(DividerCategory, 0, "");
        fillCategory("开心", 1, "笑");
        QCOMPARE(m_listing->CategoryMenuEntries(), QStringList({SeriesCategory, DividerCategory, "开心"}));
    }

    void backWithOneEntryDoesNothing()
    {
        fillCategory("开心", 3, "笑");
        m_listing->start();
        const int loads = m_view.loads;
        // With only the entry start() recorded there is nothing to go back to: no load, and the
        // entry stays.
        m_listing->GoBack();
        QCOMPARE(m_view.loads, loads);
        QCOMPARE(historyText(*m_listing), QStringList{"F,系列,1,"});
    }

    void namesWithCommasGoBackIntact()
    {
        fillCategory("a,b", 2, "逗");
        fillCategory("开心", 1, "笑");
        m_listing->start();
        m_listing->ShowCategory("a,b");
        m_listing->ShowCategory("开心");
        // The category name with a comma comes back whole from the history, checked through state
        // rather than entryText.
        m_listing->GoBack();
        QCOMPARE(m_listing->state().CurrentCategory, QStringLiteral("a,b"));
        QCOMPARE(descriptions(*m_listing), QStringList({"逗1", "逗2"}));
    }

    void dividerRowsChangeNothing()
    {
        fillCategory("开心", 1, "笑");
        m_listing->start();
        m_listing->ShowCategory("开心");
        const int loads = m_view.loads;
        for (const QString& divider : {DividerCategory, CustomDividerCategory})
            QVERIFY(!m_listing->ShowCategory(divider));
        QCOMPARE(m_view.loads, loads);
        QCOMPARE(m_listing->state().CurrentCategory, QStringLiteral("开心"));
    }

    void searchListsMatchesPageByPage()
    {
        // 60 matches: 40 in one category, 15 in another, 5 members of a series.
        fillCategory("开心", 40, "哈哈");
        // Matches come from two categories and the series members (40 + 15 + 5 = 60). The 30 items
        // of 其他 hold no match.
        fillCategory("伤心", 15, "哈哈");
        fillCategory("其他", 30, "呜");
        addSeries("哈哈系", 1, 5);
        m_listing->start();
        m_listing->ShowCategory("其他");
        m_view.box = "哈哈";
        QCOMPARE(m_listing->StartSearch(), QString());
        // A search sets SearchMode to -1 and fills the selector with the pages of the matches: 60
        // give 54 on page 1.
        QCOMPARE(m_listing->state().SearchMode, -1);
        QCOMPARE(m_listing->state().PageCount, 2);
        QCOMPARE(m_view.itemCount, 2);
        const QStringList page1 = descriptions(*m_listing);
        QCOMPARE(page1.size(), 54);
        // Ordered by position across categories: the three position-1 items come first.
        QCOMPARE(QSet<QString>(page1.begin(), page1.begin() + 3), QSet<QString>({"哈哈1", "哈哈系1"}));
        QVERIFY(!tags(*m_listing).contains("XL"));
        const auto member = std::find_if(m_listing->PageItems().begin(), m_listing->PageItems().end(),
                                         [](const PageItem& p) { return p.description == "哈哈系3"; });
        QVERIFY(member != m_listing->PageItems().end());
        QCOMPARE(member->seriesName, QStringLiteral("哈哈系"));
        // Series members are listed as pictures, with a numeric id as tag instead of XL, and keep
        // their series name.
        QVERIFY(member->tag.toLongLong() > 0);
        // ListEnd stays at 31, from the 30 items of 其他 listed before the search.
        QCOMPARE(m_listing->state().ListEnd, 31); // a search leaves it to the last listing

        m_listing->NextPage();
        // 60 - 54 leaves 6 matches on page 2.
        QCOMPARE(tags(*m_listing).size(), 6);
        QCOMPARE(descriptions(*m_listing).last(), QStringLiteral("哈哈40"));

        // A category choice ends the search: its pages list the category again.
        m_listing->ShowCategory("其他");
        // SearchMode back to 0, and the 30 items of 其他 fit on one page. The later SelectTab(0)
        // lists the category too, not the old search.
        QCOMPARE(m_listing->state().SearchMode, 0);
        QCOMPARE(m_listing->state().PageCount, 1);
        QCOMPARE(descriptions(*m_listing).first(), QStringLiteral("呜1"));
        m_listing->SelectTab(0);
        QCOMPARE(descriptions(*m_listing).first(), QStringLiteral("呜1"));
    }

    void searchWithoutMatchKeepsThePage()
    {
        fillCategory("开心", 3, "笑");
        m_listing->start();
        m_listing->ShowCategory("开心");
        const QStringList before = tags(*m_listing);
        const QStringList history = historyText(*m_listing);

        for (const QString& keyword : {QStringLiteral("没有"), QStringLiteral("it's")}) {
            // A keyword with a single quote is searched like any other and finds nothing here.
            // Each time the grid, the history and the returned message stay as checked.
            m_view.box = keyword;
            QCOMPARE(m_listing->StartSearch(), QString());
            QCOMPARE(m_view.last.kind, PageLoad::Kind::NoMatch);
            QCOMPARE(m_view.last.message, QStringLiteral("没有您搜索的内容。"));
            QCOMPARE(tags(*m_listing), before);
            QCOMPARE(historyText(*m_listing), history);
        }
    }

    void searchWithoutMatchEndsTheSearch()
    {
        // 60 items give two pages; NextPage leaves the grid on page 2 with items 55 to 60 before
        // the search.
        fillCategory("开心", 60, "笑");
        m_listing->start();
        m_listing->ShowCategory("开心");
        m_listing->NextPage();
        m_view.box = "没有";
        m_listing->StartSearch();
        QCOMPARE(m_view.last.kind, PageLoad::Kind::NoMatch);
        // The category beneath is in charge again, at the page the grid shows.
        QCOMPARE(m_listing->state().SearchMode, 0);
        QCOMPARE(m_listing->state().PageCount, 2);
        QCOMPARE(m_listing->state().CurrentPage, 2);
        QCOMPARE(m_view.label, PanelListing::PageLabel(2, 2));
        QCOMPARE(descriptions(*m_listing), QStringList{"笑55"} + QStringList({"笑56", "笑57", "笑58", "笑59", "笑60"}));
        // A later reload (the library changed) shows the page instead of the message again.
        QCOMPARE(m_listing->S_BQSX("2").kind, PageLoad::Kind::Pictures);
        // The category is in charge again, so PreviousPage loads its page 1 and not a message.
        m_listing->PreviousPage();
        QCOMPARE(m_view.last.kind, PageLoad::Kind::Pictures);
        QCOMPARE(descriptions(*m_listing).first(), QStringLiteral("笑1"));
    }

    void picturesTabKeepsAnOpenSeriesReachable()
    {
        // 60 members give the open series two pages. After tabs 1 and 0 it is still open, with its
        // page count.
        addSeries("哈哈系", 1, 60);
        m_listing->start();
        m_listing->OpenSeries(0);
        m_listing->SelectTab(1);
        m_listing->SelectTab(0);
        // The members are listed, and so are counted: page 2 holds the last six of them.
        QCOMPARE(m_listing->state().InSeries, -1);
        QCOMPARE(m_listing->state().PageCount, 2);
        m_listing->NextPage();
        QCOMPARE(m_listing->state().CurrentPage, 2);
        QCOMPARE(descriptions(*m_listing), QStringList({"哈哈系55", "哈哈系56", "哈哈系57", "哈哈系58", "哈哈系59", "哈哈系60"}));
    }

    void backToAPageThatIsGoneShowsTheLastPage()
    {
        // 110 items make three pages (54, 54, 2). The deletion below keeps XH 1..60, two pages
        // (54, 6), so page 3 no longer exists.
        fillCategory("开心", 110, "笑");
        m_listing->start();
        m_listing->ShowCategory("开心");
        m_listing->NextPage();
        m_listing->NextPage(); // page 3 of 3
        m_listing->ShowCategory(SeriesCategory);
        // Meanwhile the category shrank to one page and a half.
        db().exec("DELETE FROM TX WHERE FL='开心' AND XH > 60");
        // GoBack loads exactly one page: the last page that still exists, not the vanished page 3.
        const int loads = m_view.loads;
        m_listing->GoBack();
        QCOMPARE(m_view.loads, loads + 1);
        QCOMPARE(m_listing->state().CurrentCategory, QStringLiteral("开心"));
        QCOMPARE(m_listing->state().CurrentPage, 2);
        QCOMPARE(descriptions(*m_listing).size(), 6);
        // The page shown is what the history now ends with: back goes on from there.
        QCOMPARE(entryText(m_listing->history().entries().back()), QStringLiteral("F,开心,2,"));
        m_listing->GoBack();
        QCOMPARE(m_listing->state().CurrentPage, 1);
        QCOMPARE(entryText(m_listing->history().entries().back()), QStringLiteral("F,开心,1,"));
    }

    void moveByOneFollowsInPlace()
    {
        fillCategory("开心", 55, "笑");
        m_listing->start();
        m_listing->ShowCategory("开心");
        using Kind = PanelListing::MoveFollow::Kind;
        // Moves the cell's row in the database first with editing::moveForward or moveBack (given
        // ListEnd), then lets FollowMove bring the grid in line and report how.
        auto move = [&](int cell, bool forward) {
            const auto item = editing::pictureById(m_listing->PageItems()[cell].tag.toLongLong());
            const auto moved = forward ? editing::moveForward(db(), item)
                                       : editing::moveBack(db(), item, m_listing->state().ListEnd);
            return m_listing->FollowMove(cell, forward, moved);
        };

        // Moving cell 1 forward swaps it with cell 0: the grid reads 笑2, 笑1, 笑3 with no reload.
        const auto exchanged = move(1, true);
        QCOMPARE(exchanged.kind, Kind::Exchanged);
        QCOMPARE(exchanged.otherCell, 0);
        QCOMPARE(descriptions(*m_listing).mid(0, 3), QStringList({"笑2", "笑1", "笑3"}));

        // The last cell takes its neighbour from page 2, filled as the category listing fills it.
        const auto refilled = move(53, false);
        // Moving cell 53 (笑54) back trades it with 笑55 from page 2. Cell 53 is refilled with 笑55's
        // id, thumbnail and empty series name.
        QCOMPARE(refilled.kind, Kind::Refilled);
        const PageItem& cell = m_listing->PageItems()[53];
        QCOMPARE(cell.description, QStringLiteral("笑55"));
        QCOMPARE(cell.tag, QString::number(db().execAndGet("SELECT ID FROM TX WHERE SM='笑55'").getInt64()));
        QCOMPARE(cell.thumbnailPath, QStringLiteral("mFACE\\200903\\笑55.gif"));
        QCOMPARE(cell.seriesName, QString());

        // Search results are no list: the page is loaded again instead.
        m_view.box = "笑";
        // On a page of search results FollowMove reports Reload rather than changing cells in
        // place.
        m_listing->StartSearch();
        QCOMPARE(move(1, true).kind, Kind::Reload);
    }

    void searchWithoutKeywordIsRefused()
    {
        fillCategory("开心", 3, "笑");
        m_listing->start();
        m_listing->ShowCategory("开心");
        const int loads = m_view.loads;
        // Both the empty box and the text 关键词 are refused with the same message. SearchMode stays
        // 0 and no page is loaded.
        for (const QString& box : {QString(), QStringLiteral("关键词")}) {
            m_view.box = box;
            QCOMPARE(m_listing->StartSearch(), QStringLiteral("请输入搜索关键词。"));
        }
        QCOMPARE(m_listing->state().SearchMode, 0);
        QCOMPARE(m_view.loads, loads);

        // A box emptied during a search lists the current category under the search's rules.
        m_view.box = "笑";
        // The search sets SearchMode -1. A later reload with an empty box then lists every item of
        // the current category, all three 笑.
        m_listing->StartSearch();
        m_view.box.clear();
        m_listing->S_BQSX("1");
        QCOMPARE(descriptions(*m_listing), QStringList({"笑1", "笑2", "笑3"}));
    }
};

QTEST_GUILESS_MAIN(TestPanelListing)
#include "test_panel_listing.moc"
