#pragma once
// The reference site: static content, the feed script and the upload page on one HTTP server.

#include "tools/lumio-site/Catalogue.h"
#include "tools/lumio-site/ContentFolder.h"
#include "tools/lumio-site/Uploads.h"

#include <httplib.h>

#include <atomic>
#include <mutex>
#include <random>
#include <set>
#include <string>

namespace site {

struct SiteOptions {
    std::string host = "127.0.0.1";
    int port = 8765;
    std::filesystem::path content;
    std::string accessCode;
    int itemsPerPage = 30;
    int delayMs = 0;         // before every reply
    double failRate = 0;     // share of requests answered 500 with an empty body
    bool quiet = false;      // no request log on stderr
    // Serves /test/padded/N/...: a small GIF padded with zeros to N bytes, its length announced,
    // or sent in chunks without one under /test/padded/N/chunked/... (what follows is ignored,
    // so that a site address can point there). For the clients' size caps; off on a real site.
    // Also /test/redirect/N/PATH: N redirects in a row to /PATH (or to the address ?to=).
    bool testBodies = false;
    // Feed pages (pgnum) answered 500, for the clients' handling of a failed page.
    std::set<std::int64_t> failPages;
    // Each of those pages fails only the first time it is asked for, as a site that fails now and then.
    bool failOnce = false;
    // Page replies announce their whole length but stop half-way and close the connection.
    bool cutFeed = false;
    // How the upload page answers a post: as the picture deserves, always with the failure page,
    // or with a page that says neither result (nothing is stored in the last two).
    enum class UploadAnswer { Judge, Fail, Neither };
    UploadAnswer uploadAnswer = UploadAnswer::Judge;
};

// The largest body /test/padded makes.
constexpr std::size_t MaxTestBodyBytes = 64 * 1024 * 1024;

// Requests larger than this are refused before they reach a handler.
constexpr std::size_t MaxRequestBytes = 1024 * 1024;

class SiteServer {
public:
    explicit SiteServer(SiteOptions options);

    Catalogue& catalogue() { return m_catalogue; }
    const ContentFolder& content() const { return m_content; }

    // Binds; the port actually used, or -1.
    int bind();
    // Serves until stop(); the address is known after bind().
    bool serve();
    void stop();
    std::string address() const { return m_address; }

private:
    void handleGet(const httplib::Request& request, httplib::Response& response);
    void handlePost(const httplib::Request& request, httplib::Response& response);
    void serveFeed(const httplib::Request& request, httplib::Response& response);
    void serveFile(const httplib::Request& request, httplib::Response& response);
    void servePadded(const httplib::Request& request, httplib::Response& response);
    void serveRedirect(const httplib::Request& request, httplib::Response& response);
    bool shouldFail();
    bool pageFails(std::int64_t page);

    SiteOptions m_options;
    ContentFolder m_content;
    Catalogue m_catalogue;
    Uploads m_uploads;
    httplib::Server m_server;
    std::string m_address;
    std::mutex m_randomMutex;
    std::mt19937 m_random{std::random_device{}()};
    std::mutex m_failedMutex;
    std::set<std::int64_t> m_pagesFailed; // with failOnce: the pages that have failed their once
};

} // namespace site
