/*
 * Exports its slots on the session bus and runs ImgURL calls one add window at a time. Each call
 * gets a delayed reply, waits in m_waiting, and is served by openNext. When the window finishes,
 * the stored call message is answered and the next waiting call opens. The single-shot m_idle
 * quits the application after idleMs without a window or a waiting call. It starts at registration
 * and whenever the queue empties, and stops on each accepted call.
 */
#include "snaplet/SnapletService.h"

#include "common/log/Log.h"
#include "snaplet/Capture.h"
#include "snaplet/Form1.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>

namespace snaplet {

SnapletService::SnapletService(bool windows, QObject* parent)
    : QObject(parent)
    , m_windows(windows)
{
    m_idle.setSingleShot(true);
    // quit ends app.exec in the process's main loop.
    connect(&m_idle, &QTimer::timeout, this, [] { QCoreApplication::quit(); });
}

bool SnapletService::registerOnSessionBus()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        qCWarning(lcPlatform) << "no session bus:" << bus.lastError().message();
        return false;
    }
    // The object is registered before the name, so a caller arriving through the name finds the
    // object.
    if (!bus.registerObject(ObjectPath, this, QDBusConnection::ExportAllSlots)) {
        qCWarning(lcPlatform) << "object" << ObjectPath << "not registered:" << bus.lastError().message();
        return false;
    }
    if (!bus.registerService(ServiceName)) {
        qCWarning(lcPlatform) << "bus name" << ServiceName << "not taken:" << bus.lastError().message();
        return false;
    }
    // A service started by the bus without a call still ends after idleMs.
    m_idle.start(idleMs);
    return true;
}

void SnapletService::ImgURL(const QString& url)
{
    const Located located = locateLibrary();
    if (!located.library) {
        sendErrorReply(NoLibraryError, located.refusal);
        return;
    }
    if (!m_windows) {
        sendErrorReply(NoDisplayError, NoDisplayText);
        return;
    }
    // Without a delayed reply, Qt would answer as soon as the slot returns; message() is kept so
    // the reply can come later.
    setDelayedReply(true);
    m_waiting.append({message(), url, *located.library});
    // Stopped so the timer cannot quit while a call waits.
    m_idle.stop();
    // The caller whose turn has not come sees the window it waits for.
    if (m_window) {
        m_window->raise();
        m_window->activateWindow();
        return;
    }
    openNext();
}

void SnapletService::openNext()
{
    if (m_waiting.isEmpty()) {
        m_idle.start(idleMs);
        return;
    }
    const Waiting next = m_waiting.takeFirst();
    prepareFor(next.library);
    auto* window = new Form1(next.library);
    // The window deletes itself on close; m_window is a QPointer and so goes null with it.
    window->setAttribute(Qt::WA_DeleteOnClose);
    // No caller's window to be modal to: the window stands alone, on top.
    window->setModal(false);
    window->setAddress(next.url);
    m_window = window;
    // The reply comes once the window has closed, its download removed with it; then the next
    // call's window opens.
    connect(window, &QDialog::finished, this, [this, call = next.call](int) {
        // The reply carries no values because ImgURL returns nothing.
        QDBusConnection::sessionBus().send(call.createReply());
        m_window = nullptr;
        openNext();
    });
    window->show();
    if (windowOpened)
        windowOpened(window);
}

QString SnapletService::UTF8EncodeURI(const QString& szInput)
{
    return snaplet::UTF8EncodeURI(szInput);
}

} // namespace snaplet
