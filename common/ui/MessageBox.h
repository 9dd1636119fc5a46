#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>

namespace lumio {

// The system message box as the whole program uses it: caption "提示" as a rule, the
// information icon for notices and the question icon for questions.
namespace messages {

inline const QString DefaultCaption = QStringLiteral("提示");

struct Request {
    QMessageBox::Icon icon;
    QString caption;
    QString text;
    QMessageBox::StandardButtons buttons;
};

// Shows a notice with an OK button and waits for it.
void information(QWidget* parent, const QString& text, const QString& caption = DefaultCaption);
// Asks a question and returns the button chosen (Yes/No unless other buttons are given).
QMessageBox::StandardButton question(QWidget* parent, const QString& text, const QString& caption = DefaultCaption,
                                     QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No);

// Asks a question answered with two buttons of its own: `accept` (the default) or `reject` (also
// Escape and the close button). True when `accept` was chosen; a handler answers Yes for it.
bool choose(QWidget* parent, const QString& text, const QString& accept, const QString& reject,
            const QString& caption = DefaultCaption);

// Tests answer the boxes here instead of on screen: every request goes to the handler, whose
// return value is the button chosen. An empty handler restores the real boxes.
using Handler = std::function<QMessageBox::StandardButton(const Request&)>;
void setHandler(Handler handler);

} // namespace messages
} // namespace lumio
