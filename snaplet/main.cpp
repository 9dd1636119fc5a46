// snaplet: the capture component from a command line, and its D-Bus service.
//   snaplet URL            the add window for the picture at URL
//   snaplet --encode TEXT  prints UTF8EncodeURI(TEXT)
//   snaplet --dbus         serves io.lumio.Snaplet on the session bus (the bus starts it so)

#include "common/controls/UsCmb.h"
#include "common/ui/MessageBox.h"
#include "platform/Session.h"
#include "snaplet/Capture.h"
#include "snaplet/Form1.h"
#include "snaplet/SnapletService.h"

#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>
#include <memory>

namespace {

// Exit status when the location record names no library.
constexpr int NoLibraryStatus = 2;
// Exit status when no window can be shown (no X server answers, no Wayland socket).
constexpr int NoDisplayStatus = 3;

// The test switch: every add window is answered as a user would, with `category`, and every
// message box with OK, its text printed to standard output.
void answerFromScript(snaplet::Form1* window, const QString& category)
{
    int open = 0;
    for (QWidget* shown : QApplication::topLevelWidgets())
        open += qobject_cast<snaplet::Form1*>(shown) && shown->isVisible();
    std::printf("add windows open: %d\n", open);
    std::fflush(stdout);
    QObject::connect(window, &snaplet::Form1::downloadFinished, window, [window, category](bool ok) {
        std::printf("download: %s\n", qUtf8Printable(ok ? QStringLiteral("ok") : window->reason()));
        std::fflush(stdout);
        if (!ok) {
            window->reject();
            return;
        }
        window->Cmb1->setText(category);
        window->AddEmoticon();
    });
}

void printMessages()
{
    lumio::messages::setHandler([](const lumio::messages::Request& request) {
        std::printf("message: %s\n", qUtf8Printable(request.text));
        std::fflush(stdout);
        return QMessageBox::Ok;
    });
}

} // namespace

int main(int argc, char** argv)
{
    // Plain work first: the encoder needs no window system.
    if (argc == 3 && qstrcmp(argv[1], "--encode") == 0) {
        std::printf("%s\n", qUtf8Printable(snaplet::UTF8EncodeURI(QString::fromLocal8Bit(argv[2]))));
        return 0;
    }
    // A Wayland session with XWayland: the window runs as an X11 client, as the other programs' do.
    if (const QByteArray forced = platform::platformToForce([](const char* n) { return qgetenv(n); }); !forced.isEmpty())
        qputenv("QT_QPA_PLATFORM", forced);
    // Where the toolkit cannot open its platform it would end the process: without windows the
    // service still answers what needs none, and the add window is refused with a reason.
    const bool windows = platform::windowsCanOpenHere();
    const std::unique_ptr<QCoreApplication> application =
        windows ? std::make_unique<QApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication& app = *application;
    QCoreApplication::setApplicationName(QStringLiteral("Snaplet"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Adds a picture from the web to the Lumio library."));
    parser.addHelpOption();
    const QCommandLineOption encode(QStringLiteral("encode"), QStringLiteral("Print the percent-encoded TEXT."),
                                    QStringLiteral("TEXT"));
    const QCommandLineOption dbus(QStringLiteral("dbus"), QStringLiteral("Serve io.lumio.Snaplet on the session bus."));
    const QCommandLineOption testAnswer(QStringLiteral("test-answer"),
                                        QStringLiteral("Tests: answer every window with CATEGORY."),
                                        QStringLiteral("CATEGORY"));
    parser.addOptions({encode, dbus, testAnswer});
    parser.addPositionalArgument(QStringLiteral("URL"), QStringLiteral("Address of the picture."));
    parser.process(app);

    if (parser.isSet(encode)) {
        std::printf("%s\n", qUtf8Printable(snaplet::UTF8EncodeURI(parser.value(encode))));
        return 0;
    }
    const bool scripted = parser.isSet(testAnswer);
    if (scripted)
        printMessages();

    if (parser.isSet(dbus)) {
        snaplet::SnapletService service(windows);
        if (scripted)
            service.windowOpened = [category = parser.value(testAnswer)](snaplet::Form1* window) {
                answerFromScript(window, category);
            };
        if (!service.registerOnSessionBus())
            return 1;
        return app.exec();
    }

    if (parser.positionalArguments().size() != 1)
        parser.showHelp(1);
    const snaplet::Located located = snaplet::locateLibrary();
    if (!located.library) {
        std::fprintf(stderr, "snaplet: %s\n", qUtf8Printable(located.refusal));
        return NoLibraryStatus;
    }
    if (!windows) {
        std::fprintf(stderr, "snaplet: %s\n", qUtf8Printable(snaplet::NoDisplayText));
        return NoDisplayStatus;
    }
    std::function<void(snaplet::Form1*)> opened;
    if (scripted)
        opened = [category = parser.value(testAnswer)](snaplet::Form1* window) { answerFromScript(window, category); };
    return snaplet::runAddWindow(*located.library, parser.positionalArguments().constFirst(), nullptr, opened) ? 0 : 1;
}
