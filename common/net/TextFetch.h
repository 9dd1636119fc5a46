#pragma once
// One GET whose body the caller reads as text: the news file, the feed's count and page replies.
//
// Asynchronous with a timeout: a slow site never freezes a window. Only an HTTP 200 whose body
// arrived whole is a reply; a timeout, a broken connection or any other status is a failure.

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

namespace net {

struct TextReply {
    bool ok = false;
    int httpStatus = 0;  // 0 when no HTTP reply arrived
    QByteArray body;     // only when ok
    QString error;       // why not, in words, when !ok
};

// Starts the GET; `done` runs once on the manager's thread. A transfer that moves no data for
// timeoutMs is given up. The returned reply may be aborted (done then reports failure).
QNetworkReply* fetchText(QNetworkAccessManager& manager, const QUrl& url, int timeoutMs,
                         std::function<void(const TextReply&)> done);

} // namespace net
