#pragma once
// Pointing a library at this site: the [site] addresses in the library's sys.ini, written through
// the programs' own settings code so that comments, order and every other setting stay.

#include <QList>
#include <QString>
#include <optional>

namespace site {

struct LibrarySetting {
    QString section;
    QString key;
    QString value;
};

// "SECTION/KEY=VALUE" from the command line; nothing when the section or the key is missing. The
// value may be empty and may hold "=" and "/".
std::optional<LibrarySetting> parseLibrarySetting(const QString& text);

// SiteBase, UploadSite and FaceSite for the site at address ("http://host:port/").
QList<LibrarySetting> siteSettingsFor(const QString& address);

// Writes the settings, in order, into libraryFolder/sys.ini (made when missing); false at the first
// one that could not be written, which the settings code has logged.
bool writeLibrarySettings(const QString& libraryFolder, const QList<LibrarySetting>& settings);

} // namespace site
