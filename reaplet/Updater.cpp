#include "reaplet/Updater.h"

#include "common/log/Log.h"
#include "common/net/FeedRequest.h"
#include "common/net/TextFetch.h"
#include "common/store/FeedImport.h"
#include "common/store/Library.h"
#include "common/store/Settings.h"
#include "reaplet/UpdaterRules.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

namespace reaplet {

namespace {

QString libraryPath(const QString& appFolder) { return appFolder + QStringLiteral("dat.db"); }

net::FeedQuery feedQuery(long long id, bool withLastId)
{
    net::FeedQuery q;
    q.siteBase = store::SiteBase();
    q.accessCode = store::accessCode();
    q.id = id;
    q.date = feedDate();
    q.upDate = feedUpDate();
    if (withLastId)
        q.lastId = lastSeriesIdSetting();
    return q;
}

QString replyText(const net::TextReply& reply) { return reply.ok ? QString::fromUtf8(reply.body) : QString(); }

} // namespace

Updater::Updater(QString appFolder, QObject* parent)
    : QObject(parent), m_appFolder(std::move(appFolder)), m_network(new QNetworkAccessManager(this))
{
}

Updater::~Updater()
{
    abortRequest();
    m_importer.reset();
    m_scope.reset();
}

void Updater::abortRequest()
{
    // The aborted request's answer still arrives; its generation no longer matches.
    ++m_generation;
    if (m_request) {
        QNetworkReply* request = m_request;
        m_request = nullptr;
        request->disconnect(this);
        request->abort();
    }
}

int Updater::fixUpCategories()
{
    store::LibraryScope scope(libraryPath(m_appFolder));
    if (!scope)
        return 0;
    try {
        return store::fixCategoryTypes(scope.db());
    } catch (const std::exception& e) {
        qCWarning(lcStore) << "category fix-up failed:" << e.what();
        return 0;
    }
}

void Updater::CountNewItems()
{
    const long long id = store::referenceIdOf(libraryPath(m_appFolder), store::countReferenceId);
    abortRequest();
    m_request = net::fetchText(*m_network, net::feedCountUrl(feedQuery(id, false)), store::requestTimeoutMs(),
                               [this, gen = m_generation](const net::TextReply& reply) {
                                   if (gen != m_generation)
                                       return;
                                   m_request = nullptr;
                                   emit counted(net::feedPageCount(replyText(reply)));
                               });
}

void Updater::StartUpdate()
{
    if (m_running)
        return;
    abortRequest(); // also forgets the turns a stopped import had queued
    m_running = true;
    m_pageRows.clear();
    m_itemCount = 0;
    m_itemsDone = 0;
    m_nextImport = 0;
    m_referenceId = store::referenceIdOf(libraryPath(m_appFolder), store::updateReferenceId);
    m_request = net::fetchText(*m_network, net::feedCountUrl(feedQuery(m_referenceId, true)), store::requestTimeoutMs(),
                               [this, gen = m_generation](const net::TextReply& reply) {
                                   if (gen != m_generation)
                                       return;
                                   m_request = nullptr;
                                   if (!m_running)
                                       return finishStopped();
                                   m_pages = net::feedPageCount(replyText(reply));
                                   if (m_pages <= 0) {
                                       m_running = false;
                                       emit nothingNew();
                                       return;
                                   }
                                   fetchPage(1);
                               });
}

void Updater::fetchPage(int page)
{
    if (!m_running)
        return finishStopped(); // a stop while fetching imports nothing
    if (page > m_pages) {
        for (const auto& rows : m_pageRows)
            m_itemCount += static_cast<int>(rows.size());
        m_scope = std::make_unique<store::LibraryScope>(libraryPath(m_appFolder));
        if (*m_scope)
            m_importer = std::make_unique<store::FeedImporter>(m_scope->db(), m_appFolder);
        importNextPage();
        return;
    }
    emit pageStarted(page, m_pages);
    m_request = net::fetchText(*m_network, net::feedPageUrl(feedQuery(m_referenceId, true), page),
                               store::requestTimeoutMs(), [this, page, gen = m_generation](const net::TextReply& reply) {
                                   if (gen != m_generation)
                                       return;
                                   m_request = nullptr;
                                   // A failed page adds nothing; the others are still fetched.
                                   std::vector<net::FeedRow> rows;
                                   const QString siteBase = store::SiteBase();
                                   for (const QString& item : net::feedPageItems(replyText(reply)))
                                       rows.push_back(net::feedRowFromItem(item, siteBase));
                                   if (!rows.empty())
                                       m_pageRows.push_back(std::move(rows));
                                   fetchPage(page + 1);
                               });
}

void Updater::importNextPage()
{
    if (!m_running)
        return finishStopped();
    if (m_nextImport >= m_pageRows.size()) {
        if (m_importer)
            m_importer->commit();
        m_importer.reset();
        m_scope.reset();
        m_running = false;
        if (!m_lastSeriesId.isEmpty())
            store::IniWrite(QStringLiteral("set"), QStringLiteral("GXXXXXXXXXX"), m_lastSeriesId);
        emit completed();
        return;
    }
    const auto& rows = m_pageRows[m_nextImport++];
    if (m_importer) {
        const int first = m_itemsDone;
        m_importer->importPage(rows, [&](int done) { emit itemHandled(first + done - 1, m_itemCount); });
    } else {
        for (std::size_t i = 0; i < rows.size(); ++i)
            emit itemHandled(m_itemsDone + static_cast<int>(i), m_itemCount);
    }
    m_itemsDone += static_cast<int>(rows.size());
    // Seen even when the item itself was not inserted, as the import has always done.
    for (const net::FeedRow& row : rows) {
        if (row.marksLastSeries)
            m_lastSeriesId = row.pictureId;
    }
    // The next page on the next turn: the window paints, and a close is seen before it.
    QTimer::singleShot(0, this, [this, gen = m_generation] {
        if (gen == m_generation)
            importNextPage();
    });
}

void Updater::stop()
{
    if (!m_running)
        return;
    m_running = false;
    // A request still on its way ends the update now; an import in progress stops before its
    // next page.
    if (m_request) {
        abortRequest();
        finishStopped();
    }
}

void Updater::finishStopped()
{
    m_importer.reset();
    m_scope.reset();
    m_running = false;
    emit stopped();
}

} // namespace reaplet
