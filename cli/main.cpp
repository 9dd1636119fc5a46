// lumio-cli: adding, importing and listing pictures of the library from a terminal.

#include "cli/CliCommands.h"

#include <QCoreApplication>

#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("lumio-cli"));
    cli::Streams streams;
    streams.progressTerminal = ::isatty(STDERR_FILENO) != 0;
    return cli::run(app.arguments().mid(1), QCoreApplication::applicationDirPath(), streams);
}
