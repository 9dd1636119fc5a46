#pragma once
// What a first start does in place of an installer: the library folder with its database,
// categories, character emoticons, default pictures, Images/ and sys.ini.

#include <QString>
#include <QStringList>

namespace lumio {

// The picture categories of a new library, in display order after the series category.
extern const QStringList DefaultCategories;

// True when appFolder holds no library yet, or one with nothing in it (no category, picture or
// character emoticon): a first start that failed leaves that, and filling it loses nothing.
// A library that cannot be read is the user's and never counts as new.
bool needsFirstStart(const QString& appFolder);

// Creates everything a new user needs under appFolder from the content compiled into the program.
// Existing files are left alone, and the library is filled only while it holds nothing. Returns
// false when the library could not be filled; it is then left empty, so the next start fills it.
bool installDefaultLibrary(const QString& appFolder);

} // namespace lumio
