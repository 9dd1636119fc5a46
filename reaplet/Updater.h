#pragma once
// The update of Reaplet: the count at start (`CountNewItems`), then, from the start button
// (`StartUpdate`), the feed's pages one after the other and their import (`Q_bcDz`).
//
// Nothing here blocks: each request is asynchronous with the site's timeout, and the import goes
// one page a turn of the event loop, so the window keeps painting and answering. A stop is seen
// between pages; every page already imported stays.

#include "common/net/FeedReply.h"

#include <QObject>
#include <QPointer>
#include <QString>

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
    // The import went through to its end; GXXXXXXXXXX is already written.
    void completed();
    // A stop ended the update; pages imported so far stay.
    void stopped();

private:
    void fetchPage(int page);
    void importNextPage();
    void finishStopped();
    void abortRequest();

    QString m_appFolder;
    QNetworkAccessManager* m_network;
    QPointer<QNetworkReply> m_request;
    int m_generation = 0; // of the request whose answer is awaited
    bool m_running = false;
    int m_pages = 0;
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
