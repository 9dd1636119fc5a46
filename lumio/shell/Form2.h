#pragma once
// Form2: the hidden window that lives as long as the program and owns the tray icon.

#include <QObject>
#include <QTimer>

#include <chrono>

class QSystemTrayIcon;
class QMenu;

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

signals:
    // The user asked for the panel (a click on the icon).
    void panelRequested();
    // A minute of the run has passed; tickCount counts from 1. The fifth tick is the last: the
    // news check hangs on it and nothing needs the timer after that.
    void minuteTicked(int tickCount);

private:
    QSystemTrayIcon* m_tray = nullptr;
    QMenu* m_menu = nullptr;
    QTimer Timer3; // the one-minute tick of the run, stopped after its fifth tick
    int m_ticks = 0;
};

} // namespace lumio
