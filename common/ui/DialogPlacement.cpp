#include "common/ui/DialogPlacement.h"

#include "common/controls/WindowPosition.h"
#include "platform/WindowSystem.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace lumio {

namespace {

// Undoes a minimise of a modal dialog.
class MinimiseGuard : public QObject {
public:
    explicit MinimiseGuard(QWidget* dialog)
        : QObject(dialog)
        , m_dialog(dialog)
    {
        dialog->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The toolkit tells a window manager nothing of a frameless window's functions: said
        // here, before the window is mapped.
        if (watched == m_dialog && event->type() == QEvent::Show && m_dialog->windowFlags().testFlag(Qt::FramelessWindowHint)
            && m_dialog->internalWinId())
            platform::windowSystem().offerMoveAndCloseOnly(static_cast<platform::WindowId>(m_dialog->internalWinId()));
        if (watched == m_dialog && event->type() == QEvent::WindowStateChange && m_dialog->isModal()
            && m_dialog->isMinimized()) {
            // Once the window manager has finished minimising: asked back at once, it may not be
            // done with it yet.
            QTimer::singleShot(0, this, [this] {
                if (!m_dialog->isVisible() || !m_dialog->isMinimized())
                    return;
                m_dialog->setWindowState(m_dialog->windowState() & ~Qt::WindowMinimized);
                m_dialog->show();
                m_dialog->raise();
                m_dialog->activateWindow();
            });
        }
        return false;
    }

private:
    QWidget* m_dialog;
};

} // namespace

void centreOnOwner(QWidget* dialog)
{
    QRect area;
    if (auto* owner = dialog->parentWidget())
        area = syncWithWindowSystem(owner);
    else if (auto* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isValid())
        dialog->move(area.center() - QPoint(dialog->width() / 2, dialog->height() / 2));
}

void makeFixedDialog(QWidget* dialog)
{
    Qt::WindowFlags flags = dialog->windowFlags();
    flags &= ~(Qt::WindowMinMaxButtonsHint | Qt::WindowFullscreenButtonHint | Qt::WindowContextHelpButtonHint);
    flags |= Qt::WindowCloseButtonHint;
    // A window without a frame keeps it: the toolkit gives a customised one a title bar.
    if (!flags.testFlag(Qt::FramelessWindowHint))
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    dialog->setWindowFlags(flags);
    new MinimiseGuard(dialog);
}

} // namespace lumio
