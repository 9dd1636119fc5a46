#pragma once
// Maps request paths onto files of the content folder.

#include <filesystem>
#include <optional>
#include <string>

namespace site {

enum class Lookup { Found, Missing, Refused };

struct Resolved {
    Lookup result = Lookup::Missing;
    std::filesystem::path file;
};

class ContentFolder {
public:
    explicit ContentFolder(std::filesystem::path root);

    // A decoded request path ("/box/gd.txt"). Names match without regard to case when there is
    // no exact match, because the programs' built-in links mix "tool/" and "Tool/". A path with a
    // "..", a hidden name (the site's own data lives in ".site") or a backslash is refused, and
    // so is anything that resolves outside the folder through a link. A folder gives its
    // index page.
    Resolved resolve(const std::string& requestPath) const;

    const std::filesystem::path& root() const { return m_root; }
    // The site's private data: catalogue and received uploads; never served.
    std::filesystem::path dataFolder() const { return m_root / ".site"; }

private:
    std::filesystem::path m_root;
};

// The Content-Type for a served file: pictures by their name, texts with the charset their bytes
// are in (UTF-8 when valid, else taken as GBK).
std::string contentTypeFor(const std::filesystem::path& file, const std::string& bytes);
bool isValidUtf8(const std::string& bytes);

} // namespace site
