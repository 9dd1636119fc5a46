#pragma once

#include <QPolygon>
#include <QSize>

class QWidget;

namespace lumio {

// The corner-cutting outline of the borderless windows: 9 points (the last closes it), with
// the window's constants a (left end of the top edge), b (the top edge's right end, in twips
// from the right) and c (left end of the bottom edge). Coordinates are computed in twips,
// 15 to a pixel, and rounded to whole pixels.
QPolygon shapeOutline(QSize size, int a, int b, int c);
// The panel's outline: like shapeOutline(size, 4, 60, 2) but the left top corner is cut 4 deep.
QPolygon panelOutline(QSize size);
// The mini toolbar's 11-point outline: top corners cut by 2 pixels, bottom corners by 3.
QPolygon miniToolbarOutline(QSize size);

// Cuts a window to an outline (winding fill); what lies outside is neither drawn nor clickable.
void applyOutline(QWidget* window, const QPolygon& outline);

// Cuts `window` to shapeOutline of its current size.
void ShapeWindow(QWidget* window, int a, int b, int c);

} // namespace lumio
