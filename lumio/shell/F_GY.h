#pragma once
// `F_GY`: the about window "关于Lumio", the one window with the system's title bar. It shows the
// version, the licence of the default pictures and the copyright line with the site's address.

#include <QDialog>

#include <functional>

class QLabel;

namespace lumio {

class F_GY : public QDialog {
    Q_OBJECT

public:
    explicit F_GY(QWidget* owner = nullptr);

    // Opens the window modally, centred on its owner.
    static void run(QWidget* owner, const std::function<void(const QString&)>& openSite);

    QLabel* Version;
    QLabel* Licence;
    QLabel* Label1; // the copyright text before the address
    QLabel* Label2; // the site's address, a link
    QLabel* Label3; // the text after the address

signals:
    // The site's address was clicked.
    void siteRequested(const QString& address);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QPixmap m_background;
};

} // namespace lumio
