#pragma once
// NavHistory: the panel's back history, one entry per page shown, oldest first.

#include <QString>
#include <vector>

namespace lumio {

struct NavEntry {
    // Kind letter: 'F' a page of a category or of the series list (also of search results),
    // 'T' a page of the members of one series.
    QChar kind;
    QString category;
    int page = 1;
    QString seriesName; // empty for 'F'
    bool operator==(const NavEntry&) const = default;
};

class NavHistory {
public:
    // Appends the entry unless it equals the last one.
    void record(const NavEntry& entry);
    // The entry to go back to, removed together with the last one (the load it causes records it
    // again). Nothing when fewer than two entries are held.
    bool takeBack(NavEntry& out);
    const std::vector<NavEntry>& entries() const { return m_entries; }

private:
    // Kept as fields rather than "kind,category,page,series" text, so that a name with a comma
    // cannot shift the fields of its entry.
    std::vector<NavEntry> m_entries;
};

} // namespace lumio
