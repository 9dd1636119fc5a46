#pragma once
// The ticker file (box/gd.txt): two lists of captioned links and the announcement flag.

#include <QList>
#include <QString>
#include <optional>

namespace net {

struct TickerEntry {
    QString caption;
    // Missing when the entry has no ","; the ticker then keeps the address it showed before.
    std::optional<QString> address;
};

struct TickerFile {
    QList<TickerEntry> ticker1;  // section 0
    QList<TickerEntry> ticker2;  // section 1
    // Section 2 as a rounded number; missing when the section is absent or not a number.
    std::optional<int> announcementFlag;
    bool asksForAnnouncement() const { return announcementFlag == 1; }
};

// Sections are split at "^", entries at "|", fields at ","; text after a third "^" is ignored.
TickerFile parseTickerFile(const QString& text);

} // namespace net
