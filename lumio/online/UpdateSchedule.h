#pragma once
// When the main program looks for new emoticons on its own, and how it writes and compares the
// dates that keep the checks to once a day and once a news date.

#include <QDate>
#include <QString>

#include <optional>

namespace lumio {

// A date as sys.ini holds it ("2009-3-25"; older files may have "2009/3/25" or "2009-03-25").
std::optional<QDate> settingDate(const QString& text);
// Today's date as written to [set] GXRQ.
QString settingDateText(const QDate& date);
// Two date texts name different days; an unreadable one always differs.
bool datesDiffer(const QString& a, const QString& b);

// Whether the scheduled check may run today. XTGX: 0 any day, 1 Mondays, 2 the 15th, anything
// else never; in all cases not again on the day of the last check (`GXRQ`, empty if none).
bool updateCheckDue(int XTGX, const QString& GXRQ, const QDate& today);

// The updater's arguments: "qqbqgx" from the menus, "qqbqgx" + JMXZ from the scheduled check.
inline const QString UpdaterArgument = QStringLiteral("qqbqgx");

} // namespace lumio
