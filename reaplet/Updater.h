#pragma once
// The update of Reaplet: the count at start (`CountNewItems`), then, from the start button
// (`StartUpdate`), the feed's pages one after the other and their import (`Q_bcDz`).
//
// Nothing here blocks: each request is asynchronous with the site's timeout, and the import goes
// one page a turn of the event loop, so the window keeps painting and answering. A stop is seen
// between pages; every page already imported stays.
//
// The next update asks for what is newer than the newest picture the library holds, and the feed
// sends its pages oldest first. So pages go into the library strictly in order, and the first
// page that cannot be fetched (or written) ends the import there: a later page imported past it
// would move the next update's reference beyond the pictures it missed.

#include "common/net/FeedReply.h"
#include "reaplet/UpdaterRules.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;

namespace store {
class FeedImporter;
class LibraryScope;
}

namespace reaplet {

class Updater : public QObject {
    Q_OBJECT

public:
    // appFolder: the library folder (ends with "/"); its sys.ini must be the process's settings file.
    explicit Updater(QString appFolder, QObject* parent = nullptr);
    ~Updater() override;

    // Start-up's library work: the category fix-up. Returns the number of categories changed.
    int fixUpCategories();
    // `CountNewItems`: asks how many pages are new; `counted` follows.
    void CountNewItems();
    // `StartUpdate`: the whole update; `nothingNew`, `completed` or `stopped` ends it.
    void StartUpdate();
    // Ends a running update at its next step (between pages).
    void stop();
    // Holds a running update while the user is asked whether to end it: no further page is
    // fetched or imported, and what was imported so far is committed (a question left open must
    // not keep the other programs out of the library). A request on its way may still arrive.
    void pause();
    // Goes on where pause() held it.
    void resume();
    // How the last update that completed went.
    const UpdateOutcome& outcome() const { return m_outcome; }
    // `UpdateRunning`: from the start until the import ends or a stop.
    bool UpdateRunning() const { return m_running; }
    // `LastSeriesId`: the picture id of the last item marked as the newest series picture.
    QString LastSeriesId() const { return m_lastSeriesId; }

signals:
    void counted(int pages);
    // The start button's count found nothing (or the site could not be asked).
    void nothingNew();
    // About to fetch page `page` of `pages`.
    void pageStarted(int page, int pages);
    // Item `index` (from 0) of the `count` collected has been handled.
    void itemHandled(int index, int count);
    // The update went through to its end (outcome() says what it could not do); GXXXXXXXXXX is
    // already written.
    void completed();
    // A stop ended the update; pages imported so far stay.
    void stopped();

private:
    // Runs `next` now, or once a pause ends; after a stop it ends the update instead.
    void proceed(std::function<void()> next);
    void fetchPage(int page, bool retry = true);
    void startImport();
    void importNextPage();
    void finishCompleted();
    void finishStopped();
    void abortRequest();
    // Commits the pages imported so far; on a failure the import ends with what was committed.
    void commitImported();

    QString m_appFolder;
    QNetworkAccessManager* m_network;
    QPointer<QNetworkReply> m_request;
    int m_generation = 0; // of the request whose answer is awaited
    bool m_running = false;
    bool m_paused = false;
    std::function<void()> m_held; // the step a pause holds
    int m_pages = 0;
    int m_announcedItems = -1;
    int m_recordsFetched = 0;
    UpdateOutcome m_outcome;
    std::vector<std::vector<net::FeedRow>> m_pageRows; // `ItemList`, page by page
    int m_itemCount = 0;
    int m_itemsDone = 0;
    std::size_t m_nextImport = 0;
    QString m_lastSeriesId;
    long long m_referenceId = 1;
    std::unique_ptr<store::LibraryScope> m_scope;
    std::unique_ptr<store::FeedImporter> m_importer;
};

} // namespace reaplet
