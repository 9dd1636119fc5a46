#include "lumio/companions/Tracker.h"

#include <QHash>

#include "common/store/Settings.h"
#include "lumio/companions/F_TCTS.h"
#include "lumio/companions/F_ZJM.h"
#include "lumio/companions/TrackerRules.h"
#include "lumio/store/Program.h"
#include "platform/WindowSystem.h"

#include <QCursor>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace lumio {

namespace {

// The tick raises a window it already shows when a chat window has come to the front, which
// keeps the keyboard: activating the panel here would pull the focus away from the user's typing.
void raiseWithoutFocus(QWidget* window)
{
    window->raise();
}

void showWithoutFocus(QWidget* window)
{
    window->show();
    window->raise();
    // A compositor puts a new window where it likes; the place the tracker gave it holds there too.
    platform::windowSystem().placeOwnWindow(window->windowHandle(), window->pos());
}

// Whether the window in front is one of this program's own: the panel, the toolbar, and every box
// or dialog they open (locate, rename, copy code, yes/no, settings...). Those have titles of their
// own, so the title cannot tell; the window id can. Only windows that exist natively are compared,
// since asking a window that has none for its id would create it.
bool isOwnWindow(platform::WindowId id)
{
    if (id == 0)
        return false;
    const auto windows = QGuiApplication::topLevelWindows();
    return std::any_of(windows.begin(), windows.end(), [id](QWindow* window) {
        return window->handle() && static_cast<platform::WindowId>(window->winId()) == id;
    });
}

// Where each window was last seen by X at the place the tracker put it. While the target stays
// the same the window is not asked about on every tick (that would double the tick's cost), but a
// place counts as confirmed only after two checks in a row — a window being mapped can still be
// placed elsewhere by the window manager just after the first — and it is checked again every
// few ticks all the same.
struct Confirmation {
    QPoint place;
    int matches = 0; // checks in a row that found the window at `place`
    int skips = 0;   // ticks left before the next check
};
constexpr int TicksBetweenChecks = 8;

QHash<QWidget*, Confirmation>& confirmations()
{
    static QHash<QWidget*, Confirmation> confirmations;
    return confirmations;
}

void forgetPlace(QWidget* window)
{
    confirmations().remove(window);
}

// The native window may stand elsewhere than the toolkit believes (the window manager places a
// window on its first map), so the place is asked of the window system when it knows the window.
void moveTo(QWidget* window, QPoint target)
{
    const bool shown = window->isVisible() && window->testAttribute(Qt::WA_WState_Created);
    auto known = confirmations().find(window);
    if (shown && window->pos() == target && known != confirmations().end() && known->place == target &&
        known->skips > 0) {
        --known->skips;
        return;
    }
    QPoint actual = window->pos();
    if (shown) {
        const QRect frame = platform::windowSystem().describe(window->winId()).frame;
        if (!frame.isNull())
            actual = frame.topLeft();
    }
    if (actual == target && window->pos() == target) {
        if (!shown) {
            forgetPlace(window);
            return;
        }
        Confirmation& c = confirmations()[window];
        c.matches = c.place == target ? c.matches + 1 : 1;
        c.place = target;
        c.skips = c.matches >= 2 ? TicksBetweenChecks : 0;
        return;
    }
    forgetPlace(window);
    if (window->pos() == target) {
        // The toolkit would drop a move to where it thinks the window already is.
        window->move(target + QPoint(1, 0));
    }
    window->move(target);
    if (shown)
        platform::windowSystem().placeOwnWindow(window->windowHandle(), target);
}

} // namespace

Tracker::Tracker(QWidget* panel, F_ZJM* toolbar, QObject* parent)
    : QObject(parent)
    , m_panel(panel)
    , m_toolbar(toolbar)
    , m_cursor([] { return QCursor::pos(); })
    , m_exitProgram([] { ExitProgram(); })
{
    // Shown beside the chat window, they must leave the keyboard where the user is typing.
    m_panel->setAttribute(Qt::WA_ShowWithoutActivating);
    m_toolbar->setAttribute(Qt::WA_ShowWithoutActivating);

    setIntervals({});
    m_timer4.setSingleShot(false);
    connect(&m_timer3, &QTimer::timeout, this, &Tracker::tick);
    connect(&m_timer2, &QTimer::timeout, this, &Tracker::idleCheck);
    connect(&m_timer4, &QTimer::timeout, this, &Tracker::idleSecond);
    connect(m_toolbar, &F_ZJM::tabRequested, this, &Tracker::tabRequested);
    connect(m_toolbar, &F_ZJM::settingsRequested, this, &Tracker::settingsRequested);
}

void Tracker::setIntervals(const Intervals& intervals)
{
    m_timer3.setInterval(intervals.trackMs);
    m_timer2.setInterval(intervals.idleCheckMs);
    m_timer4.setInterval(intervals.idleSecondMs);
}

void Tracker::setCursorSource(std::function<QPoint()> cursor) { m_cursor = std::move(cursor); }

void Tracker::setExitProgram(std::function<void()> exitProgram) { m_exitProgram = std::move(exitProgram); }

