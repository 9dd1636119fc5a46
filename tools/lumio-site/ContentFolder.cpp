/*
 * Turns a decoded request path into a file under a canonical root, and picks the Content-Type for
 * a served file. resolve first rejects names that start with '.' or hold a backslash or NUL. It
 * then walks the names one folder at a time through findEntry and replaces a folder by its first
 * index page. Finally isInside checks that the canonical file still lies under m_root, which
 * catches links leading out. contentTypeFor decides by extension and calls isValidUtf8 only for
 * texts.
 */
#include "tools/lumio-site/ContentFolder.h"

#include <algorithm>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace site {

namespace {

std::string lower(std::string text)
{
    // Casts to unsigned char because tolower on a negative char is undefined. Only single bytes
    // change, so non-ASCII names must match byte for byte.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The entry of folder whose name is name, exactly or else without regard to case.
std::optional<fs::path> findEntry(const fs::path& folder, const std::string& name)
{
    std::error_code error;
    const fs::path exact = folder / name;
    if (fs::exists(exact, error))
        return exact;
    const std::string wanted = lower(name);
    // Errors end the scan quietly, so an unreadable folder counts as having no such entry. When
    // several entries differ only in case, the first one the iterator yields wins.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (lower(it->path().filename().string()) == wanted)
            return it->path();
    }
    return std::nullopt;
}

bool isInside(const fs::path& file, const fs::path& root)
{
    std::error_code error;
    const fs::path real = fs::canonical(file, error);
    if (error)
        return false;
    // Compares path components, not characters, so a sibling folder whose name merely starts with
    // the root's name is not inside.
    const auto [rootEnd, fileIt] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
    return rootEnd == root.end();
}

} // namespace

ContentFolder::ContentFolder(fs::path root)
{
    std::error_code error;
    // Making the folder first lets canonical succeed on a fresh root; if it still fails, the
    // absolute path is kept instead.
    fs::create_directories(root, error);
    m_root = fs::canonical(root, error);
    if (error)
        m_root = fs::absolute(root);
}

Resolved ContentFolder::resolve(const std::string& requestPath) const
{
    std::vector<std::string> names;
    std::string::size_type start = 0;
    // The <= runs one more pass for the text after the last slash. Empty names from leading,
    // trailing or doubled slashes are skipped, so "/box//gd.txt" gives box and gd.txt.
    while (start <= requestPath.size()) {
        auto end = requestPath.find('/', start);
        if (end == std::string::npos)
            end = requestPath.size();
        const std::string name = requestPath.substr(start, end - start);
        if (!name.empty()) {
            if (name[0] == '.' || name.find('\\') != std::string::npos || name.find('\0') != std::string::npos)
                return {Lookup::Refused, {}};
            names.push_back(name);
        }
        start = end + 1;
    }

    fs::path current = m_root;
    for (const auto& name : names) {
        const auto entry = findEntry(current, name);
        if (!entry)
            return {Lookup::Missing, {}};
        current = *entry;
    }
    std::error_code error;
    if (fs::is_directory(current, error)) {
        std::optional<fs::path> index;
        // Candidates are tried in this order, and a folder without any of them is Missing.
        for (const char* name : {"index.html", "index.htm", "index.asp"}) {
            if ((index = findEntry(current, name)))
                break;
        }
        if (!index)
            return {Lookup::Missing, {}};
        current = *index;
    }
    if (!fs::is_regular_file(current, error))
        return {Lookup::Missing, {}};
    if (!isInside(current, m_root))
        return {Lookup::Refused, {}};
    return {Lookup::Found, current};
}

bool isValidUtf8(const std::string& bytes)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        // The lead byte sets how many continuation bytes follow: 0xxxxxxx none, 110xxxxx one,
        // 1110xxxx two, 11110xxx three; anything else, including a stray continuation byte, fails.
        // 0xC0 and 0xC1 are refused as overlong two-byte forms, and a sequence cut off at the end
        // fails.
        int follow = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        if (follow < 0 || (follow == 1 && c < 0xC2) || i + follow >= bytes.size())
            return false;
        for (int k = 1; k <= follow; ++k) {
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80)
                return false;
        }
        i += follow + 1;
    }
    return true;
}

std::string contentTypeFor(const fs::path& file, const std::string& bytes)
{
    const std::string extension = lower(file.extension().string());
    if (extension == ".gif")
        return "image/gif";
    if (extension == ".jpg" || extension == ".jpeg")
        return "image/jpeg";
    if (extension == ".bmp")
        return "image/bmp";
    if (extension == ".png")
        return "image/png";
    if (extension == ".css")
        return "text/css";
    if (extension == ".js")
        return "text/javascript";
    // Picture and script types return before this point, so only other files pay for scanning the
    // bytes; empty contents count as UTF-8.
    const std::string charset = isValidUtf8(bytes) ? "utf-8" : "GBK";
    if (extension == ".html" || extension == ".htm" || extension == ".asp")
        return "text/html; charset=" + charset;
    if (extension == ".txt")
        return "text/plain; charset=" + charset;
    return "application/octet-stream";
}

} // namespace site
