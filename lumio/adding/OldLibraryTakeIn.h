#pragma once
// "导入旧表情库…": taking a library of the old Access format in from the tray menu, or from
// "Open with Lumio" on a .mdb file. The old library file is chosen (or given), taken in on a
// worker thread behind a progress window, and the outcome shown as one message.

#include <QString>

class QWidget;

namespace lumio {

// The tray menu's caption of the entry.
inline const QString TakeInCaption = QStringLiteral("导入旧表情库…");

// Asks for the old library (its dat.mdb, or any .mdb library file) when `folderOrFile` is empty,
// takes it into the program's library and shows the summary. True when pictures or categories
// were added (the panel then loads its page again).
bool takeInOldLibraryWindow(QWidget* owner, const QString& folderOrFile = {});

} // namespace lumio
