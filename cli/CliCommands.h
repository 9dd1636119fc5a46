#pragma once
// lumio-cli: the library from a terminal, on the code the programs use.
//
//   lumio-cli [--library FOLDER] add FILE... --category NAME [--description TEXT]
//   lumio-cli [--library FOLDER] import FOLDER --category NAME [--description TEXT] [--recursive]
//   lumio-cli [--library FOLDER] categories
//   lumio-cli [--library FOLDER] list [--category NAME | --series NAME | --search WORD] [--json]

#include <QString>
#include <QStringList>

#include <cstdio>

namespace cli {

// Exit codes, as cp has them: every picture went in (or the command ran); some picture was
// skipped or refused; called wrongly (no such category, unknown option) or the library unusable.
enum Exit { Ran = 0, Skipped = 1, Usage = 2, CouldNotRun = 2 };

// Where the output goes; the progress bar only when `progressTerminal` is set.
struct Streams {
    FILE* out = stdout;
    FILE* err = stderr;
    bool progressTerminal = false;
};

// The library folder (ending with "/") by the programs' rule: `--library` when given, else the
// executable's folder when a sys.ini stands beside it, else the folder of the location record,
// else the per-user folder. Empty, with the reason, when no library file is there.
QString findLibrary(const QString& given, const QString& executableDir, QString* why);

// Runs one command line (without the program name).
int run(const QStringList& arguments, const QString& executableDir, const Streams& streams);

} // namespace cli
