// lumio-cli: adding, importing and listing pictures of the library from a terminal.

#include "cli/CliCommands.h"
#include "common/store/Library.h"

#include <QCoreApplication>

#include <unistd.h>

int main(int argc, char** argv)
{
    // Before anything uses SQLite: a listing that comes upon a damaged page only logs it.
    store::watchForDamage();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("lumio-cli"));
    cli::Streams streams;
    streams.progressTerminal = ::isatty(STDERR_FILENO) != 0;
    return cli::run(app.arguments().mid(1), QCoreApplication::applicationDirPath(), streams);
}
