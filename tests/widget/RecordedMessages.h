#pragma once
// Answers the program's system message boxes with OK while it lives, and keeps their texts.

#include "common/ui/MessageBox.h"

#include <QStringList>

class RecordedMessages {
public:
    RecordedMessages()
    {
        lumio::messages::setHandler([this](const lumio::messages::Request& r) {
            texts << r.text;
            return QMessageBox::Ok;
        });
    }
    ~RecordedMessages() { lumio::messages::setHandler({}); }
    RecordedMessages(const RecordedMessages&) = delete;
    RecordedMessages& operator=(const RecordedMessages&) = delete;

    QStringList texts;
};
