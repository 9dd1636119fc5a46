#pragma once
// The site's catalogue of shared pictures and the feed answers computed from it.
//
// Kept as a tab-separated text file (.site/catalogue.txt) so a demo or a test can write one by
// hand: one picture record a line, "id<TAB>category<TAB>published<TAB>description<TAB>pictures",
// pictures being month/name paths joined by "|"; lines starting with "#" are comments.

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace site {

struct CatalogueItem {
    std::int64_t id = 0;
    int category = 0;
    int published = 0;  // yyyymmdd
    std::string description;
    std::vector<std::string> pictures;  // "200903/abc.gif"
};

// What a feed request asks; every value that was missing or malformed stays empty.
struct FeedQuery {
    std::optional<int> type;
    std::optional<std::int64_t> id;
    std::optional<std::int64_t> page;
    std::optional<std::int64_t> lastId;
    std::optional<int> date;    // Date, yyyymmdd
    std::optional<int> upDate;  // UPDate, yyyymmdd
};

// "2009-3-25" or "2009/03/25" as yyyymmdd; nothing for anything else.
std::optional<int> parseDate(const std::string& text);
// A whole decimal integer, optionally negative; nothing for anything else.
std::optional<std::int64_t> parseInteger(const std::string& text);

// A catalogue of `count` pictures with ids 1 to count, over every feed category and a few series
// (one in 50), published from 2009-01-01 on; for the import benchmark.
std::vector<CatalogueItem> generatedCatalogue(int count);

// Series pictures come under these two ids; 161 also marks the newest series picture.
bool isSeriesCategory(int category);

class Catalogue {
public:
    explicit Catalogue(std::filesystem::path file, int itemsPerPage);

    // Reads the file again; lines that do not parse are reported on stderr and left out.
    void load();
    void replace(std::vector<CatalogueItem> items);  // also writes the file

    // Type=1 and Type=2 answers; "" for a request the feed does not understand.
    std::string answer(const FeedQuery& query) const;

    std::size_t size() const;

private:
    std::vector<const CatalogueItem*> newItems(const FeedQuery& query) const;
    void save() const;

    std::filesystem::path m_file;
    int m_itemsPerPage;
    mutable std::mutex m_mutex;
    std::vector<CatalogueItem> m_items;  // by id, ascending
};

} // namespace site
