#pragma once
#include "platform/Desktop.h"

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

    // The autostart entry's file ($XDG_CONFIG_HOME/autostart/LumioRun.desktop).
    static QString autoStartFile();
};

} // namespace platform
