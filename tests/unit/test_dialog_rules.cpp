// The rules of the arranging dialogs against a real library file: adding a category, locating from
// typed text, descriptions and series names (one item and batches), the preview's fit and the
// copy-text codes.

#include "OrderingFixture.h"
#include "lumio/editing/DialogRules.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

using namespace editing;
using namespace ordering_fixture;

namespace {

// Holds an apostrophe, a percent sign and double quotes. Odd.left(10) keeps the apostrophe, the
// percent sign and one quote within the ten-character name limit.
const QString Odd = QStringLiteral("it's 50% \"ok\"");

// Builds a panel cell that carries only the tag and the optional series name, the two fields
// itemOfPanelCell reads.
PanelCell tagged(const QString& tag, const QString& seriesName = {})
{
    PanelCell cell;
    cell.tag = tag;
    cell.seriesName = seriesName;
    return cell;
}

// Builds the expected state line for the 大 category after picture d<moved> has moved to position
// <to>. It lists 1 to 60 without the moved one, then inserts it at index to-1. For example,
// bigWith(5, 1) gives "大: d5 d1 d2 d3 d4 d6 …", and bigWith(5, 5) gives the original order.
QString bigWith(int moved, int to)
{
    QList<int> order;
    for (int i = 1; i <= 60; ++i) {
        if (i != moved)
            order << i;
    }
    order.insert(to - 1, moved);
    QStringList labels;
    for (int i : order)
        labels << QStringLiteral("d%1").arg(i);
    return QStringLiteral("大: ") + labels.join(QLatin1Char(' '));
}

} // namespace

// Lets DialogStep serve as a column type in the data-driven tests.
Q_DECLARE_METATYPE(editing::DialogStep)

namespace editing {
// Argument-dependent lookup makes QCOMPARE find this overload, so a mismatched step prints its
// notice, close and changed fields. QTest::toString hands back a string that the test library
// frees.
char* toString(const DialogStep& step)
{
    return QTest::toString(QStringLiteral("{\"%1\", close %2, changed %3}").arg(step.notice).arg(step.close).arg(step.changed));
}
} // namespace editing

class TestDialogRules : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;
    QStringList m_before;

    SQLite::Database& db() { return store::LibraryConnection(); }
    // Returns the FL rows in XH order as "MC|LX|XH", so a category added after the three from init
    // is expected as "name|1|4".
    QStringList categories() { return rows("SELECT MC, LX, XH FROM FL ORDER BY XH"); }

    // Held as an optional so that cleanup can end the scope before shutdownLibrary, and the next
    // init can open a new one.
    std::optional<store::LibraryScope> m_library; // the library each test works on

