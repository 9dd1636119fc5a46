#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

namespace lumio {

// Makes the controls' own pictures (the drop-down arrow, the button pointer) available.
// Safe to call more than once; the controls call it themselves.
void initControlResources();

// The device pixel ratio pictures are rendered for: the highest of the screens, so that
// a window moved to a 2x screen stays sharp.
qreal skinPixelRatio();

// An SVG rendered at `size` logical pixels, sharp at `ratio` (0 means skinPixelRatio()).
// A null pixmap when the file cannot be read.
QPixmap svgPixmap(const QString& path, QSize size, qreal ratio = 0);

} // namespace lumio
