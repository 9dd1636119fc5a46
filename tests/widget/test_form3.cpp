// The editing window on a real library file: opening, selection with and without Ctrl, the keys,
// batch delete and rename, the category list's add, delete and reorder (the order invariants after
// each), the back history, the item menu's entries, the windows it opens, and the panel beside it.

#include "common/controls/UsCmb.h"
#include "common/store/Settings.h"
#include "common/ui/MessageBox.h"
#include "common/ui/SkinnedFrame.h"
#include "lumio/editing/CategoryRules.h"
#include "lumio/editing/Form3.h"
#include "lumio/editing/Form4.h"
#include "lumio/editing/Form5.h"
#include "lumio/panel/Form1.h"
#include "lumio/panel/HoverPreview.h"
#include "lumio/panel/MenuBox.h"
#include "lumio/panel/PanelGrid.h"
#include "tests/support/FakeDesktop.h"
#include "tests/widget/DialogTestLibrary.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace lumio;
using namespace ordering_fixture;

// Each test starts from the library made in init, the fixture's categories plus 动物 and a
// 60-picture series, with a freshly opened edit window and message boxes answered by the handlers
// instead of shown.
class TestForm3 : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<FakeDesktop> m_desktop;
    // Guarded pointer: it turns null once the window is deleted, which keys waits for after Escape
    // and which makes the delete in cleanup do nothing.
    QPointer<Form3> m_window;
    QStringList m_messages;  // system message boxes shown
    QStringList m_questions; // yes/no boxes shown
    // Read by the yes/no responder: "YES" clicks UButton1, anything else clicks UButton2 when that
    // button is shown.
    QString m_answer = QStringLiteral("YES");

    // Descriptions of the filled cells, in cell order.
    QStringList page() const
    {
        QStringList out;
        // Cells with an empty tag are skipped, so only filled cells are listed; cells tagged XL
        // are listed by their series name instead of their description.
        for (const auto& item : m_window->EditItems())
            if (!item.tag.isEmpty())
                out << (item.tag == QLatin1String("XL") ? item.seriesName : item.description);
        return out;
    }
    QStringList listEntries() const
    {
        QStringList out;
        for (int i = 0; i < m_window->categoryList()->count(); ++i)
            out << m_window->categoryList()->item(i)->text();
        return out;
    }
    // Cell centre in window coordinates, from the edit grid's origin; clickCell subtracts the
    // grid's position to turn it into grid-local coordinates.
    QPoint cellCentre(int cell) const { return PanelGrid::cellRect(cell, editing::EditGridOrigin).center(); }
    void clickCell(int cell, Qt::KeyboardModifiers modifiers = {}, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(m_window->grid(), button, modifiers, cellCentre(cell) - m_window->grid()->pos());
    }
    void press(const char* name) { dialog_test::click(m_window->skinFrame()->button(name)); }
    void chooseCategory(const QString& name)
    {
        const auto found = m_window->categoryList()->findItems(name, Qt::MatchExactly);
        QVERIFY(!found.isEmpty());
        // Changing the current item switches the shown category; no mouse event is sent to the
        // list.
        m_window->categoryList()->setCurrentItem(found.first());
    }
    // Typing a number into the page selector is what turns the page.
    void choosePage(int page) { m_window->pageSelector()->setText(QString::number(page)); }
    void clickEntry(MenuBox* box, const QString& text)
    {
        // Menu entries are numbered from 1; the first entry with matching text is clicked, and the
        // test fails if none matches.
        for (int i = 1; i <= box->count(); ++i)
            if (box->entryText(i) == text)
                return QTest::mouseClick(box->entryWidget(i), Qt::LeftButton);
        QFAIL(qPrintable("no entry " + text));
    }
    QStringList enabledEntries(MenuBox* box) const
    {
        QStringList out;
        for (int i = 1; i <= box->count(); ++i)
            if (box->entryEnabled(i))
                out << box->entryText(i);
        return out;
    }
    // Runs `fill` on the modal dialog of type D once it shows.
    template <typename D>
    void whenShown(std::function<void(D*)> fill)
    {
        // The zero-delay timer fires once an event loop runs, which happens inside the modal
        // dialog's own loop, so whenShown must be called before the press that opens the dialog;
        // if no modal dialog of type D is active then, fill never runs.
        QTimer::singleShot(0, this, [fill] {
            if (auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget()))
                fill(dialog);
        });
    }
    bool fileOf(const QString& label) const
    {
        // A picture's file is looked up by its label, as a gif under the app folder's FACE
        // directory.
        return QFile::exists(program().AppFolder + "FACE/200903/" + label + ".gif");
    }

