#include "common/ui/WindowDrag.h"

#include <QApplication>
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
        // The move starts once the pointer travels with the button held. Handing a bare click to
        // the window manager can leave it moving the window after the button is already up.
        m_pressed = true;
        m_dragging = false;
        m_pressAt = press->globalPosition().toPoint();
        m_grabOffset = m_pressAt - m_window->frameGeometry().topLeft();
        return true;
    }
    case QEvent::MouseMove: {
        const auto* move = static_cast<QMouseEvent*>(event);
        if (m_pressed && !m_dragging) {
            if (!(move->buttons() & Qt::LeftButton)) {
                m_pressed = false;
                return false;
            }
            if ((move->globalPosition().toPoint() - m_pressAt).manhattanLength() < QApplication::startDragDistance())
                return true;
            m_pressed = false;
            m_byHand = false;
            if (auto* handle = m_window->windowHandle(); handle && handle->startSystemMove())
                return true;
            m_byHand = true;
            m_dragging = true;
        }
        if (m_dragging) {
            m_window->move(move->globalPosition().toPoint() - m_grabOffset);
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonRelease:
        if ((m_dragging || m_pressed) && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            m_dragging = false;
            m_pressed = false;
            return true;
        }
        return false;
    default:
        return false;
    }
}

} // namespace lumio
