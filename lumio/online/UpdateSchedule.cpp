/*
 * Parses and writes sys.ini date texts, and decides from the XTGX mode and the last check's date
 * whether the scheduled emoticon check may run today.
 */
#include "lumio/online/UpdateSchedule.h"

#include <QStringList>

namespace lumio {

std::optional<QDate> settingDate(const QString& text)
{
    const QString trimmed = text.trimmed();
    for (const char* format : {"yyyy-M-d", "yyyy/M/d", "yyyy.M.d"}) {
        const QDate date = QDate::fromString(trimmed, QString::fromLatin1(format));
        if (date.isValid())
            return date;
    }
    return std::nullopt;
}

QString settingDateText(const QDate& date) { return date.toString(QStringLiteral("yyyy-M-d")); }

bool datesDiffer(const QString& a, const QString& b)
{
    const auto first = settingDate(a);
    const auto second = settingDate(b);
    // An unreadable side counts as different, so a garbled GXRQ never blocks the check.
    return !first || !second || *first != *second;
}

bool updateCheckDue(int XTGX, const QString& GXRQ, const QDate& today)
{
    // Example: GXRQ "2009-3-25" with today 2009-3-25 makes notToday false, so no mode runs that
    // day.
    const bool notToday = GXRQ.trimmed().isEmpty() || datesDiffer(GXRQ, settingDateText(today));
    switch (XTGX) {
    case 0:
        return notToday;
    case 1:
        return today.dayOfWeek() == Qt::Monday && notToday;
    case 2:
        return today.day() == 15 && notToday;
    default:
        return false;
    }
}

} // namespace lumio
