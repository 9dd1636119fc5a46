#pragma once
// What a first start does in place of an installer: the library folder with its database,
// categories, character emoticons, default pictures, Images/ and sys.ini.

#include <QString>
#include <QStringList>

namespace lumio {

// The picture categories of a new library, in display order after the series category.
extern const QStringList DefaultCategories;

// True when appFolder holds no library yet.
bool NeedsFirstStart(const QString& appFolder);

// Creates everything a new user needs under appFolder from the content compiled into the program.
// Existing files are left alone. Returns false when the library could not be created.
bool InstallDefaultLibrary(const QString& appFolder);

} // namespace lumio
