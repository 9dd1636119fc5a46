#pragma once
#include "platform/Desktop.h"

#include <QByteArray>

namespace platform {

// Desktop services of a freedesktop.org session: XDG autostart entry, QSettings location record.
class XdgDesktop : public Desktop {
public:
    bool setAutoStart(bool on, const QString& programPath) override;
    bool autoStartEnabled() override;
    void writeLibraryLocation(const QString& libraryPath) override;
    QString libraryLocation() override;
    bool isOnline() override;
    void trimWorkingSet() override;
    bool openUrl(const QString& url) override;
    bool startProgram(const QString& program, const QStringList& arguments) override;

    // The autostart entry's file ($XDG_CONFIG_HOME/autostart/lumio.desktop).
    static QString autoStartFile();
};

// The autostart entry that starts the program at `programPath` with the session; empty when the
// path cannot be written into an entry (not absolute).
QByteArray autoStartEntry(const QString& programPath);
// `programPath` as the one argument of a desktop entry's Exec key: quoted when it holds a blank or
// another reserved character, with the escapes of the Exec key and of the entry's strings applied.
QString execArgument(const QString& programPath);

} // namespace platform
