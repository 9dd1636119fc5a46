// Where the hover preview puts its picture, box and tip, and the Ctrl+C key buffer: pure rules.

#include "lumio/panel/Delivery.h"
#include "lumio/panel/PreviewGeometry.h"

#include <QtTest>

using namespace lumio;
using namespace lumio::preview;

namespace {

// A stand-in for font measuring: CJK characters 12 pixels wide, everything else 6.
int FixedAdvance(const QString& text)
{
    // Each QChar is one UTF-16 unit, so a surrogate pair is measured as two 12-pixel units, since
    // both halves lie above 0x2E80; "开心" measures 24.
    int width = 0;
    for (const QChar c : text)
        width += c.unicode() >= 0x2E80 ? 12 : 6;
    return width;
}

// Gives an empty string for n of zero or less.
QString Repeat(const QString& s, int n)
{
    QString out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

} // namespace

class TestPreviewGeometry : public QObject {
    Q_OBJECT

private slots:
    // Nothing is enlarged: 40x40 and 1x1 keep their size. A longer side is capped at 97 and the
    // other side scaled and rounded, so 200x100 gives 97x48.5, which becomes 97x49, and 97x120
    // gives 78.4, which becomes 78. The top-left shows the same centring on both axes.
    void picturesFitTheSquareWithoutEnlarging_data()
    {
        QTest::addColumn<QSize>("natural");
        QTest::addColumn<QSize>("fitted");
        QTest::addColumn<QPoint>("topLeft");
        QTest::newRow("40x40 natural, centred") << QSize(40, 40) << QSize(40, 40) << QPoint(32, 32);
        QTest::newRow("200x100 to 97 wide") << QSize(200, 100) << QSize(97, 49) << QPoint(3, 27);
        QTest::newRow("100x200 to 97 high") << QSize(100, 200) << QSize(49, 97) << QPoint(27, 3);
        QTest::newRow("exactly 97") << QSize(97, 97) << QSize(97, 97) << QPoint(3, 3);
        QTest::newRow("square 98") << QSize(98, 98) << QSize(97, 97) << QPoint(3, 3);
        QTest::newRow("narrow but too tall") << QSize(97, 120) << QSize(78, 97) << QPoint(13, 3);
        QTest::newRow("low but too wide") << QSize(300, 50) << QSize(97, 16) << QPoint(3, 44);
        QTest::newRow("tiny") << QSize(1, 1) << QSize(1, 1) << QPoint(51, 51);
        QTest::newRow("no picture") << QSize(0, 0) << QSize(0, 0) << QPoint(52, 52);
    }
    void picturesFitTheSquareWithoutEnlarging()
    {
        QFETCH(QSize, natural);
        QFETCH(QSize, fitted);
        QFETCH(QPoint, topLeft);
        QCOMPARE(fitPicture(natural), fitted);
        const QRect placed = picturePlacement(fitted);
        QCOMPARE(placed.topLeft(), topLeft);
        QCOMPARE(placed.size(), fitted);
        // Centred in the box-wide square at the top, to the pixel.
        QVERIFY(qAbs(2 * placed.left() + placed.width() - BoxSize.width()) <= 1);
    }

