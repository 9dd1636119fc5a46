#pragma once

#include <QRect>

class QWidget;

namespace lumio {

// The outer rectangle of the top-level window holding `widget`, as the window system sees it,
// with the toolkit told the same. Just after a window manager placed a window the toolkit's idea
// of its position can be stale for good: it may ask where the window stands while the frame is
// still at the screen's corner and hears nothing when the frame then moves. A list or a box
// placed by that idea opens at the corner. Falls back to the toolkit's own rectangle where the
// window system cannot say (no X server, a window not shown).
QRect syncWithWindowSystem(QWidget* widget);

} // namespace lumio
