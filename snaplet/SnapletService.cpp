#include "snaplet/SnapletService.h"

#include "common/log/Log.h"
#include "snaplet/Capture.h"
#include "snaplet/Form1.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>

namespace snaplet {

SnapletService::SnapletService(QObject* parent)
    : QObject(parent)
{
    m_idle.setSingleShot(true);
    connect(&m_idle, &QTimer::timeout, this, [] { QCoreApplication::quit(); });
}

bool SnapletService::registerOnSessionBus()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        qCWarning(lcPlatform) << "no session bus:" << bus.lastError().message();
        return false;
    }
    if (!bus.registerObject(ObjectPath, this, QDBusConnection::ExportAllSlots)) {
        qCWarning(lcPlatform) << "object" << ObjectPath << "not registered:" << bus.lastError().message();
        return false;
    }
    if (!bus.registerService(ServiceName)) {
        qCWarning(lcPlatform) << "bus name" << ServiceName << "not taken:" << bus.lastError().message();
        return false;
    }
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
    setDelayedReply(true);
    const QDBusMessage call = message();
    prepareFor(*located.library);
    auto* window = new Form1(*located.library);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // No caller's window to be modal to: the window stands alone, on top.
    window->setModal(false);
    window->setAddress(url);
    ++m_windows;
    m_idle.stop();
    // The reply comes once the window has closed, its download removed with it.
    connect(window, &QDialog::finished, this, [this, call](int) {
        QDBusConnection::sessionBus().send(call.createReply());
        if (--m_windows == 0)
            m_idle.start(idleMs);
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
