/*
 * Builds and writes the [site] entries that point a library at this server, going through
 * store::IniFile for the sys.ini in the library folder.
 */
#include "tools/lumio-site/LibrarySettings.h"

#include "common/store/Settings.h"

#include <QDir>

namespace site {

std::optional<LibrarySetting> parseLibrarySetting(const QString& text)
{
    // Splits at the first '=' and then at the first '/' before it, so "A/B=x=y/z" gives section A,
    // key B and value "x=y/z". Only the section and key are trimmed.
    const qsizetype equals = text.indexOf(QLatin1Char('='));
    if (equals < 0)
        return std::nullopt;
    const QString name = text.left(equals);
    const qsizetype slash = name.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return std::nullopt;
    LibrarySetting setting{name.left(slash).trimmed(), name.mid(slash + 1).trimmed(), text.mid(equals + 1)};
    if (setting.section.isEmpty() || setting.key.isEmpty())
        return std::nullopt;
    return setting;
}

QList<LibrarySetting> siteSettingsFor(const QString& address)
{
    // The upload path is appended to address directly, so address needs its trailing '/' for
    // UploadSite to come out right.
    const QString& section = store::site::Section;
    // The upload page sits at the same path on every site (see SiteServer's routes).
    return {{section, QStringLiteral("SiteBase"), address},
            {section, QStringLiteral("UploadSite"), address + QStringLiteral("box/upload/index.asp")},
            {section, QStringLiteral("FaceSite"), address}};
}

bool writeLibrarySettings(const QString& libraryFolder, const QList<LibrarySetting>& settings)
{
    const store::IniFile ini(QDir(libraryFolder).filePath(QStringLiteral("sys.ini")));
    for (const LibrarySetting& setting : settings) {
        // Stops at the first failure; settings written before it stay in the file.
        if (!ini.write(setting.section, setting.key, setting.value))
            return false;
    }
    return true;
}

} // namespace site
