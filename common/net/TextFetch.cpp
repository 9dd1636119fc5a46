/*
 * Wraps one QNetworkAccessManager GET so the caller receives a single TextReply. The finished
 * handler folds transport errors, non-200 statuses and a successful body into one result and hands
 * it to the callback.
 */
#include "common/net/TextFetch.h"

#include "common/log/Log.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace net {

namespace {

// Replies are a few kilobytes; anything far larger is not the site's.
constexpr qint64 MaxTextBytes = 8 * 1024 * 1024;

} // namespace

QNetworkReply* fetchText(QNetworkAccessManager& manager, const QUrl& url, int timeoutMs,
                         std::function<void(const TextReply&)> done)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = manager.get(request);
    // Progress is checked as it arrives, so an oversized body is cut off before it is fully
    // buffered. The abort then reaches the finished handler as an error.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > MaxTextBytes)
            reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, url, done = std::move(done)] {
        // deleteLater keeps the reply readable for the rest of this handler; it is freed once
        // control returns to the event loop.
        reply->deleteLater();
        TextReply result;
        result.httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError) {
            result.error = reply->errorString();
        } else if (result.httpStatus != 200) {
            result.error = QStringLiteral("HTTP status %1").arg(result.httpStatus);
        } else {
            result.ok = true;
            result.body = reply->readAll();
        }
        if (!result.ok)
            qCWarning(lcNet) << "request" << url.toString(QUrl::RemoveQuery) << "failed:" << result.error;
        done(result);
    });
    return reply;
}

} // namespace net
