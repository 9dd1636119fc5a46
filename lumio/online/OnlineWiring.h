#pragma once
// Where the program's online checks hang: the tray window's fifth minute (the news), the panel's
// help menu (update and version check), the ticker file's flag (the announcement window).

namespace lumio {

class Form1;
class Form2;

// Also gives the tray menu's "更新QQ表情" its entry point. `panel` may be null.
void connectOnlineChecks(Form2& tray, Form1* panel);

} // namespace lumio
