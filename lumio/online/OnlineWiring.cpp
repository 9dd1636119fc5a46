/*
 * Connects the single OnlineChecks instance to the tray window and, when one is given, the panel:
 * the tray's minute tick triggers the news read, the panel's menu signals reach the emoticon
 * update and the version check, and the companions' announcement signal opens the announcement
 * window.
 */
#include "lumio/online/OnlineWiring.h"

#include "lumio/companions/PanelCompanions.h"
#include "lumio/online/F_GG.h"
#include "lumio/online/OnlineChecks.h"
#include "lumio/panel/Form1.h"
#include "lumio/shell/Form2.h"

namespace lumio {

namespace {
// The tray timer's tick on which the news is read: five minutes after start.
constexpr int NewsTick = 5;
} // namespace

void connectOnlineChecks(Form2& tray, Form1* panel)
{
    // Every tick reaches this lambda, but only tick 5 starts CheckNews.
    QObject::connect(&tray, &Form2::minuteTicked, &onlineChecks(), [](int tick) {
        if (tick == NewsTick)
            onlineChecks().CheckNews();
    });
    tray.setEmoticonUpdate([] { StartEmoticonUpdate(); });
    // Without a panel, only the tray's hooks are set.
    if (!panel)
        return;
    QObject::connect(panel, &Form1::emoticonUpdateRequested, &onlineChecks(), &OnlineChecks::StartEmoticonUpdate);
    QObject::connect(panel, &Form1::versionCheckRequested, &onlineChecks(), &OnlineChecks::CheckProgramVersion);
    if (auto* companions = panel->findChild<PanelCompanions*>())
        QObject::connect(companions, &PanelCompanions::announcementDue, panel, [] { F_GG::showAnnouncement(); });
}

} // namespace lumio
