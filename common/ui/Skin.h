#pragma once

#include "common/ui/SkinLayout.h"

#include <QFont>
#include <QPixmap>
#include <QString>

class QPainter;
class QWidget;

namespace lumio {

// Makes the skin's pictures available. Programs call it once at the start of main(); the
// skin functions call it too, so forgetting it costs nothing but a lazy first use.
void initSkinResources();

namespace skin {

// The CJK font captions and fields are drawn with, at a size in pixels.
QFont font(int pixelSize, bool bold = false);

// A skin picture (":/skin/<name>.svg") at `size` logical pixels, sharp on the current screens.
// Null when the skin has no such picture.
QPixmap picture(const QString& name, QSize size);

// The pictures of an element: normal, pointed at and disabled, with the caption drawn in.
struct Faces {
    QPixmap normal;
    QPixmap hover;
    QPixmap disabled;
};
Faces faces(const Element& element);

// A window's background: its picture, the frames of its text boxes and lists, its captions.
QPixmap background(const WindowSkin& window);

// The icon strip `CIMG1(index)` of the menu boxes.
QPixmap menuStrip(int index);

// The style the windows' own fields get (text boxes, lists, option buttons, tick boxes,
// labels and scroll bars), for a window's setStyleSheet.
QString fieldStyleSheet();

// The rectangle a field's widget takes: single-line text boxes are given two more pixels
// above and below their frame's text line, so that CJK glyphs are not cut.
QRect fieldWidgetRect(const Field& field);

} // namespace skin
} // namespace lumio
