/*
 * Builds one isolated run of the programs and lets a test arrange and read it. prepare fills a
 * temporary home with the default library, starts a reference site whose address goes into
 * sys.ini, and puts an xdg-open recorder first in PATH. The paths it sets (library folder,
 * recorder file) are what db, value, addPictures, lastOpened and openedCount later use, so prepare
 * must succeed before them. start launches programs with environment(), which points them at the
 * same home. window and yesNoBox build predicates for XUser to find their windows. The destructor
 * ends every process it started.
 */
#include "LumioRun.h"

#include "ChatRecord.h"

#include "common/store/Library.h"
#include "common/store/Settings.h"
#include "common/ui/SkinLayout.h"
#include "lumio/store/DefaultLibrary.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

namespace {

// Writes the reason only when the caller asked for one, and returns false so a step can end with
// `return fail(...)`.
bool fail(QString* why, const QString& reason)
{
    if (why)
        *why = reason;
    return false;
}

} // namespace

LumioRun::LumioRun() = default;

// The body runs before the members are destroyed, so every process is killed and waited for (up to
// 3 s each) while the temporary home still exists; a site or chat never started is skipped.
LumioRun::~LumioRun()
{
    for (auto& p : m_programs) {
        p->kill();
        p->waitForFinished(3000);
    }
    for (QProcess* p : {m_site.get(), m_chat.get()})
        if (p) {
            p->kill();
            p->waitForFinished(3000);
        }
}

bool LumioRun::prepare(QString* why)
{
    // The temporary directory could not be created.
    if (!m_home.isValid())
        return fail(why, "no temporary home");
    // environment() sets XDG_DATA_HOME to home/data, so the programs look for their library in
    // exactly this folder.
    m_folder = m_home.path() + "/data/Lumio/";
    if (!lumio::installDefaultLibrary(m_folder))
        return fail(why, "the default library could not be installed");
    // The programs open the library themselves; the test only reads it from here on.
    store::shutdownLibrary();

    m_site = std::make_unique<QProcess>();
    m_site->setProgram(QStringLiteral(LUMIO_SITE));
    // Port 0 leaves the choice of port to the site; the address it actually serves is read from
    // its first output line below.
    m_site->setArguments({"--port", "0", "--quiet", "--exit-after", "900", "--content", m_home.path() + "/site"});
    m_site->start();
    if (!m_site->waitForStarted())
        return fail(why, "the reference site did not start");
    // Polls in 100 ms slices for up to 10 s for a whole line; if none arrives the address is empty
    // and fails the check that follows.
    const QDeadlineTimer deadline(10000);
    while (!m_site->canReadLine() && !deadline.hasExpired())
        m_site->waitForReadyRead(100);
    m_siteAddress = QString::fromUtf8(m_site->readLine()).trimmed();
    if (!m_siteAddress.startsWith("http://127.0.0.1:"))
        return fail(why, "the reference site gave no address: " + m_siteAddress);
    // Every later settings read or write in this test process goes to the library's sys.ini;
    // SiteBase is set so the programs talk to this run's site.
    store::setSettingsPath(m_folder + "sys.ini");
    store::IniWrite("site", "SiteBase", m_siteAddress);

    // The desktop's browser is a recorder of the addresses it is given.
    const QString bin = m_home.path() + "/bin";
    QDir().mkpath(bin);
    m_openedUrls = m_home.path() + "/opened.txt";
    // The script, found first in PATH, appends each address it is given as one line of opened.txt;
    // owner-only rwx makes it executable.
    QFile opener(bin + "/xdg-open");
    if (!opener.open(QIODevice::WriteOnly))
        return fail(why, "no browser recorder");
    opener.write(QStringLiteral("#!/bin/sh\necho \"$1\" >> '%1'\n").arg(m_openedUrls).toUtf8());
    opener.close();
    opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return true;
}

