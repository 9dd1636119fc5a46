#pragma once
// Start-up decisions that need no window: the command line, the library folder, the settings
// read at start, the version record.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace lumio {

// What a start of the program does, by its command line.
enum class StartMode {
    Normal,         // empty command line: library upkeep, tray, panel
    SettingsWindow, // "QXTSZ": the settings window alone
    UploadWindow,   // "QBQSC": the upload window alone
    AddPicture,     // anything else: the add window alone, with that text as the picture path
    TakeInOldLibrary, // a path of an old library file (".mdb"): its take-in alone
};

struct CommandLineDecision {
    StartMode mode = StartMode::Normal;
    QString picturePath; // for AddPicture; the old library file for TakeInOldLibrary
};

// The whole argument text after the program name, as one string (arguments joined by a blank).
QString commandLineText(const QStringList& arguments);
// Compared unchanged: no trimming, no quote removal, case-sensitive.
CommandLineDecision decideCommandLine(const QString& commandLine);

// Environment variables to set before the application is made so that web pages (the tool page,
// the announcement) are drawn in software: asked for a GL context shared with the browser engine,
// the toolkit would otherwise load the whole GL stack (tens of MB) at start, before any page is
// shown. Variables the user set are left as they are; `current` reads the environment.
QList<QPair<QByteArray, QByteArray>> softwareRenderingEnvironment(const std::function<QByteArray(const char*)>& current);

// AppFolder: the executable's folder when a sys.ini stands beside it (a portable install),
// otherwise the per-user data folder. Always ends with "/".
QString computeAppFolder(const QString& executableDir, const QString& userDataDir);

// The settings start-up reads once and keeps in memory.
struct AppSettings {
    qint16 XTGX = 0; // automatic check for new emoticons: 0 daily, 1 Mondays, 2 the 15th, 3 never
    qint16 XTQD = 0; // start with the session: 0 no, 1 yes
    qint16 TKWZ = 0; // panel position: 0 right of the chat window, 1 left, 2 standalone
    qint16 GXLB = 0; // kept for the settings window's hidden option pair
    qint16 JMXZ = 0; // 0 ask before starting the updater, 1 start it without asking
    qint16 TCTS = 0; // close prompt: 0 show it, 1 do not show it again
    qint16 TCXX = 0; // close button with the prompt off: 0 hide to the tray, 1 exit
    QString GXRQ;    // date of the last check for new emoticons
    QString ExcludedTitles; // title prefixes of chat-program windows that are not chats
};

// Title prefixes of the chat program's own windows that are not chat windows.
extern const QString BuiltInExcludedTitles;

// Reads section [set] of the settings file in start-up order.
AppSettings loadAppSettings();

// What the start says of a library file that is there but cannot be used: an empty file (0 bytes)
// or a damaged one. Nothing for a usable or missing file.
struct LibraryProblem {
    bool damaged = false;
    // The question to the user, with the file's path; empty for an empty file beside picture
    // folders without pictures (a first start killed before it wrote anything), which is made
    // anew without asking: nothing can be lost there.
    QString question;
};
std::optional<LibraryProblem> libraryProblem(const QString& appFolder);
// The buttons of that question.
inline const QString NewLibraryText = QStringLiteral("新建表情库");
inline const QString QuitText = QStringLiteral("退出");

// Makes room for a new library: an empty file is removed, a damaged one (with its log) is kept
// under "dat.db.damaged-" + the time. The picture folders stay as they are. False when the file
// could not be moved.
bool setAsideLibraryFile(const QString& libraryPath, bool damaged, const QDateTime& now);

// This build's version as [UPDATE] VER keeps it (net::versionRecordText).
QString programVersionRecord();
// Writes [UPDATE] VER only when it is empty; returns true when it wrote.
bool recordVersionIfEmpty(const QString& versionText);

} // namespace lumio

