#pragma once
// Reading what tests/support/fake_chat recorded: one JSON object per line, with its "event".

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>

// The recorded events of one kind ("ready", "paste", "key"), oldest first.
inline QList<QJsonObject> ChatEvents(const QString& record, const QString& kind)
{
    QList<QJsonObject> out;
    QFile f(record);
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray& line : f.readAll().split('\n'))
            if (!line.isEmpty()) {
                const QJsonObject o = QJsonDocument::fromJson(line).object();
                if (o.value("event").toString() == kind)
                    out << o;
            }
    return out;
}
