/*
 * Reads and writes an INI settings file by loading the whole file again on each call into a
 * SimpleIni parser, first decoding it as UTF-8 or else GB18030, and saving it through QSaveFile.
 * loadIni tells a missing file from one that exists but cannot be opened, read or parsed; write
 * goes ahead on the first and refuses the second. IniRead and IniWrite use the path given to
 * setSettingsPath, and the site getters read section [site] with built-in fallbacks. Two helpers
 * turn setting text into 16-bit integers, rounding halves to the even neighbour.
 */
#include "common/store/Settings.h"

#include "common/log/Log.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
// The packaged library is built with the ICU converters; the header must agree with it.
#define SI_CONVERT_ICU
#include <SimpleIni.h>

#include <cerrno>
#include <cfenv>
#include <cmath>
#include <iconv.h>
#include <mutex>

namespace store {

namespace {

// Set by setSettingsPath; IniRead, IniWrite and every site getter open the file at this path.
QString g_settingsPath;

QString fromGb18030(const QByteArray& bytes)
{
    iconv_t cd = iconv_open("UTF-8", "GB18030");
    // Without a converter, each byte becomes one Latin-1 character, so no byte is dropped.
    if (cd == reinterpret_cast<iconv_t>(-1))
        return QString::fromLatin1(bytes);
    QByteArray in = bytes;
    // A GB18030 character is 1, 2 or 4 bytes and becomes at most 4 bytes of UTF-8, so four times
    // the input leaves room for any conversion.
    QByteArray out(in.size() * 4 + 16, '\0');
    char* inPtr = in.data();
    size_t inLeft = static_cast<size_t>(in.size());
    char* outPtr = out.data();
    size_t outLeft = static_cast<size_t>(out.size());
    while (inLeft > 0) {
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) {
            // EILSEQ is an invalid sequence and EINVAL an incomplete one at the end of the input;
            // skipping one byte lets the next call resynchronise.
            if (errno == EILSEQ || errno == EINVAL) {
                // Keep going past a damaged byte rather than losing the rest of the file.
                ++inPtr;
                --inLeft;
                continue;
            }
            // Any other error stops the conversion and keeps what was converted so far.
            break;
        }
    }
    iconv_close(cd);
    // outLeft is the unused tail of the buffer; for example, 10 input bytes give a 56-byte buffer,
    // and if 12 bytes were written, outLeft is 44 and 12 bytes remain.
    out.truncate(out.size() - static_cast<int>(outLeft));
    return QString::fromUtf8(out);
}

enum class Loaded { Missing, Yes, Unreadable };

// A file that exists but cannot be read whole must never be written over: the write would keep
// only what was read, and the other settings would be gone.
Loaded loadIni(const QString& path, CSimpleIniA& ini)
{
    // Unicode mode makes the parser take the data as UTF-8, and without spaces a saved line reads
    // key=value.
    ini.SetUnicode(true);
    ini.SetSpaces(false);
    QFile f(path);
    if (!f.exists())
        return Loaded::Missing;
    if (!f.open(QIODevice::ReadOnly)) {
        qCWarning(lcStore) << "settings file" << path << "cannot be opened:" << f.errorString();
        return Loaded::Unreadable;
    }
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        qCWarning(lcStore) << "settings file" << path << "cannot be read:" << f.errorString();
        return Loaded::Unreadable;
    }
    // The parser only ever sees UTF-8, so a GB18030 file is saved back as UTF-8 on its first
    // write.
    const QString text = decodeLegacyText(bytes);
    // The parser stops at the first zero byte without saying so; zeros are what a write cut short
    // by a crash leaves, and all that follows them would be silently dropped.
    if (text.contains(QChar(0))) {
        qCWarning(lcStore) << "settings file" << path << "is damaged: it holds zero bytes";
        return Loaded::Unreadable;
    }
    const QByteArray utf8 = text.toUtf8();
    if (ini.LoadData(utf8.constData(), static_cast<size_t>(utf8.size())) < 0) {
        qCWarning(lcStore) << "settings file" << path << "cannot be parsed";
        return Loaded::Unreadable;
    }
    return Loaded::Yes;
}

QString withSlash(QString s)
{
    if (!s.endsWith(QLatin1Char('/')))
        s += QLatin1Char('/');
    return s;
}

// An empty value, whether missing or written blank, gives the fallback.
QString readOr(const QString& key, const QString& fallback)
{
    const QString v = IniRead(site::Section, key);
    return v.isEmpty() ? fallback : v;
}

} // namespace

QString decodeLegacyText(const QByteArray& bytes)
{
    // One invalid byte anywhere sends the whole text to GB18030; a valid UTF-8 text only loses a
    // leading byte-order mark.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text;
    return fromGb18030(bytes);
}

