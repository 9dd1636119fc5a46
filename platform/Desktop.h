#pragma once
// Services of the user's desktop session that the programs need besides windows.

#include <QString>
#include <QStringList>

namespace platform {

class Desktop {
public:
    virtual ~Desktop() = default;
    // Start with the session: creates or removes the autostart entry for the program.
    virtual bool setAutoStart(bool on, const QString& programPath) = 0;
    virtual bool autoStartEnabled() = 0;
    // The per-user record of where the library file is, read by programs that add pictures.
    virtual void writeLibraryLocation(const QString& libraryPath) = 0;
    virtual QString libraryLocation() = 0;
    // Whether the network is usable at all.
    virtual bool isOnline() = 0;
    // Hands memory the process no longer uses back to the system.
    virtual void trimWorkingSet() = 0;
    // Opens an address in the user's browser (never through a shell).
    virtual bool openUrl(const QString& url) = 0;
    // Starts another program detached, with an argument list (never through a shell).
    virtual bool startProgram(const QString& program, const QStringList& arguments) = 0;
};

// The process-wide desktop services (the real ones, or a test's stand-in after setDesktop).
Desktop& desktop();
// Tests replace the services; pass nullptr to go back to the real ones.
void setDesktop(Desktop* replacement);

} // namespace platform