private slots:
    // Each test gets a fresh folder with a random number in its name, so no earlier library file
    // is reused. All rows are inserted in one transaction: three pictures in 开心, sixty in 大, and
    // series pictures for A (three), B (one), C (two) and D (one).
    void init()
    {
        store::shutdownLibrary();
        const QString folder = m_tmp.path() + QStringLiteral("/lib%1/").arg(QRandomGenerator::global()->generate());
        m_library.emplace(folder + "dat.db");
        QVERIFY(*m_library);
        SQLite::Transaction tx(db());
        for (const QString& c : {store::SeriesCategory, QStringLiteral("开心"), QStringLiteral("大")})
            addCategory(c);
        for (int i = 1; i <= 3; ++i)
            addPicture("开心", i, QStringLiteral("k%1").arg(i));
        for (int i = 1; i <= 60; ++i)
            addPicture("大", i, QStringLiteral("d%1").arg(i));
        for (int i = 1; i <= 3; ++i)
            addPicture(store::SeriesCategory, i, QStringLiteral("a%1").arg(i), "A", 1);
        addPicture(store::SeriesCategory, 1, "b1", "B", 2);
        addPicture(store::SeriesCategory, 1, "c1", "C", 3);
        addPicture(store::SeriesCategory, 2, "c2", "C", 3);
        addPicture(store::SeriesCategory, 1, "d1", "D", 4);
        tx.commit();
        // This snapshot is the baseline that withChanges compares against. The fixture's
        // invariants must hold before any test acts.
        m_before = state();
        QCOMPARE(invariantViolations(), QStringList());
    }
    void cleanup()
    {
        m_library.reset();
        store::shutdownLibrary();
    }

    // Names are limited to ten characters, counted as characters rather than 16-bit units.
    // Existing names, including the series category, are refused.
    void newCategory_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("notice");
        QTest::newRow("empty") << "" << NameEmptyText;
        QTest::newRow("10 Chinese characters") << "一二三四五六七八九十" << "";
        QTest::newRow("11 Chinese characters") << "一二三四五六七八九十零" << NameTooLongText;
        // Ten characters that take two 16-bit units each still count ten.
        QTest::newRow("10 characters beyond 16 bits") << QString("😀").repeated(10) << "";
        QTest::newRow("11 characters beyond 16 bits") << QString("😀").repeated(11) << NameTooLongText;
        QTest::newRow("existing") << "开心" << NameTakenText;
        QTest::newRow("the series category") << "系列" << NameTakenText;
        // The back history keeps names as fields, so a comma is a character like any.
        QTest::newRow("comma") << "哭,笑" << "";
        QTest::newRow("apostrophe, percent and quote") << Odd.left(10) << "";
        QTest::newRow("percent alone") << "%" << "";
    }
    void newCategory()
    {
        QFETCH(QString, name);
        QFETCH(QString, notice);
        const QStringList before = categories();
        // On success the dialog closes and reports a change. A refusal shows its notice, keeps the
        // dialog open and changes nothing.
        const DialogStep step = Q_TJFL(db(), name);
        QCOMPARE(step.notice, notice);
        QCOMPARE(step.close, notice.isEmpty());
        QCOMPARE(step.changed, notice.isEmpty());
        // A user category (LX 1) after the last one, its name as typed; a refusal adds nothing.
        QCOMPARE(categories(), notice.isEmpty() ? before + QStringList{name + "|1|4"} : before);
    }

    // Each added category takes the next XH: x gets 4 and y gets 5. Adding x again is refused, and
    // mid(3) skips the three categories from init.
    void addedCategoriesFollowEachOther()
    {
        QCOMPARE(Q_TJFL(db(), "x").changed, true);
        QCOMPARE(Q_TJFL(db(), "y").changed, true);
        QCOMPARE(Q_TJFL(db(), "x").notice, NameTakenText);
        QCOMPARE(categories().mid(3), (QStringList{"x|1|4", "y|1|5"}));
        QCOMPARE(invariantViolations(), QStringList());
    }

    void locate_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("listEnd");
        QTest::addColumn<DialogStep>("step");
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<bool>("refusedOnLeaving"); // the check when the box loses the focus

        // A refusal shows the notice, leaves the dialog open and changes nothing.
        const DialogStep refused{LocateTargetErrorText, false, false};
        // d5 stands at position 5 of a list of 60: ListEnd is 61.
        QTest::newRow("first") << "1" << 61 << DialogStep{LocateDoneText, true, true} << QStringList{bigWith(5, 1)}
                               << false;
        // Since ListEnd is one past the last position, 60 is the highest target accepted.
        QTest::newRow("last") << "60" << 61 << DialogStep{LocateDoneText, true, true} << QStringList{bigWith(5, 60)}
                              << false;
        QTest::newRow("blanks around") << " 2 " << 61 << DialogStep{LocateDoneText, true, true}
                                       << QStringList{bigWith(5, 2)} << false;
        // Moving to its own place still reports done and closes, but it changes nothing.
        QTest::newRow("its own place") << "5" << 61 << DialogStep{LocateDoneText, true, false} << QStringList() << false;
        // Empty or blank text gives a default step: no notice, no close, no change.
        QTest::newRow("empty does nothing") << "" << 61 << DialogStep{} << QStringList() << false;
        QTest::newRow("blanks only do nothing") << "  " << 61 << DialogStep{} << QStringList() << false;
        // Zero, one past the end, a negative number, a fraction, letters, an exponent, an explicit
        // plus sign and a full-width digit are each refused, both when the box loses focus and
        // when confirmed.
        for (const char* bad : {"0", "61", "-3", "2.5", "abc", "1e1", "+3", "５"})
            QTest::newRow(bad) << bad << 61 << refused << QStringList() << true;
        // The list shown was longer than the library's now: the library's own bound holds.
        QTest::newRow("beyond a stale list end") << "70" << 80 << refused << QStringList() << false;
    }
    void locate()
    {
        QFETCH(QString, typed);
        QFETCH(int, listEnd);
        QFETCH(DialogStep, step);
        QFETCH(QStringList, changes);
        QFETCH(bool, refusedOnLeaving);
        const auto item = itemOfPanelCell(tagged(QString::number(idOf("d5"))));
        QVERIFY(item);
        // The focus-out check uses only the list end it is given. For "70" with a list end of 80
        // it passes, while confirmLocate refuses because the library holds only 60 pictures.
        QCOMPARE(checkLocateText(typed, listEnd), refusedOnLeaving ? LocateTargetErrorText : QString());
        QCOMPARE(confirmLocate(db(), *item, typed, listEnd), step);
        QCOMPARE(state(), withChanges(m_before, changes));
    }

    void locateSetupFromPanelCells()
    {
        // A series cover shows its place among the series.
        auto item = itemOfPanelCell(tagged("XL", "C"));
        QVERIFY(item);
        // C is third of the four series, and the list end is one past the last series, which is 5.
        LocateSetup setup = prepareLocate(db(), *item, 5);
        QCOMPARE(setup.current, 3);
        QCOMPARE(setup.listEnd, 5);
        QCOMPARE(confirmLocate(db(), *item, "1", setup.listEnd).changed, true);
        QCOMPARE(state().last(), QStringLiteral("系列: C[c1 c2] A[a1 a2 a3] B[b1] D[d1]"));

        // Keyword results mix lists: the bound is the picture's own category.
        item = itemOfPanelCell(tagged(QString::number(idOf("k2"))));
        // Although 20 is passed, the bound comes from the picture's own category: 开心 has three
        // pictures, so the list end is 4 and "4" is refused.
        setup = prepareLocate(db(), *item, 20, true);
        QCOMPARE(setup.current, 2);
        QCOMPARE(setup.listEnd, 4);
        QCOMPARE(confirmLocate(db(), *item, "4", setup.listEnd).notice, LocateTargetErrorText);

        // An item gone meanwhile opens nothing; empty cells and odd tags name nothing.
        QCOMPARE(prepareLocate(db(), pictureById(999999), 61).current, 0);
        // A missing item gives the failed notice and closes the dialog without changing anything.
        QCOMPARE(confirmLocate(db(), pictureById(999999), "1", 61), (DialogStep{LocateFailedText, true, false}));
        for (const char* tag : {"", "abc", "-4", "0"})
            QVERIFY2(!itemOfPanelCell(tagged(tag)), tag);
    }

    // Each item is written as "kind|key|position": id takes an ID or a description, cat a category
    // position, ser a series position, and series a series name.
    void rename_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("text");
        QTest::addColumn<DialogStep>("step");
        QTest::addColumn<QStringList>("state");

        const DialogStep done{RenameDoneText, true, true};
        const QString series = "系列: A[a1 a2 a3] B[b1] C[c1 c2] D[d1]";
        QTest::newRow("picture by ID") << QStringList{"id|k2"} << Odd << done << QStringList{"开心: k1 " + Odd + " k3", series};
        QTest::newRow("empty description") << QStringList{"id|k2"} << "" << done << QStringList{"开心: k1  k3", series};
        QTest::newRow("description with a comma") << QStringList{"id|k2"} << "哭,笑" << done
                                                  << QStringList{"开心: k1 哭,笑 k3", series};
        // Writing the same description reports done and closes, but nothing changes.
        QTest::newRow("same description") << QStringList{"id|k2"} << "k2" << DialogStep{RenameDoneText, true, false}
                                          << QStringList{"开心: k1 k2 k3", series};
        QTest::newRow("batch of three by position") << QStringList{"cat|开心|1", "cat|开心|3", "cat|大|60"} << "同"
                                                    << done << QStringList{"开心: 同 k2 同", series};
        QTest::newRow("series picture by position") << QStringList{"ser|A|2"} << "x" << done
                                                    << QStringList{"开心: k1 k2 k3", "系列: A[a1 x a3] B[b1] C[c1 c2] D[d1]"};
        // Renaming C keeps it third in the series order.
        QTest::newRow("series keeps its place") << QStringList{"series|C"} << Odd << done
                                                << QStringList{"开心: k1 k2 k3", "系列: A[a1 a2 a3] B[b1] " + Odd + "[c1 c2] D[d1]"};
        QTest::newRow("series to its own name") << QStringList{"series|C"} << "C" << DialogStep{RenameDoneText, true, false}
                                                << QStringList{"开心: k1 k2 k3", series};
        QTest::newRow("series name with a comma") << QStringList{"series|C"} << "C,1" << done
                                                  << QStringList{"开心: k1 k2 k3", "系列: A[a1 a2 a3] B[b1] C,1[c1 c2] D[d1]"};
        // Taking another series' name is refused, and the dialog stays open.
        QTest::newRow("series name of another series") << QStringList{"series|C"} << "A"
                                                       << DialogStep{NameTakenText, false, false}
                                                       << QStringList{"开心: k1 k2 k3", series};
        // A batch of series becomes one, at the place of the first, pictures in their old order.
        QTest::newRow("series batch joins") << QStringList{"series|C", "series|A"} << "J" << done
                                            << QStringList{"开心: k1 k2 k3", "系列: J[a1 a2 a3 c1 c2] B[b1] D[d1]"};
        // The batch may take the name of one of its own members. B and D become one series named D
        // at B's place, with b1 before d1, and C moves up after it.
        QTest::newRow("series batch named after one of them") << QStringList{"series|B", "series|D"} << "D" << done
                                                              << QStringList{"开心: k1 k2 k3", "系列: A[a1 a2 a3] D[b1 d1] C[c1 c2]"};
        // A name held by a series outside the batch is refused, and nothing changes.
        QTest::newRow("series batch named after an outside series") << QStringList{"series|A", "series|B"} << "C"
                                                                    << DialogStep{NameTakenText, false, false}
                                                                    << QStringList{"开心: k1 k2 k3", series};
        QTest::newRow("gone") << QStringList{"id|999999"} << "x" << DialogStep{RenameFailedText, true, false}
                              << QStringList{"开心: k1 k2 k3", series};
    }
    void rename()
    {
        QFETCH(QStringList, items);
        QFETCH(QString, text);
        QFETCH(DialogStep, step);
        QFETCH(QStringList, state);
        std::vector<ItemRef> refs;
        for (const QString& named : items) {
            const QStringList f = named.split(QLatin1Char('|'));
            // toLongLong gives 0 for text that is not a number, so in that case the key is looked
            // up as a description through idOf.
            if (f[0] == "id")
                refs.push_back(pictureById(f[1].toLongLong() ? f[1].toLongLong() : idOf(f[1])));
            else if (f[0] == "cat")
                refs.push_back(pictureAt(f[1], f[2].toInt()));
            else if (f[0] == "ser")
                refs.push_back(seriesPictureAt(f[1], f[2].toInt()));
            else
                refs.push_back(seriesNamed(f[1]));
        }
        // Snapshot of the 大 descriptions, used to check that only the named rows change.
        const QStringList big = rows("SELECT SM FROM TX WHERE FL='大' ORDER BY XH");
        QCOMPARE(Q_XGSM(db(), refs, text), step);
        const QStringList now = ordering_fixture::state();
        QCOMPARE(now.first(), state.first());
        QCOMPARE(now.last(), state.last());
        QCOMPARE(invariantViolations(), QStringList());
        // Only the named rows change; the batch's third picture is the last of the big category.
        QStringList expectedBig = big;
        // The batch's cat|大|60 entry names the last picture of 大, so only that description is
        // expected to change.
        if (items.contains("cat|大|60"))
            expectedBig.last() = text;
        QCOMPARE(rows("SELECT SM FROM TX WHERE FL='大' ORDER BY XH"), expectedBig);
    }

    void pictureShown()
    {
        // A series shows the path of its first picture, a1. A missing item gives an empty string.
        QCOMPARE(shownPicture(db(), seriesNamed("A")), QStringLiteral("FACE\\200903\\a1.gif"));
        QCOMPARE(shownPicture(db(), pictureAt("开心", 3)), QStringLiteral("FACE\\200903\\k3.gif"));
        QCOMPARE(shownPicture(db(), pictureById(999999)), QString());
    }

    // The preview area is 238 by 188. A 400×300 picture takes the full width and comes out 178
    // high, leaving 10 rows split as 5 above. A 200×400 picture takes the full height at width 94,
    // placed at (238-94)/2 = 72. A 40×40 picture sits at ((238-40)/2, (188-40)/2) = (99, 74). A
    // zero size gives a null rectangle.
    void previewPlacement_data()
    {
        QTest::addColumn<QSize>("natural");
        QTest::addColumn<QRect>("shown");
        QTest::newRow("wide and large: full width, centred vertically") << QSize(400, 300) << QRect(0, 5, 238, 178);
        QTest::newRow("small: natural size in the middle") << QSize(40, 40) << QRect(99, 74, 40, 40);
        QTest::newRow("exactly the area") << QSize(238, 188) << QRect(0, 0, 238, 188);
        QTest::newRow("tall: full height, centred horizontally") << QSize(200, 400) << QRect(72, 0, 94, 188);
        // Wider than high yet only too high: it still fits whole.
        QTest::newRow("only too high") << QSize(230, 200) << QRect(11, 0, 216, 188);
        QTest::newRow("both too large, box-bound by height") << QSize(300, 250) << QRect(6, 0, 226, 188);
        QTest::newRow("no picture") << QSize(0, 0) << QRect();
    }
    void previewPlacement()
    {
        QFETCH(QSize, natural);
        QFETCH(QRect, shown);
        QCOMPARE(previewRect(natural.width(), natural.height()), shown);
    }

    // Each case gives three texts: the address itself, forum code, and HTML code. Both codes link
    // back to the site with one trailing slash removed.
    void copyTexts_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("site");
        QTest::addColumn<QStringList>("texts");
        const QString a = "http://127.0.0.1:8765/BiaoQin/UploadFiles_1237/200903/x.gif";
        QTest::newRow("stored address") << a << "http://127.0.0.1:8765/"
                                        << QStringList{a, "[img]" + a + "[/img][url=http://127.0.0.1:8765]Lumio[/url]",
                                                       "<IMG src=\"" + a +
                                                           "\"><a href=\"http://127.0.0.1:8765\" target=\"_blank\">Lumio</a>"};
        // Only one of the two trailing slashes is removed.
        QTest::newRow("two trailing slashes: one is taken") << "u" << "http://s//"
                                                               << QStringList{"u", "[img]u[/img][url=http://s/]Lumio[/url]",
                                                                              "<IMG src=\"u\"><a href=\"http://s/\" "
                                                                              "target=\"_blank\">Lumio</a>"};
        QTest::newRow("no address (a picture added here)") << "" << "http://s/"
                                                           << QStringList{"", "[img][/img][url=http://s]Lumio[/url]",
                                                                          "<IMG src=\"\"><a href=\"http://s\" "
                                                                          "target=\"_blank\">Lumio</a>"};
        // An address from the web service cannot end the code it stands in.
        QTest::newRow("hostile address") << "http://s/x.gif\"><script>[/img][url=http://evil]a b&c"
                                         << "http://s/"
                                         << QStringList{"http://s/x.gif%22%3E%3Cscript%3E%5B/img%5D%5Burl=http://evil%5Da%20b&c",
                                                        "[img]http://s/x.gif%22%3E%3Cscript%3E%5B/img%5D%5Burl=http://evil%5Da%20b&c"
                                                        "[/img][url=http://s]Lumio[/url]",
                                                        "<IMG src=\"http://s/x.gif%22%3E%3Cscript%3E%5B/img%5D%5Burl=http://evil%5Da%20b&amp;c\">"
                                                        "<a href=\"http://s\" target=\"_blank\">Lumio</a>"};
    }
    void copyTexts()
    {
        QFETCH(QString, url);
        QFETCH(QString, site);
        QFETCH(QStringList, texts);
        const CopyTexts t = copyToTexts(url, site);
        QCOMPARE((QStringList{t.address, t.forumCode, t.htmlCode}), texts);
    }
};

QTEST_GUILESS_MAIN(TestDialogRules)
#include "test_dialog_rules.moc"
