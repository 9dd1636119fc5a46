/*
 * Checks the outline polygons built by lumio::shapeOutline, panelOutline and miniToolbarOutline
 * for given sizes against point lists written out by hand. Each expected list starts at the lower
 * end of the left edge, goes up, across the top, down the right side and back along the bottom. It
 * ends on its first point again, so an outline that is not closed fails.
 */
#include "common/ui/ShapeWindow.h"

#include <QTest>

class TestShapeWindow : public QObject {
    Q_OBJECT

private slots:
    void outlines_data();
    void outlines();
};

using Points = QList<QPoint>;

void TestShapeWindow::outlines_data()
{
    QTest::addColumn<QPolygon>("outline");
    QTest::addColumn<Points>("expected");

    // The first two rows share a size and differ only in the three numbers; the difference shows
    // at the top-left ({4,0} against {3,0}), top-right ({394,0} against {395,0}) and bottom-left
    // ({2,280} against {1,280}) corners.
    QTest::newRow("add window 398x280, 4 60 2")
        << lumio::shapeOutline({398, 280}, 4, 60, 2)
        << Points{{0, 278}, {0, 3}, {4, 0}, {394, 0}, {398, 4}, {398, 278}, {396, 280}, {2, 280}, {0, 278}};
    QTest::newRow("import window 398x280, 3 45 1")
        << lumio::shapeOutline({398, 280}, 3, 45, 1)
        << Points{{0, 278}, {0, 3}, {3, 0}, {395, 0}, {398, 4}, {398, 278}, {396, 280}, {1, 280}, {0, 278}};
    // A top edge that does not end on a whole pixel is rounded to the nearest one.
    QTest::newRow("odd constant rounds") << lumio::shapeOutline({100, 50}, 3, 50, 1)
                                         << Points{{0, 48}, {0, 3}, {3, 0}, {97, 0}, {100, 4}, {100, 48},
                                                   {98, 50}, {1, 50}, {0, 48}};
    QTest::newRow("panel 287x500")
        << lumio::panelOutline({287, 500})
        << Points{{0, 498}, {0, 4}, {4, 0}, {283, 0}, {287, 4}, {287, 498}, {285, 500}, {2, 500}, {0, 498}};
    // The mini toolbar's top corners step through a middle point ({1,1}, {24,1}) instead of the
    // single cut the other outlines use.
    QTest::newRow("mini toolbar 25x119")
        << lumio::miniToolbarOutline({25, 119})
        << Points{{0, 116}, {0, 2}, {1, 1}, {2, 0}, {23, 0}, {24, 1}, {25, 2}, {25, 116}, {22, 119}, {3, 119}, {0, 116}};
}

void TestShapeWindow::outlines()
{
    QFETCH(QPolygon, outline);
    QFETCH(Points, expected);
    // QCOMPARE needs both sides of one type, so the polygon's points are copied into a plain
    // Points list before comparing.
    QCOMPARE(Points(outline.begin(), outline.end()), expected);
}

QTEST_GUILESS_MAIN(TestShapeWindow)
#include "test_shape_window.moc"
