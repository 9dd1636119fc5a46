/*
 * Parses the news file's text into a version, a date and a list of settings, and builds the
 * version text that file is compared against. isPublishable then filters each parsed setting
 * before it may be written out.
 */
#include "common/net/NewsFile.h"

#include <QStringList>

namespace net {

QString versionRecordText(int major, int minor, int revision)
{
    return QStringLiteral("%1.%2%3").arg(major).arg(minor).arg(revision);
}

QString versionRecordText(const QString& dottedVersion)
{
    const QStringList parts = dottedVersion.split(QLatin1Char('.'));
    // Missing or non-numeric parts read as 0 through value() and toInt(), so "2.0" gives 2, 0 and
    // 0, which becomes "2.00".
    return versionRecordText(parts.value(0).toInt(), parts.value(1).toInt(), parts.value(2).toInt());
}

NewsFile parseNewsFile(const QString& text)
{
    NewsFile news;
    // Files saved by an editor end in a line break, which must not become part of the last value.
    QString body = text;
    if (body.startsWith(QChar(0xFEFF)))
        body.remove(0, 1);
    while (body.endsWith(QLatin1Char('\n')) || body.endsWith(QLatin1Char('\r')))
        body.chop(1);
    if (body.isEmpty())
        return news;
    const QStringList fields = body.split(QLatin1Char('^'));
    // split() always yields at least one field, so fields[0] exists. With a single field,
    // lastField is that same version text.
    news.version = fields[0];
    news.date = fields.value(1);
    news.lastField = fields.last();
    for (qsizetype i = 2; i < fields.size(); ++i) {
        // Only the first two pieces count: "MODE=a=b" gives the key MODE and the value "a", and
        // the value is kept untrimmed.
        const QStringList parts = fields[i].split(QLatin1Char('='));
        if (parts.size() < 2)
            continue;  // no value to write
        const QString key = parts[0].trimmed();
        if (key.isEmpty())
            continue;
        const bool isDate = key.compare(QLatin1String("DATE"), Qt::CaseInsensitive) == 0;
        news.settings << NewsSetting{isDate ? QStringLiteral("UPDATE") : QStringLiteral("set"), key,
                                     parts[1]};
    }
    return news;
}

bool isPublishable(const NewsSetting& setting)
{
    if (setting.key.isEmpty())
        return false;
    for (const QChar c : setting.key) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128))
            return false;
    }
    return !setting.value.contains(QLatin1Char('\n')) && !setting.value.contains(QLatin1Char('\r'))
        && !setting.value.contains(QChar(0));
}

} // namespace net
