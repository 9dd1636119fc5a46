#pragma once
// lumio-cli import-library OLD_FOLDER_OR_DAT.MDB: takes a library of the old Access format in.

#include "cli/CliCommands.h"

namespace cli {

// Exit codes of import-library: everything taken in; taken in with rows skipped; nothing taken in
// (the old library could not be used, or the library could not be written).
enum TakeInExit { AllTakenIn = 0, SomeSkipped = 1, NothingTakenIn = 2 };

// `operands` are the command's own (the old folder or file); appFolder is the library's folder.
int importLibrary(const Streams& streams, const QString& appFolder, const QStringList& operands);

} // namespace cli
