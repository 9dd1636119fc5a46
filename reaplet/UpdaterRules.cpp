/*
 * Reads the updater's settings through store::IniRead with fallbacks, writes the automatic-update
 * choice, picks the run mode from the command line, and turns progress and the run's outcome into
 * bar widths, percent labels and the completion message.
 */
#include "reaplet/UpdaterRules.h"

#include "common/store/Settings.h"

namespace reaplet {

// Only the last character of the space-joined arguments counts, so "x 1" and "11" both give
// Automatic, and no arguments give Manual.
Mode modeFromArguments(const QStringList& arguments)
{
    const QString line = arguments.join(QLatin1Char(' '));
    if (line.endsWith(QLatin1Char('1')))
        return Mode::Automatic;
    if (line.endsWith(QLatin1Char('0')))
        return Mode::CloseWhenDone;
    return Mode::Manual;
}

QString readSetting(const QString& section, const QString& key, const QString& fallback)
{
    // The old reader's buffer held 128 characters with the terminating NUL.
    QString value = store::IniRead(section, key).left(127);
    // NUL characters are dropped, and a missing or empty value falls back.
    value.remove(QChar(0));
    return value.isEmpty() ? fallback : value;
}

QString feedDate() { return readSetting(QStringLiteral("UPDATE"), QStringLiteral("DATE"), QStringLiteral("2009-1-25")); }
QString feedUpDate() { return readSetting(QStringLiteral("set"), QStringLiteral("BQKCGX"), QStringLiteral("2009-1-15")); }
QString lastSeriesIdSetting()
{
    return readSetting(QStringLiteral("set"), QStringLiteral("GXXXXXXXXXX"), QStringLiteral("1"));
}

bool automaticUpdateChosen() { return readSetting(QStringLiteral("set"), QStringLiteral("JMXZ"), QStringLiteral("0")) == QLatin1String("1"); }

void setAutomaticUpdateChosen(bool on)
{
    store::IniWrite(QStringLiteral("set"), QStringLiteral("JMXZ"), on ? QStringLiteral("1") : QStringLiteral("0"));
}

int pageFill(int page, int pages)
{
    if (pages <= 0)
        return 0;
    // Computed in long long so page × BarFullWidth cannot overflow int; page 3 of 8 gives three
    // eighths of the width, rounded down.
    return static_cast<int>(static_cast<long long>(page) * BarFullWidth / pages);
}

QString pageLabel(int page, int pages)
{
    if (pages <= 0)
        return QStringLiteral("0%");
    // Integer percent, rounded down: page 1 of 3 gives 33%.
    return QString::number(static_cast<long long>(100) * page / pages) + QLatin1Char('%');
}

ImportStep importStep(int index, int count)
{
    ImportStep step;
    if (count <= 1)
        return step; // the division by count − 1 has nothing to divide by
    // The first item maps to 0 and the last to 1: with 5 items, index 2 gives 0.5, so the label
    // reads 50.00%.
    const double share = static_cast<double>(index) / (count - 1);
    step.changes = true;
    step.fill = static_cast<int>(share * BarFullWidth);
    step.label = QString::number(share * 100, 'f', 2) + QLatin1Char('%');
    return step;
}

QString completionMessage(const UpdateOutcome& outcome)
{
    // A library error outranks missed pages in the message.
    if (!outcome.libraryError.isEmpty())
        return QStringLiteral("表情更新未完成：新表情没有写入表情库（%1），下次更新时重试。").arg(outcome.libraryError);
    if (outcome.pagesMissed <= 0)
        return QStringLiteral("表情更新完成。");
    // "Complete" only when some of it came.
    const QString start = outcome.pagesMissed >= outcome.pages ? QStringLiteral("表情更新失败")
                                                                : QStringLiteral("表情更新完成");
    // The item count is used when the feed announced one; otherwise the count of missed pages.
    if (outcome.itemsMissed >= 0)
        return QStringLiteral("%1，%2 个表情未能获取，下次更新时重试。").arg(start).arg(outcome.itemsMissed);
    return QStringLiteral("%1，%2 页表情未能获取，下次更新时重试。").arg(start).arg(outcome.pagesMissed);
}

} // namespace reaplet
