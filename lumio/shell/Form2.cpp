#include "lumio/shell/Form2.h"

#include "lumio/store/Program.h"

#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

namespace lumio {

// Ticks that the timer delivers before it stops.
constexpr int LastTick = 5;

Form2::Form2(QObject* parent, std::chrono::milliseconds tick) : QObject(parent)
{
    Timer3.setInterval(tick);
    connect(&Timer3, &QTimer::timeout, this, [this] {
        ++m_ticks;
        if (m_ticks >= LastTick)
            Timer3.stop();
        emit minuteTicked(m_ticks);
    });
}

void Form2::startTimers() { Timer3.start(); }

Form2::~Form2() { delete m_menu; }

void Form2::addTrayIcon(const QString& appFolder)
{
    if (m_tray)
        return;
    m_tray = new QSystemTrayIcon(QIcon(appFolder + QStringLiteral("Images/tb.ico")), this);
    m_tray->setToolTip(QStringLiteral("Lumio2.0"));
    m_menu = new QMenu;
    m_menu->addAction(QStringLiteral("退出"), [] { ExitProgram(); });
    m_tray->setContextMenu(m_menu);
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        if (r == QSystemTrayIcon::Trigger || r == QSystemTrayIcon::DoubleClick)
            emit panelRequested();
    });
    m_tray->show();
}

void Form2::removeTrayIcon()
{
    if (m_tray)
        m_tray->hide();
}

} // namespace lumio
