/*
 * Runs one GET through a QNetworkAccessManager and turns its outcome into a DownloadResult.
 * downloadToFile wires the reply's signals to handlers that share per-transfer state through
 * shared pointers. The redirect handler consults the rule and tracks the current URL, and the size
 * handlers abort oversized transfers. The finished handler ranks the possible failures, checks
 * picture bodies with looksLikePicture and writes accepted bodies with writeFileAtomically. The
 * callback runs only from the finished handler.
 */
#include "common/net/FileDownload.h"

#include "common/log/Log.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>

#include <memory>

namespace net {

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error)
{
    const QString folder = QFileInfo(path).absolutePath();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("cannot create folder %1").arg(folder);
        return false;
    }
    QSaveFile file(path);
    // A short write counts as failure; commit is what renames the temporary file over the target.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        // Drops the pending temporary file, leaving the target as it was.
        file.cancelWriting();
        return false;
    }
    return true;
}

bool looksLikePicture(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The content decides the format, so a file name or a server-declared type cannot make a
    // non-picture pass.
    reader.setDecideFormatFromContent(true);
    static const QList<QByteArray> known = {"gif", "jpeg", "jpg", "bmp", "png"};
    // format() is empty when no plugin recognises the bytes, and a header that decodes to no valid
    // size is refused as well.
    return known.contains(reader.format()) && reader.size().isValid() && reader.size().width() > 0;
}

QNetworkReply* downloadToFile(QNetworkAccessManager& manager, const QUrl& url, const QString& targetPath,
                              Expect expect, std::function<void(const DownloadResult&)> done,
                              RedirectRule redirects)
{
    QNetworkRequest request(url);
    // This limit measures inactivity: the transfer is given up after this long without data, not
    // after a total time.
    request.setTransferTimeout(DownloadStallTimeoutMs);
    // The toolkit follows them itself (its hand-verified policy loses the reply after a few
    // redirects in a row); the rule stops the transfer at the first one it refuses.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = manager.get(request);

    // Why a redirect was not followed. The toolkit stops by itself at a target that is no web
    // address or less safe, which the rule then names as well.
    auto redirectRefusal = std::make_shared<QString>();
    auto redirectsFollowed = std::make_shared<int>(0);
    auto current = std::make_shared<QUrl>(url);
    if (redirects) {
        QObject::connect(reply, &QNetworkReply::redirected, reply,
                         [reply, redirects, redirectRefusal, redirectsFollowed, current](const QUrl& target) {
            *redirectRefusal = redirects(*current, target, *redirectsFollowed + 1);
            if (!redirectRefusal->isEmpty()) {
                reply->abort();
                return;
            }
            // Only a followed redirect advances the count and the origin for the next call.
            ++*redirectsFollowed;
            *current = target;
        });
    }

    // Stopped as soon as the size is known to be too large: by the announced length before the
    // body comes, by what has come when no length was announced (or a false one).
    auto tooLarge = std::make_shared<bool>(false);
    // The flag ensures a single abort when the limit is first crossed, whichever of the two
    // signals sees it.
    const auto refuseIfTooLarge = [reply, tooLarge](qint64 bytes) {
        if (bytes > MaxDownloadBytes && !*tooLarge) {
            *tooLarge = true;
            reply->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, refuseIfTooLarge] {
        // Without a Content-Length header, the check is left to downloadProgress.
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid())
            refuseIfTooLarge(length.toLongLong());
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [refuseIfTooLarge](qint64 received, qint64) { refuseIfTooLarge(received); });

    QObject::connect(reply, &QNetworkReply::finished, reply,
                     [reply, url, targetPath, expect, tooLarge, redirects, redirectRefusal, redirectsFollowed,
                      current, done = std::move(done)] {
        // deleteLater rather than delete, since the reply is still emitting finished.
        reply->deleteLater();
        DownloadResult result;
        result.targetPath = targetPath;
        result.httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // An aborted oversized body is not read; the size test on body catches one that slipped
        // past the signals.
        const QByteArray body = *tooLarge ? QByteArray() : reply->readAll();
        result.tooLarge = *tooLarge || body.size() > MaxDownloadBytes;
        // A redirect the toolkit stopped at by itself ends as a 3xx reply that carries its
        // Location header. The rule is asked about it here so that the error names the reason; a
        // relative target is resolved against the current URL.
        const QByteArray unfollowed = reply->rawHeader("Location");
        if (redirects && redirectRefusal->isEmpty() && result.httpStatus / 100 == 3 && !unfollowed.isEmpty())
            *redirectRefusal = redirects(*current, current->resolved(QUrl::fromEncoded(unfollowed)),
                                         *redirectsFollowed + 1);
        // The checks run in this order, so a refusal or a size abort reports its own reason rather
        // than the cancelled-operation error that abort leaves.
        result.redirectRefused = !redirectRefusal->isEmpty();
        if (result.redirectRefused)
            result.error = *redirectRefusal;
        else if (result.tooLarge)
            result.error = QStringLiteral("the reply is larger than %1 MB").arg(MaxDownloadBytes / (1024 * 1024));
        else if (result.httpStatus != 0 && result.httpStatus != 200)
            result.error = QStringLiteral("HTTP status %1").arg(result.httpStatus);
        else if (reply->error() != QNetworkReply::NoError)
            result.error = reply->errorString();
        else if (body.isEmpty())
            result.error = QStringLiteral("empty reply");
        else if (expect == Expect::Picture && !looksLikePicture(body))
            result.error = QStringLiteral("the reply is not a picture");
        else
            result.ok = writeFileAtomically(targetPath, body, &result.error);
        // Every failure is logged here, whether or not done is given.
        if (!result.ok)
            qCInfo(lcNet) << "download of" << url.toDisplayString() << "failed:" << result.error;
        if (done)
            done(result);
    });
    return reply;
}

} // namespace net
