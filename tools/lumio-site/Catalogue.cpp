/*
 * Holds the picture records in memory, sorted by id, and computes the feed's page-count and page
 * replies from them. load parses the tab-separated file, drops malformed lines and swaps the
 * result in under the mutex. replace swaps in a given list and then rewrites the file through
 * save, whose output load reads back. answer holds the mutex for the whole reply because newItems
 * returns pointers into m_items. parseInteger and parseDate are the strict field parsers used
 * here, and generatedCatalogue builds a synthetic list of any size.
 */
#include "tools/lumio-site/Catalogue.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace site {

namespace {

// Always yields at least one part: an empty text gives one empty string, and "a::b" split on ':'
// gives "a", "" and "b". load counts on this when it checks for exactly five fields, and parseDate
// when it checks for three parts.
std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    for (;;) {
        const auto end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

// Descriptions travel inside ":"-separated records joined by "<->" and "|": those characters
// must not reach the reply.
std::string cleanDescription(std::string text)
{
    std::replace_if(text.begin(), text.end(), [](char c) { return c == ':' || c == '|' || c == '<' || c == '>'; }, ' ');
    return text;
}

// Splits the packed value by division: the year is value / 10000, the month is the hundreds pair
// and the day is the last two digits, each zero-padded, which is a form parseDate reads back.
std::string formatDate(int yyyymmdd)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", yyyymmdd / 10000, yyyymmdd / 100 % 100,
                  yyyymmdd % 100);
    return buffer;
}

} // namespace

