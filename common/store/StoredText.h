#pragma once
// Limits on what the programs store from outside (the feed, an update file, the add windows,
// lumio-cli, typed descriptions). A description of megabytes helps nobody and costs every writer
// and every search; a file name longer than the file system takes cannot be written at all.

#include <QString>

namespace store {

// Characters a description or a series name keeps.
constexpr int MaxStoredTextLength = 1000;
// Bytes of a file name (UTF-8), the common limit of Linux file systems.
constexpr int MaxFileNameBytes = 255;

// `text` cut to MaxStoredTextLength characters (never inside a character), with a line in the log
// naming `what` was cut; unchanged when it is short enough.
QString capStoredText(const QString& text, const char* what);

// `name` cut to at most maxBytes bytes of UTF-8, keeping its extension (the part from the last
// "." when that is short); unchanged when it fits.
QString capFileName(const QString& name, int maxBytes = MaxFileNameBytes);

} // namespace store