QProcessEnvironment LumioRun::environment() const
{
    // Starts from the test's own environment and moves everything a program looks up into the
    // temporary home.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", m_home.path());
    env.insert("XDG_DATA_HOME", m_home.path() + "/data");
    env.insert("XDG_CONFIG_HOME", m_home.path() + "/config");
    env.insert("PATH", m_home.path() + "/bin:" + env.value("PATH"));
    env.remove("QT_QPA_PLATFORM");
    // The tests run as root, where the browser engine starts only without its sandbox (a user's
    // programs keep it).
    env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
    env.insert("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
    // Applied last, so a variable from setVariable overrides the settings above; a null value
    // removes it, e.g. setVariable("PATH", QString()) leaves no PATH.
    for (auto it = m_variables.cbegin(); it != m_variables.cend(); ++it) {
        if (it.value().isNull())
            env.remove(it.key());
        else
            env.insert(it.key(), it.value());
    }
    return env;
}

bool LumioRun::start(const QStringList& arguments, const QString& program)
{
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(environment());
    p->setProcessChannelMode(QProcess::ForwardedChannels);
    // An empty `program` means the Lumio program itself.
    p->start(program.isEmpty() ? QStringLiteral(LUMIO_PROGRAM) : program, arguments);
    // A process that fails to start is destroyed here and never kept, so process() and pid() still
    // refer to the last successful start.
    if (!p->waitForStarted())
        return false;
    m_programs.push_back(std::move(p));
    return true;
}

bool LumioRun::stopSite()
{
    if (!m_site)
        return false;
    // Asks the site to end and waits up to 5 s; false when it was never started or did not end in
    // time.
    m_site->terminate();
    return m_site->waitForFinished(5000);
}

bool LumioRun::startChat(const QString& title, const QRect& rect, const QString& windowClass)
{
    m_chatRecord = m_home.path() + "/chat.jsonl";
    m_chat = std::make_unique<QProcess>();
    // QRect(10, 20, 300, 200) becomes "10,20,300,200".
    const QString geometry = QStringLiteral("%1,%2,%3,%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
    // The chat is given no environment of its own, so it runs with the test's, not the home's.
    m_chat->start(QStringLiteral(LUMIO_FAKE_CHAT),
                  {"--class", windowClass, "--caption", title, "--record", m_chatRecord, "--rect", geometry});
    if (!m_chat->waitForStarted())
        return false;
    // Ready once the chat's record holds exactly one "ready" event, within 10 s.
    return QTest::qWaitFor([&] { return ChatEvents(m_chatRecord, "ready").size() == 1; }, 10000);
}

bool LumioRun::addPictures(const QString& category, const QStringList& descriptions, const QString& folder,
                           int firstPosition)
{
    // Takes any .gif already in the library as the image to copy, and that row's LJ as the shared
    // thumbnail; an empty library result makes the whole call fail.
    const QString sample = value("SELECT YTLJ FROM TX WHERE YTLJ LIKE '%.gif' LIMIT 1").toString();
    const QString thumb = value("SELECT LJ FROM TX WHERE YTLJ=?", {sample}).toString();
    if (sample.isEmpty() || thumb.isEmpty() || !QDir().mkpath(m_folder + "FACE/" + folder))
        return false;
    try {
        SQLite::Database d((m_folder + "dat.db").toStdString(), SQLite::OPEN_READWRITE);
        SQLite::Transaction tx(d);
        // ?1 is bound once and used twice: the category is added only when missing, with XH one
        // past the current largest (7 becomes 8).
        SQLite::Statement fl(d, "INSERT INTO FL(MC,LX,XH) SELECT ?1,1,(SELECT MAX(XH)+1 FROM FL) "
                                "WHERE NOT EXISTS (SELECT 1 FROM FL WHERE MC=?1)");
        fl.bind(1, category.toStdString());
        fl.exec();
        SQLite::Statement q(d, "INSERT INTO TX(FL,SM,XH,LJ,YTLJ,XLMC,XLXH,BCBZ) VALUES(?,?,?,?,?,'',0,1)");
        int position = firstPosition;
        for (const QString& description : descriptions) {
            // Stored with backslashes; the copy uses slashes. Folder "t", position 3 gives
            // "FACE\t\p3.gif", copied to FACE/t/p3.gif. QFile::copy does not overwrite, so reusing
            // a folder and position fails.
            const QString file = QStringLiteral("FACE\\%1\\p%2.gif").arg(folder).arg(position);
            if (!QFile::copy(m_folder + QString(sample).replace('\\', '/'), m_folder + QString(file).replace('\\', '/')))
                return false;
            // Clears the previous row's execution before the new values are bound.
            q.reset();
            q.bind(1, category.toStdString());
            q.bind(2, description.toStdString());
            q.bind(3, position++);
            q.bind(4, thumb.toStdString());
            q.bind(5, file.toStdString());
            q.exec();
        }
        tx.commit();
    } catch (const std::exception& e) {
        qWarning("adding the test pictures failed: %s", e.what());
        return false;
    }
    return true;
}

QStringList LumioRun::numbered(const QString& pattern, int count)
{
    QStringList out;
    // numbered("pic %1", 3) gives "pic 1", "pic 2", "pic 3"; a count below 1 gives an empty list.
    for (int i = 1; i <= count; ++i)
        out << pattern.arg(i);
    return out;
}

SQLite::Database LumioRun::db() const
{
    // A new read-only connection each call, so the test never holds a write lock the programs
    // need.
    return SQLite::Database((m_folder + "dat.db").toStdString(), SQLite::OPEN_READONLY);
}

QVariant LumioRun::value(const char* sql, const QVariantList& binds) const
{
    SQLite::Database d = db();
    SQLite::Statement q(d, sql);
    for (int i = 0; i < binds.size(); ++i) {
        // Strings are bound as text; every other value as a 64-bit integer, e.g. true becomes 1.
        if (binds[i].typeId() == QMetaType::QString)
            q.bind(i + 1, binds[i].toString().toStdString());
        else
            q.bind(i + 1, static_cast<int64_t>(binds[i].toLongLong()));
    }
    // No row or a NULL first column gives an invalid QVariant.
    if (!q.executeStep() || q.getColumn(0).isNull())
        return {};
    // Integer columns come back as qlonglong, every other type as its text.
    return q.getColumn(0).isInteger() ? QVariant(static_cast<qlonglong>(q.getColumn(0).getInt64()))
                                      : QVariant(QString::fromStdString(q.getColumn(0).getString()));
}

QString LumioRun::lastOpened() const
{
    QFile f(m_openedUrls);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Trimming drops the final newline so the last element is the latest address; a missing file
    // (nothing opened yet) gives an empty string.
    return QString::fromUtf8(f.readAll().trimmed().split('\n').last());
}

int LumioRun::openedCount() const
{
    QFile f(m_openedUrls);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // The recorder ends each address with a newline, so the newlines count the openings.
    return int(f.readAll().count('\n'));
}

LumioRun::Match LumioRun::window(const QString& title, QSize size) const
{
    // The pid is taken now, so the predicate keeps matching this program even after later ones
    // start.
    const qint64 program = pid();
    return [=](const XUser::Window& w) {
        return w.pid == program && w.title == title && (size.isEmpty() || w.rect.size() == size);
    };
}

LumioRun::Match LumioRun::yesNoBox() const
{
    const qint64 program = pid();
    const QSize skin = lumio::skin::MM_TS.size;
    return [program, skin](const XUser::Window& w) {
        // Width must match the skin exactly but height only reach it, since the box grows with its
        // message.
        return w.pid == program && w.rect.width() == skin.width() && w.rect.height() >= skin.height()
            && w.title == QString::fromUtf8(lumio::skin::MM_TS.title);
    };
}

QPoint LumioRun::yesNoButton(const XUser::Window& box, const char* name)
{
    const lumio::skin::Element* button = lumio::skin::MM_TS.element(name);
    if (!button)
        return {};
    // Buttons keep their distance from the lower edge: skin height 150 and box height 190 give
    // grown 40, so a skin button centred at (60,120) lands at box top-left plus (60,160). No such
    // element gives a null point.
    const int grown = box.rect.height() - lumio::skin::MM_TS.size.height();
    return box.rect.topLeft() + button->rect.center() + QPoint(0, grown);
}

bool LumioRun::acknowledgeNotice(XUser& user) const
{
    // False when no box appears or when it is still shown after the click.
    const auto box = user.waitForWindow(yesNoBox());
    if (!box)
        return false;
    // The one button of a notice is centred across the box.
    user.click(QPoint(box->rect.center().x(), yesNoButton(*box, "UButton1").y()));
    return user.waitUntilGone(yesNoBox());
}

void LumioRun::saveScreenOnFailure(const QString& suite)
{
    // Only after a failed check, so passing tests write nothing.
    if (!QTest::currentTestFailed())
        return;
    const QString shot = QDir::tempPath() + QStringLiteral("/%1-%2.png").arg(suite, QTest::currentTestFunction());
    // grabWindow(0) takes the whole screen; the log line appears only when the file was written.
    if (QGuiApplication::primaryScreen()->grabWindow(0).save(shot))
        qWarning("screen saved to %s", qPrintable(shot));
}
