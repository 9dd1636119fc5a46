/*
 * Twip geometry of the character page, kept apart from the widget. The column count chosen per
 * category drives everything else: the cells and entries per page, the page count, and the Grid
 * that gridFor builds. That Grid is passed to gridLines, textPosition and hitTest. The Hit from
 * hitTest then feeds layOutTip, which places each grapheme that charactersOf splits from the
 * description. None of these functions keeps state, so they can be called in any order.
 */
#include "lumio/companions/CharacterLayout.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <limits>
#include <cmath>

namespace lumio::chars {

namespace {
// Frame and tip measures, twips.
constexpr double FrameOverlap = 10;       // the frame reaches this far into the row below
constexpr double LastColumnInset6 = 10;   // the last of six columns' frame is this much narrower
constexpr double LastColumnInset2 = 15;   // … and the last of two
constexpr double TipMargin = 60;          // text inset from the tip's top and left
constexpr double TipLineStep = 180;
constexpr double TipBottom = 240;         // tip height = last line's top + this
constexpr double TipRoom = 100;           // one line only when the panel is this much wider
constexpr double TipCellOffset = 260;     // one-line tip: this far right of the cell's left edge
constexpr double TipEdgeGap = 200;        // kept from the panel's right edge
constexpr double TipWrappedLeft = 250;
constexpr double TipBelowRow = 1220;      // tip top = row's bottom in the surface + this
} // namespace

int columnsFor(const QString& category)
{
    // Only the two categories named here get two columns; every other category name, including an
    // empty one, gets six.
    return category == u"字符表情" || category == u"字符组合" ? 2 : 6;
}

int cellsFor(const QString& category)
{
    // With 18 rows, six columns give 108 cells and two columns give 36.
    return columnsFor(category) * Rows;
}

int entriesPerPage(const QString& category)
{
    // That gives 107 entries per page with six columns, or 35 with two.
    return cellsFor(category) - 1;
}

int CountCharPages(long long rows, const QString& category)
{
    const long long k = entriesPerPage(category);
    // A category with no rows, or with a negative count, still has one page to show.
    if (rows <= 0)
        return 1;
    // This is a ceiling division. With k = 107, 214 rows give 2 pages and 215 rows give 3.
    const long long pages = rows / k + (rows % k ? 1 : 0);
    // A very large row count is clamped so the result still fits in an int.
    return static_cast<int>(std::min<long long>(pages, std::numeric_limits<int>::max()));
}

PageRange entriesOfPage(int page, const QString& category)
{
    const long long k = entriesPerPage(category);
    // Page 0 or a negative page is treated as page 1.
    const long long p = std::max(page, 1);
    // Page 2 of a six-column category covers positions 108 to 214.
    return {(p - 1) * k + 1, p * k};
}

Grid gridFor(const QString& category, QSize twips)
{
    Grid grid;
    grid.size = twips;
    grid.columns = columnsFor(category);
    return grid;
}

QList<QLineF> gridLines(const Grid& grid)
{
    QList<QLineF> lines;
    const double w = grid.size.width(), r = grid.rowHeight();
    // Only the inner lines are drawn, 17 across and columns − 1 down. The surface edges are left
    // undrawn.
    for (int k = 1; k < Rows; ++k)
        lines << QLineF(0, k * r, w, k * r);
    for (int k = 1; k < grid.columns; ++k) {
        const double x = k * grid.columnWidth();
        lines << QLineF(x, 0, x, grid.size.height());
    }
    return lines;
}

QPointF textPosition(const Grid& grid, int n, QSizeF text)
{
    // Cell sizes are rounded before use. On the default 3940 × 5930 surface with six columns,
    // 656.67 becomes 657 and 329.44 becomes 329.
    const double w = std::round(grid.columnWidth()), r = std::round(grid.rowHeight());
    // Cells are counted row-major from 0, so n = 7 with six columns is column 1 of row 1.
    const int column = n % grid.columns, row = n / grid.columns;
    return {(w - text.width()) / 2 + column * w, row * r + (r - text.height()) / 2};
}

Hit hitTest(const Grid& grid, QPointF twips)
{
    const double r = grid.rowHeight(), wh = grid.hitColumnWidth();
    Hit hit;
    // The floor makes points above or left of the surface come out as 0 before the +1. The clamp
    // then pins them, and any point past the far edges, to the outermost row or column.
    hit.row = std::clamp(static_cast<int>(std::floor(twips.y() / r)) + 1, 1, Rows);
    // Columns use hitColumnWidth. With two columns on a 3940-twip surface that is 1985, so x =
    // 1980 still falls in column 1.
    hit.column = std::clamp(static_cast<int>(std::floor(twips.x() / wh)) + 1, 1, grid.columns);
    hit.cell = (hit.row - 1) * grid.columns + hit.column;

    // The frame is one row tall plus the overlap into the row below. The last row drops the
    // overlap so the frame stays on the surface.
    double width = wh, height = r + FrameOverlap;
    if (hit.row == Rows)
        height = r;
    if (hit.column == grid.columns)
        width = wh - (grid.columns == 2 ? LastColumnInset2 : LastColumnInset6);
    hit.frame = QRectF((hit.column - 1) * wh, (hit.row - 1) * r, width, height);
    return hit;
}

QList<QString> charactersOf(const QString& text)
{
    QList<QString> out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    // toNextBoundary returns −1 once the text is used up. The end > start check keeps any empty
    // piece out of the list.
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        if (end > start)
            out << text.mid(start, end - start);
        start = end;
    }
    return out;
}

TipLayout layOutTip(const QString& description, const std::function<double(const QString&)>& advance,
                    const Grid& grid, const Hit& hit, double panelWidth)
{
    TipLayout tip;
    // An empty description returns a default TipLayout: no glyphs, no characters, an empty box,
    // and wrapped set to false.
    if (description.isEmpty())
        return tip;
    tip.characters = charactersOf(description);
    const double cellLeft = (hit.column - 1) * grid.hitColumnWidth();
    double x = TipMargin, y = TipMargin, width = 0, left = 0;
    // The whole description is measured once to choose the form. With a 3000-twip panel, one line
    // is used while the text is under 2900 twips wide.
    if (panelWidth > advance(description) + TipRoom) {
        for (const QString& c : tip.characters) {
            tip.glyphs << QPointF(x, y);
            x += advance(c);
        }
        // The tip's width is the sum of the advances plus a margin on both sides.
        width = x + TipMargin;
        // A tip that would come within 200 twips of the panel's right edge is pulled left so its
        // right side stands exactly 200 twips from that edge. Otherwise it starts 260 twips right
        // of the cell's left edge.
        left = cellLeft + width + TipEdgeGap >= panelWidth ? panelWidth - width - TipEdgeGap
                                                            : cellLeft + TipCellOffset;
    } else {
        tip.wrapped = true;
        width = panelWidth - TipEdgeGap;
        for (const QString& c : tip.characters) {
            // A line is broken before the next character once x comes within 200 twips of the
            // tip's width, which is the panel width less 200.
            if (x + TipEdgeGap >= width) {
                x = TipMargin;
                y += TipLineStep;
            }
            tip.glyphs << QPointF(x, y);
            x += advance(c);
        }
        left = TipWrappedLeft;
    }
    // The tip's top is the bottom of the hovered row plus 1220. For row 1 on the default surface
    // that is 329.44 + 1220 = 1549.44.
    const double top = hit.row * grid.rowHeight() + TipBelowRow;
    // The height is the last line's top plus 240. A single line gives 60 + 240 = 300 twips.
    tip.box = QRectF(left, top, width, y + TipBottom);
    return tip;
}

} // namespace lumio::chars
