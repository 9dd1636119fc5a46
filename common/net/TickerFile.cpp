#include "common/net/TickerFile.h"

#include <QStringList>
#include <cmath>

namespace net {

namespace {

// An empty section holds no entries, not one empty entry.
QList<TickerEntry> parseEntries(const QString& section)
{
    QList<TickerEntry> entries;
    if (section.isEmpty())
        return entries;
    const QStringList rows = section.split(QLatin1Char('|'));
    for (const QString& row : rows) {
        const QStringList fields = row.split(QLatin1Char(','));
        TickerEntry entry;
        entry.caption = fields[0];
        if (fields.size() > 1)
            entry.address = fields[1].trimmed();
        entries << entry;
    }
    return entries;
}

} // namespace

TickerFile parseTickerFile(const QString& text)
{
    TickerFile file;
    QString body = text;
    if (body.startsWith(QChar(0xFEFF)))
        body.remove(0, 1);
    if (body.isEmpty())
        return file;
    const QStringList sections = body.split(QLatin1Char('^'));
    file.ticker1 = parseEntries(sections[0].trimmed());
    if (sections.size() > 1)
        file.ticker2 = parseEntries(sections[1].trimmed());
    if (sections.size() > 2) {
        bool ok = false;
        const double flag = sections[2].trimmed().toDouble(&ok);
        // Halves go to the even neighbour, as the 16-bit conversion of the flag does.
        if (ok && std::isfinite(flag) && std::fabs(flag) < 32768)
            file.announcementFlag = static_cast<int>(std::nearbyint(flag));
    }
    return file;
}

} // namespace net
