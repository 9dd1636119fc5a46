/*
 * Runs the tray side of the program. It provides a tray icon with a context menu of commands, a
 * timer that emits a growing tick count a fixed number of times, and a click that shows or hides
 * the panel. Commands that need other parts stay disabled until their setter hands in a handler.
 * setPanel must come before clicks or the settings window can reach the panel. The settings and
 * about windows run modally, guarded so that a second request while one is open does nothing.
 */
#include "lumio/shell/Form2.h"

#include "common/store/Settings.h"
#include "lumio/shell/AutoStart.h"
#include "lumio/shell/F_GY.h"
#include "lumio/shell/XTSZ.h"
#include "lumio/store/Program.h"
#include "platform/Desktop.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>

namespace lumio {

namespace {

// Ticks that the timer delivers before it stops.
constexpr int LastTick = 5;

// Marks a window open for as long as it runs, so that a second request does not stack a copy.
struct Opening {
    // Sets the flag on construction and clears it on destruction, so the flag drops however the
    // modal window ends.
    explicit Opening(bool& flag) : m_flag(flag) { m_flag = true; }
    ~Opening() { m_flag = false; }
    bool& m_flag;
};

} // namespace

Form2::Form2(QObject* parent, std::chrono::milliseconds tick) : QObject(parent)
{
    Timer3.setInterval(tick);
    // The count is emitted after the stop, so listeners see 1 through 5. m_ticks is never reset: a
    // restart gives one more tick, 6, and the timer stops again.
    connect(&Timer3, &QTimer::timeout, this, [this] {
        ++m_ticks;
        if (m_ticks >= LastTick)
            Timer3.stop();
        emit minuteTicked(m_ticks);
    });
    buildMenu();
}

// The menu has no parent and the tray icon does not take ownership of it, so it is deleted here.
Form2::~Form2() { delete m_menu; }

void Form2::startTimers() { Timer3.start(); }

void Form2::buildMenu()
{
    m_menu = new QMenu;
    auto entry = [this](const char* name, const QString& caption, auto command) {
        QAction* action = m_menu->addAction(caption, this, command);
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    auto separator = [this](const char* name) { m_menu->addSeparator()->setObjectName(QString::fromLatin1(name)); };

    m_editEntry = entry("QBQFLGL", QStringLiteral("表情分类管理"), [this] {
        if (m_openEdit)
            m_openEdit();
    });
    // QDRJBQK: takes a library of the old format in.
    m_takeInEntry = entry("QDRJBQK", QStringLiteral("导入旧表情库…"), [this] {
        if (m_takeIn)
            m_takeIn();
    });
    entry("QXTSZ", QStringLiteral("系统设置"), [this] { openSettings(); });
    m_updateEntry = entry("QQGXQBQ", QStringLiteral("更新QQ表情"), [this] {
        if (m_startUpdate)
            m_startUpdate();
    });
    separator("LIN1");
    m_autoStartEntry = entry("QXTQD", QStringLiteral("系统启动时运行"), [this] {
        const AutoStartToggle toggled = toggleAutoStartSetting();
        // The check mark shows the setting's new value whether or not the autostart entry
        // followed.
        m_autoStartEntry->setChecked(toggled.on);
    });
    m_autoStartEntry->setCheckable(true);
    separator("LIN2");
    entry("QFWQQGW", QStringLiteral("访问Lumio官网"), [this] { openSitePage(store::SiteBase()); });
    entry("QGYRJ", QStringLiteral("关于Lumio软件"), [this] { openAbout(); });
    entry("QTJY", QStringLiteral("给本软件提建议"),
          [this] { openSitePage(store::SiteBase() + QStringLiteral("guestbook/index.asp")); });
    separator("LIN3");
    entry("QTC", QStringLiteral("退出"), [] { ExitProgram(); });

    // These stay disabled until the matching setter supplies a handler; each setter enables its
    // entry only for a non-empty function.
    m_editEntry->setEnabled(false);
    m_updateEntry->setEnabled(false);
    m_takeInEntry->setEnabled(false);
}

void Form2::addTrayIcon(const QString& appFolder)
{
    if (m_tray)
        return;
    m_tray = new QSystemTrayIcon(QIcon(appFolder + QStringLiteral("Images/tb.ico")), this);
    m_tray->setToolTip(QStringLiteral("Lumio2.0"));
    m_tray->setContextMenu(m_menu);
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        if (r == QSystemTrayIcon::Trigger)
            iconClicked();
    });
    m_tray->show();
}

