#pragma once
// sys.ini: the settings file shared by Lumio and Reaplet.
//
// Every read opens the file again so that values written meanwhile by Reaplet or by hand are
// seen; every write replaces the file atomically so that a reader never sees half a file.

#include "common/net/AccessCode.h"

#include <QString>
#include <optional>

namespace store {

// The longest value a read returns, as the old profile functions did.
constexpr int MaxIniValueLength = 2549;

class IniFile {
public:
    explicit IniFile(QString path) : m_path(std::move(path)) {}
    // Sections and keys match without regard to case; the value comes back trimmed, "" when missing.
    QString read(const QString& section, const QString& key) const;
    // Writes at once; false when the file could not be replaced, or when it exists but cannot be
    // read whole (rewriting it would lose the settings that were not read), which is logged.
    bool write(const QString& section, const QString& key, const QString& value) const;
    const QString& path() const { return m_path; }

private:
    QString m_path;
};

// The process's settings file (SettingsPath), set once by start-up.
void setSettingsPath(const QString& path);
QString SettingsPath();
// IniRead/IniWrite: the only access to sys.ini for the rest of the program.
QString IniRead(const QString& section, const QString& key);
void IniWrite(const QString& section, const QString& key, const QString& value);

// Decodes a text file from outside: UTF-8 when valid, else GB18030 (older installations wrote GBK).
QString decodeLegacyText(const QByteArray& bytes);

// Straight conversion of a setting to a 16-bit integer: the whole trimmed text must be a number;
// fractions round to the nearest integer, halves to the even one. Empty, non-numeric or out of
// range gives nothing, and the caller keeps its current value.
std::optional<qint16> toInt16Setting(const QString& text);
// Conversion through the leading numeric value of the text (TCTS, TCXX): "1.6x" is 2, "abc" and ""
// are 0; blanks inside the number are skipped.
qint16 leadingNumberToInt16(const QString& text);

// Site addresses and the feed's access code, kept in section [site].
namespace site {
inline const QString Section = QStringLiteral("site");
inline const QString DefaultSiteBase = QStringLiteral("http://127.0.0.1:8765/");
inline const QString DefaultUploadSite = QStringLiteral("http://127.0.0.1:8765/box/upload/index.asp");
inline const QString DefaultFaceSite = QStringLiteral("http://127.0.0.1:8765/");
inline const QString DefaultAccessCode = QString::fromLatin1(net::DefaultAccessCode);
// How long a request to the site (news, feed) may take before it counts as failed.
constexpr int DefaultRequestTimeoutSeconds = 15;
} // namespace site
// Base address of the web service, always ending in "/".
QString SiteBase();
QString UploadSite();
QString FaceSite();
// The 12-digit code every feed request carries.
QString accessCode();
// [site] RequestTimeout, in seconds (1 to 600; the default otherwise), as milliseconds.
int requestTimeoutMs();

} // namespace store
