/*
 * Writes and removes the XDG autostart entry, records the library location in QSettings, and
 * passes a few desktop services through to Qt, glibc and the network interface list. setAutoStart
 * builds the entry with autoStartEntry, which quotes the path through execArgument, and writes it
 * with QSaveFile; autoStartEnabled looks only at whether that file exists. desktop() hands out one
 * process-wide XdgDesktop unless setDesktop has installed a replacement.
 */
#include "platform/xdg/XdgDesktop.h"

#include "common/log/Log.h"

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
           QStringLiteral("/autostart/lumio.desktop");
}

// Three layers are applied in order: Exec quoting, % doubling, then the entry's string escapes.
// Example: /a b\c holds a blank, so it becomes "/a b\\c" with the backslash escaped inside the
// quotes; the string escapes then double each backslash, giving "/a b\\\\c".
QString execArgument(const QString& programPath)
{
    // Characters that make the Exec key's parser split or interpret an argument.
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool needsQuotes = false;
    for (const QChar c : programPath)
        needsQuotes = needsQuotes || reserved.contains(c);
    QString argument;
    if (needsQuotes) {
        argument += QLatin1Char('"');
        for (const QChar c : programPath) {
            // Inside double quotes only these four characters need a backslash under the Exec
            // rules; the rest of the reserved set is taken literally.
            if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
                argument += QLatin1Char('\\');
            argument += c;
        }
        argument += QLatin1Char('"');
    } else {
        argument = programPath;
    }
    // A lone % would start a field code.
    argument.replace(QLatin1Char('%'), QStringLiteral("%%"));
    // The string escapes of every value are undone before the Exec rules apply, so they go on last.
    QString value;
    for (const QChar c : argument) {
        if (c == QLatin1Char('\\'))
            value += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            value += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            value += QStringLiteral("\\t");
        else if (c == QLatin1Char('\r'))
            value += QStringLiteral("\\r");
        else
            value += c;
    }
    return value;
}

QByteArray autoStartEntry(const QString& programPath)
{
    // A relative path yields an empty entry, which setAutoStart reports as a failure.
    if (!QFileInfo(programPath).isAbsolute())
        return {};
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Lumio\n"
                          "Comment=聊天窗口旁的表情盒\n"
                          "Exec=%1\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(execArgument(programPath))
        .toUtf8();
}

bool XdgDesktop::setAutoStart(bool on, const QString& programPath)
{
    const QString file = autoStartFile();
    // Turning autostart off counts as success when the entry is already absent.
    if (!on) {
        if (!QFile::exists(file) || QFile::remove(file))
            return true;
        qCWarning(lcPlatform) << "autostart entry" << file << "cannot be removed";
        return false;
    }
    const QByteArray entry = autoStartEntry(programPath);
    if (entry.isEmpty()) {
        qCWarning(lcPlatform) << "no autostart entry for the program path" << programPath;
        return false;
    }
    // A folder that cannot be made shows up below as the open failing.
    QDir().mkpath(QFileInfo(file).absolutePath());
    // QSaveFile writes a temporary file and replaces the entry only on commit, so a failed write
    // leaves any earlier entry as it was.
    QSaveFile out(file);
    // A short write is a failure too; without commit the temporary file is discarded.
    if (!out.open(QIODevice::WriteOnly) || out.write(entry) != entry.size() || !out.commit()) {
        qCWarning(lcPlatform) << "autostart entry" << file << "cannot be written:" << out.errorString();
        return false;
    }
    return true;
}

// Any file at that path counts as enabled, whatever its content.
bool XdgDesktop::autoStartEnabled() { return QFile::exists(autoStartFile()); }

void XdgDesktop::writeLibraryLocation(const QString& libraryPath)
{
    QSettings s(QStringLiteral("Lumio"), QStringLiteral("Lumio"));
    s.beginGroup(QStringLiteral("路径"));
    // Stored under the group, so the full key is the one libraryLocation reads back.
    s.setValue(QStringLiteral("MDB"), libraryPath);
    s.endGroup();
    s.sync();
}

QString XdgDesktop::libraryLocation()
{
    QSettings s(QStringLiteral("Lumio"), QStringLiteral("Lumio"));
    // Group and key joined with a slash, the form QSettings uses for the key written in
    // writeLibraryLocation; unset gives an empty string.
    return s.value(QStringLiteral("路径/MDB")).toString();
}

// Online means only that some non-loopback interface is up and running; no host is contacted.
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

// Asks glibc to return freed heap memory to the system.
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
    // Created on the first call even when a replacement is set, and kept for the process's life.
    static XdgDesktop real;
    return g_override ? *g_override : real;
}

// Passing nullptr makes desktop() return the real XdgDesktop again.
void setDesktop(Desktop* replacement) { g_override = replacement; }

} // namespace platform
