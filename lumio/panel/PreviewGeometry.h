#pragma once
// Where the hover preview puts its picture, its box and the description tip: pure functions of
// sizes and positions, in panel pixels.
//
// The panel has always laid these out in twips (15 to a pixel) with half-pixel offsets; the
// functions keep that arithmetic and round once at the end, so that boxes land on the same
// pixels as they always did.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>

namespace lumio::preview {

// The panel and its grid.
constexpr QSize PanelSize{287, 500};
constexpr int GridLeft = 14, GridTop = 77, GridPitch = 44, GridColumns = 6, CellSide = 39;

// The preview box `Picture2` and what it holds.
constexpr QSize BoxSize{103, 123};
constexpr QRect FrameRect{1, 1, 102, 122}; // `Shape5`, 2 pixels wide
constexpr int FrameWidth = 2;
constexpr QRect BandRect{3, 101, 98, 20};  // `Shape11`, under the caption
constexpr int PictureSide = 97;            // the square a picture is fitted into
constexpr int CaptionBottomGap = 5;        // caption's bottom edge above the box's bottom edge
constexpr int CaptionLength = 8;           // characters of the description the caption shows

// The square of grid cell n (0 … 53), in the panel, or in a window whose grid's first square has
// its top-left corner at gridOrigin (the editing window's grid).
QRect cellSquare(int n);
QRect cellSquare(int n, QPoint gridOrigin);

// The picture's size fitted into the 97 × 97 square, never enlarged, proportions kept.
QSize fitPicture(QSize natural);
// Where a picture of that (fitted) size stands in the box: centred in the box-wide square at its top.
QRect picturePlacement(QSize fitted);
// The box's top-left beside the cell: to the right half a cell away when it fits, else to the
// left; centred on the cell's height but not above y 76, and bottom-aligned at y 469 when it
// would pass the panel's bottom.
QPoint boxPosition(const QRect& cell, QSize panel = PanelSize);

// The caption `LSM1`: the first 8 characters of the description (all of it when it is not
// longer), then every "&nbsp;" shown as a blank. The cut comes first, so an entity cut in two
// keeps its visible remnant.
QString captionText(const QString& description);

// The description tip `TS_Pic`.
struct TipLayout {
    QRect box;             // in the panel
    QList<QPoint> glyphs;  // where each character of the description is drawn, in the tip
    QList<QString> characters; // the characters, in the same order (a surrogate pair stays one)
    int lines = 0;
    bool wrapped = false;
};
// The tip under `cell` for the description, with `advance` the drawn width in pixels of a text
// (one character or the whole description). One line when the whole text fits the panel with
// room to spare, otherwise wrapped across the panel's width, 12 pixels a line. An empty
// description has no tip (lines 0).
TipLayout layOutTip(const QString& description, const std::function<int(const QString&)>& advance,
                    const QRect& cell, QSize panel = PanelSize);

constexpr int TipLineHeight = 12;

} // namespace lumio::preview