QString IniFile::read(const QString& section, const QString& key) const
{
    CSimpleIniA ini;
    if (loadIni(m_path, ini) != Loaded::Yes)
        return QString();
    const char* v = ini.GetValue(section.toUtf8().constData(), key.toUtf8().constData(), "");
    // The value is cut to MaxIniValueLength characters before trimming, so the result can be
    // shorter than that.
    return QString::fromUtf8(v).left(MaxIniValueLength).trimmed();
}

bool IniFile::write(const QString& section, const QString& key, const QString& value) const
{
    CSimpleIniA ini;
    // A missing file is no obstacle: the new file then holds only this key.
    if (loadIni(m_path, ini) == Loaded::Unreadable) {
        qCWarning(lcStore) << "not writing" << section << key << "to" << m_path << ": its other settings would be lost";
        return false;
    }
    ini.SetValue(section.toUtf8().constData(), key.toUtf8().constData(), value.toUtf8().constData());
    std::string data;
    if (ini.Save(data) < 0) {
        qCWarning(lcStore) << "settings for" << m_path << "could not be put together; not written";
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the old one only on commit, so a failed
    // write leaves the old file as it was.
    QSaveFile out(m_path);
    if (!out.open(QIODevice::WriteOnly)) {
        qCWarning(lcStore) << "settings file" << m_path << "cannot be written:" << out.errorString();
        return false;
    }
    out.write(data.data(), static_cast<qint64>(data.size()));
    // A failed write makes commit return false, so the write call's own result needs no check.
    if (!out.commit()) {
        qCWarning(lcStore) << "settings file" << m_path << "not replaced:" << out.errorString();
        return false;
    }
    return true;
}

void setSettingsPath(const QString& path) { g_settingsPath = path; }
QString SettingsPath() { return g_settingsPath; }

QString IniRead(const QString& section, const QString& key) { return IniFile(g_settingsPath).read(section, key); }

void IniWrite(const QString& section, const QString& key, const QString& value)
{
    // The result is dropped; a failed write shows only in the log.
    IniFile(g_settingsPath).write(section, key, value);
}

static std::optional<qint16> roundToInt16(double v)
{
    if (!std::isfinite(v))
        return std::nullopt;
    // nearbyint rounds by the current mode: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(v); // halves go to the even neighbour
    // The range is checked after rounding: 32767.4 gives 32767, and 32767.5 rounds to 32768 and is
    // refused.
    if (r < -32768.0 || r > 32767.0)
        return std::nullopt;
    return static_cast<qint16>(r);
}

std::optional<qint16> toInt16Setting(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    // The whole text must convert, so "12abc" gives nothing.
    const double v = t.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return roundToInt16(v);
}

qint16 leadingNumberToInt16(const QString& text)
{
    // Take sign, digits, one decimal point and an exponent from the start, skipping blanks.
    QString num;
    bool seenDigit = false, seenPoint = false, seenExp = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t'))
            continue;
        if (c.isDigit() && c.unicode() < 128) {
            num += c;
            seenDigit = true;
        } else if ((c == QLatin1Char('+') || c == QLatin1Char('-')) &&
                   (num.isEmpty() || num.endsWith(QLatin1Char('e')))) {
            num += c;
        } else if (c == QLatin1Char('.') && !seenPoint && !seenExp) {
            num += c;
            seenPoint = true;
        } else if ((c == QLatin1Char('e') || c == QLatin1Char('E')) && seenDigit && !seenExp) {
            num += QLatin1Char('e');
            seenExp = true;
        } else {
            break;
        }
    }
    // Dangling marks are dropped: "1e+" becomes "1", and "-" becomes empty, which fails to convert
    // and gives 0.
    while (!num.isEmpty() && !num.back().isDigit())
        num.chop(1);
    bool ok = false;
    const double v = num.toDouble(&ok);
    if (!ok)
        return 0;
    // An out-of-range value gives 0, the same as text with no number.
    return roundToInt16(v).value_or(0);
}

QString SiteBase() { return withSlash(readOr(QStringLiteral("SiteBase"), site::DefaultSiteBase)); }
QString UploadSite() { return readOr(QStringLiteral("UploadSite"), site::DefaultUploadSite); }
QString FaceSite() { return readOr(QStringLiteral("FaceSite"), site::DefaultFaceSite); }
QString accessCode() { return readOr(QStringLiteral("AccessCode"), site::DefaultAccessCode); }

int requestTimeoutMs()
{
    bool ok = false;
    const int seconds = IniRead(site::Section, QStringLiteral("RequestTimeout")).toInt(&ok);
    // A non-number, zero, a negative value or more than 600 gives the default: 15 seconds,
    // returned as 15000.
    return (ok && seconds > 0 && seconds <= 600 ? seconds : site::DefaultRequestTimeoutSeconds) * 1000;
}

} // namespace store
