#pragma once
// Where the library folder is, by the one rule every program follows: the executable's folder
// when a sys.ini stands beside it (a portable install), otherwise the per-user data folder.

#include <QString>

namespace store {

// AppFolder for a program in executableDir; always ends with "/".
QString computeAppFolder(const QString& executableDir, const QString& userDataDir);

// The per-user library folder ($XDG_DATA_HOME/Lumio), the same for every program of the system
// whatever its own application name.
QString userLibraryFolder();

} // namespace store
