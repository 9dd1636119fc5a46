#pragma once
// The D-Bus face of the capture component: io.lumio.Snaplet on the session bus, started on
// demand by the bus from its .service file.

#include <QDBusContext>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

namespace snaplet {

class Form1;

inline const QString ServiceName = QStringLiteral("io.lumio.Snaplet");
inline const QString ObjectPath = QStringLiteral("/Snaplet");
// The error a call gets when the location record names no library.
inline const QString NoLibraryError = QStringLiteral("io.lumio.Snaplet.Error.NoLibrary");

class SnapletService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "io.lumio.Snaplet")

public:
    explicit SnapletService(QObject* parent = nullptr);

    // Registers the object and the bus name; false (logged) when the bus refuses either.
    bool registerOnSessionBus();
    // Called with every add window the service opens (the test switch answers it from here).
    std::function<void(Form1*)> windowOpened;
    // Milliseconds the service stays without a window before it ends; the bus starts it again.
    int idleMs = 5000;

public slots:
    // Opens the add window for url; the reply comes when the window has closed.
    void ImgURL(const QString& url);
    QString UTF8EncodeURI(const QString& szInput);

private:
    int m_windows = 0;
    QTimer m_idle;
};

} // namespace snaplet
