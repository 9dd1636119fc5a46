#pragma once
// Character emoticons (table TSZF) as the character page lists them: one category at a time, in
// ID order. Like the picture listings, these read through the connection of a LibraryScope the
// caller holds; without one they read nothing.

#include <QList>
#include <QString>

namespace store {

// One row of TSZF as a page shows it.
struct CharacterEntry {
    QString text;        // MC: what is copied
    QString description; // SM, "" when null
};

// Rows of one character category; 0 when they cannot be read.
long long countCharacters(const QString& category);

// The rows at 1-based positions first … last of the category's list, in ID order; fewer when the
// list ends sooner, none when the range is empty or the rows cannot be read.
QList<CharacterEntry> readCharacters(const QString& category, long long first, long long last);

} // namespace store
