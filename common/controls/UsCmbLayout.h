#pragma once

#include <QRect>
#include <QSize>

namespace lumio {

// The two arrangements of the flat drop-down: the one of the main program and the updater,
// and `Snaplet`'s, whose frame runs on under the arrow button.
enum class UsCmbVariant { Standard, Snaplet };

// Where the drop-down's parts go, in pixels of the control.
struct UsCmbGeometry {
    QRect pic2;   // `Pic2`: the arrow button
    QRect pic1;   // `Pic1`: the viewport that clips the combo box
    QRect combo;  // `Combo1`, in `Pic1`'s coordinates; its own border lies outside the viewport
    QRect sh1;    // `Sh1`: the one-pixel frame
    int height = 0;
};

// The layout run on every resize and after a change of the arrow picture, the enabled or
// locked state, the font, the background colour or the reading direction. It works in twips
// (15 a pixel) as the original arithmetic does and rounds once at the end.
UsCmbGeometry layoutUsCmb(UsCmbVariant variant, int width, QSize arrowSize, bool rightToLeft);

} // namespace lumio
