#include "platform/xdg/XdgDesktop.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QNetworkInterface>
#include <QProcess>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

#include <malloc.h>

namespace platform {

QString XdgDesktop::autoStartFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/LumioRun.desktop");
}

bool XdgDesktop::setAutoStart(bool on, const QString& programPath)
{
    const QString file = autoStartFile();
    if (!on)
        return !QFile::exists(file) || QFile::remove(file);
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // Exec takes a quoted path so that blanks in the folder name survive.
    QString quoted = programPath;
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    out.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=Lumio\nExec=\"%1\"\n"
                             "X-GNOME-Autostart-enabled=true\n")
                  .arg(quoted)
                  .toUtf8());
    return out.commit();
}

bool XdgDesktop::autoStartEnabled() { return QFile::exists(autoStartFile()); }

void XdgDesktop::writeLibraryLocation(const QString& libraryPath)
{
    QSettings s(QStringLiteral("Lumio"), QStringLiteral("Lumio"));
    s.beginGroup(QStringLiteral("路径"));
    s.setValue(QStringLiteral("MDB"), libraryPath);
    s.endGroup();
    s.sync();
}

QString XdgDesktop::libraryLocation()
{
    QSettings s(QStringLiteral("Lumio"), QStringLiteral("Lumio"));
    return s.value(QStringLiteral("路径/MDB")).toString();
}

bool XdgDesktop::isOnline()
{
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
        const auto f = i.flags();
        if ((f & QNetworkInterface::IsUp) && (f & QNetworkInterface::IsRunning) &&
            !(f & QNetworkInterface::IsLoopBack))
            return true;
    }
    return false;
}

void XdgDesktop::trimWorkingSet() { malloc_trim(0); }

bool XdgDesktop::openUrl(const QString& url) { return QDesktopServices::openUrl(QUrl(url)); }

bool XdgDesktop::startProgram(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
}

namespace {
Desktop* g_override = nullptr;
}

Desktop& desktop()
{
    static XdgDesktop real;
    return g_override ? *g_override : real;
}

void setDesktop(Desktop* replacement) { g_override = replacement; }

} // namespace platform
