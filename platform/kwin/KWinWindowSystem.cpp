#include "platform/kwin/KWinWindowSystem.h"

#include "common/log/Log.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace platform {

namespace {

constexpr const char* KWinService = "org.kde.KWin";
constexpr const char* ScriptingPath = "/Scripting";
constexpr const char* ScriptingInterface = "org.kde.kwin.Scripting";
// The script's first report follows its start within a frame or two; a KWin that says nothing
// for this long is not running it.
constexpr int FirstReportWaitMs = 2000;
// The script's waiting call times out after 25 s (the bus's default); it is answered before that.
constexpr int IdleAnswerMs = 20000;
// KWin activates a new window as it maps it, within a few frames of its first report.
constexpr int FocusTakenOnShowMs = 1000;

QDBusInterface scripting()
{
    return QDBusInterface(KWinService, ScriptingPath, ScriptingInterface, QDBusConnection::sessionBus());
}

} // namespace

QString KWinWindowSystem::findScript()
{
    const QString relative = QStringLiteral("kwin/scripts/%1/contents/code/main.js").arg(PluginName);
    const QString dir = QCoreApplication::applicationDirPath();
    for (const QString& candidate : {dir + "/" + relative, dir + "/../share/" + relative}) {
        if (QFileInfo::exists(candidate))
            return QFileInfo(candidate).canonicalFilePath();
    }
    return QStandardPaths::locate(QStandardPaths::GenericDataLocation, relative);
}

KWinWindowSystem::KWinWindowSystem(const QString& scriptPath)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (scriptPath.isEmpty()) {
        m_whyNot = QStringLiteral("Lumio's KWin script is not installed");
        return;
    }
    if (!bus.registerService(Service) ||
        !bus.registerObject(Path, this, QDBusConnection::ExportScriptableSlots)) {
        m_whyNot = QStringLiteral("the session bus name %1 is taken (is another Lumio running?)").arg(Service);
        return;
    }
    QDBusInterface kwin = scripting();
    // A script of an earlier Lumio that did not exit cleanly would still call the bus name.
    kwin.call(QStringLiteral("unloadScript"), QString::fromLatin1(PluginName));
    const QDBusReply<int> loaded = kwin.call(QStringLiteral("loadScript"), scriptPath, QString::fromLatin1(PluginName));
    if (!loaded.isValid() || loaded.value() < 0) {
        m_whyNot = loaded.isValid() ? QStringLiteral("KWin refused the script %1").arg(scriptPath)
                                    : QStringLiteral("KWin's scripting service did not answer: %1").arg(loaded.error().message());
        return;
    }
    m_scriptLoaded = true;
    const QDBusReply<void> started = kwin.call(QStringLiteral("start"));
    if (!started.isValid()) {
        m_whyNot = QStringLiteral("KWin did not start the script: %1").arg(started.error().message());
        return;
    }
    // Window questions come right after the backend is made: they need the script's first report.
    const QDeadlineTimer deadline(FirstReportWaitMs);
    while (!m_reported && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    if (!m_reported) {
        m_whyNot = QStringLiteral("KWin loaded the script but it never reported (KWin too old?)");
        return;
    }
    m_valid = true;
    if (!m_keys.valid())
        qCWarning(lcPlatform) << "no pasting through KWin:" << m_keys.whyNot();
}

KWinWindowSystem::~KWinWindowSystem()
{
    if (m_waitingCall)
        QDBusConnection::sessionBus().send(m_waitingCall->createReply(QStringLiteral("[]")));
    if (m_scriptLoaded)
        scripting().call(QStringLiteral("unloadScript"), QString::fromLatin1(PluginName));
    QDBusConnection::sessionBus().unregisterObject(Path);
    QDBusConnection::sessionBus().unregisterService(Service);
}

void KWinWindowSystem::windowsChanged(const QString& json)
{
    const QJsonObject report = QJsonDocument::fromJson(json.toUtf8()).object();
    m_activeUuid = report.value(QLatin1String("active")).toString();
    QVector<Known> windows;
    m_active = 0;
    for (const QJsonValue& v : report.value(QLatin1String("windows")).toArray()) {
        const QJsonObject o = v.toObject();
        Known k;
        k.uuid = o.value(QLatin1String("id")).toString();
        k.info.className = o.value(QLatin1String("cls")).toString();
        k.info.title = o.value(QLatin1String("caption")).toString();
        k.info.frame = QRect(o.value(QLatin1String("x")).toInt(), o.value(QLatin1String("y")).toInt(),
                             o.value(QLatin1String("w")).toInt(), o.value(QLatin1String("h")).toInt());
        if (o.value(QLatin1String("pid")).toInteger() == QCoreApplication::applicationPid())
            k.own = ownWindowFor(k.info);
        k.info.id = idFor(k);
        if (k.uuid == m_activeUuid) {
            m_active = k.info.id;
            if (!k.own)
                m_lastOtherActive = k.uuid;
        }
        // One of ours that came up elsewhere than the tracker put it (KWin places a window as it
        // maps it): put it there now.
        const auto wanted = m_wantedPlaces.constFind(k.own);
        if (k.own && wanted != m_wantedPlaces.constEnd()) {
            if (*wanted != k.info.frame.topLeft())
                requestPlace(k.uuid, *wanted);
            if (!findUuid(k.uuid))
                m_justShown.insert(k.uuid, QDeadlineTimer(FocusTakenOnShowMs));
        }
        windows.push_back(std::move(k));
    }
    // KWin gives a new window the focus, whatever the toolkit asked: a panel or toolbar the tracker
    // has just shown beside the chat window gives it back, as it does not take it on X11. (A click
    // on it later gives it the focus, which the paste needs for the clipboard.)
    const auto shown = m_justShown.constFind(m_activeUuid);
    const bool focusTakenOnShow = shown != m_justShown.constEnd() && !shown->hasExpired();
    m_justShown.remove(m_activeUuid);
    m_windows = std::move(windows);
    m_reported = true;
    if (focusTakenOnShow && findUuid(m_lastOtherActive))
        request({{"do", "activate"}, {"id", m_lastOtherActive}});
}

