/*
 * Runs import-library. It opens the library in appFolder for writing, passes the old folder or
 * dat.mdb to takeInOldLibrary, and maps the result to the TakeInExit codes. On a terminal,
 * progress is written to the error stream as "done/total", redrawn with "\r". The summary goes to
 * standard output.
 */
#include "cli/ImportLibraryCommand.h"

#include "common/intake/LibraryTakeIn.h"
#include "common/store/Library.h"

namespace cli {

namespace {
void say(FILE* f, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), f);
}
} // namespace

int importLibrary(const Streams& s, const QString& appFolder, const QStringList& operands)
{
    // Exactly one operand; none or several exits with NothingTakenIn.
    if (operands.size() != 1) {
        say(s.err, QStringLiteral("lumio-cli: import-library needs one OLD_FOLDER or dat.mdb\n"));
        return NothingTakenIn;
    }
    const QString libraryPath = appFolder + QStringLiteral("dat.db");
    const store::LibraryScope library(libraryPath);
    if (!library) {
        say(s.err, QStringLiteral("lumio-cli: the library %1 cannot be opened\n").arg(libraryPath));
        return NothingTakenIn;
    }
    const intake::TakeInSummary summary =
        intake::takeInOldLibrary(library.db(), appFolder, operands.first(), [&](int done, int total) {
            if (s.progressTerminal)
                say(s.err, QStringLiteral("\r%1/%2").arg(done).arg(total));
        });
    if (s.progressTerminal)
        say(s.err, QStringLiteral("\n"));
    if (!summary.ok()) {
        say(s.err, QStringLiteral("lumio-cli: %1\n").arg(summary.problem));
        return NothingTakenIn;
    }
    say(s.out, intake::takeInSummaryText(summary) + QLatin1Char('\n'));
    // Rows skipped give SomeSkipped (1) even though the rest were taken in.
    return summary.skipped() > 0 ? SomeSkipped : AllTakenIn;
}

} // namespace cli