std::optional<std::int64_t> parseInteger(const std::string& text)
{
    std::int64_t value = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    // from_chars takes an optional leading minus but no plus or spaces. Requiring ptr to reach end
    // rejects trailing text such as "12a", and an out-of-range number gives an error instead of
    // wrapping.
    const auto [ptr, error] = std::from_chars(begin, end, value);
    if (text.empty() || error != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

std::optional<int> parseDate(const std::string& text)
{
    // Any slash makes slash the separator; otherwise the text is split on hyphens. Mixed
    // separators, as in "2009/3-25", therefore leave two parts and fail.
    const char separator = text.find('/') != std::string::npos ? '/' : '-';
    const auto parts = split(text, separator);
    if (parts.size() != 3)
        return std::nullopt;
    const auto year = parseInteger(parts[0]);
    const auto month = parseInteger(parts[1]);
    const auto day = parseInteger(parts[2]);
    // Each part must parse, the year must lie in 1900..9999, the month in 1..12 and the day in
    // 1..31, and the month and day may have at most two digits. The result is packed as year*10000
    // + month*100 + day, so parts 2009, 3 and 25 give 20090325.
    if (!year || !month || !day || *year < 1900 || *year > 9999 || *month < 1 || *month > 12 || *day < 1
        || *day > 31 || parts[1].size() > 2 || parts[2].size() > 2)
        return std::nullopt;
    return static_cast<int>(*year * 10000 + *month * 100 + *day);
}

std::vector<CatalogueItem> generatedCatalogue(int count)
{
    std::vector<CatalogueItem> items;
    items.reserve(static_cast<std::size_t>(std::max(0, count)));
    for (int n = 1; n <= count; ++n) {
        CatalogueItem item;
        item.id = n;
        // Every 50th id is a series record, under 161 on multiples of 100 and under 60 otherwise;
        // the rest cycle through categories 22 to 49.
        const bool series = n % 50 == 0;
        item.category = series ? (n % 100 == 0 ? 161 : 60) : 22 + n % 28;
        // Gives one day offset per thousand ids. Days wrap at 28 per month and months at 12 per
        // year, so every generated day and month stays valid. Example: n = 30001 gives day 30, a
        // month offset of 1 and a day offset of 2, adding 102 to the base.
        const int day = (n - 1) / 1000; // a thousand a day
        item.published = 20090101 + (day / 28) % 12 * 100 + day % 28;
        item.published += (day / (28 * 12)) * 10000;
        item.description = series ? "系列" + std::to_string(n / 500) : "表情" + std::to_string(n);
        // The picture path starts with the yyyymm of the publication date, the month-folder form
        // the catalogue's picture paths use.
        const int month = item.published / 100;
        item.pictures.push_back(std::to_string(month) + "/g" + std::to_string(n) + ".gif");
        items.push_back(std::move(item));
    }
    return items;
}

bool isSeriesCategory(int category)
{
    return category == 60 || category == 161;
}

// itemsPerPage is raised to at least 1, so answer never divides by zero.
Catalogue::Catalogue(std::filesystem::path file, int itemsPerPage)
    : m_file(std::move(file)), m_itemsPerPage(std::max(1, itemsPerPage))
{
}

void Catalogue::load()
{
    std::vector<CatalogueItem> items;
    // A missing or unreadable file yields no lines, and the catalogue then becomes empty.
    std::ifstream in(m_file);
    std::string line;
    // Counts every physical line, comments and blanks included, so the reported number points at
    // the right line in the file.
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // Strips a trailing CR so files saved with Windows line endings parse the same way.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        const auto fields = split(line, '\t');
        CatalogueItem item;
        // A line must have exactly five tab-separated fields; any other count leaves all three
        // parsed values empty and the line is reported.
        const auto id = fields.size() == 5 ? parseInteger(fields[0]) : std::nullopt;
        const auto category = fields.size() == 5 ? parseInteger(fields[1]) : std::nullopt;
        const auto published = fields.size() == 5 ? parseDate(fields[2]) : std::nullopt;
        if (!id || !category || !published || fields[4].empty()) {
            std::fprintf(stderr, "%s:%d: not a catalogue record, left out\n", m_file.c_str(), number);
            continue;
        }
        item.id = *id;
        item.category = static_cast<int>(*category);
        item.published = *published;
        item.description = cleanDescription(fields[3]);
        // Empty pieces and any path holding ':' are dropped, since ':' separates fields in the
        // reply. A record left with no pictures is skipped without a report.
        for (auto& picture : split(fields[4], '|')) {
            if (!picture.empty() && picture.find(':') == std::string::npos)
                item.pictures.push_back(picture);
        }
        if (!item.pictures.empty())
            items.push_back(std::move(item));
    }
    // Parsing runs without the lock and only the finished list is moved in, so a concurrent answer
    // sees either the old list or the new one. The stable sort keeps file order among equal ids.
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    std::lock_guard lock(m_mutex);
    m_items = std::move(items);
}

void Catalogue::replace(std::vector<CatalogueItem> items)
{
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    {
        std::lock_guard lock(m_mutex);
        m_items = std::move(items);
    }
    save();
}

void Catalogue::save() const
{
    std::lock_guard lock(m_mutex);
    // Unlike the error_code form, this overload throws if the folder cannot be made.
    std::filesystem::create_directories(m_file.parent_path());
    std::ofstream out(m_file, std::ios::trunc);
    // The header begins with '#', so load skips it when reading the file back.
    out << "# id\tcategory\tpublished\tdescription\tpictures (month/name, joined by |)\n";
    for (const auto& item : m_items) {
        out << item.id << '\t' << item.category << '\t' << formatDate(item.published) << '\t'
            << item.description << '\t';
        for (std::size_t i = 0; i < item.pictures.size(); ++i)
            out << (i ? "|" : "") << item.pictures[i];
        out << '\n';
    }
}

std::size_t Catalogue::size() const
{
    std::lock_guard lock(m_mutex);
    return m_items.size();
}

// New for a client: above its reference id, published after its library date (UPDate) when it
// sends one, and, for series pictures, above the last series id it has seen (LastId).
std::vector<const CatalogueItem*> Catalogue::newItems(const FeedQuery& query) const
{
    // Runs under the caller's lock. The pointers refer into m_items and stay valid only until the
    // list is replaced.
    std::vector<const CatalogueItem*> found;
    for (const auto& item : m_items) {
        // A missing id counts as 0, so every positive id qualifies. Example: id 1005 with LastId
        // 1010 keeps every item above 1005 except series items up to 1010.
        if (item.id <= query.id.value_or(0))
            continue;
        if (query.upDate && item.published <= *query.upDate)
            continue;
        if (query.lastId && isSeriesCategory(item.category) && item.id <= *query.lastId)
            continue;
        found.push_back(&item);
    }
    return found;
}

std::string Catalogue::answer(const FeedQuery& query) const
{
    std::lock_guard lock(m_mutex);
    const auto items = newItems(query);
    if (query.type == 1) {
        // Ceiling division: 23 items at 10 per page give "3|23", and no items give "0|0".
        const auto pages = (items.size() + m_itemsPerPage - 1) / m_itemsPerPage;
        return std::to_string(pages) + "|" + std::to_string(items.size());
    }
    // A missing type also ends here, because an empty optional equals neither 1 nor 2.
    if (query.type != 2)
        return {};
    const std::int64_t page = query.page.value_or(1);
    // A missing page means page 1. A page below 1, or one starting past the end, gives an empty
    // reply. Example: with 23 items at 10 per page, page 3 covers indices 20 to 22 and page 4
    // gives nothing.
    if (page < 1 || (page - 1) * m_itemsPerPage >= static_cast<std::int64_t>(items.size()))
        return {};
    const auto first = static_cast<std::size_t>((page - 1) * m_itemsPerPage);
    const auto last = std::min(items.size(), first + m_itemsPerPage);
    std::ostringstream reply;
    for (auto i = first; i < last; ++i) {
        const auto& item = *items[i];
        // Records are joined by "<->", and each one is a ':'-separated id, category, description,
        // date and pictures.
        if (i > first)
            reply << "<->";
        // The publication date rides between the description and the pictures, where the
        // client skips fields.
        reply << item.id << ':' << item.category << ':' << item.description << ':'
              << formatDate(item.published) << ':';
        // A single picture gets the folder prefix under which writePicture stores full pictures;
        // several pictures are sent bare, joined by '|'.
        if (item.pictures.size() == 1) {
            reply << "/BiaoQin/UploadFiles_1237/" << item.pictures.front();
        } else {
            for (std::size_t p = 0; p < item.pictures.size(); ++p)
                reply << (p ? "|" : "") << item.pictures[p];
        }
    }
    return reply.str();
}

} // namespace site
