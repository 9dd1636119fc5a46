#pragma once
// The site's tool pages that ship inside the program, so that the tools tab still shows its tools
// when the site cannot be reached. The reference site serves these same files in its demo.

#include <QByteArray>
#include <QStringList>
#include <QUrl>

namespace lumio {

// Where the tool pages live on the site, under its base address.
inline constexpr char ToolPagesFolder[] = "Tool/";

// The file names of the shipped tool pages ("qz.html", "NanJianZi.htm", …).
QStringList shippedToolPageNames();
// The bytes of one shipped page (UTF-8 HTML); empty for a name that is not shipped.
QByteArray shippedToolPageBytes(const QString& name);

// The shipped copy ("qrc:/toolpages/<name>") of the site page at `address`, when `address` is
// "<siteBase>Tool/<name>" for a shipped name. Folder and name are matched without regard to case,
// as the site matches them; the query and fragment are ignored. Invalid for any other address.
QUrl shippedToolPage(const QUrl& address, const QUrl& siteBase);
// Whether `address` is one of the shipped copies.
bool isShippedToolPage(const QUrl& address);

} // namespace lumio
