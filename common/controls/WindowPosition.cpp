#include "common/controls/WindowPosition.h"

#include "platform/WindowSystem.h"

#include <QWidget>
#include <QWindow>

namespace lumio {

QRect syncWithWindowSystem(QWidget* widget)
{
    if (!widget)
        return {};
    QWidget* top = widget->window();
    QWindow* handle = top->windowHandle();
    if (!top->isVisible() || !top->internalWinId() || !handle)
        return top->frameGeometry();
    const QRect frame = platform::windowSystem().describe(static_cast<platform::WindowId>(top->internalWinId())).frame;
    if (frame.isEmpty())
        return top->frameGeometry();
    // The stale position is the native window's (the widget's own may be right): every mapping
    // to the screen goes through it. Moving a window to where it already stands changes nothing
    // on the screen; it only brings the toolkit in line.
    const QMargins margins = handle->frameMargins();
    const QPoint client = frame.topLeft() + QPoint(margins.left(), margins.top());
    if (handle->position() != client)
        handle->setPosition(client);
    if (top->frameGeometry().topLeft() != frame.topLeft())
        top->move(frame.topLeft());
    return frame;
}

} // namespace lumio
