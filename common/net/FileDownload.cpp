#include "common/net/FileDownload.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>

namespace net {

bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* error)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("cannot create folder %1").arg(folder);
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

bool LooksLikePicture(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    static const QList<QByteArray> known = {"gif", "jpeg", "jpg", "bmp", "png"};
    return known.contains(reader.format()) && reader.size().isValid() && reader.size().width() > 0;
}

QNetworkReply* DownloadToFile(QNetworkAccessManager& manager, const QUrl& url, const QString& targetPath,
                              Expect expect, std::function<void(const DownloadResult&)> done)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(DownloadStallTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = manager.get(request);
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, targetPath, expect, done = std::move(done)] {
        reply->deleteLater();
        DownloadResult result;
        result.targetPath = targetPath;
        result.httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray body = reply->readAll();
        if (result.httpStatus != 0 && result.httpStatus != 200)
            result.error = QStringLiteral("HTTP status %1").arg(result.httpStatus);
        else if (reply->error() != QNetworkReply::NoError)
            result.error = reply->errorString();
        else if (body.isEmpty())
            result.error = QStringLiteral("empty reply");
        else if (expect == Expect::Picture && !LooksLikePicture(body))
            result.error = QStringLiteral("the reply is not a picture");
        else
            result.ok = WriteFileAtomically(targetPath, body, &result.error);
        if (done)
            done(result);
    });
    return reply;
}

} // namespace net
