#pragma once
// The panel's link tables: the tool links (the tool menu; some open in the panel's own tool page)
// and the content links (the content menu; opened in the user's browser). Each is a built-in list
// with the site's address written into every row, followed by the user's own rows from sys.ini.
//
// Rows are separated by "|", fields by ",": a tool is "name,address,type", a content link
// "name,address".

#include <QList>
#include <QString>
#include <QUrl>

namespace lumio {

struct ToolLink {
    QString caption; // "※" + the tool's name, as the tool menu lists it
    QString address;
    QString type;    // "1": opens in the tool page; anything else: in the user's browser
    bool opensInside() const;
};

struct ContentLink {
    QString name;
    QString address;
};

// The built-in lists as their stored texts, with `siteBase` (ending in "/") written into every row.
QString builtInToolList(const QString& siteBase);
QString builtInContentList(const QString& siteBase);

// The tool table: the built-in list, then the rows of `QQGJFL` when it is not blank. Missing
// fields are empty; blank rows are left out.
QList<ToolLink> toolLinks(const QString& siteBase, const QString& QQGJFL);
// The content table: the built-in list, then the rows of `QQGDNR` when it is not blank.
QList<ContentLink> contentLinks(const QString& siteBase, const QString& QQGDNR);

// The page the character menu's last entry "※个性贴图" opens.
QString pictureStickersPage(const QString& siteBase);

// The address to hand to the browser: http and https only, with a bare "www.example.com" taken as
// a web address. Anything else (file:, other schemes, empty) gives an invalid URL and is not opened.
QUrl webAddress(const QString& text);

} // namespace lumio
