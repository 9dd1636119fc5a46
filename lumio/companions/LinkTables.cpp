/*
 * Builds the tools and content link lists. Each list starts from a built-in template with every
 * "{S}" replaced by the site address, followed by any user rows. Rows are split on "|" and fields
 * on ",", and missing fields come back empty. webAddress turns typed text into an http or https
 * URL, or returns an empty one.
 */
#include "lumio/companions/LinkTables.h"

#include <QStringList>

namespace lumio {

namespace {
// The stored lists; "{S}" stands for the site's address. Two names end in a blank, as they always
// have (the menu shows it).
const QString ToolTemplate = QStringLiteral(
    "QQ强制聊天器,{S}Tool/qz.html,1|"
    "汉字繁简转换,{S}Tool/fj.html,1|"
    "火星文转换,{S}Tool/hx.html,1|"
    "汉字转换拼音,{S}Tool/py.html,1|"
    "QQ彩字工具 ,{S}Tool/cz.html,1|"
    "难检字大全,{S}Tool/NanJianZi.htm,2|"
    "空间颜色配色 ,{S}Tool/YanSe.htm,2");
const QString ContentTemplate = QStringLiteral(
    "QQ头像,{S}TouXiang/index.html|"
    "QQ网名,{S}WangMing/index.html|"
    "QQ皮肤,{S}PiFu/index.html|"
    "QQ技巧,{S}article/JiQiao/index.html|"
    "QQ安全,{S}Article/AnQuan/Index.html|"
    "QQ贺卡,{S}Article/HeKa/Index.html|"
    "QQ空间,{S}qzone/index.html|"
    "QQ非主流,{S}ZhanShi/index.html");

// The table's text: the built-in list, then "|" and the user's rows when there are any.
QStringList rowsOf(const QString& builtIn, const QString& user)
{
    // Blank user text adds nothing. Otherwise it is appended after one "|" and split together with
    // the built-in list.
    QString text = builtIn;
    if (!user.trimmed().isEmpty())
        text += QLatin1Char('|') + user;
    QStringList rows;
    for (const QString& row : text.split(QLatin1Char('|')))
        if (!row.trimmed().isEmpty())
            rows << row;
    return rows;
}

QString fieldAt(const QStringList& fields, int n)
{
    // A row with fewer fields than asked for yields an empty string. A name-only row therefore
    // gets an empty address.
    return n < fields.size() ? fields.at(n) : QString();
}
} // namespace

bool ToolLink::opensInside() const
{
    bool ok = false;
    // The type counts as "1" even with blanks around it. "2" and non-numbers give false.
    return type.trimmed().toInt(&ok) == 1 && ok;
}

QString builtInToolList(const QString& siteBase)
{
    // Every occurrence of the placeholder is replaced, not just the first.
    return QString(ToolTemplate).replace(QLatin1String("{S}"), siteBase);
}

QString builtInContentList(const QString& siteBase)
{
    return QString(ContentTemplate).replace(QLatin1String("{S}"), siteBase);
}

QList<ToolLink> toolLinks(const QString& siteBase, const QString& QQGJFL)
{
    QList<ToolLink> links;
    for (const QString& row : rowsOf(builtInToolList(siteBase), QQGJFL)) {
        const QStringList f = row.split(QLatin1Char(','));
        // The name keeps its own blanks and gets the "※" mark in front. Only the address is
        // trimmed, and the type is kept raw.
        links.append({QStringLiteral("※") + fieldAt(f, 0), fieldAt(f, 1).trimmed(), fieldAt(f, 2)});
    }
    return links;
}

QList<ContentLink> contentLinks(const QString& siteBase, const QString& QQGDNR)
{
    QList<ContentLink> links;
    for (const QString& row : rowsOf(builtInContentList(siteBase), QQGDNR)) {
        const QStringList f = row.split(QLatin1Char(','));
        links.append({fieldAt(f, 0), fieldAt(f, 1).trimmed()});
    }
    return links;
}

QString pictureStickersPage(const QString& siteBase)
{
    return siteBase + QStringLiteral("TieTu/index.html");
}

QUrl webAddress(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    QUrl url(trimmed);
    if (url.scheme().isEmpty())
        url = QUrl(QStringLiteral("http://") + trimmed);
    const QString scheme = url.scheme().toLower();
    // The scheme is compared in lower case. Anything other than http or https, or a URL without a
    // host, gives an empty URL.
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    return url;
}

} // namespace lumio
