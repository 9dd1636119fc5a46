#pragma once
// Stored picture paths are relative to the library folder with "\" separators
// ("mFACE\200903\x.gif"); these turn them into file-system paths without letting one lead out.

#include <QString>
#include <optional>

namespace store {

// The absolute path of a stored relative picture path, or nullopt when it would lie outside
// appFolder (absolute paths, "..", links leading out).
std::optional<QString> pathInsideLibrary(const QString& appFolder, const QString& storedPath);

} // namespace store
