/*
 * Back history of shown pages; consecutive duplicates are skipped, and each step back pops two
 * entries.
 */
#include "lumio/panel/NavHistory.h"

namespace lumio {

void NavHistory::record(const NavEntry& entry)
{
    // Only the last entry is compared, so A, B, A is kept whole.
    if (m_entries.empty() || !(m_entries.back() == entry))
        m_entries.push_back(entry);
}

bool NavHistory::takeBack(NavEntry& out)
{
    if (m_entries.size() < 2)
        return false;
    out = m_entries[m_entries.size() - 2];
    m_entries.resize(m_entries.size() - 2);
    return true;
}

} // namespace lumio