QString KWinWindowSystem::nextRequests(const QDBusMessage& message)
{
    if (m_waitingCall)
        QDBusConnection::sessionBus().send(m_waitingCall->createReply(QStringLiteral("[]")));
    message.setDelayedReply(true);
    m_waitingCall = message;
    const quint64 call = ++m_calls;
    if (!m_requests.isEmpty())
        answerWaitingCall();
    else
        QTimer::singleShot(IdleAnswerMs, this, [this, call] {
            if (m_waitingCall && m_calls == call)
                answerWaitingCall();
        });
    return {};
}

void KWinWindowSystem::request(const QJsonObject& request)
{
    m_requests.append(request);
    if (m_waitingCall)
        answerWaitingCall();
}

void KWinWindowSystem::answerWaitingCall()
{
    const QString list = QString::fromUtf8(QJsonDocument(m_requests).toJson(QJsonDocument::Compact));
    m_requests = {};
    QDBusConnection::sessionBus().send(m_waitingCall->createReply(list));
    m_waitingCall.reset();
}

QWindow* KWinWindowSystem::ownWindowFor(const WindowInfo& info) const
{
    // Told apart by size and caption (a window without one is shown with the program's name).
    const auto windows = QGuiApplication::topLevelWindows();
    const auto own = std::find_if(windows.begin(), windows.end(), [&](QWindow* w) {
        return w->handle() && w->isVisible() && w->size() == info.frame.size() &&
               (w->title() == info.title || w->title().isEmpty());
    });
    return own != windows.end() ? *own : nullptr;
}

WindowId KWinWindowSystem::idFor(const Known& window)
{
    // Our own windows keep the ids the toolkit gives them, so that the tracker and the paste can
    // tell them from the chat window as they do on X11.
    if (window.own)
        return static_cast<WindowId>(window.own->winId());
    auto it = m_ids.find(window.uuid);
    if (it == m_ids.end())
        it = m_ids.insert(window.uuid, m_nextId++);
    return *it;
}

const KWinWindowSystem::Known* KWinWindowSystem::find(WindowId id) const
{
    const auto it = std::find_if(m_windows.begin(), m_windows.end(), [id](const Known& k) { return k.info.id == id; });
    return (id && it != m_windows.end()) ? &*it : nullptr;
}

const KWinWindowSystem::Known* KWinWindowSystem::findUuid(const QString& uuid) const
{
    const auto it = std::find_if(m_windows.begin(), m_windows.end(), [&](const Known& k) { return k.uuid == uuid; });
    return it != m_windows.end() ? &*it : nullptr;
}

const KWinWindowSystem::Known* KWinWindowSystem::findByTitle(const QString& title) const
{
    // Topmost first, as a user would pick among windows of the same caption.
    const auto it = std::find_if(m_windows.rbegin(), m_windows.rend(), [&](const Known& k) { return k.info.title == title; });
    return it != m_windows.rend() ? &*it : nullptr;
}

WindowInfo KWinWindowSystem::foreground()
{
    return describe(m_active);
}

WindowInfo KWinWindowSystem::describe(WindowId window)
{
    const Known* k = find(window);
    return k ? k->info : WindowInfo{};
}

WindowId KWinWindowSystem::topLevelAt(const QPoint& screenPoint)
{
    const auto it = std::find_if(m_windows.rbegin(), m_windows.rend(),
                                 [&](const Known& k) { return k.info.frame.contains(screenPoint); });
    return it != m_windows.rend() ? it->info.id : 0;
}

bool KWinWindowSystem::activate(WindowId window)
{
    const Known* k = find(window);
    if (!k)
        return false;
    // Asked for: the focus it takes now is not KWin's doing on mapping it.
    m_justShown.remove(k->uuid);
    request({{"do", "activate"}, {"id", k->uuid}});
    return true;
}

bool KWinWindowSystem::activateByTitle(const QString& title)
{
    const Known* k = findByTitle(title);
    return k && activate(k->info.id);
}

bool KWinWindowSystem::windowWithTitleExists(const QString& title)
{
    return findByTitle(title) != nullptr;
}

bool KWinWindowSystem::hasFocus(WindowId target)
{
    return target != 0 && target == m_active;
}

bool KWinWindowSystem::modifiersHeld()
{
    // The compositor tells a client the modifiers while one of its windows has the keyboard, which
    // the panel has from the click until the chat window is activated.
    return QGuiApplication::queryKeyboardModifiers() &
           (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

bool KWinWindowSystem::sendPaste(WindowId target)
{
    return hasFocus(target) && m_keys.typePaste();
}

void KWinWindowSystem::placeOwnWindow(QWindow* own, const QPoint& topLeft)
{
    m_wantedPlaces.insert(own, topLeft);
    const auto it = std::find_if(m_windows.begin(), m_windows.end(), [own](const Known& k) { return k.own == own; });
    if (it != m_windows.end() && it->info.frame.topLeft() != topLeft)
        requestPlace(it->uuid, topLeft);
}

void KWinWindowSystem::requestPlace(const QString& uuid, const QPoint& topLeft)
{
    // Kept above: on X11 the tracker raises the panel over the chat window twice a second, which a
    // Wayland client cannot do.
    request({{"do", "place"}, {"id", uuid}, {"x", topLeft.x()}, {"y", topLeft.y()}, {"keepAbove", true}});
}

} // namespace platform
