#include "common/controls/WindowPosition.h"

#include "platform/WindowSystem.h"

#include <QWidget>

namespace lumio {

QRect syncWithWindowSystem(QWidget* widget)
{
    if (!widget)
        return {};
    QWidget* top = widget->window();
    if (!top->isVisible() || !top->internalWinId())
        return top->frameGeometry();
    const QRect frame = platform::windowSystem().describe(static_cast<platform::WindowId>(top->internalWinId())).frame;
    if (frame.isEmpty())
        return top->frameGeometry();
    // A move to where the window already stands changes nothing on the screen; it only brings
    // the toolkit's geometry, and every mapping to the screen made from it, in line.
    if (top->frameGeometry().topLeft() != frame.topLeft())
        top->move(frame.topLeft());
    return frame;
}

} // namespace lumio
