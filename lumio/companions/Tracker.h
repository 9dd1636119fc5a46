#pragma once
// Keeps the panel (or, after a minute without the mouse over it, the mini toolbar) beside the chat
// window in front, and hides both when anything else comes forward. Also carries what the panel's
// title-bar buttons do, so that the panel only forwards their clicks.

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTimer>

#include "platform/WindowSystem.h"

#include <functional>

class QWidget;

namespace lumio {

class F_ZJM;

class Tracker : public QObject {
    Q_OBJECT

public:
    // How often the three timers run. Tests shorten them; the program keeps the defaults.
    struct Intervals {
        int trackMs = 500;      // `Timer3`: the tracking tick
        int idleCheckMs = 200;  // `Timer2`: is the cursor over the panel
        int idleSecondMs = 1000; // `Timer4`: one idle count
    };
    // Idle counts after which the panel collapses into the mini toolbar (one more tick does it).
    static constexpr int IdleLimit = 60;

    // `panel` is the panel window (titled "Lumio"); `toolbar` the mini toolbar. Neither is owned.
    Tracker(QWidget* panel, F_ZJM* toolbar, QObject* parent = nullptr);

    // Where the window system offers no docking (copy-only), the panel stands alone whatever
    // sys.ini says: TKWZ becomes 2 for this run only, the file keeps the user's choice. True then.
    static bool standAloneWithoutDocking();

    // Starts the tracking tick and the idle check (the panel is loaded); stop() ends both.
    void start();
    void stop();
    void setIntervals(const Intervals& intervals);
    // Where the cursor is, in screen pixels; tests replace it.
    void setCursorSource(std::function<QPoint()> cursor);
    // What quitting does; tests replace ExitProgram, which ends the process.
    void setExitProgram(std::function<void()> exitProgram);

    // `Timer3`: one tracking tick.
    void tick();
    // `Timer2`: one idle check.
    void idleCheck();
    // `Timer4`: one idle second.
    void idleSecond();

    // `ChatRect`: the frame of the chat window last found in front, in screen pixels.
    QRect chatRect() const { return m_chatRect; }
    // `IdleTicks`: idle seconds counted while the cursor is away from the panel.
    int idleTicks() const { return m_idleTicks; }
    bool idleCounting() const { return m_timer4.isActive(); }
    bool tracking() const { return m_timer3.isActive(); }

    // The display-mode button `Image19`: in the docked positions the click asks for the
    // display-mode menu; when standalone it puts the panel away to the tray.
    void onDisplayModeButton();
    // The settings button `Image18`.
    void onSettingsButton() { emit settingsRequested(); }
    // The close button `Image6`: the close prompt while TCTS is 0, else exit or hide by TCXX.
    void onCloseButton();

signals:
    // A mini-toolbar tab button asks the panel to select tab 0, 1 or 2 as if it was clicked.
    void tabRequested(int tab);
    // The settings window should open (modally).
    void settingsRequested();
    // The display-mode button was clicked in a docked position: the panel opens its menu.
    void displayModeMenuRequested();
    // The cursor is away from the panel: the panel hides its hover preview and character tip.
    void pointerLeftPanel();
    // The panel collapsed into the mini toolbar (it is hidden already).
    void collapsed();

private:
    // Each is raised too when `raise` (the chat window has just come to the front).
    void placePanel(bool raise);
    void placeMiniToolbar(bool raise);
    void hidePanel();
    void hideToolbar();
    bool cursorOverPanel(QPoint cursor) const;

    QWidget* m_panel;
    F_ZJM* m_toolbar;
    QTimer m_timer3;
    QTimer m_timer2;
    QTimer m_timer4;
    QRect m_chatRect;
    platform::WindowId m_lastFront = 0; // the window in front at the last tick
    int m_idleTicks = 0;
    std::function<QPoint()> m_cursor;
    std::function<void()> m_exitProgram;
};

} // namespace lumio
