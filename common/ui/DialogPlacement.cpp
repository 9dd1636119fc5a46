#include "common/ui/DialogPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace lumio {

void centreOnOwner(QWidget* dialog)
{
    QRect area;
    if (auto* owner = dialog->parentWidget())
        area = owner->window()->frameGeometry();
    else if (auto* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isValid())
        dialog->move(area.center() - QPoint(dialog->width() / 2, dialog->height() / 2));
}

} // namespace lumio
