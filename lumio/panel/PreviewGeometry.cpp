#include "lumio/panel/PreviewGeometry.h"

#include <QtMath>

namespace lumio::preview {

namespace {

// The panel's unit: 15 twips to a pixel.
constexpr double Twips = 15.0;

// Twips computed with half-twip remainders are rounded to whole twips first, the way the
// positions were stored, and only then to pixels.
int toPixels(double twips)
{
    return qRound(qRound(twips) / Twips);
}

// Twips offsets inside the box and the tip.
constexpr double BoxTopLimit = 1135;      // the box never opens above y 76
constexpr double BoxBottomEdge = 7035;    // a box that would pass the panel ends at y 469
constexpr double TipMargin = 60;          // first character's x, and the room after the last
constexpr double TipTextTop = 65;         // first line's y
constexpr double TipLineStep = 180;       // 12 pixels a line
constexpr double TipBottomRoom = 240;     // below the last line's top
constexpr double TipRightRoom = 200;      // between a tip and the panel's right edge
constexpr double TipSlack = 100;          // one line only with this much to spare
constexpr double TipWrapRoom = 120;       // a character starting this close to the edge wraps
constexpr double TipWrappedLeft = 50;
constexpr double TipBelowCell = 80;       // 5 pixels under the cell

} // namespace

QRect cellSquare(int n)
{
    return cellSquare(n, {GridLeft, GridTop});
}

QRect cellSquare(int n, QPoint gridOrigin)
{
    return {gridOrigin.x() + GridPitch * (n % GridColumns), gridOrigin.y() + GridPitch * (n / GridColumns), CellSide,
            CellSide};
}

QSize fitPicture(QSize natural)
{
    const int w = natural.width(), h = natural.height();
    const int d = PictureSide;
    if (w <= 0 || h <= 0)
        return {0, 0};
    if (w <= d && h <= d)
        return natural;
    // The larger side becomes the square's side; a tie counts as taller, which is the same size.
    if (w > h)
        return {d, qRound(double(d) / w * h)};
    return {qRound(double(d) / h * w), d};
}

QRect picturePlacement(QSize fitted)
{
    const double side = BoxSize.width() * Twips;
    const double left = (side - fitted.width() * Twips) / 2;
    const double top = (side - fitted.height() * Twips) / 2;
    return {toPixels(left), toPixels(top), fitted.width(), fitted.height()};
}

QPoint boxPosition(const QRect& cell, QSize panel)
{
    const double cellLeft = cell.x() * Twips, cellTop = cell.y() * Twips;
    const double cw = cell.width() * Twips, ch = cell.height() * Twips;
    const double pw = BoxSize.width() * Twips, ph = BoxSize.height() * Twips;

    double left = cellLeft + 1.5 * cw;
    if (left + pw > panel.width() * Twips)
        left = cellLeft - pw - cw / 2;

    double top;
    if (cellTop + ph > panel.height() * Twips) {
        top = BoxBottomEdge - ph;
    } else {
        top = cellTop - (ph - ch) / 2;
        if (top < BoxTopLimit)
            top = BoxTopLimit;
    }
    return {toPixels(left), toPixels(top)};
}

QString captionText(const QString& description)
{
    QString caption = description;
    if (caption.size() > CaptionLength) {
        int cut = CaptionLength;
        // Never leave half of a character that takes two UTF-16 units.
        if (caption.at(cut - 1).isHighSurrogate())
            --cut;
        caption.truncate(cut);
    }
    caption.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    return caption;
}

TipLayout layOutTip(const QString& description, const std::function<int(const QString&)>& advance,
                    const QRect& cell, QSize panel)
{
    TipLayout tip;
    if (description.isEmpty())
        return tip;

    for (int i = 0; i < description.size(); ++i) {
        const int n = (description.at(i).isHighSurrogate() && i + 1 < description.size()) ? 2 : 1;
        tip.characters << description.mid(i, n);
        i += n - 1;
    }

    const double panelWidth = panel.width() * Twips;
    const double whole = advance(description) * Twips;
    double x = TipMargin, y = TipTextTop;
    QList<QPointF> glyphs;
    double width, left;

    if (panelWidth > whole + TipSlack) {
        for (const QString& c : tip.characters) {
            glyphs << QPointF(x, y);
            x += advance(c) * Twips;
        }
        width = x + TipMargin;
        const double cellLeft = cell.x() * Twips;
        left = (cellLeft + width + TipRightRoom >= panelWidth) ? panelWidth - width - TipRightRoom
                                                                 : cellLeft + TipMargin;
        // A line nearly as wide as the panel would start left of it and lose its first characters.
        left = qMax(left, 0.0);
    } else {
        tip.wrapped = true;
        width = panelWidth - TipRightRoom;
        for (const QString& c : tip.characters) {
            if (x + TipWrapRoom >= width) {
                x = TipMargin;
                y += TipLineStep;
            }
            glyphs << QPointF(x, y);
            x += advance(c) * Twips;
        }
        left = TipWrappedLeft;
    }

    const double height = y + TipBottomRoom;
    const double top = (cell.y() + cell.height()) * Twips + TipBelowCell;
    tip.lines = int((y - TipTextTop) / TipLineStep) + 1;
    tip.box = QRect(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
    for (const QPointF& g : glyphs)
        tip.glyphs << QPoint(toPixels(g.x()), toPixels(g.y()));
    return tip;
}

} // namespace lumio::preview