void Form2::removeTrayIcon()
{
    if (m_tray)
        m_tray->hide();
}

bool Form2::trayShown() const
{
    return m_tray && m_tray->isVisible() && QSystemTrayIcon::isSystemTrayAvailable();
}

void Form2::setPanel(QWidget* panel, QWidget* toolbar)
{
    m_panel = panel;
    m_toolbar = toolbar;
}

void Form2::setEditWindow(std::function<void()> open)
{
    m_openEdit = std::move(open);
    m_editEntry->setEnabled(bool(m_openEdit));
}

void Form2::setEmoticonUpdate(std::function<void()> start)
{
    m_startUpdate = std::move(start);
    m_updateEntry->setEnabled(bool(m_startUpdate));
}

void Form2::setOldLibraryTakeIn(std::function<void()> open)
{
    m_takeIn = std::move(open);
    m_takeInEntry->setEnabled(bool(m_takeIn));
}

void Form2::setSiteOpener(std::function<void(const QString&)> open) { m_openSite = std::move(open); }

void Form2::setAutoStartChecked(bool on) { m_autoStartEntry->setChecked(on); }

void Form2::openSitePage(const QString& address)
{
    // Without an opener handed in, the address goes to the desktop's browser.
    if (m_openSite)
        m_openSite(address);
    else
        platform::desktop().openUrl(address);
}

void Form2::openSettings()
{
    if (m_settingsOpen)
        return;
    Opening opening(m_settingsOpen);
    // XTSZ receives the panel and the toolbar; its autostart choice updates the tray's check mark.
    XTSZ window({m_panel, m_toolbar});
    connect(&window, &XTSZ::autoStartChosen, this, &Form2::setAutoStartChecked);
    window.exec();
}

void Form2::openAbout(QWidget* owner)
{
    if (m_aboutOpen)
        return;
    Opening opening(m_aboutOpen);
    // The dialog's site link comes back through openSitePage, so it uses the same opener as the
    // menu.
    F_GY::run(owner, [this](const QString& address) { openSitePage(address); });
}

void Form2::iconClicked()
{
    ProgramState& p = program();
    // Clicks toggle the panel only when TKWZ is 2 and a panel has been set.
    if (p.settings.TKWZ != 2 || !m_panel)
        return;
    // A panel that is not on the screen counts as put away, however it went (the display-mode
    // button, the close prompt, or docked before the user chose to stand alone).
    if (p.PanelHidden || !m_panel->isVisible()) {
        p.PanelHidden = false;
        m_panel->showNormal();
        raiseWindow(m_panel);
    } else {
        p.PanelHidden = true;
        m_panel->hide();
    }
}

bool Form2::putAwayWithoutTray()
{
    // With a visible tray the caller keeps its usual way of hiding; false tells it nothing was
    // done here.
    if (trayShown() || !m_panel)
        return false;
    // The panel normally stays out of the taskbar; without a tray the taskbar is the way back.
    if (m_panel->windowFlags().testFlag(Qt::Tool)) {
        // Changing window flags hides the widget, so showMinimized below is what shows it again.
        m_panel->setWindowFlag(Qt::Tool, false);
        m_panel->setWindowFlag(Qt::Window, true);
    }
    m_panel->showMinimized();
    return true;
}

} // namespace lumio
