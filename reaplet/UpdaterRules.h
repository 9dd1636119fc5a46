#pragma once
// Decisions of the updater that need no window: its mode from the command line, the settings it
// reads, and what its two progress bars show.

#include <QString>
#include <QStringList>

namespace reaplet {

enum class Mode {
    Manual,    // the user starts the update; the window stays open afterwards
    Automatic, // "1": new items start the update at once; nothing new ends the program quietly
    CloseWhenDone, // "0": the window closes after the completion message
};
// Only the last character of the arguments counts.
Mode modeFromArguments(const QStringList& arguments);

// A setting as the updater reads it: cut to 127 characters, NULs removed, empty giving the default.
QString readSetting(const QString& section, const QString& key, const QString& fallback);

// The settings the feed requests carry, with their defaults.
QString feedDate();        // [UPDATE] DATE
QString feedUpDate();      // [set] BQKCGX
QString lastSeriesIdSetting(); // [set] GXXXXXXXXXX
// [set] JMXZ: whether the automatic-update box is ticked.
bool automaticUpdateChosen();
void setAutomaticUpdateChosen(bool on);

// The fills grow to the outline's width less 90 twips.
constexpr int BarFullWidth = 261 - 90 / 15;

// The page bar after `page` of `pages`: its fill width and its label, "37%".
int pageFill(int page, int pages);
QString pageLabel(int page, int pages);
// The import bar after item `index` (from 0) of `count`: nothing changes with a single item.
struct ImportStep {
    bool changes = false;
    int fill = 0;
    QString label; // "12.50%"
};
ImportStep importStep(int index, int count);
// The import label once the update is complete.
inline const QString CompleteLabel = QStringLiteral("100.00%");

} // namespace reaplet
