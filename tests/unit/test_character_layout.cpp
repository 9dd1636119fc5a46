// The character page's arithmetic: pages per category, the hit-test with its wider left column,
// the hover frame at the grid's edges, text placement and the description tip.

#include "lumio/companions/CharacterLayout.h"

#include <QtTest>

using namespace lumio::chars;

namespace {
const QString Faces = QStringLiteral("字符表情");   // two columns
const QString Combos = QStringLiteral("字符组合");  // two columns
const QString Maths = QStringLiteral("数学符号");   // six columns
const QString Special = QStringLiteral("特殊字符"); // six columns, though it sounds like a text category

constexpr double PanelTwips = 287 * 15;

// CJK characters 180 twips (12 pixels) wide, everything else 90.
double FixedAdvance(const QString& text)
{
    double width = 0;
    for (const QChar c : text)
        width += c.unicode() >= 0x2E80 ? 180 : 90;
    return width;
}
} // namespace

class TestCharacterLayout : public QObject {
    Q_OBJECT

private slots:
    void pageCounts_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<long long>("rows");
        QTest::addColumn<int>("pages");
        QTest::newRow("empty category has one page") << Faces << 0LL << 1;
        QTest::newRow("35 faces fill one page") << Faces << 35LL << 1;
        QTest::newRow("36 faces need two") << Faces << 36LL << 2;
        QTest::newRow("71 faces need three") << Faces << 71LL << 3;
        QTest::newRow("combos count like faces") << Combos << 36LL << 2;
        QTest::newRow("107 maths fill one page") << Maths << 107LL << 1;
        QTest::newRow("108 maths need two") << Maths << 108LL << 2;
        QTest::newRow("special characters are narrow") << Special << 108LL << 2;
    }
    void pageCounts()
    {
        QFETCH(QString, category);
        QFETCH(long long, rows);
        QFETCH(int, pages);
        QCOMPARE(CountCharPages(rows, category), pages);
    }

    void pagesLeaveTheLastCellEmpty()
    {
        QCOMPARE(cellsFor(Faces), 36);
        QCOMPARE(entriesPerPage(Faces), 35);
        QCOMPARE(cellsFor(Maths), 108);
        QCOMPARE(entriesPerPage(Maths), 107);
        // Page 2 of the faces starts with entry 36.
        const PageRange second = entriesOfPage(2, Faces);
        QCOMPARE(second.first, 36LL);
        QCOMPARE(second.last, 70LL);
        QCOMPARE(entriesOfPage(1, Maths).last, 107LL);
    }

    void gridLineLayout()
    {
        const auto two = gridLines(gridFor(Faces));
        QCOMPARE(two.size(), 17 + 1);
        QCOMPARE(two.last(), QLineF(1970, 0, 1970, 5930)); // the dividing line
        const auto six = gridLines(gridFor(Maths));
        QCOMPARE(six.size(), 17 + 5);
        QCOMPARE(six.first(), QLineF(0, 5930.0 / 18, 3940, 5930.0 / 18));
    }

    void hitTesting_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("cell");
        QTest::newRow("first cell") << Faces << QPointF(10, 10) << 1 << 1 << 1;
        // The line is at 1970 twips; the left cell reaches to 1985.
        QTest::newRow("one pixel right of the dividing line is still left") << Faces << QPointF(1984, 10) << 1 << 1 << 1;
        QTest::newRow("past the wider left column") << Faces << QPointF(1985, 10) << 1 << 2 << 2;
        QTest::newRow("second row right") << Faces << QPointF(3000, 400) << 2 << 2 << 4;
        QTest::newRow("six columns have no widening") << Maths << QPointF(657, 10) << 1 << 2 << 2;
        QTest::newRow("row 2 column 3 of six") << Maths << QPointF(1400, 400) << 2 << 3 << 9;
        QTest::newRow("bottom-right cell of six") << Maths << QPointF(3935, 5925) << 18 << 6 << 108;
        QTest::newRow("past the right edge stays in the grid") << Maths << QPointF(4100, 10) << 1 << 6 << 6;
        QTest::newRow("past the bottom stays in the grid") << Faces << QPointF(10, 6100) << 18 << 1 << 35;
    }
    void hitTesting()
    {
        QFETCH(QString, category);
        QFETCH(QPointF, point);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(int, cell);
        const Hit hit = hitTest(gridFor(category), point);
        QCOMPARE(hit.row, row);
        QCOMPARE(hit.column, column);
        QCOMPARE(hit.cell, cell);
    }

    void hoverFrame()
    {
        const Grid six = gridFor(Maths);
        const double r = 5930.0 / 18;
        // An inner cell's frame reaches 10 twips into the row below.
        const QRectF inner = hitTest(six, QPointF(700, 400)).frame;
        QCOMPARE(inner, QRectF(3940.0 / 6, r, 3940.0 / 6, r + 10));
        // In the last row it stops at the grid's bottom.
        const QRectF last = hitTest(six, QPointF(700, 5900)).frame;
        QCOMPARE(last.height(), r);
        QCOMPARE(last.bottom(), 5930.0);
        // The last column's frame is narrower: 10 twips of six columns, 15 of two.
        QCOMPARE(hitTest(six, QPointF(3900, 10)).frame.width(), 3940.0 / 6 - 10);
        const QRectF right = hitTest(gridFor(Faces), QPointF(3000, 10)).frame;
        QCOMPARE(right.left(), 1985.0);
        QCOMPARE(right.width(), 1970.0);
    }

    void textIsCentredInItsCell()
    {
        // Six columns: cell width 657 and row height 329 once rounded.
        QCOMPARE(textPosition(gridFor(Maths), 7, QSizeF(300, 180)), QPointF(657 + 178.5, 329 + 74.5));
        // Two columns: entry 35 (n = 34) is the bottom-left cell.
        QCOMPARE(textPosition(gridFor(Faces), 34, QSizeF(970, 180)), QPointF(500, 17 * 329 + 74.5));
    }

    void tipOnOneLine()
    {
        const Grid six = gridFor(Maths);
        const Hit first = hitTest(six, QPointF(10, 10));
        const TipLayout tip = layOutTip(QStringLiteral("开心"), FixedAdvance, six, first, PanelTwips);
        QVERIFY(!tip.wrapped);
        QCOMPARE(tip.glyphs, (QList<QPointF>{{60, 60}, {240, 60}}));
        QCOMPARE(tip.box, QRectF(260, 5930.0 / 18 + 1220, 480, 300));
    }

    void tipIsPushedLeftAtThePanelsEdge()
    {
        const Grid six = gridFor(Maths);
        const Hit lastColumn = hitTest(six, QPointF(3900, 10));
        // Two characters still fit beside the cell ...
        QCOMPARE(layOutTip(QStringLiteral("开心"), FixedAdvance, six, lastColumn, PanelTwips).box.left(),
                 5 * 3940.0 / 6 + 260);
        // ... six do not: the tip ends 200 twips short of the panel's right edge.
        const TipLayout wide = layOutTip(QStringLiteral("六个汉字宽度"), FixedAdvance, six, lastColumn, PanelTwips);
        QCOMPARE(wide.box.width(), 60 + 6 * 180 + 60.0);
        QCOMPARE(wide.box.right(), PanelTwips - 200);
    }

    void longTipWraps()
    {
        const Grid two = gridFor(Faces);
        const Hit hit = hitTest(two, QPointF(3000, 700)); // row 3
        const QString text = QString(25, QChar(0x4E00));
        const TipLayout tip = layOutTip(text, FixedAdvance, two, hit, PanelTwips);
        QVERIFY(tip.wrapped);
        QCOMPARE(tip.box.left(), 250.0);
        QCOMPARE(tip.box.width(), PanelTwips - 200);
        // A new line starts before a character whose left would come within 200 twips of the edge:
        // 22 characters on the first line, 3 on the second.
        QCOMPARE(tip.glyphs.at(21), QPointF(60 + 21 * 180, 60));
        QCOMPARE(tip.glyphs.at(22), QPointF(60, 240));
        QCOMPARE(tip.box.height(), 240.0 + 240);
        QCOMPARE(tip.box.top(), 3 * 5930.0 / 18 + 1220);
    }

    void oneLineNeedsMoreThan100TwipsToSpare_data()
    {
        QTest::addColumn<double>("textWidth");
        QTest::addColumn<bool>("wrapped");
        QTest::newRow("101 to spare") << PanelTwips - 101 << false;
        QTest::newRow("exactly 100 to spare") << PanelTwips - 100 << true;
    }
    void oneLineNeedsMoreThan100TwipsToSpare()
    {
        QFETCH(double, textWidth);
        QFETCH(bool, wrapped);
        const QString text = QStringLiteral("abc");
        const auto advance = [&](const QString& t) { return t == text ? textWidth : textWidth / 3; };
        const Grid six = gridFor(Maths);
        QCOMPARE(layOutTip(text, advance, six, hitTest(six, QPointF(10, 10)), PanelTwips).wrapped, wrapped);
    }

    void noTipWithoutDescription()
    {
        const Grid six = gridFor(Maths);
        const TipLayout tip = layOutTip(QString(), FixedAdvance, six, hitTest(six, QPointF(10, 10)), PanelTwips);
        QVERIFY(tip.characters.isEmpty());
        QVERIFY(tip.glyphs.isEmpty());
    }

    void tipKeepsClustersWhole()
    {
        // A character outside the basic plane and a letter with a combining accent are one glyph each.
        QCOMPARE(charactersOf(QStringLiteral("a😀e\u0301")), (QList<QString>{"a", "😀", "e\u0301"}));
    }
};

QTEST_GUILESS_MAIN(TestCharacterLayout)
#include "test_character_layout.moc"
