/*
 * Computes where the drop-down's parts go for a width and an arrow size, working in twips and
 * rounding each value once. Example, Standard, width 80, arrow 18×16: height 18, arrow at x 62 and
 * 18 wide, viewport at x 3 and 62 wide, combo box 82 wide, frame 80 wide.
 */
#include "common/controls/UsCmbLayout.h"

#include <cmath>

namespace lumio {

namespace {

constexpr int TwipsPerPixel = 15;

// Rounds to the nearest pixel, with halves going away from zero.
int px(double twips)
{
    return static_cast<int>(std::lround(twips / TwipsPerPixel));
}

// The combo box sits 2 pixels up and left inside the viewport and reaches 2 pixels below it.
constexpr int ComboInset = 2;
constexpr int ViewportHeight = 16;
constexpr int FrameHeight = 18;

} // namespace

UsCmbGeometry layoutUsCmb(UsCmbVariant variant, int width, QSize arrowSize, bool rightToLeft)
{
    const double w = width * TwipsPerPixel;
    double arrowW = arrowSize.width() * TwipsPerPixel;
    const double arrowH = arrowSize.height() * TwipsPerPixel;
    double arrowLeft = 0;
    double viewLeft = 0;
    double viewW = 0;
    double comboW = 0;
    double frameW = 0;
    double height = 0;

    // The frame spans the whole width, and the viewport stops where the arrow begins.
    if (variant == UsCmbVariant::Standard) {
        viewLeft = 45;
        height = arrowH + 30;
        frameW = w;
        viewW = w - arrowW;
        comboW = arrowW + viewW + 30;
        arrowLeft = rightToLeft ? 15 : w - arrowW;
    } else {
        arrowW = 260;
        viewW = w;
        viewLeft = 15;
        frameW = w + 260;
        comboW = viewW + 42;
        height = arrowH + 30;
        arrowLeft = rightToLeft ? 15 : w - 245;
    }

    UsCmbGeometry g;
    g.height = px(height);
    g.pic2 = QRect(px(arrowLeft), 1, px(arrowW), arrowSize.height());
    g.pic1 = QRect(px(viewLeft), 1, px(viewW), ViewportHeight);
    // The combo box reaches past the viewport on every side, so the viewport clips away its
    // border.
    g.combo = QRect(-ComboInset, -ComboInset, px(comboW), ViewportHeight + 2 * ComboInset);
    g.sh1 = QRect(0, 0, px(frameW), FrameHeight);
    return g;
}

} // namespace lumio
