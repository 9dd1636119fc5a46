#pragma once
// Form2: the hidden window that lives as long as the program. It owns the tray icon and its menu
// `QFILE`, the one-minute timer of the run, and opens the settings and about windows.

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <functional>

class QAction;
class QMenu;
class QSystemTrayIcon;
class QWidget;

namespace lumio {

class Form2 : public QObject {
    Q_OBJECT
public:
    // tick: the timer's interval, a minute; tests pass a shorter one.
    explicit Form2(QObject* parent = nullptr, std::chrono::milliseconds tick = std::chrono::minutes(1));
    ~Form2() override;

    // Shows the tray icon from Images/tb.ico; a missing picture leaves the icon blank.
    void addTrayIcon(const QString& appFolder);
    void removeTrayIcon();
    // Starts the one-minute timer; a normal start does, a single-window start does not.
    void startTimers();

    // The panel and the mini toolbar of a normal start: the icon's left click shows and hides the
    // panel, the settings window's OK hides one of them.
    void setPanel(QWidget* panel, QWidget* toolbar);
    // Entry points of windows that other parts of the program own. Their menu entries stay
    // disabled until they are given.
    void setEditWindow(std::function<void()> open);        // "表情分类管理"
    void setEmoticonUpdate(std::function<void()> start);   // "更新QQ表情"
    void setOldLibraryTakeIn(std::function<void()> open);  // "导入旧表情库…"
    // How a page of the site reaches the user's browser; without it the address opens at once.
    void setSiteOpener(std::function<void(const QString& address)> open);

    // `QFILE`, the tray menu; its actions carry the menu names (QBQFLGL, QXTSZ, …) as object names.
    QMenu* QFILE() const { return m_menu; }
    // The check mark of "系统启动时运行", set from XTQD at start.
    void setAutoStartChecked(bool on);

    // The settings window, modal (from the tray, the panel, the mini toolbar, the system menu).
    void openSettings();
    // The about window, modal, centred on `owner`.
    void openAbout(QWidget* owner = nullptr);
    // A left click on the icon: only a standalone panel is shown or put away.
    void iconClicked();
    // Whether a notification area shows our icon now.
    bool trayShown() const;
    // The panel's close and display-mode buttons when it stands alone: with no notification area
    // to come back from, the panel goes to the taskbar, minimised. False when the tray takes it.
    bool putAwayWithoutTray();

signals:
    // A minute of the run has passed; tickCount counts from 1. The fifth tick is the last: the
    // news check hangs on it and nothing needs the timer after that.
    void minuteTicked(int tickCount);

private:
    void buildMenu();
    void openSitePage(const QString& address);

    QSystemTrayIcon* m_tray = nullptr;
    QMenu* m_menu = nullptr;
    QAction* m_editEntry = nullptr;
    QAction* m_updateEntry = nullptr;
    QAction* m_takeInEntry = nullptr;
    QAction* m_autoStartEntry = nullptr;
    QPointer<QWidget> m_panel;
    QPointer<QWidget> m_toolbar;
    std::function<void()> m_openEdit;
    std::function<void()> m_startUpdate;
    std::function<void()> m_takeIn;
    std::function<void(const QString&)> m_openSite;
    bool m_settingsOpen = false;
    bool m_aboutOpen = false;
    QTimer Timer3; // the one-minute tick of the run, stopped after its fifth tick
    int m_ticks = 0;
};

} // namespace lumio
