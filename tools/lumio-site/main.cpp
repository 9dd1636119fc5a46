// lumio-site: the reference web service on one port, for the tests and the demo run.

#include "common/net/AccessCode.h"
#include "tools/lumio-site/DemoContent.h"
#include "tools/lumio-site/LibrarySettings.h"
#include "tools/lumio-site/SiteServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <ctime>
#include <pthread.h>
#include <thread>

namespace {

// Waits for SIGINT/SIGTERM/SIGHUP, or for the lifetime to run out, then stops the server. The
// stopSignals are blocked in every thread so that only this one takes them.
void stopOnSignal(site::SiteServer& server, const sigset_t& stopSignals, int lifetimeSeconds)
{
    // The deadline is only consulted when a lifetime was given.
    const auto deadline = std::time(nullptr) + (lifetimeSeconds > 0 ? lifetimeSeconds : 0);
    for (;;) {
        // A one-second timeout makes the loop re-check the deadline each second even when no
        // signal arrives.
        timespec wait{1, 0};
        // Returns the signal number once a blocked stop signal is pending, or -1 on timeout or
        // interruption, so only a positive value means a signal.
        const int taken = sigtimedwait(&stopSignals, nullptr, &wait);
        if (taken > 0 || (lifetimeSeconds > 0 && std::time(nullptr) >= deadline))
            break;
    }
    // Makes serve() in the main thread return.
    server.stop();
}

} // namespace

