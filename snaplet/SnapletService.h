#pragma once
// The D-Bus face of the capture component: io.lumio.Snaplet on the session bus, started on
// demand by the bus from its .service file.

#include "snaplet/CaptureRules.h"

#include <QDBusContext>
#include <QDBusMessage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>

namespace snaplet {

class Form1;

inline const QString ServiceName = QStringLiteral("io.lumio.Snaplet");
inline const QString ObjectPath = QStringLiteral("/Snaplet");
// The error a call gets when the location record names no library.
inline const QString NoLibraryError = QStringLiteral("io.lumio.Snaplet.Error.NoLibrary");
// The error ImgURL gets from a service that runs where no window can be shown.
inline const QString NoDisplayError = QStringLiteral("io.lumio.Snaplet.Error.NoDisplay");

class SnapletService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "io.lumio.Snaplet")

public:
    // `windows`: whether this process can show windows (it runs a QApplication); without, the
    // service still answers what needs none.
    explicit SnapletService(bool windows, QObject* parent = nullptr);

    // Registers the object and the bus name; false (logged) when the bus refuses either.
    bool registerOnSessionBus();
    // Called with every add window the service opens (the test switch answers it from here).
    std::function<void(Form1*)> windowOpened;
    // Milliseconds the service stays without a window before it ends; the bus starts it again.
    int idleMs = 5000;

public slots:
    // Opens the add window for url; the reply comes when the window has closed. One add window
    // at a time: a call while one is open waits its turn, in the order the calls came.
    void ImgURL(const QString& url);
    QString UTF8EncodeURI(const QString& szInput);

private:
    struct Waiting {
        QDBusMessage call;
        QString url;
        LibraryLocation library;
    };
    void openNext();

    bool m_windows;
    QList<Waiting> m_waiting;
    QPointer<Form1> m_window;
    QTimer m_idle;
};

} // namespace snaplet
