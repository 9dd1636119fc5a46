// The editing window's selection and grid arithmetic: which cell a press on the grid's background
// picks, the order of SelectedCells under Ctrl, and where the arrow keys lead.

#include "lumio/editing/EditSelection.h"

#include <QtTest>

using namespace editing;

class TestEditSelection : public QObject {
    Q_OBJECT

private slots:
    void pressPicksCell_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("cell");
        // A point in the space between squares still counts as inside the grid; 7 is row 1, column
        // 1 of the six-column layout.
        QTest::newRow("gap beside cell 7") << 3400 << 2300 << 7;
        // Both corners are inclusive: 2745..6660 across and 1555..7440 down, and 53 is the last of
        // the 54 cells (row 8, column 5). Each row below steps one twip past one edge and gets -1.
        QTest::newRow("top-left bound") << 2745 << 1555 << 0;
        QTest::newRow("bottom-right bound") << 6660 << 7440 << 53;
        QTest::newRow("left of the grid") << 2744 << 2000 << -1;
        QTest::newRow("above the grid") << 3000 << 1554 << -1;
        QTest::newRow("right of the grid") << 6661 << 2000 << -1;
        QTest::newRow("below the grid") << 3000 << 7441 << -1;
    }
    void pressPicksCell()
    {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(int, cell);
        QCOMPARE(cellAtTwips(x, y), cell);
    }
    void pixelPressMatchesTheCells()
    {
        // Every cell's own square picks that cell.
        for (int n = 0; n < EditGridCells; ++n) {
            // Squares sit 44 pixels apart, six to a row; for n = 7 the point is the origin plus
            // (63, 63).
            const QPoint centre = EditGridOrigin + QPoint(44 * (n % 6) + 19, 44 * (n / 6) + 19);
            QCOMPARE(cellAtPixel(centre), n);
        }
    }

    void ctrlKeepsTheOrderOfAdding()
    {
        EditSelection s;
        // A new selection already holds cell 0, and SelectedCells joins the cells with commas in
        // the order they were added.
        QCOMPARE(s.SelectedCells(), QStringLiteral("0"));
        for (int cell : {3, 7, 12})
            s.toggle(cell);
        QCOMPARE(s.SelectedCells(), QStringLiteral("0,3,7,12"));
        // Toggling a selected cell removes it and leaves the others in their order.
        s.toggle(7);
        QCOMPARE(s.SelectedCells(), QStringLiteral("0,3,12"));
        QCOMPARE(s.lastClicked(), 0); // Ctrl presses do not move the last clicked cell
        s.selectOnly(20);
        QCOMPARE(s.SelectedCells(), QStringLiteral("20"));
        QCOMPARE(s.lastClicked(), 20);
        s.clear();
        QVERIFY(s.isEmpty());
        s.toggle(5);
        QCOMPARE(s.SelectedCells(), QStringLiteral("5"));
    }

    void arrowsStayOnTheGrid_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("dx");
        QTest::addColumn<int>("dy");
        QTest::addColumn<int>("to");
        QTest::newRow("right") << 0 << 1 << 0 << 1;
        QTest::newRow("down") << 0 << 0 << 1 << 6;
        // Rows do not wrap: going left from 6, the first cell of row 1, gives -1, not 5.
        QTest::newRow("left off the row") << 6 << -1 << 0 << -1;
        QTest::newRow("right off the row") << 5 << 1 << 0 << -1;
        QTest::newRow("up off the grid") << 3 << 0 << -1 << -1;
        // 50 is in row 8, the last, so moving down leaves the grid.
        QTest::newRow("down off the grid") << 50 << 0 << 1 << -1;
    }
    void arrowsStayOnTheGrid()
    {
        QFETCH(int, from);
        QFETCH(int, dx);
        QFETCH(int, dy);
        QFETCH(int, to);
        QCOMPARE(neighbourCell(from, dx, dy), to);
    }
};

QTEST_GUILESS_MAIN(TestEditSelection)
#include "test_edit_selection.moc"
