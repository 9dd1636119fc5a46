#include "lumio/companions/ShippedPages.h"

#include <QDir>
#include <QFile>

// The resources sit in a static library: naming them here keeps the linker from leaving them out.
static void registerToolPages()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(toolpages);
        return true;
    }();
    Q_UNUSED(registered);
}

namespace lumio {

namespace {
const QString ResourceFolder = QStringLiteral(":/toolpages/");
const QString ResourceScheme = QStringLiteral("qrc");

// The shipped name that `name` stands for, matched without regard to case; empty when none.
QString shippedName(const QString& name)
{
    for (const QString& shipped : shippedToolPageNames())
        if (shipped.compare(name, Qt::CaseInsensitive) == 0)
            return shipped;
    return {};
}

// A base address's path as a folder: "/" or "/box/".
QString folderPath(const QUrl& base)
{
    QString path = base.path();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}
} // namespace

QStringList shippedToolPageNames()
{
    registerToolPages();
    return QDir(ResourceFolder).entryList(QDir::Files, QDir::Name);
}

QByteArray shippedToolPageBytes(const QString& name)
{
    const QString shipped = shippedName(name);
    if (shipped.isEmpty())
        return {};
    QFile file(ResourceFolder + shipped);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QUrl shippedToolPage(const QUrl& address, const QUrl& siteBase)
{
    if (!address.isValid() || !siteBase.isValid() || address.host().isEmpty())
        return {};
    if (address.scheme().compare(siteBase.scheme(), Qt::CaseInsensitive) != 0
        || address.host().compare(siteBase.host(), Qt::CaseInsensitive) != 0
        || address.port(80) != siteBase.port(80))
        return {};
    const QString folder = folderPath(siteBase) + QLatin1String(ToolPagesFolder);
    const QString path = address.path();
    if (!path.startsWith(folder, Qt::CaseInsensitive))
        return {};
    const QString shipped = shippedName(path.mid(folder.size()));
    if (shipped.isEmpty())
        return {};
    QUrl copy;
    copy.setScheme(ResourceScheme);
    copy.setPath(ResourceFolder.mid(1) + shipped);
    return copy;
}

bool isShippedToolPage(const QUrl& address)
{
    return address.scheme() == ResourceScheme && address.path().startsWith(ResourceFolder.mid(1));
}

} // namespace lumio