    // Cells run six to a row, so cells 0 to 2 get the box on their right and cells 3 to 5 on their
    // left. The box is centred on the cell 42 pixels above its top (121 - 42 = 79), except where
    // that would put it above 76 or too low.
    void boxStandsBesideTheCell_data()
    {
        QTest::addColumn<int>("cell");
        QTest::addColumn<QPoint>("position");
        QTest::newRow("top-left: right of it, not above 76") << 0 << QPoint(73, 76);
        QTest::newRow("third column: still right") << 2 << QPoint(161, 76);
        QTest::newRow("fourth column: left") << 3 << QPoint(24, 76);
        QTest::newRow("top-right: left") << 5 << QPoint(112, 76);
        QTest::newRow("second row: centred on the cell") << 6 << QPoint(73, 79);
        QTest::newRow("seventh row: centred") << 36 << QPoint(73, 299);
        QTest::newRow("eighth row: bottom at 469") << 42 << QPoint(73, 346);
        QTest::newRow("last row, last cell") << 53 << QPoint(112, 346);
    }
    void boxStandsBesideTheCell()
    {
        QFETCH(int, cell);
        QFETCH(QPoint, position);
        const QRect square = cellSquare(cell);
        const QPoint at = boxPosition(square);
        QCOMPARE(at, position);
        const QRect box(at, BoxSize);
        // Whatever the rule picks, the box stays inside the panel and never covers the cell it
        // describes.
        QVERIFY(QRect(QPoint(0, 0), PanelSize).contains(box));
        QVERIFY(!box.intersects(square));
    }

    // Squares are 39 wide on a 44-pixel pitch. Cell 53 is row 8, column 5, giving (14 + 5·44, 77 +
    // 8·44) = (234, 429).
    void cellSquares()
    {
        QCOMPARE(cellSquare(0), QRect(14, 77, 39, 39));
        QCOMPARE(cellSquare(7), QRect(58, 121, 39, 39));
        QCOMPARE(cellSquare(53), QRect(234, 429, 39, 39));
    }

    // The cut to 8 UTF-16 units happens before entities become blanks, so an entity the cut splits
    // stays raw. "&nbsp;&nbsp;" cut to "&nbsp;&n" shows as " &n". A cut that would split the
    // emoji's pair drops the whole pair and keeps 7.
    void captionCutsThenShowsEntitiesAsBlanks_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("caption");
        QTest::newRow("8 characters whole") << "开心开心开心开心" << "开心开心开心开心";
        QTest::newRow("9 cut to 8") << "123456789" << "12345678";
        QTest::newRow("entity between letters") << "a&nbsp;b" << "a b";
        QTest::newRow("entity straddles the cut") << "abcd&nbsp;xyz" << "abcd&nbs";
        QTest::newRow("two entities, second cut") << "&nbsp;&nbsp;" << " &n";
        QTest::newRow("a pair of UTF-16 units is not split") << QStringLiteral("1234567😀x") << "1234567";
        QTest::newRow("empty") << "" << "";
    }
    void captionCutsThenShowsEntitiesAsBlanks()
    {
        QFETCH(QString, description);
        QFETCH(QString, caption);
        QCOMPARE(captionText(description), caption);
    }