int main(int argc, char** argv)
{
    // The parser's process() needs the application object; it also keeps Qt's facilities, such as
    // the GIF drawing, running.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("lumio-site"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Serves the content folder, the feed script and the upload page. Prints its address first."));
    parser.addHelpOption();
    const QCommandLineOption content(QStringLiteral("content"), QStringLiteral("Content folder."),
                                     QStringLiteral("DIR"), QStringLiteral("."));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port; 0 picks a free one."),
                                  QStringLiteral("N"), QStringLiteral("8765"));
    const QCommandLineOption host(QStringLiteral("host"), QStringLiteral("Address to listen on."),
                                  QStringLiteral("IP"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption code(QStringLiteral("code"), QStringLiteral("Access code of the feed."),
                                  QStringLiteral("DIGITS"), QString::fromLatin1(net::DefaultAccessCode));
    const QCommandLineOption demo(QStringLiteral("demo"),
                                  QStringLiteral("Fill the content folder with the demo site unless it has a catalogue."));
    const QCommandLineOption pageSize(QStringLiteral("page-size"), QStringLiteral("Feed items per page."),
                                      QStringLiteral("N"), QStringLiteral("30"));
    const QCommandLineOption delay(QStringLiteral("delay"), QStringLiteral("Wait before every reply."),
                                   QStringLiteral("MS"), QStringLiteral("0"));
    const QCommandLineOption failRate(QStringLiteral("fail-rate"),
                                      QStringLiteral("Share of requests answered 500 (0 to 1)."),
                                      QStringLiteral("P"), QStringLiteral("0"));
    const QCommandLineOption lifetime(QStringLiteral("exit-after"),
                                      QStringLiteral("Stop after this many seconds (0: never)."),
                                      QStringLiteral("S"), QStringLiteral("0"));
    const QCommandLineOption quiet(QStringLiteral("quiet"), QStringLiteral("No request log on stderr."));
    const QCommandLineOption testBodies(QStringLiteral("test-bodies"),
                                        QStringLiteral("Serve /test/padded/N/[chunked/] (tests of size caps)."));
    const QCommandLineOption library(QStringLiteral("library"),
                                     QStringLiteral("Point the library in this folder at the site once it listens: "
                                                    "SiteBase, UploadSite and FaceSite in its sys.ini."),
                                     QStringLiteral("FOLDER"));
    const QCommandLineOption librarySetting(QStringLiteral("library-setting"),
                                            QStringLiteral("A further setting for that sys.ini (repeatable)."),
                                            QStringLiteral("SECTION/KEY=VALUE"));
    const QCommandLineOption feedItems(QStringLiteral("feed-items"),
                                       QStringLiteral("Serve a generated feed of N pictures instead of the catalogue."),
                                       QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption failPages(QStringLiteral("fail-pages"),
                                       QStringLiteral("Feed pages answered 500 (comma-separated numbers)."),
                                       QStringLiteral("LIST"));
    const QCommandLineOption failOnce(QStringLiteral("fail-once"),
                                      QStringLiteral("Each page of --fail-pages fails only the first time it is asked for."));
    const QCommandLineOption cutFeed(QStringLiteral("cut-feed"),
                                     QStringLiteral("Feed pages stop half-way and the connection closes."));
    const QCommandLineOption uploadAnswer(QStringLiteral("upload-answer"),
                                          QStringLiteral("How uploads are answered: judge (by the picture), fail "
                                                         "(the failure page), neither (no result word)."),
                                          QStringLiteral("MODE"), QStringLiteral("judge"));
    parser.addOptions({content, port, host, code, demo, pageSize, delay, failRate, lifetime, quiet, testBodies,
                       library, librarySetting, feedItems, failPages, failOnce, cutFeed, uploadAnswer});
    // Exits by itself on --help and on unknown options.
    parser.process(app);

    bool ok = true;
    // A bad value is reported and clears ok, but the value is still returned. This way every bad
    // number is listed before the program exits; text that is not a number reads as 0.
    auto number = [&](const QCommandLineOption& option, int low, int high) {
        bool valid = false;
        const int value = parser.value(option).toInt(&valid);
        if (!valid || value < low || value > high) {
            std::fprintf(stderr, "lumio-site: --%s wants a number from %d to %d\n",
                         qPrintable(option.names().first()), low, high);
            ok = false;
        }
        return value;
    };
    site::SiteOptions options;
    options.content = parser.value(content).toStdString();
    options.host = parser.value(host).toStdString();
    options.accessCode = parser.value(code).toStdString();
    // 0 lets bind() pick a free port.
    options.port = number(port, 0, 65535);
    options.itemsPerPage = number(pageSize, 1, 100000);
    options.delayMs = number(delay, 0, 600000);
    const int lifetimeSeconds = number(lifetime, 0, 1 << 30);
    bool rateValid = false;
    options.failRate = parser.value(failRate).toDouble(&rateValid);
    // Exits now if any number so far was bad or the rate is outside 0..1.
    if (!ok || !rateValid || options.failRate < 0 || options.failRate > 1) {
        std::fprintf(stderr, "lumio-site: bad option value; see --help\n");
        return 2;
    }
    options.quiet = parser.isSet(quiet);
    options.cutFeed = parser.isSet(cutFeed);
    options.failOnce = parser.isSet(failOnce);
    // "judge" keeps the SiteOptions default; any word other than the three is rejected.
    if (const QString mode = parser.value(uploadAnswer); mode == QLatin1String("fail")) {
        options.uploadAnswer = site::SiteOptions::UploadAnswer::Fail;
    } else if (mode == QLatin1String("neither")) {
        options.uploadAnswer = site::SiteOptions::UploadAnswer::Neither;
    } else if (mode != QLatin1String("judge")) {
        std::fprintf(stderr, "lumio-site: --upload-answer wants judge, fail or neither, not \"%s\"\n", qPrintable(mode));
        return 2;
    }
    // Checked after the other numbers, so its failure is caught by the later test of ok.
    const int generatedItems = number(feedItems, 0, 10000000);
    // Empty entries are skipped and each entry is trimmed, so "3,,5" gives {3, 5} and " 7" gives
    // 7; negative numbers are accepted.
    for (const QString& page : parser.value(failPages).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool valid = false;
        const qint64 n = page.trimmed().toLongLong(&valid);
        if (!valid) {
            std::fprintf(stderr, "lumio-site: --fail-pages wants numbers, not \"%s\"\n", qPrintable(page));
            return 2;
        }
        options.failPages.insert(n);
    }
    if (!ok)
        return 2;
    options.testBodies = parser.isSet(testBodies);

    QList<site::LibrarySetting> extraSettings;
    // Every setting is parsed before the server exists, so a typo exits with 2 before anything is
    // bound.
    for (const QString& text : parser.values(librarySetting)) {
        const auto setting = site::parseLibrarySetting(text);
        if (!setting) {
            std::fprintf(stderr, "lumio-site: --library-setting wants SECTION/KEY=VALUE, not \"%s\"\n",
                         qPrintable(text));
            return 2;
        }
        extraSettings << *setting;
    }
    if (!extraSettings.isEmpty() && !parser.isSet(library)) {
        std::fprintf(stderr, "lumio-site: --library-setting needs --library\n");
        return 2;
    }

    // Blocked here, before the server starts any thread, so every later thread inherits the mask
    // and the signals stay pending until the watcher's sigtimedwait takes them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // A client that closes mid-reply, as with cut feeds or padded bodies, then causes a write
    // error instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);

    site::SiteServer server(options);
    // A generated feed takes precedence over --demo, and the demo content is only written into an
    // empty catalogue.
    if (generatedItems > 0)
        server.catalogue().replace(site::generatedCatalogue(generatedItems));
    else if (parser.isSet(demo) && server.catalogue().size() == 0)
        site::writeDemoContent(server.content().root(), server.catalogue(), LUMIO_VERSION);

    // The error shows the requested port, which is 0 when any free port was asked for.
    if (server.bind() < 0) {
        std::fprintf(stderr, "lumio-site: cannot listen on %s:%d\n", options.host.c_str(), options.port);
        return 1;
    }
    // The settings are in place before the address is printed, so that whoever waits for the address
    // can start the programs at once.
    if (parser.isSet(library)) {
        const QString folder = parser.value(library);
        // The settings carry the real address, including the port chosen when --port 0 was given.
        if (!site::writeLibrarySettings(folder, site::siteSettingsFor(QString::fromStdString(server.address()))
                                                    + extraSettings)) {
            std::fprintf(stderr, "lumio-site: cannot write the settings of the library in %s\n", qPrintable(folder));
            return 1;
        }
    }
    // The address is the first line on stdout and is flushed at once, so a parent reading a pipe
    // sees it without waiting for a buffer to fill.
    std::printf("%s\n", server.address().c_str());
    std::fflush(stdout);

    // The watcher runs stopOnSignal beside the blocking serve() below.
    std::thread watcher(stopOnSignal, std::ref(server), std::cref(stopSignals), lifetimeSeconds);
    server.serve();
    // The server may also end on its own; wake the watcher so it can be joined.
    pthread_kill(watcher.native_handle(), SIGTERM);
    watcher.join();
    // Returns 0 whether serve() ended by a stop or by a listening error.
    return 0;
}
