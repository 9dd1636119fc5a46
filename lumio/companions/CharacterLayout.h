#pragma once
// The geometry of the character emoticon page, apart from its widget: how many cells and pages a
// category has, where the grid lines and the texts go, which cell the mouse is over, where the
// hover frame stands and how the description tip is laid out.
//
// The page has always been laid out in twips (15 to a pixel) and its hit-test has quirks that
// users are used to (the left half of a two-column page reaches 15 twips past the line); the
// functions keep that arithmetic in twips and the widget converts to pixels when it draws.

#include <QList>
#include <QLineF>
#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>

#include <functional>

namespace lumio::chars {

constexpr int TwipsPerPixel = 15;
constexpr double toPixels(double twips) { return twips / TwipsPerPixel; }

// The category the page shows when the panel loads (`LB6`'s first tag).
inline const QString DefaultCategory = QStringLiteral("字符表情");
// The menu entry that opens a web page instead of a category.
inline const QString PictureStickersEntry = QStringLiteral("※个性贴图");

// The drawing surface `PTSZF`, in twips, and the panel it stands in.
constexpr QSize SurfaceTwips{3940, 5930};
constexpr QPoint SurfaceOrigin{185, 1120}; // in the panel
constexpr int Rows = 18;

// Two wide columns for the long texts of these categories, six narrow ones for the others.
int columnsFor(const QString& category);
int cellsFor(const QString& category);
// One cell of a full page stays empty (the bottom-right one).
int entriesPerPage(const QString& category);
// `CountCharPages`: pages for `rows` entries, at least 1.
int CountCharPages(long long rows, const QString& category);
// The 1-based positions in the category's list that page `page` shows.
struct PageRange {
    long long first;
    long long last;
};
PageRange entriesOfPage(int page, const QString& category);

struct Grid {
    QSize size = SurfaceTwips; // twips
    int columns = 6;
    double rowHeight() const { return double(size.height()) / Rows; }
    double columnWidth() const { return double(size.width()) / columns; }
    // The hit-test's column: the left one of two columns is 15 twips wider than drawn.
    double hitColumnWidth() const { return columns == 2 ? size.width() / 2.0 + 15 : columnWidth(); }
};
Grid gridFor(const QString& category, QSize twips = SurfaceTwips);

// `L_BG`: 17 horizontal lines across, and the column lines (5 with six columns, 1 with two).
QList<QLineF> gridLines(const Grid& grid);

// Top-left, in twips, of the text of cell n (0-based, row-major) measuring `text` twips:
// centred in the cell, with the cell's width and height rounded to whole twips.
QPointF textPosition(const Grid& grid, int n, QSizeF text);

struct Hit {
    int row = 0;    // 1-based
    int column = 0; // 1-based
    int cell = 0;   // 1-based, row-major: `CharCell`
    QRectF frame;   // the hover frame `ShTSZF`, twips
};
// The cell under `twips` on the surface, and its hover frame. The frame reaches 10 twips into the
// next row except in the last row, and stops short of the right edge in the last column.
// Points past the surface's edges count as the outermost cell.
Hit hitTest(const Grid& grid, QPointF twips);

struct TipLayout {
    QList<QPointF> glyphs;      // top-left of each character, in the tip, twips
    QList<QString> characters;  // the characters in the same order (a cluster stays one)
    QRectF box;                 // the tip in the panel, twips
    bool wrapped = false;
};
// The description tip for a hovered cell; `advance` gives the drawn width of a text in twips
// (one character or the whole description), `panelWidth` is in twips. One line when the panel
// is more than 100 twips wider than the text, else wrapped across the panel 180 twips a line.
// An empty description has no tip (no characters).
TipLayout layOutTip(const QString& description, const std::function<double(const QString&)>& advance,
                    const Grid& grid, const Hit& hit, double panelWidth);

// The characters of a text as the tip draws them: user-perceived characters, so that a surrogate
// pair or a combining mark is never split from its base.
QList<QString> charactersOf(const QString& text);

} // namespace lumio::chars
