#pragma once
// Form2: the hidden window that lives as long as the program and owns the tray icon.

#include <QObject>

class QSystemTrayIcon;
class QMenu;

namespace lumio {

class Form2 : public QObject {
    Q_OBJECT
public:
    explicit Form2(QObject* parent = nullptr);
    ~Form2() override;
    // Shows the tray icon from Images/tb.ico; a missing picture leaves the icon blank.
    void addTrayIcon(const QString& appFolder);
    void removeTrayIcon();

signals:
    // The user asked for the panel (a click on the icon).
    void panelRequested();

private:
    QSystemTrayIcon* m_tray = nullptr;
    QMenu* m_menu = nullptr;
};

} // namespace lumio
