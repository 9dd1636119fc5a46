#pragma once
// Presses and releases the left button on an image button's face, as a user's click would.

#include "common/controls/UButton.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>

inline void clickUButton(lumio::UButton* button)
{
    auto* face = button->findChild<QLabel*>(QStringLiteral("pic1"));
    const QPointF at(5, 5);
    QMouseEvent press(QEvent::MouseButtonPress, at, face->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, face->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(face, &press);
    QCoreApplication::sendEvent(face, &release);
}
