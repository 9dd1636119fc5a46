#pragma once
// Where the program's online checks hang: the tray window's fifth minute (the news), the panel's
// help menu (update and version check), the ticker file's flag (the announcement window).

namespace lumio {

class Form1;
class Form2;

// `panel` may be null (a start without the panel); the tray's own menu entry takes
// StartEmoticonUpdate (OnlineChecks.h) directly.
void connectOnlineChecks(Form2& tray, Form1* panel);

} // namespace lumio
