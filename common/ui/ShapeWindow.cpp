/*
 * Builds polygon outlines for the frameless windows from their size, and turns an outline into a
 * widget mask.
 */
#include "common/ui/ShapeWindow.h"

#include <QRegion>
#include <QWidget>
#include <cmath>

namespace lumio {

namespace {

constexpr int TwipsPerPixel = 15;

int toPixels(double twips)
{
    // Rounds half away from zero: 5910 twips gives 394 pixels.
    return static_cast<int>(std::lround(twips / TwipsPerPixel));
}

} // namespace

QPolygon shapeOutline(QSize size, int a, int b, int c)
{
    const int w = size.width();
    const int h = size.height();
    // b counts back from the right in twips: a 398-wide window with b 60 has 5970 − 60 = 5910
    // twips, so the top edge ends at x 394; with b 45 it ends at 395.
    const int topRight = toPixels(double(w) * TwipsPerPixel - b);
    return QPolygon({{0, h - 2}, {0, 3}, {a, 0}, {topRight, 0}, {w, 4}, {w, h - 2}, {w - 2, h}, {c, h}, {0, h - 2}});
}

QPolygon panelOutline(QSize size)
{
    const int w = size.width();
    const int h = size.height();
    const int topRight = toPixels(double(w) * TwipsPerPixel - 60);
    return QPolygon({{0, h - 2}, {0, 4}, {4, 0}, {topRight, 0}, {w, 4}, {w, h - 2}, {w - 2, h}, {2, h}, {0, h - 2}});
}

QPolygon miniToolbarOutline(QSize size)
{
    const int w = size.width();
    const int h = size.height();
    return QPolygon({{0, h - 3}, {0, 2}, {1, 1}, {2, 0}, {w - 2, 0}, {w - 1, 1}, {w, 2}, {w, h - 3}, {w - 3, h},
                     {3, h}, {0, h - 3}});
}

void applyOutline(QWidget* window, const QPolygon& outline)
{
    window->setMask(QRegion(outline, Qt::WindingFill));
}

void ShapeWindow(QWidget* window, int a, int b, int c)
{
    applyOutline(window, shapeOutline(window->size(), a, b, c));
}

} // namespace lumio
