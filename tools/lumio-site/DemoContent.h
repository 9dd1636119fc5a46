#pragma once
// A demo site: shared pictures over every feed category, two series, the ticker, the news file,
// the announcement and the pages the programs' menus open.

#include <filesystem>
#include <string>

namespace site {

class Catalogue;

// Fills root (pictures, thumbnails and pages) and gives catalogue its records. Texts hold
// "{{SITE}}" where the site's own address belongs; the server puts the address in when it serves
// them, so the folder keeps working on another port.
void writeDemoContent(const std::filesystem::path& root, Catalogue& catalogue, const std::string& version);

} // namespace site
