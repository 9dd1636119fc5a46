#include "common/ui/WindowDrag.h"

#include <QApplication>
#include <QGuiApplication>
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
        // Where the press landed inside the window comes with the event; the window's own idea of
        // where it stands can be stale just after a window manager placed it.
        m_grabOffset = press->position().toPoint() + (m_window->geometry().topLeft() - m_window->frameGeometry().topLeft());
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
            // Where the program may place its own windows (X11), it moves them itself: a move handed
            // to the window manager starts from wherever the pointer is when the manager takes it,
            // which loses the travel up to the drag threshold and, with a quick hand, can throw the
            // window far off. Where only the compositor may move windows (Wayland), it is asked to.
            if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
                if (auto* handle = m_window->windowHandle(); handle && handle->startSystemMove())
                    return true;
            }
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
