#pragma once
// The feed script's requests (box/caiji2.asp): count and page, as the updater and the main
// program send them. Every value is percent-encoded, so a setting holding "&" or "#" cannot
// change the request's meaning.

#include <QString>
#include <QUrl>

namespace net {

// What every feed request of the updater carries besides its type and page.
struct FeedQuery {
    QString siteBase;    // ends with "/"
    QString accessCode;  // wWaySent
    long long id = 1;    // the reference id
    QString date;        // [UPDATE] DATE
    QString upDate;      // [set] BQKCGX
    QString lastId;      // [set] GXXXXXXXXXX; sent only when not empty
};

// Type=1: how many pages of new items there are.
QUrl feedCountUrl(const FeedQuery& query);
// Type=2: page n (from 1) of the new items.
QUrl feedPageUrl(const FeedQuery& query, int page);
// The main program's count request: id, Type=1 and its own DATE, nothing else.
QUrl mainCountUrl(const QString& siteBase, const QString& accessCode, long long id, const QString& date);

} // namespace net
