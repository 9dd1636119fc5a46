#pragma once
// Whether the site answers, asked when the user picks an entry that opens one of its pages: the
// page goes to the user's browser only when the site is there, so that nobody is handed the
// browser's error page. The question never blocks the panel: the answer comes back later.

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

namespace lumio {

// Whether `address` is a page of the site at `siteBase` (same scheme, host and port, and a path
// under the site's folder), which can only be shown while the site answers.
bool needsSite(const QUrl& address, const QUrl& siteBase);

class SiteCheck : public QObject {
    Q_OBJECT

public:
    // Long enough for a slow site on a slow line, short enough that a click still feels answered.
    static constexpr int DefaultTimeoutMs = 3000;

    explicit SiteCheck(QObject* parent = nullptr, int timeoutMs = DefaultTimeoutMs);
    ~SiteCheck() override;

    // Asks `siteBase` for its headers and calls `answered` on this object's thread: true when any
    // HTTP answer came back (even an error status: the site is there and shows its own page),
    // false when nothing answered within the timeout or the address cannot be reached. A new
    // check replaces one still waiting, whose `answered` is then never called: only the user's
    // last click counts.
    void check(const QUrl& siteBase, std::function<void(bool reachable)> answered);

private:
    QNetworkAccessManager* manager();

    int m_timeoutMs;
    QNetworkAccessManager* m_manager = nullptr;
    QPointer<QNetworkReply> m_pending;
    quint64 m_checks = 0; // checks started; an answer counts only for the last one
};

} // namespace lumio
