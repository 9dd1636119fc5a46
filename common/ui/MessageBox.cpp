/*
 * Wraps QMessageBox for notices, standard-button questions and two-button choices. When a handler
 * is installed, every request goes to it instead of a real box, and the button it returns is the
 * answer.
 */
#include "common/ui/MessageBox.h"

#include "common/controls/WindowPosition.h"
#include "common/ui/DialogPlacement.h"

#include <QPushButton>

namespace lumio::messages {

namespace {

Handler& handler()
{
    static Handler instance;
    return instance;
}

QMessageBox::StandardButton show(QWidget* parent, const Request& request)
{
    // A handler answers without any window being shown, so no placement is done for it.
    if (handler())
        return handler()(request);
    // The box centres itself on its parent by the parent's position, which is asked of the
    // window system first.
    syncWithWindowSystem(parent);
    QMessageBox box(request.icon, request.caption, request.text, request.buttons, parent);
    makeFixedDialog(&box);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

} // namespace

void information(QWidget* parent, const QString& text, const QString& caption)
{
    show(parent, {QMessageBox::Information, caption, text, QMessageBox::Ok});
}

QMessageBox::StandardButton question(QWidget* parent, const QString& text, const QString& caption,
                                     QMessageBox::StandardButtons buttons)
{
    return show(parent, {QMessageBox::Question, caption, text, buttons});
}

bool choose(QWidget* parent, const QString& text, const QString& accept, const QString& reject, const QString& caption)
{
    if (handler())
        return handler()({QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No}) == QMessageBox::Yes;
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton, parent);
    QPushButton* yes = box.addButton(accept, QMessageBox::AcceptRole);
    QPushButton* no = box.addButton(reject, QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.exec();
    // True only when the accept button was pressed, by a click or by Enter as the default; Escape
    // presses the reject button.
    return box.clickedButton() == yes;
}

void setHandler(Handler newHandler)
{
    handler() = std::move(newHandler);
}

} // namespace lumio::messages
