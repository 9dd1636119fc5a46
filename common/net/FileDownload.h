#pragma once
// An HTTP GET whose body becomes a file of the library: the way thumbnails and full-size
// pictures arrive from the site.
//
// The body is written to a temporary file beside the target and renamed over it, so that a crash
// or a broken connection never leaves half a picture under the real name. A reply other than
// HTTP 200, an empty body, a body over MaxDownloadBytes or, when a picture is asked for, a body
// that is no picture, leaves the target untouched: an error page stored as a thumbnail would
// never be fetched again.

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

namespace net {

struct DownloadResult {
    bool ok = false;     // the target file now holds the body
    int httpStatus = 0;  // 0 when no HTTP reply arrived
    QString targetPath;  // the file that was asked for
    QString error;       // why not, in words, when !ok
    bool tooLarge = false; // refused for its size: announced or received past MaxDownloadBytes
    bool redirectRefused = false; // the redirect rule refused a redirect (error says why)
};

// How long a transfer may stall before it is given up.
constexpr int DownloadStallTimeoutMs = 30000;

// The largest body taken. The pictures of the library are a few hundred kilobytes at most, and a
// body is held in memory until it is checked; a transfer announcing more, or sending more, is
// stopped there.
constexpr qint64 MaxDownloadBytes = 20 * 1024 * 1024;

enum class Expect { AnyBody, Picture };

// Judges the redirect number `number` (1 for the first) from `from` to `target`: empty to follow
// it, else why not, in words (the result's error).
using RedirectRule = std::function<QString(const QUrl& from, const QUrl& target, int number)>;

// Starts the GET on `manager`; `done` runs once on the manager's thread when the transfer ends.
// The folder of targetPath is created when missing. The returned reply may be aborted (done then
// reports failure); it deletes itself. Redirects that do not lower the transport's safety are
// followed, and only those the rule allows when one is given.
QNetworkReply* downloadToFile(QNetworkAccessManager& manager, const QUrl& url, const QString& targetPath,
                              Expect expect, std::function<void(const DownloadResult&)> done,
                              RedirectRule redirects = {});

// Writes bytes to path through a temporary file and a rename. False (and path untouched) on error.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Whether the bytes decode as a picture the panel can show (GIF, JPEG, BMP, PNG).
bool looksLikePicture(const QByteArray& bytes);

} // namespace net
