// The panel as a user drives it: the page selector's road, the menu box, the item menu's place,
// the search box and the tabs, on a real library file.

#include "common/controls/UButton.h"
#include "common/controls/UsCmb.h"
#include "common/store/Library.h"
#include "common/store/Settings.h"
#include "common/ui/MM_TS.h"
#include "common/ui/MessageBox.h"
#include "common/ui/SkinnedFrame.h"
#include "lumio/panel/Form1.h"
#include "lumio/panel/MenuBox.h"
#include "lumio/panel/PanelGrid.h"
#include "lumio/store/Program.h"
#include "tests/support/FakeDesktop.h"
#include "tests/unit/OrderingFixture.h"

#include <QClipboard>
#include <QLabel>
#include <QMimeData>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

using namespace lumio;
using namespace ordering_fixture;

// Each test gets a new library file in a fresh folder, a faked desktop, recorded message texts and
// a shown Form1 loaded from that library.
class TestForm1 : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Held by unique_ptr so cleanup() can destroy the panel, handler, desktop and library in a
    // fixed order.
    std::unique_ptr<FakeDesktop> m_desktop;
    std::unique_ptr<Form1> m_panel;
    QStringList m_messages;

    // Only items with a non-empty tag are counted, so empty cells on a page are skipped.
    QStringList pageTags() const
    {
        QStringList out;
        for (const auto& item : m_panel->listing().PageItems())
            if (!item.tag.isEmpty())
                out << item.description;
        return out;
    }
    // The skin button is found by name and its Click signal is emitted directly, with no mouse
    // event.
    void click(const char* button)
    {
        UButton* b = m_panel->skinFrame()->button(button);
        QVERIFY(b);
        emit b->Click();
    }
    // Menu entries are numbered from 1. The first entry with matching text is clicked, and none
    // fails the test.
    void clickEntry(MenuBox* box, const QString& text)
    {
        for (int i = 1; i <= box->count(); ++i) {
            if (box->entryText(i) == text) {
                QTest::mouseClick(box->entryWidget(i), Qt::LeftButton);
                return;
            }
        }
        QFAIL(qPrintable("no entry " + text));
    }

