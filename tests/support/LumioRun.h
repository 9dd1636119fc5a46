#pragma once
// One run of the real programs for the tests that drive them through the X server: a temporary
// home with the default library (found the way a user's is, through XDG_DATA_HOME), a reference
// site of its own that sys.ini points at, a recording stand-in for the desktop's browser, and the
// programs started in that home. What happened is read where a user or the library sees it.

#include "XUser.h"

#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <SQLiteCpp/SQLiteCpp.h>

#include <functional>
#include <memory>

class LumioRun {
public:
    LumioRun();
    ~LumioRun();
    LumioRun(const LumioRun&) = delete;
    LumioRun& operator=(const LumioRun&) = delete;

    // Makes the home: the default library in its folder, the site started and written into
    // sys.ini, the browser recorder first in PATH. False with the reason in `why` when a step fails.
    bool prepare(QString* why);

    QString home() const { return m_home.path(); }
    // The library folder, ending in "/".
    QString folder() const { return m_folder; }
    QString site() const { return m_siteAddress; }
    // The environment our programs run with in this home.
    QProcessEnvironment environment() const;
    // Sets a variable for the programs started from now on; a null value removes it.
    void setVariable(const QString& name, const QString& value) { m_variables[name] = value; }

    // Starts the program (Lumio unless another path is given) with `arguments`; its output goes to
    // the test's. The run keeps it and ends it when the run ends.
    bool start(const QStringList& arguments = {}, const QString& program = QString());
    QProcess& process() { return *m_programs.back(); }
    qint64 pid() const { return m_programs.empty() ? 0 : m_programs.back()->processId(); }
    // Ends the site, as when the network goes away.
    bool stopSite();

    // A chat window of another process, in front, recording what it receives to chatRecord().
    bool startChat(const QString& title, const QRect& rect, const QString& windowClass = QStringLiteral("TXGuiFoundation"));
    QString chatRecord() const { return m_chatRecord; }

    // ---- the library as the test arranges and reads it ----
    // Puts one picture per description into `category` (added at the end of the category order
    // when it is not there), at the positions from `firstPosition` on. Each is its own copy of a
    // GIF of the default library, FACE/<folder>/p<position>.gif, so that what reaches the chat
    // tells which one was sent; all share that GIF's thumbnail. False when a step failed.
    bool addPictures(const QString& category, const QStringList& descriptions, const QString& folder,
                     int firstPosition = 1);
    // `pattern` with %1 replaced by 1 … count: descriptions for addPictures.
    static QStringList numbered(const QString& pattern, int count);
    SQLite::Database db() const;
    // The first column of the first row, null when there is none.
    QVariant value(const char* sql, const QVariantList& binds = {}) const;

    // ---- what the desktop's browser was given ----
    QString lastOpened() const;
    int openedCount() const;

    // ---- windows of the program on the screen ----
    using Match = std::function<bool(const XUser::Window&)>;
    // A window of the last started program captioned `title` (any size when `size` is empty).
    Match window(const QString& title, QSize size = {}) const;
    // The program's message box (the system's, captioned "提示").
    Match messageBox() const { return window(QStringLiteral("提示")); }
    // The program's own yes/no box (as tall as its message needs).
    Match yesNoBox() const;
    // Where the yes/no box `box` shows its button `name` ("UButton1" yes, "UButton2" no) on the
    // screen: the buttons keep their place above the box's lower edge.
    static QPoint yesNoButton(const XUser::Window& box, const char* name);
    // Reads the program's one-button notice and closes it with its button, as a user does.
    bool acknowledgeNotice(XUser& user) const;

    // What the screen showed, saved for the person reading a failed test's log.
    static void saveScreenOnFailure(const QString& suite);

private:
    QTemporaryDir m_home;
    QString m_folder;
    QString m_siteAddress;
    QString m_openedUrls;
    QString m_chatRecord;
    std::unique_ptr<QProcess> m_site;
    std::unique_ptr<QProcess> m_chat;
    std::vector<std::unique_ptr<QProcess>> m_programs;
    QMap<QString, QString> m_variables;
};
