/*
 * Holds the capture's rules that need no window. It checks and splits the library location record,
 * percent-encodes addresses, takes file names and descriptions from an encoded address, judges
 * addresses and redirects, and builds the one-line reason texts. Each refusal function returns an
 * empty string when there is nothing to refuse, so callers test isEmpty().
 */
#include "snaplet/CaptureRules.h"

#include <QFileInfo>

namespace snaplet {

QString locationRefusal(const QString& record)
{
    // An empty record is refused first, before any of the path checks.
    if (record.isEmpty())
        return QStringLiteral("没有找到表情库的位置记录，请先运行一次 Lumio。");
    const QFileInfo file(record);
    // The record names the library file itself; anything shorter or else is no library of ours.
    if (!file.isAbsolute() || file.fileName() != LibraryFileName)
        return QStringLiteral("表情库的位置记录无效：%1").arg(record);
    // A record of the right shape can still name a file that is gone, or a directory.
    if (!file.isFile())
        return QStringLiteral("表情库文件不存在：%1").arg(record);
    return {};
}

std::optional<LibraryLocation> libraryFromRecord(const QString& record)
{
    // The check is repeated here, so a record that would be refused gives nullopt even when
    // locationRefusal was not called first.
    if (!locationRefusal(record).isEmpty())
        return std::nullopt;
    const QFileInfo file(record);
    // For "/x/dat.db" the folder is "/x". The step below makes it "/x/", the form
    // LibraryLocation::appFolder keeps.
    QString folder = file.absolutePath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return LibraryLocation{file.absoluteFilePath(), folder};
}

QString UTF8EncodeURI(const QString& szInput)
{
    if (szInput.isEmpty())
        return szInput;
    static const char hex[] = "0123456789ABCDEF";
    QString out;
    out.reserve(szInput.size() * 3);
    // Writes one byte as "%" followed by its high and low four bits as hexadecimal digits, so 195
    // gives "%C3".
    const auto byte = [&out](unsigned b) {
        out += QLatin1Char('%');
        out += QLatin1Char(hex[(b >> 4) & 0xF]);
        out += QLatin1Char(hex[b & 0xF]);
    };
    for (qsizetype i = 0; i < szInput.size(); ++i) {
        const char16_t c = szInput.at(i).unicode();
        if (c < 128) {
            out += QChar(c);
        } else if (c < 2048) {
            byte(192 + c / 64);
            byte(128 + c % 64);
        } else if (QChar::isHighSurrogate(c) && i + 1 < szInput.size() && szInput.at(i + 1).isLowSurrogate()) {
            const char32_t n = QChar::surrogateToUcs4(c, szInput.at(i + 1).unicode());
            ++i;
            byte(240 + n / 262144);
            byte(128 + (n / 4096) % 64);
            byte(128 + (n / 64) % 64);
            byte(128 + n % 64);
        } else {
            byte(224 + c / 4096);
            byte(128 + (c / 64) % 64);
            byte(128 + c % 64);
        }
    }
    return out;
}

QString addressFileName(const QString& encodedAddress)
{
    // Cut at the first "?" or "#" before looking for the segment: a query may hold "/" of its own.
    qsizetype end = encodedAddress.size();
    // The earlier of the two marks wins: in "a.gif#x?y" the cut is at "#".
    for (const QChar mark : {QLatin1Char('?'), QLatin1Char('#')}) {
        const qsizetype at = encodedAddress.indexOf(mark);
        if (at >= 0 && at < end)
            end = at;
    }
    // Split before decoding, so that an encoded "/" stays inside the name (and is cleaned there).
    const QString segment = intake::Q_name2(encodedAddress.left(end));
    // The decoded bytes are read as UTF-8, so "%E4%B8%AD" becomes one character.
    return QUrl::fromPercentEncoding(segment.toUtf8());
}

QString downloadName(const QString& encodedAddress)
{
    const QString name = intake::safeFileName(addressFileName(encodedAddress));
    return name.isEmpty() ? QStringLiteral("picture") : name;
}

QString descriptionFor(const QString& typed, const QString& encodedAddress)
{
    if (!typed.isEmpty())
        return typed;
    const QString name = addressFileName(encodedAddress);
    // The last dot counts: "a.b.gif" gives "a.b", and ".gif" gives an empty description.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.left(dot);
}

QString addressRefusal(const QUrl& address)
{
    // The scheme is compared in lower case, so "HTTPS" passes as well.
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return QStringLiteral("只能下载 http 或 https 地址的图片。");
    if (address.host().isEmpty())
        return QStringLiteral("图片地址没有主机名。");
    return {};
}

QString redirectRefusal(const QUrl& from, const QUrl& target, int number)
{
    // The count is checked first. Redirects 1 to 5 may pass, and the sixth is refused whatever its
    // target.
    if (number > MaxRedirects)
        return QStringLiteral("网站转址超过 %1 次。").arg(MaxRedirects);
    if (!addressRefusal(target).isEmpty())
        return QStringLiteral("网站转到了不是网页的地址 %1。").arg(target.toDisplayString());
    // Only a move from https to http is refused. Moves from http to https, and moves within the
    // same scheme, pass.
    if (from.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
        && target.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("网站从 https 转到了不加密的地址 %1。").arg(target.toDisplayString());
    return {};
}

QString downloadFailedText(const QString& detail)
{
    return QStringLiteral("图片下载失败：%1").arg(detail);
}

QString httpStatusText(int status)
{
    return QStringLiteral("图片下载失败：网站回答 %1。").arg(status);
}

QString tooLargeText()
{
    // The limit is shown in whole megabytes, since the integer division drops any remainder.
    return QStringLiteral("图片超过 %1 MB，不能添加。").arg(MaxDownloadBytes / (1024 * 1024));
}

QString refusedPictureText(intake::Refusal refusal)
{
    // A missing category gets its own text alone, without the prefix about the downloaded picture.
    if (refusal == intake::Refusal::NoCategory)
        return intake::refusalText(refusal) + QStringLiteral("。");
    return QStringLiteral("下载的图片") + intake::refusalText(refusal) + QStringLiteral("。");
}

} // namespace snaplet
