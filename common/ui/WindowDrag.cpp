#include "common/ui/WindowDrag.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace lumio {

WindowDragger::WindowDragger(QWidget* window, std::function<bool()> allowed)
    : QObject(window)
    , m_window(window)
    , m_allowed(std::move(allowed))
{
    window->installEventFilter(this);
}

void WindowDragger::setAllowed(std::function<bool()> allowed)
{
    m_allowed = std::move(allowed);
}

bool WindowDragger::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        // Presses that children ignore (labels, pictures) reach the window too: they are on
        // the background as far as the user can tell.
        const auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() != Qt::LeftButton || press->buttons() != Qt::LeftButton)
            return false;
        if (m_allowed && !m_allowed())
            return false;
        m_byHand = false;
        if (auto* handle = m_window->windowHandle(); handle && handle->startSystemMove())
            return true;
        m_byHand = true;
        m_dragging = true;
        m_grabOffset = press->globalPosition().toPoint() - m_window->frameGeometry().topLeft();
        return true;
    }
    case QEvent::MouseMove:
        if (m_dragging) {
            const auto* move = static_cast<QMouseEvent*>(event);
            m_window->move(move->globalPosition().toPoint() - m_grabOffset);
            return true;
        }
        return false;
    case QEvent::MouseButtonRelease:
        if (m_dragging && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            m_dragging = false;
            return true;
        }
        return false;
    default:
        return false;
    }
}

} // namespace lumio
