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

// What an update that ran to its end could not do, for the words the window shows.
struct UpdateOutcome {
    int pagesMissed = 0;  // the page that failed and those after it, left for the next update
    int itemsMissed = -1; // the feed items on them, when the count reply announced a total; else -1
    int pages = 0;        // pages the count announced
    QString libraryError; // why fetched pages could not be written into the library; "" when they were
    bool complete() const { return pagesMissed == 0 && libraryError.isEmpty(); }
};

// The words that end an update: "表情更新完成。" when nothing was left out, else how many
// pictures could not be fetched, or that the library could not take them, and that the next update
// tries again.
QString completionMessage(const UpdateOutcome& outcome);

// The import label once the update is complete.
inline const QString CompleteLabel = QStringLiteral("100.00%");

} // namespace reaplet