private slots:
    void init()
    {
        dialog_test::makeLibrary(m_dir); // 系列, 开心 (k1..k5), 空; series A (a1, a2), B (b1)
        // The settings file sits in the library's app folder, and every test starts from default
        // settings.
        program().SettingsPath = program().AppFolder + QStringLiteral("sys.ini");
        program().settings = AppSettings();
        store::setSettingsPath(program().SettingsPath);
        {
            // The library scope and its transaction end at the closing brace, before the window
            // opens; the 120 added rows go in a single commit.
            const store::LibraryScope library(program().LibraryPath);
            QVERIFY(library);
            SQLite::Transaction tx(library.db());
            library.db().exec("UPDATE FL SET LX=0 WHERE MC='系列'");
            addCategory(QStringLiteral("动物"));
            // d1 to d60 give 动物 more than one 54-cell page: page 1 holds d1..d54 and page 2 holds
            // d55..d60.
            for (int i = 1; i <= 60; ++i)
                addPicture(QStringLiteral("动物"), i, QStringLiteral("d%1").arg(i), {}, 0, program().AppFolder);
            for (int i = 1; i <= 60; ++i)
                addPicture(store::SeriesCategory, i, QStringLiteral("l%1").arg(i), QStringLiteral("L"), 3,
                           program().AppFolder);
            tx.commit();
        }
        m_desktop = std::make_unique<FakeDesktop>();
        // Offline by default, so the upload button reports OfflineText until a test sets online.
        m_desktop->online = false;
        m_messages.clear();
        m_questions.clear();
        m_answer = QStringLiteral("YES");
        // Every system message box is recorded and answered Ok without being shown.
        messages::setHandler([this](const messages::Request& r) {
            m_messages << r.text;
            return QMessageBox::Ok;
        });
        MM_TS::setResponder([this](MM_TS& box) {
            m_questions << box.LLB1->text();
            // A box whose second button is hidden is always answered with UButton1, whatever
            // m_answer holds.
            dialog_test::click(m_answer == QLatin1String("YES") || !box.UButton2->isVisible() ? box.UButton1
                                                                                               : box.UButton2);
        });
        // Plugin windows are cleared before opening so the buttons that use them start with
        // nothing set.
        editWindowPlugins() = {};
        m_window = openEditWindow();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }
    void cleanup()
    {
        delete m_window;
        editWindowPlugins() = {};
        // Empty handlers keep the lambdas that capture this test object from running in later
        // tests.
        messages::setHandler({});
        MM_TS::setResponder({});
        m_desktop.reset();
        store::shutdownLibrary();
    }

    void opensOnTheSecondCategoryWithCellZeroSelected()
    {
        QCOMPARE(m_window->size(), QSize(459, 535));
        QCOMPARE(listEntries(), QStringList({"系列", "开心", "空", "动物"}));
        // The window opens on the second list entry, not on the series category at the top.
        QCOMPARE(m_window->selectedCategory(), QStringLiteral("开心"));
        QCOMPARE(page(), QStringList({"k1", "k2", "k3", "k4", "k5"}));
        QCOMPARE(m_window->pageLabel(), QStringLiteral("第1页/1页"));
        // A freshly shown category selects cell 0, and the grid draws its frame there.
        QCOMPARE(m_window->selection().SelectedCells(), QStringLiteral("0"));
        QCOMPARE(m_window->grid()->frames(), QList<int>{0});
        // Opening it again brings the same window forward.
        QCOMPARE(openEditWindow(), m_window.data());
    }

    void selectionWithAndWithoutCtrl()
    {
        chooseCategory(QStringLiteral("动物"));
        // Switching category resets the selection to cell 0 as well.
        QCOMPARE(m_window->selection().SelectedCells(), QStringLiteral("0"));
        // Ctrl-clicks add cells, and SelectedCells lists them as comma-separated indexes, here
        // 0,3,7,12; a Ctrl-click on a selected cell removes it again.
        for (int cell : {3, 7, 12})
            clickCell(cell, Qt::ControlModifier);
        QCOMPARE(m_window->selection().SelectedCells(), QStringLiteral("0,3,7,12"));
        clickCell(7, Qt::ControlModifier);
        QCOMPARE(m_window->selection().SelectedCells(), QStringLiteral("0,3,12"));
        QCOMPARE(m_window->grid()->frames(), QList<int>({0, 3, 12}));
        // The selection stays across pages, at its grid places.
        choosePage(2);
        QCOMPARE(m_window->grid()->frames(), QList<int>({0, 3, 12}));
        // A plain click replaces the whole selection and makes that cell the acted-on one.
        clickCell(2);
        QCOMPARE(m_window->selection().SelectedCells(), QStringLiteral("2"));
        QCOMPARE(m_window->actedCell(), 2);
        // A press in the gap right of cell 7 selects cell 7 (and would drag the window).
        m_window->backgroundPressed(QPoint(3400 / 15, 2300 / 15), false);
        QCOMPARE(m_window->selection().SelectedCells(), QStringLiteral("7"));
        // A Ctrl press and release on the window itself, 21 pixels right of cell 8's centre, adds
        // cell 8 to the selected cell 7.
        QTest::mousePress(m_window, Qt::LeftButton, Qt::ControlModifier, cellCentre(8) + QPoint(21, 0));
        QTest::mouseRelease(m_window, Qt::LeftButton, Qt::ControlModifier, cellCentre(8) + QPoint(21, 0));
        QCOMPARE(m_window->selection().SelectedCells(), QStringLiteral("7,8"));
    }

    void keys()
    {
        chooseCategory(QStringLiteral("开心"));
        // Ctrl+A selects the five filled cells only, not the empty ones.
        QTest::keyClick(m_window->grid(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(m_window->selection().SelectedCells(), QStringLiteral("0,1,2,3,4"));
        clickCell(1);
        // Right from cell 1 moves the single selection to cell 2.
        QTest::keyClick(m_window->grid(), Qt::Key_Right);
        QCOMPARE(m_window->selection().SelectedCells(), QStringLiteral("2"));
        QTest::keyClick(m_window->grid(), Qt::Key_Down); // cell 8 is empty: nothing moves
        QCOMPARE(m_window->selection().SelectedCells(), QStringLiteral("2"));
        m_answer = QStringLiteral("NO");
        // With the answer "NO" the question is asked once and the page stays unchanged.
        QTest::keyClick(m_window->grid(), Qt::Key_Delete);
        QCOMPARE(m_questions, QStringList{editing::DeleteItemsQuestion});
        QCOMPARE(page(), QStringList({"k1", "k2", "k3", "k4", "k5"}));
        m_answer = QStringLiteral("YES");
        // With "YES" the selected cell 2, k3, is deleted and the later cells close up.
        QTest::keyClick(m_window->grid(), Qt::Key_Delete);
        QCOMPARE(page(), QStringList({"k1", "k2", "k4", "k5"}));
        // Escape puts an open item menu away first, then closes the window.
        clickCell(1, {}, Qt::RightButton);
        QVERIFY(m_window->menuBox()->isVisible());
        QTest::keyClick(m_window->grid(), Qt::Key_Escape);
        QVERIFY(!m_window->menuBox()->isVisible());
        QVERIFY(m_window->isVisible());
        QTest::keyClick(m_window->grid(), Qt::Key_Escape);
        // Polled until the QPointer turns null, so the second Escape has to destroy the window,
        // not merely hide it.
        QTRY_VERIFY(!m_window);
    }

    void batchDeleteRemovesRowsAndFilesAndClosesUp()
    {
        chooseCategory(QStringLiteral("动物"));
        choosePage(2); // d55..d60
        // A plain click on cell 1 (d56), then Ctrl-clicks on 3 (d58) and 5 (d60); after the delete
        // d55, d57 and d59 close up to cells 0 to 2, and 60 − 3 = 57 rows remain.
        clickCell(1);
        for (int cell : {3, 5})
            clickCell(cell, Qt::ControlModifier);
        press("UButton6");
        QCOMPARE(m_questions, QStringList{editing::DeleteItemsQuestion});
        QCOMPARE(page(), QStringList({"d55", "d57", "d59"}));
        for (const char* gone : {"d56", "d58", "d60"})
            QVERIFY2(!fileOf(gone), qPrintable(gone));
        QVERIFY(fileOf("d1"));
        // After the delete, the selection and the acted-on cell both return to cell 0.
        QCOMPARE(m_window->selection().SelectedCells(), QStringLiteral("0"));
        QCOMPARE(m_window->actedCell(), 0);
        const store::LibraryScope library(program().LibraryPath);
        QCOMPARE(invariantViolations(), QStringList());
        QCOMPARE(rows("SELECT COUNT(*) FROM TX WHERE FL='动物'"), QStringList{"57"});
    }

    void deletingTheLastPageGoesBackToTheOneBefore()
    {
        chooseCategory(QStringLiteral("动物"));
        choosePage(2);
        // Ctrl+A selects d55..d60, all six on page 2; deleting them leaves 54 pictures, a single
        // page, so the window falls back to page 1 with 54 filled cells.
        QTest::keyClick(m_window->grid(), Qt::Key_A, Qt::ControlModifier);
        press("UButton6");
        QCOMPARE(m_window->pageLabel(), QStringLiteral("第1页/1页"));
        QCOMPARE(page().size(), 54);
    }

    void batchRenameGivesEveryCellTheText()
    {
        // The Ctrl-clicks on 1 and 3 join the initial cell 0, so three cells get the new text: k1,
        // k2 and k4.
        for (int cell : {1, 3})
            clickCell(cell, Qt::ControlModifier);
        // The dialog opens with LLB1 shown and Text2 empty, and Picture4 confirms it.
        whenShown<Form4>([](Form4* d) {
            QVERIFY(d->LLB1->isVisible());
            QCOMPARE(d->Text2->text(), QString());
            d->Text2->setText(QStringLiteral("同名"));
            dialog_test::click(d->Picture4);
        });
        press("UButton5");
        QCOMPARE(page(), QStringList({"同名", "同名", "k3", "同名", "k5"}));
        const store::LibraryScope library(program().LibraryPath);
        // The database holds the same three renamed rows.
        QCOMPARE(rows("SELECT COUNT(*) FROM TX WHERE SM='同名'"), QStringList{"3"});
    }

    void categoryAddDeleteAndReorder()
    {
        // Opens a library scope just for the check and reports whether invariantViolations finds
        // nothing.
        const auto invariantsHold = [] {
            const store::LibraryScope library(program().LibraryPath);
            return invariantViolations().isEmpty();
        };
        // Add: the name joins the list at its end, LX 1, last in the order.
        whenShown<Form5>([](Form5* d) {
            d->Text1->setText(QStringLiteral("新类"));
            dialog_test::click(d->Image1);
        });
        // UButton1 opens Form5, and the name filled in there joins the list at its end.
        press("UButton1");
        QCOMPARE(listEntries(), QStringList({"系列", "开心", "空", "动物", "新类"}));
        QVERIFY(invariantsHold());

        // Reorder: the first cannot move up; 动物 moves up and is shown.
        chooseCategory(store::SeriesCategory);
        // UButton8 moves the chosen category up; on the first entry the list stays as it was.
        press("UButton8");
        QCOMPARE(listEntries(), QStringList({"系列", "开心", "空", "动物", "新类"}));
        chooseCategory(QStringLiteral("动物"));
        // 动物 goes from index 3 to 2, stays chosen and shows its first page, starting with d1.
        press("UButton8");
        QCOMPARE(listEntries(), QStringList({"系列", "开心", "动物", "空", "新类"}));
        QCOMPARE(m_window->selectedCategory(), QStringLiteral("动物"));
        QCOMPARE(page().first(), QStringLiteral("d1"));
        // UButton9 moves it down: index 2 to 3, then 3 to 4, the last place, where a third press
        // changes nothing.
        press("UButton9");
        press("UButton9");
        QCOMPARE(listEntries(), QStringList({"系列", "开心", "空", "新类", "动物"}));
        press("UButton9"); // last already
        {
            const store::LibraryScope library(program().LibraryPath);
            // The database order read by XH matches the list after the moves.
            QCOMPARE(rows("SELECT MC FROM FL ORDER BY XH"), listEntries());
        }
        QVERIFY(invariantsHold());

        // Delete: a fixed category is refused after the question; a user one goes with its emoticons.
        chooseCategory(store::SeriesCategory);
        // The series category is refused with FixedCategoryText and the list keeps its five
        // entries.
        press("UButton2");
        QCOMPARE(m_messages, QStringList{editing::FixedCategoryText});
        QCOMPARE(listEntries().size(), 5);
        chooseCategory(QStringLiteral("动物"));
        m_answer = QStringLiteral("NO");
        // Answering "NO" keeps the category and its pictures.
        press("UButton2");
        QCOMPARE(listEntries().size(), 5);
        m_answer = QStringLiteral("YES");
        // With "YES" 动物 goes with its 60 pictures and their files, while the series picture l1
        // stays; afterwards nothing is selected and the page is empty.
        press("UButton2");
        QCOMPARE(m_questions.last(), editing::DeleteCategoryQuestion);
        QCOMPARE(listEntries(), QStringList({"系列", "开心", "空", "新类"}));
        QCOMPARE(m_window->selectedCategory(), QString());
        QVERIFY(page().isEmpty());
        QVERIFY(!fileOf("d1"));
        QVERIFY(fileOf("l1"));
        QVERIFY(invariantsHold());
        {
            const store::LibraryScope library(program().LibraryPath);
            QCOMPARE(rows("SELECT COUNT(*) FROM TX WHERE FL='动物'"), QStringList{"0"});
        }
        // With nothing chosen the delete is refused as a fixed category would be.
        m_messages.clear();
        // m_messages was cleared just above, so the comparison sees this refusal alone.
        press("UButton2");
        QCOMPARE(m_messages, QStringList{editing::FixedCategoryText});
    }

    void backHistory()
    {
        // Back with fewer than two entries does nothing.
        press("Image3");
        // Only one history entry exists at this point, so 开心 stays shown.
        QCOMPARE(m_window->selectedCategory(), QStringLiteral("开心"));
        chooseCategory(QStringLiteral("动物"));
        choosePage(2);
        // Back from 空 returns to 动物 as it was left, on page 2 starting with d55.
        chooseCategory(QStringLiteral("空"));
        press("Image3");
        QCOMPARE(m_window->selectedCategory(), QStringLiteral("动物"));
        QCOMPARE(m_window->pageLabel(), QStringLiteral("第2页/2页"));
        QCOMPARE(page().first(), QStringLiteral("d55"));

        // A series opened from the series list, a click on one of its pictures, its next page,
        // then back twice.
        chooseCategory(store::SeriesCategory);
        QCOMPARE(page(), QStringList({"A", "B", "L"}));
        // Cell 2 holds series L, third after A and B; clicking it opens the series at l1.
        clickCell(2);
        QCOMPARE(page().first(), QStringLiteral("l1"));
        clickCell(0);
        // The next page shows l55 onward inside the series rather than leaving it.
        press("UButton12");
        QCOMPARE(page().first(), QStringLiteral("l55")); // still inside the series
        press("UButton12"); // the last page already
        QCOMPARE(page().first(), QStringLiteral("l55"));
        // The two back steps undo the page turn first, then the opening of the series.
        press("Image3");
        QCOMPARE(page().first(), QStringLiteral("l1"));
        press("Image3");
        QCOMPARE(page(), QStringList({"A", "B", "L"}));
        QCOMPARE(m_window->selectedCategory(), store::SeriesCategory);
    }

    void itemMenuOffersWhatFitsTheSelection()
    {
        // A right click on an unselected cell selects it alone before the menu opens.
        clickCell(1, {}, Qt::RightButton);
        MenuBox* menu = m_window->menuBox();
        QVERIFY(menu->isVisible());
        // A single selected picture enables all six entries.
        QCOMPARE(enabledEntries(menu), QStringList({"前移", "后移", "移动到", "准确定位", "删除", "重命名"}));
        QCOMPARE(m_window->selection().SelectedCells(), QStringLiteral("1"));
        clickCell(3, Qt::ControlModifier);
        // A right click on a cell already in a multiple selection keeps that selection, and only
        // 删除 and 重命名 stay enabled.
        clickCell(3, {}, Qt::RightButton);
        QCOMPARE(enabledEntries(menu), QStringList({"删除", "重命名"}));
        QCOMPARE(m_window->selection().SelectedCells(), QStringLiteral("1,3"));

        chooseCategory(store::SeriesCategory);
        clickCell(0, {}, Qt::RightButton);
        // In the series list 移动到 stays disabled even for a single cell.
        QCOMPARE(enabledEntries(menu), QStringList({"前移", "后移", "准确定位", "删除", "重命名"}));
    }

    void itemMenuMovesInPlaceAndToAnotherCategory()
    {
        clickCell(1, {}, Qt::RightButton);
        // 前移 on k2 swaps it with k1, and the acted-on cell stays 1.
        clickEntry(m_window->menuBox(), QStringLiteral("前移"));
        QCOMPARE(page(), QStringList({"k2", "k1", "k3", "k4", "k5"}));
        QCOMPARE(m_window->actedCell(), 1);
        clickCell(4, {}, Qt::RightButton);
        clickEntry(m_window->menuBox(), QStringLiteral("移动到"));
        MenuBox* targets = m_window->submenuBox();
        QVERIFY(targets->isVisible());
        QStringList offered;
        for (int i = 1; i <= targets->count(); ++i)
            offered << targets->entryText(i);
        QCOMPARE(offered, QStringList({"空", "动物"})); // neither the series nor the category shown
        // Moving k5 to 空 takes it off this page and puts it into 空.
        clickEntry(targets, QStringLiteral("空"));
        QCOMPARE(page(), QStringList({"k2", "k1", "k3", "k4"}));
        chooseCategory(QStringLiteral("空"));
        QCOMPARE(page(), QStringList{"k5"});
        const store::LibraryScope library(program().LibraryPath);
        QCOMPARE(invariantViolations(), QStringList());
    }

    void previewAndFetchBesideTheEditorsCells()
    {
        // k1 has no picture file: hovering shows its description under the cell at once (no save
        // flag is asked for here), and a click starts the fetch with the loading box beside it.
        {
            const store::LibraryScope library(program().LibraryPath);
            library.db().exec("UPDATE TX SET BCBZ=0 WHERE SM='k1'");
        }
        m_window->Q_BQS();
        QTest::mouseMove(m_window->grid(), cellCentre(0) - m_window->grid()->pos());
        QVERIFY(m_window->preview()->tipShown());
        const QRect cell = PanelGrid::cellRect(0, editing::EditGridOrigin);
        // The tip sits below the cell, its left edge within 44 pixels of the cell's left edge.
        QVERIFY(m_window->preview()->tip()->geometry().top() > cell.bottom());
        QVERIFY(qAbs(m_window->preview()->tip()->geometry().left() - cell.left()) < 44);
        // The click starts loading and shows the loading box while still selecting the cell.
        clickCell(0);
        QVERIFY(m_window->preview()->loading());
        QVERIFY(m_window->preview()->boxShown());
        QCOMPARE(m_window->selection().SelectedCells(), QStringLiteral("0"));
    }

    void pluggedWindowsOpenAndTheGridFollows()
    {
        // Unset, the buttons open nothing and say nothing.
        press("UButton3");
        press("UButton4");
        press("Image19");
        QVERIFY(m_messages.isEmpty());

        QStringList opened;
        // The add hook puts k6 into the category it is given and returns true only when its owner
        // is this window.
        editWindowPlugins().addWindow = [&](QWidget* owner, const QString& category) {
            opened << "add " + category;
            const store::LibraryScope library(program().LibraryPath);
            addPicture(category, 6, QStringLiteral("k6"));
            return owner == m_window;
        };
        editWindowPlugins().importWindow = [&](QWidget*, const QString& category) {
            opened << "import " + category;
            return false;
        };
        editWindowPlugins().uploadWindow = [&](QWidget*) { opened << "upload"; };
        press("UButton3");
        // After the add window returns true, the page shows k6 at its end.
        QCOMPARE(page().last(), QStringLiteral("k6"));
        // Offline the upload button only shows OfflineText; once online it calls uploadWindow.
        press("Image19");
        QCOMPARE(m_messages, QStringList{Form3::OfflineText});
        m_desktop->online = true;
        press("Image19");
        chooseCategory(store::SeriesCategory);
        // In the series category the import is refused with NoSeriesImportText and its hook is not
        // called; in 空 the hook gets that name.
        press("UButton4");
        QCOMPARE(m_messages.last(), Form3::NoSeriesImportText);
        chooseCategory(QStringLiteral("空"));
        press("UButton4");
        // Each hook ran once, in the order the buttons were pressed.
        QCOMPARE(opened, QStringList({"add 开心", "upload", "import 空"}));
    }

    void panelAndWindowSeeEachOthersChanges()
    {
        Form1 panel;
        // The panel keeps its own listing of 开心, separate from the window's.
        panel.loadPanel();
        QVERIFY(panel.listing().ShowCategory(QStringLiteral("开心")));
        const auto panelPage = [&panel] {
            QStringList out;
            for (const auto& item : panel.listing().PageItems())
                if (!item.tag.isEmpty())
                    out << item.description;
            return out;
        };
        // A move here: the panel's next load shows it.
        clickCell(0, {}, Qt::RightButton);
        // 后移 on k1 moves it to cell 1, but the panel keeps the old order until reloadPage.
        clickEntry(m_window->menuBox(), QStringLiteral("后移"));
        QCOMPARE(panelPage(), QStringList({"k1", "k2", "k3", "k4", "k5"}));
        panel.reloadPage();
        QCOMPARE(panelPage(), QStringList({"k2", "k1", "k3", "k4", "k5"}));

        // A move in the panel: the window's next load shows it; each keeps its own acted-on cell
        // and list end.
        panel.cellMouseUp(4, Qt::RightButton, PanelGrid::cellRect(4).center());
        QCOMPARE(m_window->actedCell(), 0);
        chooseCategory(QStringLiteral("动物"));
        // Each listing keeps its own ListEnd, one past its item count: 61 for the 60 pictures of
        // 动物, 6 for the five of 开心.
        QCOMPARE(m_window->listing().state().ListEnd, 61);
        QCOMPARE(panel.listing().state().ListEnd, 6);
        // Entry 1 of the panel's menu moves k5 in front of k4.
        panel.menuBox()->entryClicked(1); // 前移 on k5
        QCOMPARE(panelPage(), QStringList({"k2", "k1", "k3", "k5", "k4"}));
        chooseCategory(QStringLiteral("开心"));
        // Reloading 开心 in the window shows the panel's move.
        QCOMPARE(page(), QStringList({"k2", "k1", "k3", "k5", "k4"}));

        // A category added here is in the panel's category menu at its next opening.
        whenShown<Form5>([](Form5* d) {
            d->Text1->setText(QStringLiteral("新类"));
            dialog_test::click(d->Image1);
        });
        press("UButton1");
        // The panel's category menu lists the new category without a reload.
        QVERIFY(panel.listing().CategoryMenuEntries().contains(QStringLiteral("新类")));
    }
};

QTEST_MAIN(TestForm3)
#include "test_form3.moc"
