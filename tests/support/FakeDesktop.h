/*
 * Records the program's desktop requests: auto-start changes, opened URLs and started programs are
 * appended to calls as text lines, and those three requests always report success. The auto-start
 * flag, library location, online state and trim count are public fields a test sets before or
 * reads after.
 */
#pragma once
// A stand-in for the desktop services that records what the program asked of it.

#include "platform/Desktop.h"

#include <QStringList>

class FakeDesktop : public platform::Desktop {
public:
    // Constructing one installs it through platform::setDesktop and destroying it installs null,
    // so it has to outlive the code under test.
    FakeDesktop() { platform::setDesktop(this); }
    ~FakeDesktop() override { platform::setDesktop(nullptr); }

    bool setAutoStart(bool on, const QString& programPath) override
    {
        calls << QStringLiteral("autostart %1 %2").arg(on ? "on" : "off", programPath);
        autoStart = on;
        return true;
    }
    bool autoStartEnabled() override { return autoStart; }
    void writeLibraryLocation(const QString& libraryPath) override { location = libraryPath; }
    QString libraryLocation() override { return location; }
    bool isOnline() override { return online; }
    void trimWorkingSet() override { ++trims; }
    bool openUrl(const QString& url) override
    {
        calls << QStringLiteral("open ") + url;
        return true;
    }
    bool startProgram(const QString& program, const QStringList& arguments) override
    {
        calls << QStringLiteral("start %1 %2").arg(program, arguments.join(QLatin1Char(' ')));
        return true;
    }

    bool autoStart = false;
    bool online = true;
    int trims = 0;
    QString location;
    QStringList calls;
};
