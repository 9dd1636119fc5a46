/*
 * Builds the feed script's count and page URLs. Query collects "key=value" pairs in the order they
 * are added and joins them with "&" after the script path, so the call sequence fixes the
 * parameter order. That order is access code, id and type, then the page where there is one, then
 * the dates and the optional last id.
 */
#include "common/net/FeedRequest.h"

#include <QStringList>

namespace net {

namespace {

// The query in the order the script has always been sent it, each value percent-encoded.
class Query {
public:
    Query& add(const char* key, const QString& value)
    {
        // Only the value is encoded; keys are literal names.
        m_items << QString::fromLatin1(key) + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(value));
        return *this;
    }
    QUrl url(const QString& siteBase) const
    {
        // StrictMode makes QUrl reject malformed input instead of correcting it, which leaves an
        // invalid URL.
        return QUrl(siteBase + QStringLiteral("box/caiji2.asp?") + m_items.join(QLatin1Char('&')), QUrl::StrictMode);
    }

private:
    QStringList m_items;
};

Query updaterQuery(const FeedQuery& q, const char* type)
{
    Query query;
    query.add("wWaySent", q.accessCode).add("ID", QString::number(q.id)).add("Type", QString::fromLatin1(type));
    return query;
}

void addDates(Query& query, const FeedQuery& q)
{
    query.add("Date", q.date).add("UPDate", q.upDate);
    // An empty lastId sends no LastId key at all, rather than one with an empty value.
    if (!q.lastId.isEmpty())
        query.add("LastId", q.lastId);
}

} // namespace

QUrl feedCountUrl(const FeedQuery& q)
{
    Query query = updaterQuery(q, "1");
    addDates(query, q);
    return query.url(q.siteBase);
}

QUrl feedPageUrl(const FeedQuery& q, int page)
{
    Query query = updaterQuery(q, "2");
    // pgnum comes before the dates, as in "...&Type=2&pgnum=1&Date=...&UPDate=...".
    query.add("pgnum", QString::number(page));
    addDates(query, q);
    return query.url(q.siteBase);
}

QUrl mainCountUrl(const QString& siteBase, const QString& accessCode, long long id, const QString& date)
{
    Query query;
    query.add("wWaySent", accessCode).add("ID", QString::number(id)).add("Type", QStringLiteral("1")).add("Date", date);
    return query.url(siteBase);
}

} // namespace net
