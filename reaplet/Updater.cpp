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

#include <utility>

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
    m_paused = false;
    m_held = nullptr;
    m_pageRows.clear();
    m_itemCount = 0;
    m_itemsDone = 0;
    m_nextImport = 0;
    m_recordsFetched = 0;
    m_outcome = {};
    m_lastSeriesId.clear(); // a run that could not write must not leave its id to the next one
    m_referenceId = store::referenceIdOf(libraryPath(m_appFolder), store::updateReferenceId);
    m_request = net::fetchText(*m_network, net::feedCountUrl(feedQuery(m_referenceId, true)), store::requestTimeoutMs(),
                               [this, gen = m_generation](const net::TextReply& reply) {
                                   if (gen != m_generation)
                                       return;
                                   m_request = nullptr;
                                   const QString text = replyText(reply);
                                   m_pages = net::feedPageCount(text);
                                   m_announcedItems = net::feedAnnouncedItems(text);
                                   proceed([this] {
                                       if (m_pages > 0)
                                           return fetchPage(1);
                                       m_running = false;
                                       emit nothingNew();
                                   });
                               });
}

void Updater::proceed(std::function<void()> next)
{
    if (!m_running)
        return finishStopped(); // a stop while fetching imports nothing
    if (m_paused) {
        m_held = std::move(next);
        return;
    }
    next();
}

void Updater::fetchPage(int page, bool retry)
{
    if (page > m_pages)
        return startImport();
    emit pageStarted(page, m_pages);
    m_request = net::fetchText(
        *m_network, net::feedPageUrl(feedQuery(m_referenceId, true), page), store::requestTimeoutMs(),
        [this, page, retry, gen = m_generation](const net::TextReply& reply) {
            if (gen != m_generation)
                return;
            m_request = nullptr;
            if (!reply.ok) {
                qCWarning(lcNet) << "feed page" << page << "of" << m_pages << "not fetched:" << reply.error;
                // Once more at once: a site that fails now and then should not cost the rest.
                if (retry)
                    return proceed([this, page] { fetchPage(page, false); });
                m_outcome.pagesMissed = m_pages - page + 1;
                if (m_announcedItems >= 0)
                    m_outcome.itemsMissed = std::max(0, m_announcedItems - m_recordsFetched);
                return proceed([this] { startImport(); });
            }
            const QString text = replyText(reply);
            m_recordsFetched += net::feedRecordCount(text);
            std::vector<net::FeedRow> rows;
            const QString siteBase = store::SiteBase();
            for (const QString& item : net::feedPageItems(text))
                rows.push_back(net::feedRowFromItem(item, siteBase));
            if (!rows.empty())
                m_pageRows.push_back(std::move(rows));
            proceed([this, page] { fetchPage(page + 1); });
        });
}

void Updater::startImport()
{
    m_outcome.pages = m_pages;
    for (const auto& rows : m_pageRows)
        m_itemCount += static_cast<int>(rows.size());
    if (!m_pageRows.empty()) {
        m_scope = std::make_unique<store::LibraryScope>(libraryPath(m_appFolder));
        if (*m_scope) {
            m_importer = std::make_unique<store::FeedImporter>(m_scope->db(), m_appFolder);
        } else {
            m_outcome.libraryError = QStringLiteral("表情库打不开");
            qCWarning(lcStore) << "the feed's pages were fetched, but the library" << libraryPath(m_appFolder)
                               << "could not be opened";
        }
    }
    importNextPage();
}

void Updater::importNextPage()
{
    if (m_nextImport >= m_pageRows.size() || !m_outcome.libraryError.isEmpty())
        return finishCompleted();
    const auto& rows = m_pageRows[m_nextImport++];
    const int first = m_itemsDone;
    m_importer->importPage(rows, [&](int done) { emit itemHandled(first + done - 1, m_itemCount); });
    if (!m_importer->lostBecause().isEmpty()) {
        // What was lost is fetched again next time only if nothing newer goes in now.
        m_outcome.libraryError = m_importer->lostBecause();
        return finishCompleted();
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
            proceed([this] { importNextPage(); });
    });
}

void Updater::commitImported()
{
    if (m_importer && !m_importer->commit() && m_outcome.libraryError.isEmpty())
        m_outcome.libraryError = m_importer->lostBecause();
}

void Updater::finishCompleted()
{
    commitImported();
    m_importer.reset();
    m_scope.reset();
    m_running = false;
    // After a failed write the series id may name a picture that did not go in; keeping the old
    // one only makes the site send some series pictures again, which the import skips.
    if (!m_lastSeriesId.isEmpty() && m_outcome.libraryError.isEmpty())
        store::IniWrite(QStringLiteral("set"), QStringLiteral("GXXXXXXXXXX"), m_lastSeriesId);
    emit completed();
}

void Updater::pause()
{
    if (!m_running || m_paused)
        return;
    m_paused = true;
    commitImported();
}

void Updater::resume()
{
    if (!m_paused)
        return;
    m_paused = false;
    if (!m_held)
        return; // the step it held has not come yet; it goes on by itself
    QTimer::singleShot(0, this, [this, next = std::exchange(m_held, nullptr), gen = m_generation] {
        if (gen == m_generation)
            proceed(next);
    });
}

void Updater::stop()
{
    if (!m_running)
        return;
    m_running = false;
    // A request still on its way, or a step a pause holds, ends the update now; an import in
    // progress stops before its next page.
    const bool waiting = m_request || m_paused;
    m_paused = false;
    m_held = nullptr;
    if (waiting) {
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
