#pragma once
// The main program's online checks: the news file five minutes after start (`CheckNews`), the
// scheduled check for new emoticons that may start the updater, the menus' update and version
// checks. Requests are asynchronous with the site's timeout; the questions come when the answer
// is there.

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QNetworkAccessManager;

namespace net { struct NewsFile; }

namespace lumio {

// What the user is told when the version check finds a newer program, and the other texts.
inline const QString NewVersionText =
    QStringLiteral("Lumio已有新版发布，为不影响您的正常使用,请立即到官网下载升级。");
inline const QString NewVersionCaption = QStringLiteral("升级提示");
inline const QString NotOnlineText = QStringLiteral("请检查您的电脑是否已经上网。");
inline const QString UpToDateText = QStringLiteral("您的软件已经是最新版本。");
inline const QString NewEmoticonsQuestion = QStringLiteral("表情图片已经更新，是否现在更新表情？");

class OnlineChecks : public QObject {
    Q_OBJECT

public:
    explicit OnlineChecks(QObject* parent = nullptr);

    // `CheckNews`: reads the news file; offers a newer version, writes the published settings and,
    // when the news date changed, runs the scheduled check.
    void CheckNews();
    // `ScheduledUpdateCheck`: on the days XTGX allows, at most once a day, `CheckNewEmoticons`.
    // Returns whether it asked the site.
    bool ScheduledUpdateCheck();
    // `CheckNewEmoticons`: asks the feed how much is new and starts the updater (asking first
    // unless JMXZ is 1).
    void CheckNewEmoticons();
    // `StartEmoticonUpdate`: the menus' "更新QQ表情": counts as today's check, starts the updater.
    void StartEmoticonUpdate();
    // `CheckProgramVersion`: the help menu's "检查更新".
    void CheckProgramVersion();

    // Whether an updater runs: its window is on the screen, or it holds the library's lock.
    bool updaterRunning() const;

    // Tests set the day.
    void setClock(std::function<QDate()> today) { m_today = std::move(today); }
    // The updater program; by default Reaplet beside this program's executable.
    void setUpdaterProgram(const QString& path) { m_updaterProgram = path; }
    QString updaterProgram() const;

signals:
    // Each check has ended (whatever it decided).
    void newsChecked();
    void emoticonsChecked();
    void versionChecked();

private:
    // Reads the news file; `done` gets it, or nothing when it could not be read.
    void readNews(std::function<void(const net::NewsFile*)> done);
    void writePublishedSettings(const net::NewsFile& news);
    // Starts the updater unless one runs; false when none was started.
    bool startUpdater(const QStringList& arguments);
    QDate today() const { return m_today ? m_today() : QDate::currentDate(); }

    QNetworkAccessManager* m_network;
    std::function<QDate()> m_today;
    QString m_updaterProgram;
};

// The program's one instance, made on first use.
OnlineChecks& onlineChecks();

// `StartEmoticonUpdate` of the program's instance, for the tray menu and the help menu.
void StartEmoticonUpdate();

} // namespace lumio