bool Tracker::standAloneWithoutDocking()
{
    if (platform::windowSystem().canDock())
        return false;
    program().settings.TKWZ = 2;
    return true;
}

void Tracker::start()
{
    m_timer3.start();
    m_timer2.start();
}

void Tracker::stop()
{
    m_timer3.stop();
    m_timer2.stop();
    m_timer4.stop();
}

void Tracker::hidePanel()
{
    forgetPlace(m_panel);
    m_panel->hide();
    program().PanelShown = false;
}

void Tracker::hideToolbar()
{
    forgetPlace(m_toolbar);
    m_toolbar->hide();
    program().ToolbarShown = false;
}

void Tracker::tick()
{
    ProgramState& p = program();
    const int TKWZ = p.settings.TKWZ;
    if (TKWZ == 2) {
        m_lastFront = 0;
        hideToolbar();
        return;
    }

    const platform::WindowInfo front = platform::windowSystem().foreground();
    // Nothing in front (the focus is changing hands): keep everything as it is.
    if (front.id == 0)
        return;
    // Raised only as the chat window comes to the front, not on every tick it stays there. X
    // hands the focus over asynchronously: a tick that still sees the chat window in front just
    // after the user clicked one of our windows overlapping the panel (the editing window) would
    // put the panel back over the window the user has just brought forward.
    const bool frontChanged = front.id != m_lastFront;
    m_lastFront = front.id;

    const TrackerStep step = decideTrackerStep({front.className, front.title, front.frame, isOwnWindow(front.id)},
                                               TKWZ, p.settings.ExcludedTitles, p.PanelMode);
    if (step.rememberChat) {
        p.ChatTitle = front.title;
        if (front.frame.isValid())
            m_chatRect = front.frame;
    }
    if (step.hidePanel)
        hidePanel();
    if (step.hideToolbar)
        hideToolbar();
    switch (step.place) {
    case TrackerStep::Place::Panel:
        placePanel(frontChanged);
        break;
    case TrackerStep::Place::MiniToolbar:
        placeMiniToolbar(frontChanged);
        break;
    case TrackerStep::Place::Nothing:
        break;
    }
}

void Tracker::placePanel(bool raise)
{
    ProgramState& p = program();
    const auto at = panelPosition(m_chatRect, p.settings.TKWZ, m_panel->size());
    if (!at)
        return;
    moveTo(m_panel, *at);
    if (p.PanelShown) {
        if (raise)
            raiseWithoutFocus(m_panel);
    } else {
        p.PanelShown = true;
        showWithoutFocus(m_panel);
    }
}

void Tracker::placeMiniToolbar(bool raise)
{
    ProgramState& p = program();
    const auto at = toolbarPosition(m_chatRect, p.settings.TKWZ, m_toolbar->size());
    if (!at)
        return;
    moveTo(m_toolbar, *at);
    if (p.ToolbarShown) {
        if (raise)
            raiseWithoutFocus(m_toolbar);
    } else {
        p.ToolbarShown = true;
        showWithoutFocus(m_toolbar);
    }
}

bool Tracker::cursorOverPanel(QPoint cursor) const
{
    // The panel's place counts whether it is shown or not, its edges included.
    const QRect r = m_panel->geometry();
    return cursor.x() >= r.x() && cursor.x() <= r.x() + r.width() && cursor.y() >= r.y() &&
           cursor.y() <= r.y() + r.height();
}

void Tracker::idleCheck()
{
    if (cursorOverPanel(m_cursor())) {
        m_timer4.stop();
        m_idleTicks = 0;
        return;
    }
    emit pointerLeftPanel();
    // Restarting a running count would keep it from ever reaching a second.
    if (!m_timer4.isActive())
        m_timer4.start();
}

void Tracker::idleSecond()
{
    ProgramState& p = program();
    if (p.settings.TKWZ == 2)
        return;
    if (m_idleTicks < IdleLimit) {
        ++m_idleTicks;
        return;
    }
    p.PanelMode = 1;
    p.ToolbarShown = false;
    m_panel->hide();
    m_timer4.stop();
    m_idleTicks = 0;
    emit collapsed();
}

void Tracker::onDisplayModeButton()
{
    ProgramState& p = program();
    switch (p.settings.TKWZ) {
    case 0:
    case 1:
        emit displayModeMenuRequested();
        break;
    case 2:
        p.PanelMode = 1;
        p.ToolbarShown = false;
        p.PanelHidden = true;
        m_panel->hide();
        break;
    default:
        break;
    }
}

void Tracker::onCloseButton()
{
    ProgramState& p = program();
    if (p.settings.TCTS == 0) {
        switch (F_TCTS::ask(m_panel)) {
        case F_TCTS::Choice::MinimiseToTray:
            m_panel->hide();
            break;
        case F_TCTS::Choice::Exit:
            m_exitProgram();
            break;
        case F_TCTS::Choice::Cancelled:
            break;
        }
        return;
    }
    if (p.settings.TCXX == 1) {
        m_exitProgram();
        return;
    }
    // Hidden like the prompt's "最小化托盘", so that one tray click brings it back when standalone.
    // PanelShown stays: a docked panel stays away while the same chat window is in front.
    p.PanelHidden = true;
    m_panel->hide();
}

} // namespace lumio
