#pragma once
// Answers every yes/no box of a test by closing it, and records how it was shown:
// "text|timer running|timer interval|second button hidden".

#include "common/controls/UButton.h"
#include "common/ui/MM_TS.h"

#include <QLabel>
#include <QStringList>
#include <QTimer>

inline void RecordNotices(QStringList& notices)
{
    lumio::MM_TS::setResponder([&notices](lumio::MM_TS& box) {
        notices << QStringLiteral("%1|%2|%3|%4")
                       .arg(box.LLB1->text())
                       .arg(box.Timer1->isActive())
                       .arg(box.Timer1->interval())
                       .arg(box.UButton2->isHidden());
        box.reject();
    });
}
