#pragma once
// An environment for the start-up rules that read variables through a function: the variables are
// given as "NAME=value" lines; a name not listed reads as empty.

#include <QByteArray>
#include <QStringList>

#include <functional>

inline std::function<QByteArray(const char*)> FakeEnvironment(const QStringList& variables)
{
    return [variables](const char* name) {
        for (const QString& v : variables)
            if (v.section(QLatin1Char('='), 0, 0) == QLatin1String(name))
                return v.section(QLatin1Char('='), 1).toUtf8();
        return QByteArray();
    };
}
