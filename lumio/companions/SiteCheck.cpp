/*
 * Decides whether an address is a page of the site, and asks asynchronously whether that site
 * currently answers. needsSite compares scheme, host, port and path prefix. SiteCheck sends an
 * uncached HEAD request with a transfer timeout and keeps at most one pending reply. A running
 * counter makes sure only the newest check's callback runs, and that callback is delivered through
 * a queued call.
 */
#include "lumio/companions/SiteCheck.h"

#include "common/log/Log.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace lumio {

bool needsSite(const QUrl& address, const QUrl& siteBase)
{
    if (!address.isValid() || !siteBase.isValid() || address.host().isEmpty())
        return false;
    if (address.scheme().compare(siteBase.scheme(), Qt::CaseInsensitive) != 0
        || address.host().compare(siteBase.host(), Qt::CaseInsensitive) != 0
        || address.port(80) != siteBase.port(80))
        return false;
    QString folder = siteBase.path();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    QString path = address.path();
    if (path.isEmpty())
        path = QStringLiteral("/");
    // The site's own address without its last slash is the site too.
    return path.startsWith(folder, Qt::CaseInsensitive) || path + QLatin1Char('/') == folder;
}

SiteCheck::SiteCheck(QObject* parent, int timeoutMs) : QObject(parent), m_timeoutMs(timeoutMs) {}

SiteCheck::~SiteCheck()
{
    // Disconnecting first keeps the finished handler from running against this object while it is
    // being destroyed.
    if (m_pending) {
        m_pending->disconnect(this);
        m_pending->abort();
    }
}

QNetworkAccessManager* SiteCheck::manager()
{
    // Made at the first check: most runs never ask.
    if (!m_manager)
        m_manager = new QNetworkAccessManager(this);
    return m_manager;
}

void SiteCheck::check(const QUrl& siteBase, std::function<void(bool reachable)> answered)
{
    // The replaced reply is cut off before it is aborted, so its answer never reaches its
    // callback.
    if (m_pending) {
        m_pending->disconnect(this);
        m_pending->abort();
        m_pending->deleteLater();
    }
    QNetworkRequest request(siteBase);
    request.setTransferTimeout(m_timeoutMs);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    QNetworkReply* reply = manager()->head(request);
    m_pending = reply;
    // The number is checked again in the queued call, because a newer check may start after this
    // reply finishes but before its answer is delivered.
    const quint64 asked = ++m_checks;
    connect(reply, &QNetworkReply::finished, this, [this, reply, asked, answered = std::move(answered)] {
        reply->deleteLater();
        if (m_pending == reply)
            m_pending = nullptr;
        // A timeout or a failed lookup leaves the status at 0. Any HTTP status, 404 included,
        // counts as reachable.
        const bool reachable = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() > 0;
        if (!reachable)
            qCInfo(lcNet) << "the site" << reply->url().toString() << "did not answer:" << reply->errorString();
        // Out of the reply's signal first: the answer may open a modal box.
        QMetaObject::invokeMethod(
            this,
            [this, asked, answered, reachable] {
                if (asked == m_checks)
                    answered(reachable);
            },
            Qt::QueuedConnection);
    });
}

} // namespace lumio
