/*
 * Cuts stored texts to a count of characters and file names to a count of UTF-8 bytes, treating a
 * surrogate pair as one character so that no cut splits one, and logs each cut.
 */
#include "common/store/StoredText.h"

#include "common/log/Log.h"

namespace store {

QString capStoredText(const QString& text, const char* what)
{
    if (text.size() <= MaxStoredTextLength)
        return text; // no more UTF-16 units than the limit: no more characters either
    qsizetype at = 0;
    // Counts characters while walking UTF-16 units, so `at` ends on a character boundary.
    for (int characters = 0; at < text.size() && characters < MaxStoredTextLength; ++characters)
        at += text.at(at).isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
    // More than MaxStoredTextLength units can still be few enough characters when some are
    // surrogate pairs.
    if (at >= text.size())
        return text;
    qCInfo(lcStore).noquote() << QStringLiteral("%1 of %2 characters cut to %3 characters")
                                     .arg(QString::fromLatin1(what))
                                     .arg(text.toUcs4().size())
                                     .arg(MaxStoredTextLength);
    return text.left(at);
}

QString capFileName(const QString& name, int maxBytes)
{
    if (name.toUtf8().size() <= maxBytes)
        return name;
    constexpr int LongestExtension = 16;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // The extension is kept only when the dot is not the first character and the extension, dot
    // included, is at most 16 units long, so ".bashrc" has none.
    const QString extension = dot > 0 && name.size() - dot <= LongestExtension ? name.mid(dot) : QString();
    QString base = name.left(name.size() - extension.size());
    const int room = maxBytes - static_cast<int>(extension.toUtf8().size());
    // Whole characters from the start while they fit beside the extension.
    qsizetype keep = 0;
    for (int bytes = 0; keep < base.size();) {
        const bool pair = base.at(keep).isHighSurrogate() && keep + 1 < base.size();
        const char32_t c = pair ? QChar::surrogateToUcs4(base.at(keep), base.at(keep + 1)) : base.at(keep).unicode();
        // UTF-8 length by code point; the loop stops at the first character that would overflow
        // the room left beside the extension.
        bytes += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        if (bytes > room)
            break;
        keep += pair ? 2 : 1;
    }
    qCInfo(lcStore) << "file name of" << name.toUtf8().size() << "bytes cut to" << maxBytes << "bytes";
    return base.left(keep) + extension;
}

} // namespace store
