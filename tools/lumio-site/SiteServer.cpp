/*
 * Runs the whole site on one cpp-httplib server. The constructor loads the catalogue, sets the
 * request size limit and timeouts, and installs a pre-routing hook that delays requests and fails
 * them at random before any route runs. GET and POST each go to one catch-all handler that
 * dispatches by path: the feed script goes to the catalogue, the upload page to Uploads, the
 * optional test paths to the padded and redirect generators, and everything else to the content
 * folder. bind() must come before serve(), because it fixes the port and the address that replaces
 * {{SITE}} in served text files. The random generator and the fail-once set each have their own
 * mutex, since requests may be handled on several worker threads at once.
 */
#include "tools/lumio-site/SiteServer.h"

#include "tools/lumio-site/Pictures.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

namespace site {

namespace {

const std::string TextType = "text/plain; charset=utf-8";
const std::string HtmlType = "text/html; charset=utf-8";

// Each char goes to tolower as unsigned char, so bytes above 127, such as parts of UTF-8 names,
// are never passed as negative values.
std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Script names and query keys are matched without regard to case, as the original host did.
bool isPath(const std::string& requestPath, const char* script)
{
    // Only the request path is folded, so script must already be lower case; "/Box/Caiji2.ASP"
    // matches "/box/caiji2.asp".
    return lower(requestPath) == script;
}

// Returns the first parameter, query or form, whose name equals key ignoring case, in the order
// request.params keeps; an absent key gives nullopt, which is distinct from a key present with an
// empty value.
std::optional<std::string> param(const httplib::Request& request, const std::string& key)
{
    const std::string wanted = lower(key);
    for (const auto& [name, value] : request.params) {
        if (lower(name) == wanted)
            return value;
    }
    return std::nullopt;
}

// Strips spaces, tabs, CR and LF at both ends. An empty or all-blank string gives empty, and "
// 12\r\n" gives "12" (first 1, last 2, so length 2).
std::string trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::optional<std::int64_t> IntegerParam(const httplib::Request& request, const std::string& key)
{
    const auto value = param(request, key);
    // An absent key gives nullopt without calling parseInteger; otherwise the result is whatever
    // parseInteger makes of the trimmed text.
    return value ? parseInteger(trim(*value)) : std::nullopt;
}

std::string readFile(const std::filesystem::path& file)
{
    // Binary mode, so the bytes reach the client unchanged; a file that cannot be opened inserts
    // nothing and gives an empty string.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void replaceAll(std::string& text, const std::string& from, const std::string& to)
{
    // The search resumes after the inserted text, so a replacement that itself contains from is
    // not replaced again.
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

// The later members are built from m_options rather than from options, which has already been
// moved from; this relies on the header declaring m_options before m_content, m_catalogue and
// m_uploads.
SiteServer::SiteServer(SiteOptions options)
    : m_options(std::move(options)),
      m_content(m_options.content),
      m_catalogue(m_content.dataFolder() / "catalogue.txt", m_options.itemsPerPage),
      m_uploads(m_content.dataFolder())
{
    // The catalogue is loaded once here; main may still replace it afterwards with a generated or
    // demo catalogue.
    m_catalogue.load();
    m_server.set_payload_max_length(MaxRequestBytes);
    m_server.set_read_timeout(5, 0);
    m_server.set_write_timeout(5, 0);
    // This runs before routing for every request, static files and uploads included. Returning
    // Handled sends the 500 with an empty body and skips the route; Unhandled lets routing
    // continue.
    m_server.set_pre_routing_handler([this](const httplib::Request&, httplib::Response& response) {
        if (m_options.delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(m_options.delayMs));
        if (shouldFail()) {
            response.status = 500;
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // The ".*" pattern matches every path, so the path dispatch lives in handleGet and handlePost
    // rather than in the route table.
    m_server.Get(".*", [this](const auto& request, auto& response) { handleGet(request, response); });
    m_server.Post(".*", [this](const auto& request, auto& response) { handlePost(request, response); });
    if (!m_options.quiet) {
        // Logs the method, the target with its query, and the final status for each request.
        m_server.set_logger([](const httplib::Request& request, const httplib::Response& response) {
            std::fprintf(stderr, "%s %s %d\n", request.method.c_str(), request.target.c_str(), response.status);
        });
    }
}

bool SiteServer::shouldFail()
{
    // A rate of 0 returns before taking the lock. The draw lies in [0, 1), so a rate of 1 fails
    // every request and 0.25 fails about a quarter of them; the mutex guards the generator, which
    // must not be used from two threads at once.
    if (m_options.failRate <= 0)
        return false;
    std::lock_guard lock(m_randomMutex);
    return std::uniform_real_distribution<double>(0, 1)(m_random) < m_options.failRate;
}

bool SiteServer::pageFails(std::int64_t page)
{
    if (!m_options.failPages.count(page))
        return false;
    if (!m_options.failOnce)
        return true;
    std::lock_guard lock(m_failedMutex);
    // insert().second is true only when the page is added for the first time. With failPages {3},
    // the first pgnum=3 request gets 500 and every later one is served.
    return m_pagesFailed.insert(page).second;
}

int SiteServer::bind()
{
    int port = m_options.port;
    // Port 0 lets the server choose a free port and return it; a fixed port is kept only if
    // binding succeeds.
    if (port == 0)
        port = m_server.bind_to_any_port(m_options.host);
    else if (!m_server.bind_to_port(m_options.host, port))
        port = -1;
    if (port > 0)
        m_address = "http://" + m_options.host + ":" + std::to_string(port) + "/";
    return port;
}

bool SiteServer::serve()
{
    // Blocks until stop() is called or listening fails, and returns the server's result.
    return m_server.listen_after_bind();
}

void SiteServer::stop()
{
    // May be called from another thread; main's signal watcher does so to end serve().
    m_server.stop();
}

void SiteServer::handleGet(const httplib::Request& request, httplib::Response& response)
{
    // The two script paths ignore case; the test prefixes are case-sensitive and only exist with
    // testBodies. Anything else is looked up as a static file.
    if (isPath(request.path, "/box/caiji2.asp"))
        return serveFeed(request, response);
    if (isPath(request.path, "/box/upload/index.asp"))
        return response.set_content(Uploads::formPage(), HtmlType);
    if (m_options.testBodies && request.path.rfind("/test/padded/", 0) == 0)
        return servePadded(request, response);
    if (m_options.testBodies && request.path.rfind("/test/redirect/", 0) == 0)
        return serveRedirect(request, response);
    serveFile(request, response);
}

void SiteServer::handlePost(const httplib::Request& request, httplib::Response& response)
{
    // Only the upload page takes posts; a POST to any other path is 404.
    if (!isPath(request.path, "/box/upload/index.asp")) {
        response.status = 404;
        return response.set_content("not found\n", TextType);
    }
    UploadForm form;
    // A missing field gives an empty string, so absent texts are stored as empty columns.
    form.file1 = request.get_file_value("file1").content;
    form.file2 = request.get_file_value("file2").content;
    form.file3 = request.get_file_value("file3").content;
    form.file4 = request.get_file_value("file4").content;
    // The picture is whichever part came as a file; browsers name it after the form's input.
    for (const auto& [name, part] : request.files) {
        // Text fields arrive without a filename and are skipped. If no part has one, picture stays
        // empty and store() rejects the post.
        if (!part.filename.empty()) {
            form.picture = part.content;
            form.pictureName = part.filename;
            break;
        }
    }
    // Only Judge calls store(); Fail and Neither answer without writing anything.
    switch (m_options.uploadAnswer) {
    case SiteOptions::UploadAnswer::Judge:
        return response.set_content(Uploads::resultPage(m_uploads.store(form)), HtmlType);
    case SiteOptions::UploadAnswer::Fail:
        return response.set_content(Uploads::resultPage(false), HtmlType);
    case SiteOptions::UploadAnswer::Neither:
        return response.set_content(Uploads::busyPage(), HtmlType);
    }
}

void SiteServer::serveFeed(const httplib::Request& request, httplib::Response& response)
{
    // A wrong code gets the same empty reply as a request the script does not understand.
    if (param(request, "wWaySent").value_or("") != m_options.accessCode)
        return response.set_content("", TextType);
    FeedQuery query;
    // Type is clamped to -1..3, so 7 becomes 3 and -5 becomes -1; a missing or unparsable Type
    // leaves FeedQuery's own default.
    if (const auto type = IntegerParam(request, "Type"))
        query.type = static_cast<int>(std::clamp<std::int64_t>(*type, -1, 3));
    query.id = IntegerParam(request, "ID");
    query.page = IntegerParam(request, "pgnum");
    query.lastId = IntegerParam(request, "LastId");
    if (const auto date = param(request, "Date"))
        query.date = parseDate(trim(*date));
    if (const auto date = param(request, "UPDate"))
        query.upDate = parseDate(trim(*date));
    // Failing applies only to page requests (type 2). A request without pgnum counts as page 1, so
    // failing page 1 also fails requests that omit pgnum.
    if (query.type == 2 && pageFails(query.page.value_or(1))) {
        response.status = 500;
        return;
    }
    std::string answer = m_catalogue.answer(query);
    // Needs at least 2 bytes, because half of 1 byte is nothing. For a 1000-byte answer,
    // Content-Length says 1000, the first call sends 500 bytes, and the next call (offset 500)
    // returns false, which makes the server drop the connection.
    if (m_options.cutFeed && query.type == 2 && answer.size() > 1) {
        // Half the body goes out, then the connection closes short of the announced length.
        const auto whole = answer.size();
        response.set_content_provider(whole, TextType,
                                      [body = std::move(answer)](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                          if (offset > 0)
                                              return false;
                                          sink.write(body.data(), body.size() / 2);
                                          return true;
                                      });
        return;
    }
    response.set_content(answer, TextType);
}

void SiteServer::servePadded(const httplib::Request& request, httplib::Response& response)
{
    // Built once, on first use, as a 16x16 green GIF; its size sets the smallest padded body
    // allowed.
    static const std::string picture = [] {
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(Qt::green);
        const QByteArray gif = encodeGif({image}, 10);
        return std::string(gif.constData(), static_cast<std::size_t>(gif.size()));
    }();
    // /test/padded/<size>/[chunked/]...
    const std::string rest = request.path.substr(std::strlen("/test/padded/"));
    const auto slash = rest.find('/');
    const auto size = parseInteger(rest.substr(0, slash));
    // The 9 characters must include the trailing slash, so ".../5000/chunked" without it is served
    // with a length.
    const bool chunked = slash != std::string::npos && rest.compare(slash, 9, "/chunked/") == 0;
    // Sizes below the GIF itself or above MaxTestBodyBytes, and non-numbers, get 400.
    if (!size || *size < static_cast<std::int64_t>(picture.size()) ||
        *size > static_cast<std::int64_t>(MaxTestBodyBytes)) {
        response.status = 400;
        return response.set_content("size out of range\n", TextType);
    }
    const auto length = static_cast<std::size_t>(*size);
    // The body is made as it is sent: a large one is never held in memory.
    const auto write = [length](std::size_t offset, httplib::DataSink& sink) {
        static const std::string zeros(64 * 1024, '\0');
        while (offset < length) {
            const std::size_t n = offset < picture.size() ? picture.size() - offset
                                                            : std::min(zeros.size(), length - offset);
            const char* from = offset < picture.size() ? picture.data() + offset : zeros.data();
            if (!sink.write(from, n))
                return false;
            offset += n;
        }
        return true;
    };
    if (chunked) {
        // With no length announced, the body goes out in chunks; done() ends it after everything
        // has been written in this one call.
        response.set_chunked_content_provider("image/gif", [write](std::size_t offset, httplib::DataSink& sink) {
            if (!write(offset, sink))
                return false;
            sink.done();
            return true;
        });
    } else {
        // The full length is announced, and the first call writes all of it.
        response.set_content_provider(length, "image/gif",
                                      [write](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                          return write(offset, sink);
                                      });
    }
}

void SiteServer::serveRedirect(const httplib::Request& request, httplib::Response& response)
{
    // /test/redirect/<n>/<path>: a chain of n redirects ending at /<path>, or at ?to=<address>.
    const std::string rest = request.path.substr(std::strlen("/test/redirect/"));
    const auto slash = rest.find('/');
    const auto hops = parseInteger(rest.substr(0, slash));
    // Hop counts from 1 to 100 are allowed, and a slash after the number is required, so the
    // target path is never empty.
    if (!hops || *hops < 1 || *hops > 100 || slash == std::string::npos) {
        response.status = 400;
        return response.set_content("hops out of range\n", TextType);
    }
    // path keeps its leading slash, e.g. "/a.gif".
    const std::string path = rest.substr(slash);
    const auto to = param(request, "to");
    std::string location;
    // "/test/redirect/3/a.gif?to=X" sends the client to /test/redirect/2/a.gif?to=X, then /1/, and
    // that last hop sends it to X itself: three redirects in all. to is re-encoded at each hop
    // because param() returns it decoded.
    if (*hops > 1)
        location = "/test/redirect/" + std::to_string(*hops - 1) + path + (to ? "?to=" + httplib::detail::encode_query_param(*to) : "");
    else
        location = to ? *to : path;
    // A 302 with no body; only the Location header matters.
    response.status = 302;
    response.set_header("Location", location);
}

void SiteServer::serveFile(const httplib::Request& request, httplib::Response& response)
{
    const Resolved found = m_content.resolve(request.path);
    // Refused lookups answer 403 and missing ones 404; the distinction is made by
    // ContentFolder::resolve.
    if (found.result == Lookup::Refused) {
        response.status = 403;
        return response.set_content("refused\n", TextType);
    }
    if (found.result == Lookup::Missing) {
        response.status = 404;
        return response.set_content("not found\n", TextType);
    }
    std::string bytes = readFile(found.file);
    // contentTypeFor is given the bytes as well as the name.
    const std::string type = contentTypeFor(found.file, bytes);
    if (type.rfind("text/", 0) == 0 && isValidUtf8(bytes))
        replaceAll(bytes, "{{SITE}}", m_address);
    response.set_content(std::move(bytes), type);
}

} // namespace site
