#pragma once

#include <QObject>
#include <QPoint>
#include <functional>

class QWidget;

namespace lumio {

// Lets a press of the left button on a window's own background move the window, once the pointer
// moves with the button held. The window follows the pointer until the button is released; on
// Wayland, where a program cannot place its windows, the compositor is asked to move it instead.
class WindowDragger : public QObject {
    Q_OBJECT

public:
    // `allowed` is asked at every press; the panel, for one, can be dragged only when it
    // stands alone. Without it the window can always be dragged.
    explicit WindowDragger(QWidget* window, std::function<bool()> allowed = {});

    void setAllowed(std::function<bool()> allowed);
    // Whether the last drag moved the window by hand (not the compositor).
    bool movedByHand() const { return m_byHand; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
    std::function<bool()> m_allowed;
    bool m_pressed = false;   // the left button went down on the background; no move yet
    bool m_dragging = false;  // the window follows the pointer by hand
    bool m_byHand = false;
    QPoint m_grabOffset;
    QPoint m_pressAt;
};

} // namespace lumio
