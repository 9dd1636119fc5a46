/*
 * Runs the program's online checks against the site. readNews fetches and parses the news file for
 * CheckNews and CheckProgramVersion. CheckNews writes the published settings and the INIGXRQ date
 * when the news date changes, and may then call ScheduledUpdateCheck. When updateCheckDue allows
 * it, that check records today in GXRQ and runs CheckNewEmoticons, which asks the site for a page
 * count and may start the external updater through startUpdater. startUpdater refuses while an
 * updater window or lock exists. The checks that fetch over the network emit their signal when
 * they end, and onlineChecks hands out one instance parented to the application.
 */
#include "lumio/online/OnlineChecks.h"

#include "common/log/Log.h"
#include "common/net/FeedReply.h"
#include "common/net/FeedRequest.h"
#include "common/net/NewsFile.h"
#include "common/net/TextFetch.h"
#include "common/store/FeedImport.h"
#include "common/store/Library.h"
#include "common/store/Settings.h"
#include "common/store/UpdaterLock.h"
#include "common/ui/MessageBox.h"
#include "lumio/companions/PanelCompanions.h"
#include "lumio/online/UpdateSchedule.h"
#include "lumio/store/Program.h"
#include "platform/Desktop.h"
#include "platform/WindowSystem.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>

namespace lumio {

namespace {

const QString Set = QStringLiteral("set");
const QString Update = QStringLiteral("UPDATE");
// The main program's DATE when sys.ini has none.
const QString DefaultCheckDate = QStringLiteral("2009-3-25");

// Every value read is trimmed, so a key holding only spaces counts as empty.
QString read(const QString& section, const char* key) { return store::IniRead(section, QString::fromLatin1(key)).trimmed(); }

} // namespace

OnlineChecks::OnlineChecks(QObject* parent)
    : QObject(parent), m_network(new QNetworkAccessManager(this))
{
}

QString OnlineChecks::updaterProgram() const
{
    // Beside our own executable, never the current folder: whoever started us chose that one.
    return m_updaterProgram.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/Reaplet")
                                      : m_updaterProgram;
}

bool OnlineChecks::updaterRunning() const
{
    // Either sign is enough: a window titled UpdaterCaption, or the updater lock held in
    // AppFolder.
    return platform::windowSystem().windowWithTitleExists(store::UpdaterCaption)
        || store::updaterLockHeld(program().AppFolder);
}

bool OnlineChecks::startUpdater(const QStringList& arguments)
{
    if (updaterRunning()) {
        qCInfo(lcNet) << "an updater is already running; none started";
        // Instead of a second updater, the running one's window is brought forward.
        platform::windowSystem().activateByTitle(store::UpdaterCaption);
        return false;
    }
    if (!platform::desktop().startProgram(updaterProgram(), arguments)) {
        qCWarning(lcNet) << "the updater" << updaterProgram() << "could not be started";
        return false;
    }
    return true;
}

void OnlineChecks::readNews(std::function<void(const net::NewsFile*)> done)
{
    const QUrl address(store::SiteBase() + QStringLiteral("box/news2.txt"));
    net::fetchText(*m_network, address, store::requestTimeoutMs(), [done = std::move(done)](const net::TextReply& reply) {
        // A failed fetch reaches done as nullptr, the same as a file with no version.
        if (!reply.ok)
            return done(nullptr);
        // done gets a pointer to this local, so it must not keep the pointer after it returns.
        const net::NewsFile news = net::parseNewsFile(store::decodeLegacyText(reply.body));
        // An empty file names no version: it is no news either.
        done(news.version.isEmpty() ? nullptr : &news);
    });
}

void OnlineChecks::writePublishedSettings(const net::NewsFile& news)
{
    for (const net::NewsSetting& setting : news.settings) {
        // Settings that isPublishable rejects are logged and skipped; the others are written one
        // at a time, in the file's order.
        if (!net::isPublishable(setting)) {
            qCWarning(lcNet) << "news file: setting" << setting.key << "not written (not a plain key and value)";
            continue;
        }
        store::IniWrite(setting.section, setting.key, setting.value);
    }
}

void OnlineChecks::CheckNews()
{
    // Offline, newsChecked is still emitted, so whoever waits on it always hears the end.
    if (!IsOnline()) {
        emit newsChecked();
        return;
    }
    // An empty INIGXRQ marks a first run in the callback.
    const QString last = read(Set, "INIGXRQ");
    readNews([this, last](const net::NewsFile* news) {
        // A news file that cannot be read says nothing: no version to offer, nothing to write.
        if (news) {
            if (last.isEmpty()) {
                // First run: take the settings and the date without comparing versions.
                writePublishedSettings(*news);
                store::IniWrite(Set, QStringLiteral("INIGXRQ"), news->date);
                ScheduledUpdateCheck();
            } else {
                // The version is compared on every run after the first, whatever the date; only a
                // Yes opens the site.
                if (news->version != read(Update, "VER")
                    && messages::question(nullptr, NewVersionText, NewVersionCaption) == QMessageBox::Yes)
                    platform::desktop().openUrl(store::SiteBase());
                // Settings and the date are rewritten only when the dates differ; the update check
                // then also needs no running updater and a lastField that differs from BQKCGX.
                if (datesDiffer(news->date, last)) {
                    writePublishedSettings(*news);
                    store::IniWrite(Set, QStringLiteral("INIGXRQ"), news->date);
                    const QString bq = read(Set, "BQKCGX");
                    if (!updaterRunning() && news->lastField != bq)
                        ScheduledUpdateCheck();
                }
            }
        }
        emit newsChecked();
    });
}

bool OnlineChecks::ScheduledUpdateCheck()
{
    if (!IsOnline())
        return false;
    AppSettings& settings = program().settings;
    const QDate day = today();
    // updateCheckDue decides from XTGX, GXRQ and today; only when it is due is GXRQ moved to
    // today, in memory and in the ini file, before the check runs.
    if (!updateCheckDue(settings.XTGX, settings.GXRQ, day))
        return false;
    settings.GXRQ = settingDateText(day);
    store::IniWrite(Set, QStringLiteral("GXRQ"), settings.GXRQ);
    CheckNewEmoticons();
    return true;
}

void OnlineChecks::CheckNewEmoticons()
{
    // The request carries the library's reference id and UPDATE's DATE, or DefaultCheckDate when
    // DATE is empty.
    const long long id = store::referenceIdOf(program().LibraryPath, store::checkReferenceId);
    QString date = read(Update, "DATE");
    if (date.isEmpty())
        date = DefaultCheckDate;
    const QUrl address = net::mainCountUrl(store::SiteBase(), store::accessCode(), id, date);
    net::fetchText(*m_network, address, store::requestTimeoutMs(), [this](const net::TextReply& reply) {
        // A failed fetch is counted as empty text; only a count above 0 leads on.
        const int count = net::feedPageCount(reply.ok ? QString::fromUtf8(reply.body) : QString());
        if (count > 0) {
            const qint16 JMXZ = program().settings.JMXZ;
            // A non-zero JMXZ starts the updater without asking, with its value added to
            // UpdaterArgument; for a JMXZ of 1 the argument is UpdaterArgument followed by "1".
            if (JMXZ != 0 || messages::question(nullptr, NewEmoticonsQuestion) == QMessageBox::Yes)
                startUpdater({UpdaterArgument + QString::number(JMXZ)});
        }
        emit emoticonsChecked();
    });
}

void OnlineChecks::StartEmoticonUpdate()
{
    AppSettings& settings = program().settings;
    // Setting GXRQ to today here matches what ScheduledUpdateCheck records when it runs.
    settings.GXRQ = settingDateText(today());
    store::IniWrite(Set, QStringLiteral("GXRQ"), settings.GXRQ);
    // Unlike the scheduled path, this start adds no JMXZ value to the argument.
    startUpdater({UpdaterArgument});
}

void OnlineChecks::CheckProgramVersion()
{
    // Unlike CheckNews, this check always speaks to the user: offline, it shows NotOnlineText.
    if (!IsOnline()) {
        messages::information(nullptr, NotOnlineText);
        emit versionChecked();
        return;
    }
    const QString version = read(Update, "VER");
    readNews([this, version](const net::NewsFile* news) {
        if (!news) {
            // Nothing to compare with: saying "newest" or "new version" would both be guesses.
            messages::information(nullptr, SiteUnreachableText);
        } else if (news->version != version) {
            // A different version offers the site with Ok and Cancel; equal versions get
            // UpToDateText.
            if (messages::question(nullptr, NewVersionText, messages::DefaultCaption,
                                   QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok)
                platform::desktop().openUrl(store::SiteBase());
        } else {
            messages::information(nullptr, UpToDateText);
        }
        emit versionChecked();
    });
}

OnlineChecks& onlineChecks()
{
    // Made on the first call and parented to the application object that exists at that moment.
    static OnlineChecks* checks = new OnlineChecks(QCoreApplication::instance());
    return *checks;
}

// Forwards to the single shared instance.
void StartEmoticonUpdate() { onlineChecks().StartEmoticonUpdate(); }

} // namespace lumio