    // Boxes are 4 pixels of padding around the glyphs: two 12-pixel characters make 32 wide. One
    // line is 20 high and each further line adds 12, giving 32 and 44. The tip's top is the cell's
    // top plus 44: 77 + 44 = 121 and 429 + 44 = 473.
    void tipOnOneLineOrWrapped_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<int>("cell");
        QTest::addColumn<QRect>("box");
        QTest::addColumn<int>("lines");
        // 2 characters under the first cell: just wide enough for them, a little right of the cell.
        QTest::newRow("short, left column") << "开心" << 0 << QRect(18, 121, 32, 20) << 1;
        QTest::newRow("short, right column") << "开心" << 5 << QRect(238, 121, 32, 20) << 1;
        // Would pass the panel's right edge beside the cell: pushed left.
        QTest::newRow("pushed left") << Repeat("一", 6) << 5 << QRect(194, 121, 80, 20) << 1;
        // The widest one-line tip is kept inside the panel on the left too.
        QTest::newRow("widest single line") << Repeat("一", 23) << 5 << QRect(0, 121, 284, 20) << 1;
        QTest::newRow("wraps across the panel") << Repeat("一", 30) << 0 << QRect(3, 121, 274, 32) << 2;
        QTest::newRow("three lines, last row") << Repeat("一", 50) << 48 << QRect(3, 473, 274, 44) << 3;
    }
    void tipOnOneLineOrWrapped()
    {
        QFETCH(QString, description);
        QFETCH(int, cell);
        QFETCH(QRect, box);
        QFETCH(int, lines);
        // Passing the measuring function keeps the layout independent of installed fonts.
        const TipLayout tip = layOutTip(description, FixedAdvance, cellSquare(cell));
        QCOMPARE(tip.box, box);
        QCOMPARE(tip.lines, lines);
        QCOMPARE(tip.wrapped, lines > 1);
        // Joining the characters back must give the description, so wrapping neither drops nor
        // splits any character.
        QCOMPARE(tip.characters.join(QString()), description);
        QCOMPARE(tip.glyphs.size(), tip.characters.size());
        // The 4-pixel inset puts the first glyph at (4, 4).
        QCOMPARE(tip.glyphs.first(), QPoint(4, 4));
        // 12 pixels a line, and every character inside the tip.
        QCOMPARE(tip.glyphs.last().y(), 4 + 12 * (lines - 1));
        for (const QPoint& g : tip.glyphs)
            QVERIFY2(g.x() + 12 <= tip.box.width(), qPrintable(QString::number(g.x())));
    }

    void tipLinesWrapAfter22Characters()
    {
        const TipLayout tip = layOutTip(Repeat("一", 30), FixedAdvance, cellSquare(0));
        QCOMPARE(tip.glyphs.at(21), QPoint(4 + 21 * 12, 4));
        QCOMPARE(tip.glyphs.at(22), QPoint(4, 16));
    }

    void emptyDescriptionHasNoTip()
    {
        // An empty description lays out zero lines, so callers can test lines to skip the tip.
        QCOMPARE(layOutTip(QString(), FixedAdvance, cellSquare(0)).lines, 0);
    }

    // Ctrl+C copies only when C goes down after Ctrl with nothing in between. That means no
    // release, and no other key such as the leading 16. After a copy, another C needs a fresh Ctrl
    // press.
    void copyKeyBuffer_data()
    {
        // Key downs by code, "u" a key release; `copies` marks each down that copies.
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("copies");
        QTest::newRow("C then Ctrl copies nothing") << "67 17" << "00";
        QTest::newRow("Ctrl then C copies") << "17 67" << "01";
        QTest::newRow("Ctrl held, repeating, then C") << "17 17 17 67" << "0001";
        QTest::newRow("a release between") << "17 u 67" << "00";
        QTest::newRow("Shift+Ctrl+C") << "16 17 67" << "000";
        QTest::newRow("once per press of Ctrl") << "17 67 67" << "010";
        QTest::newRow("again after releasing") << "17 67 u 17 67" << "0101";
    }
    void copyKeyBuffer()
    {
        QFETCH(QString, keys);
        QFETCH(QString, copies);
        CopyKeyBuffer buffer;
        QString got;
        // A "u" records no digit, so `copies` holds one digit per key down only.
        for (const QString& k : keys.split(' ')) {
            if (k == u"u")
                buffer.keyUp();
            else
                got += buffer.keyDown(k.toInt()) ? '1' : '0';
        }
        QCOMPARE(got, copies);
    }

    void copyKeyBufferText()
    {
        // Repeated Ctrl downs are held once, shown as "17,". A copy empties the buffer.
        CopyKeyBuffer buffer;
        buffer.keyDown(CopyKeyBuffer::VirtualKey(Qt::Key_Control));
        buffer.keyDown(CopyKeyBuffer::VirtualKey(Qt::Key_Control));
        QCOMPARE(buffer.text(), QStringLiteral("17,"));
        QVERIFY(buffer.keyDown(CopyKeyBuffer::VirtualKey(Qt::Key_C)));
        QCOMPARE(buffer.text(), QString());
    }
};

// Runs with a core application, so no window system is needed.
QTEST_GUILESS_MAIN(TestPreviewGeometry)
#include "test_preview_geometry.moc"
