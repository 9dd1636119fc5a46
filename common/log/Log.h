#pragma once
// One logging category per area, so a failure that a catch block swallows still leaves a line in
// the log, and a user's report can be narrowed down with QT_LOGGING_RULES (e.g. "lumio.net=false").

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcStore)    // the library file, sys.ini, the first start
Q_DECLARE_LOGGING_CATEGORY(lcNet)      // transfers from the site
Q_DECLARE_LOGGING_CATEGORY(lcPlatform) // other programs' windows, paste, clipboard, auto-start
Q_DECLARE_LOGGING_CATEGORY(lcPanel)    // the panel, its menus and companions, the editing windows