private slots:
    void init()
    {
        // Any library left open by a previous run is shut before a new one is made.
        store::shutdownLibrary();
        // A random subfolder gives each test new files, although the QTemporaryDir lasts for the
        // whole run.
        const QString folder = m_dir.path() + QStringLiteral("/%1/").arg(QRandomGenerator::global()->generate());
        QDir().mkpath(folder);
        program().AppFolder = folder;
        program().LibraryPath = folder + QStringLiteral("dat.db");
        program().SettingsPath = folder + QStringLiteral("sys.ini");
        program().settings = AppSettings();
        store::setSettingsPath(program().SettingsPath);
        {
        // The library is open only inside these braces to be filled. The panel opens it again
        // through LibraryPath.
        const store::LibraryScope library(program().LibraryPath);
        QVERIFY(library);
        addCategory(QStringLiteral("系列"));
        // Three series with two pictures each. Only each series' first picture shows as a cover on
        // the series list.
        for (int s = 1; s <= 3; ++s)
            for (int m = 1; m <= 2; ++m)
                addPicture(QStringLiteral("系列"), m, QStringLiteral("s%1m%2").arg(s).arg(m), QStringLiteral("series%1").arg(s), s, folder);
        addCategory(QStringLiteral("----------------------------"));
        addCategory(QStringLiteral("自定义"));
        addCategory(QStringLiteral("动物"));
        // 55 pictures with 54 cells on a page give two pages, the second holding only a55.
        for (int i = 1; i <= 55; ++i)
            addPicture(QStringLiteral("动物"), i, QStringLiteral("a%1").arg(i), {}, 0, folder);
        }

        m_desktop = std::make_unique<FakeDesktop>();
        // Offline, so no test reaches the network through the desktop.
        m_desktop->online = false;
        m_messages.clear();
        messages::setHandler([this](const messages::Request& r) {
            m_messages << r.text;
            return QMessageBox::Ok;
        });
        m_panel = std::make_unique<Form1>();
        // loadPanel() comes before show(), so the first exposed frame already holds the series
        // list.
        m_panel->loadPanel();
        m_panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
    }
    void cleanup()
    {
        m_panel.reset();
        messages::setHandler({});
        m_desktop.reset();
        store::shutdownLibrary();
    }

    // The selector's current page and its page count are both "1" on start.
    void starts_on_the_series_list_through_the_page_selector()
    {
        QCOMPARE(m_panel->pageSelector()->text(), QStringLiteral("1"));
        QCOMPARE(m_panel->pageSelector()->listCount(), QStringLiteral("1"));
        QCOMPARE(m_panel->pageLabel(), QStringLiteral("第1页/1页"));
        QCOMPARE(pageTags(), QStringList({"s1m1", "s2m1", "s3m1"}));
        // The thumbnails on disk are no pictures ("GIF89a" only): the cells show nothing but work.
        QCOMPARE(m_panel->listing().PageItems()[0].tag, QStringLiteral("XL"));
    }

    void category_menu_lists_the_library_and_ignores_the_divider_rows()
    {
        click("Image5");
        MenuBox* box = m_panel->menuBox();
        QVERIFY(box->isVisible());
        QCOMPARE(box->count(), 4);
        QCOMPARE(box->entryText(4), QStringLiteral("动物"));
        QVERIFY(QRect(QPoint(), m_panel->size()).contains(box->geometry()));

        // Neither the 自定义 entry nor the divider row closes the menu or changes the current
        // category.
        clickEntry(box, QStringLiteral("自定义"));
        clickEntry(box, QStringLiteral("----------------------------"));
        QVERIFY(box->isVisible());
        QCOMPARE(m_panel->listing().state().CurrentCategory, QStringLiteral("系列"));

        clickEntry(box, QStringLiteral("动物"));
        QVERIFY(!box->isVisible());
        // Choosing 动物 closes the menu and gives a count of two pages: 54 on the first page.
        QCOMPARE(m_panel->pageSelector()->listCount(), QStringLiteral("2"));
        QCOMPARE(pageTags().size(), 54);

        // The page buttons: next to the last page, then nothing further; back again.
        click("Picture5");
        // Picture5 steps to the next page and Picture4 to the previous one. Both stop at the ends,
        // so a second next on page 2 stays on 2.
        QCOMPARE(pageTags(), QStringList({"a55"}));
        QCOMPARE(m_panel->pageLabel(), QStringLiteral("第2页/2页"));
        click("Picture5");
        QCOMPARE(m_panel->pageSelector()->text(), QStringLiteral("2"));
        click("Picture4");
        click("Picture4");
        QCOMPARE(m_panel->pageSelector()->text(), QStringLiteral("1"));
        QCOMPARE(pageTags().first(), QStringLiteral("a1"));
        // A choice in the selector itself loads that page too.
        m_panel->pageSelector()->setText(QStringLiteral("2"));
        QCOMPARE(pageTags(), QStringList({"a55"}));
    }

    void series_cover_opens_the_series_and_back_returns()
    {
        // cellRect is in panel coordinates, so the grid's position is subtracted. Cell 1 is the
        // second series cover.
        QTest::mouseClick(m_panel->grid(), Qt::LeftButton, {},
                          PanelGrid::cellRect(1).center() - m_panel->grid()->pos());
        QCOMPARE(pageTags(), QStringList({"s2m1", "s2m2"}));
        // Inside a series InSeries reads -1, and Image23 returns to the series list.
        QCOMPARE(m_panel->listing().state().InSeries, short(-1));
        click("Image23");
        QCOMPARE(pageTags(), QStringList({"s1m1", "s2m1", "s3m1"}));
    }

    void item_menu_opens_at_the_click_and_stays_inside_the_panel()
    {
        // A cover: the item menu acts on the whole series, so move/copy/copy-to are disabled.
        const QPoint topLeft = PanelGrid::cellRect(0).topLeft() + QPoint(5, 5);
        // A right click on a cover opens the menu at the click point, with MenuKind 7. Entries 3,
        // 5 and 6 are disabled for a whole series.
        QTest::mouseClick(m_panel->grid(), Qt::RightButton, {}, topLeft - m_panel->grid()->pos());
        MenuBox* box = m_panel->menuBox();
        QVERIFY(box->isVisible());
        QCOMPARE(box->pos(), topLeft);
        QCOMPARE(m_panel->listing().state().MenuKind, short(7));
        QCOMPARE(m_panel->actedCell(), 0);
        for (int i = 1; i <= 8; ++i)
            QCOMPARE(box->entryEnabled(i), i != 3 && i != 5 && i != 6);

        // Near the bottom-right corner it opens upwards and is pushed left.
        click("Image5");
        clickEntry(box, QStringLiteral("动物"));
        // Cell 53 is the last of the 54 cells. The mouse first enters the cell, so the hovered
        // cell is set before the right click.
        const QPoint corner = PanelGrid::cellRect(53).bottomRight() - QPoint(2, 2);
        QTest::mouseMove(m_panel->grid(), corner - QPoint(3, 3) - m_panel->grid()->pos());
        QTest::mouseClick(m_panel->grid(), Qt::RightButton, {}, corner - m_panel->grid()->pos());
        QVERIFY(box->isVisible());
        // Pushed left, the menu's right edge is the panel's last column. Opened upwards, its
        // bottom is one pixel above the click.
        QCOMPARE(box->geometry().right(), m_panel->width() - 1);
        QCOMPARE(box->geometry().bottom(), corner.y() - 1);
        QVERIFY(box->entryEnabled(3));

        // The menu stays while the mouse is in the same cell, closes on another one.
        QTest::mouseMove(m_panel->grid(), corner - m_panel->grid()->pos());
        // Moving within the same cell keeps the menu open, while entering cell 10 closes it.
        QVERIFY(box->isVisible());
        QTest::mouseMove(m_panel->grid(), PanelGrid::cellRect(10).center() - m_panel->grid()->pos());
        QVERIFY(!box->isVisible());

        // A dismissed menu leaves the page buttons working; a right click on an empty cell opens
        // nothing.
        click("Picture5");
        QCOMPARE(pageTags(), QStringList({"a55"}));
        // Page 2 holds only a55, so cell 5 is empty and a right click there opens nothing.
        QTest::mouseClick(m_panel->grid(), Qt::RightButton, {}, PanelGrid::cellRect(5).center() - m_panel->grid()->pos());
        QVERIFY(!box->isVisible());
    }

    void item_menu_moves_and_deletes()
    {
        click("Image5");
        clickEntry(m_panel->menuBox(), QStringLiteral("动物"));
        // Hovering before the right click sets the cell the menu acts on, then the named entry is
        // clicked.
        auto itemMenu = [this](int cell, const QString& entry) {
            const QPoint at = PanelGrid::cellRect(cell).center();
            QTest::mouseMove(m_panel->grid(), at - m_panel->grid()->pos());
            QTest::mouseClick(m_panel->grid(), Qt::RightButton, {}, at - m_panel->grid()->pos());
            clickEntry(m_panel->menuBox(), entry);
        };
        // The first three names and those with order from 53 upwards are shown, the two ends a
        // move can touch.
        auto order = [] {
            return rows("SELECT SM FROM TX WHERE FL='动物' ORDER BY XH LIMIT 3").join(' ') + " ... " +
                   rows("SELECT SM FROM TX WHERE FL='动物' AND XH>=53 ORDER BY XH").join(' ');
        };
        const QImage first = QImage(1, 1, QImage::Format_RGB32);
        // A 1x1 marker in cell 0 shows whether pictures travel with their rows when cells swap.
        m_panel->grid()->setPicture(0, first);

        // Forward from cell 1: the two cells exchange in place, pictures and rows alike.
        itemMenu(1, QStringLiteral("前移"));
        // 前移 on cell 1 swaps a1 and a2 in the library, in the tags and in the cell pictures, and
        // leaves actedCell at 1 with MenuKind back to 0.
        QCOMPARE(order(), QStringLiteral("a2 a1 a3 ... a53 a54 a55"));
        QCOMPARE(pageTags().mid(0, 3), QStringList({"a2", "a1", "a3"}));
        QCOMPARE(m_panel->grid()->picture(1), first);
        QCOMPARE(m_panel->actedCell(), 1);
        QCOMPARE(m_panel->listing().state().MenuKind, short(0));

        // Back from the last cell: the neighbour comes from page 2 and refills the cell.
        itemMenu(53, QStringLiteral("后移"));
        // 后移 on cell 53 swaps a54 with a55 from page 2. The cell is refilled, and its tag becomes
        // a55's ID.
        QCOMPARE(order(), QStringLiteral("a2 a1 a3 ... a53 a55 a54"));
        QCOMPARE(pageTags().at(53), QStringLiteral("a55"));
        QCOMPARE(m_panel->listing().PageItems()[53].tag, QString::number(idOf("a55")));

        // Move to: the submenu lists every category but the series one, inside the panel.
        itemMenu(0, QStringLiteral("移动到"));
        MenuBox* sub = m_panel->submenuBox();
        QVERIFY(sub->isVisible());
        QVERIFY(!m_panel->menuBox()->isVisible());
        QVERIFY(QRect(QPoint(), m_panel->size()).contains(sub->geometry()));
        // Three categories are listed, every one but the series category. Choosing 自定义 moves a2
        // there as its only row, with order 1.
        QCOMPARE(sub->count(), 3);
        clickEntry(sub, QStringLiteral("自定义"));
        QVERIFY(!sub->isVisible());
        QCOMPARE(rows("SELECT SM||':'||XH FROM TX WHERE FL='自定义'"), QStringList({"a2:1"}));
        QCOMPARE(pageTags().first(), QStringLiteral("a1"));

        // Copy puts the picture's file on the clipboard, as a click would before pasting.
        itemMenu(0, QStringLiteral("复制"));
        // The path depends on the fixture's folder layout. QTRY waits for the clipboard to carry
        // the file URL.
        const QString picture = program().AppFolder + QStringLiteral("FACE/200903/a1.gif");
        QTRY_COMPARE(QGuiApplication::clipboard()->mimeData()->urls().value(0), QUrl::fromLocalFile(picture));

        // Delete asks first; NO keeps everything.
        QStringList asked;
        QString answer = QStringLiteral("NO");
        // The responder records the question and answers by emitting Click on UButton2 for NO or
        // UButton1 for YES.
        MM_TS::setResponder([&](MM_TS& box) {
            asked << box.LLB1->text();
            emit (answer == QLatin1String("NO") ? box.UButton2 : box.UButton1)->Click();
        });
        itemMenu(0, QStringLiteral("删除"));
        QCOMPARE(asked, QStringList({"确定要删除选定的表情吗？"}));
        QCOMPARE(pageTags().first(), QStringLiteral("a1"));
        answer = QStringLiteral("YES");
        itemMenu(0, QStringLiteral("删除"));
        // The responder is cleared so later confirmations are not answered by this lambda.
        MM_TS::setResponder({});
        QCOMPARE(pageTags().first(), QStringLiteral("a3"));
        // 53 rows remain: 55 minus a2, moved to 自定义, and a1, deleted.
        QCOMPARE(rows("SELECT COUNT(*) FROM TX WHERE FL='动物'"), QStringList({"53"}));
    }

    void display_mode_menu_writes_TKWZ()
    {
        // The button hands the choice to whoever keeps the panel docked; docked, it asks for the menu.
        QSignalSpy button(m_panel.get(), &Form1::displayModeButtonClicked);
        // Image19 only emits displayModeButtonClicked, so the menu is opened directly with
        // openMenu.
        click("Image19");
        QCOMPARE(button.size(), 1);
        m_panel->openMenu(DisplayModeMenu);
        MenuBox* box = m_panel->menuBox();
        QVERIFY(box->isVisible());
        QCOMPARE(box->count(), 3);
        clickEntry(box, QStringLiteral("左侧"));
        QVERIFY(!box->isVisible());
        // 左侧 stores 1 in TKWZ both in memory and in sys.ini, and returns MenuKind to 0.
        QCOMPARE(program().settings.TKWZ, qint16(1));
        QCOMPARE(store::IniRead(QStringLiteral("set"), QStringLiteral("TKWZ")), QStringLiteral("1"));
        QCOMPARE(m_panel->listing().state().MenuKind, short(0));
    }

    void search_box_and_button()
    {
        QLineEdit* box = m_panel->searchBox();
        QCOMPARE(box->text(), QStringLiteral("关键词"));
        // The placeholder text counts as an empty query and gives the prompt message.
        click("Image8");
        QCOMPARE(m_messages, QStringList({"请输入搜索关键词。"}));

        // The window's activation alone leaves the placeholder; the user entering the box clears it.
        m_panel->activateWindow();
        // Activating the window keeps the placeholder. Only focus with MouseFocusReason clears it.
        QCOMPARE(box->text(), QStringLiteral("关键词"));
        box->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(box->hasFocus());
        QCOMPARE(box->text(), QString());
        QTest::keyClicks(box, QStringLiteral("nothing-like-it"));
        QTest::keyClick(box, Qt::Key_Return); // Enter does not search
        // Return did not search, so there is still one message.
        QCOMPARE(m_messages.size(), 1);
        click("Image8");
        // A search with no match shows a message and leaves the grid on its current page.
        QCOMPARE(m_messages.last(), QStringLiteral("没有您搜索的内容。"));
        QCOMPARE(pageTags(), QStringList({"s1m1", "s2m1", "s3m1"})); // the grid keeps its page

        box->setText(QStringLiteral("a5"));
        click("Image8");
        // "a5" matches a5 and a50 to a55, and the result sets SearchMode to -1.
        QCOMPARE(pageTags(), QStringList({"a5", "a50", "a51", "a52", "a53", "a54", "a55"}));
        QCOMPARE(m_panel->listing().state().SearchMode, short(-1));
    }

    void tabs_switch_the_content_area()
    {
        // Tab 2 hides the grid and the page selector, and shows Picture6 and the LIMG1(2) marker
        // instead of LIMG1(0).
        m_panel->SelectTab(2);
        QVERIFY(!m_panel->grid()->isVisible());
        QVERIFY(!m_panel->pageSelector()->isVisible());
        QVERIFY(m_panel->skinFrame()->picture("Picture6")->isVisible());
        QVERIFY(m_panel->skinFrame()->picture("LIMG1(2)")->isVisible());
        QVERIFY(!m_panel->skinFrame()->picture("LIMG1(0)")->isVisible());

        // Selecting tab 0 twice must still leave one history entry.
        m_panel->SelectTab(0);
        m_panel->SelectTab(0);
        QVERIFY(m_panel->grid()->isVisible());
        QVERIFY(m_panel->pageSelector()->isVisible());
        QVERIFY(!m_panel->skinFrame()->picture("Picture6")->isVisible());
        // Page 1 of the series list, recorded once however often the tab is clicked.
        QCOMPARE(m_panel->listing().history().entries().size(), size_t(1));

        // Tab 4 opens the menu box. Its 意见建议 entry opens the guestbook page under SiteBase through
        // the desktop.
        m_panel->SelectTab(4);
        QVERIFY(m_panel->menuBox()->isVisible());
        QCOMPARE(m_panel->menuBox()->entryText(1), QStringLiteral("使用帮助"));
        clickEntry(m_panel->menuBox(), QStringLiteral("意见建议"));
        QCOMPARE(m_desktop->calls.last(), "open " + store::SiteBase() + QStringLiteral("guestbook/index.asp"));
    }
};

QTEST_MAIN(TestForm1)
#include "test_form1.moc"
