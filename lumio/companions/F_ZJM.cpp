#include "lumio/companions/F_ZJM.h"

#include "common/controls/UButton.h"
#include "common/store/Settings.h"
#include "common/ui/SkinnedFrame.h"
#include "lumio/store/Program.h"
#include "platform/Desktop.h"
#include "platform/WindowSystem.h"

namespace lumio {

F_ZJM::F_ZJM(QWidget* parent)
    : QWidget(parent)
    , m_frame(new SkinnedFrame(this, skin::F_ZJM))
{
    UButton1 = m_frame->button("UButton1");
    UButton2 = m_frame->button("UButton2");
    UButton3 = m_frame->button("UButton3");
    UButton4 = m_frame->button("UButton4");
    UButton5 = m_frame->button("UButton5");

    connect(UButton1, &UButton::Click, this, [] { platform::desktop().openUrl(store::SiteBase()); });
    connect(UButton2, &UButton::Click, this, [this] { backToPanel(0); });
    connect(UButton3, &UButton::Click, this, [this] { backToPanel(1); });
    connect(UButton4, &UButton::Click, this, [this] { backToPanel(2); });
    connect(UButton5, &UButton::Click, this, &F_ZJM::settingsRequested);
}

void F_ZJM::backToPanel(int tab)
{
    ProgramState& p = program();
    p.PanelMode = 2;
    p.PanelShown = false;
    p.ToolbarShown = false;
    hide();
    if (p.ChatTitle.isEmpty())
        return;
    emit tabRequested(tab);
    // The chat window comes back to the front; the next tracking tick then finds it and shows
    // the panel beside it. A chat window closed meanwhile is simply not found.
    platform::windowSystem().activateByTitle(p.ChatTitle);
}

} // namespace lumio
