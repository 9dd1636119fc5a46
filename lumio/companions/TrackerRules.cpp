/*
 * Turns a snapshot of the window in front into one tracking step, and works out where the panel
 * and mini toolbar stand beside a chat window. decideTrackerStep checks, in order, the standalone
 * mode, own windows, window class, width, title and exclusion list, then picks what to place from
 * PanelMode. The tick then places it with panelPosition or toolbarPosition on the remembered chat
 * frame. Nothing here keeps state.
 */
#include "lumio/companions/TrackerRules.h"

#include <QStringList>

namespace lumio {

bool QQ_GL(const QString& list, const QString& title)
{
    bool hit = false;
    // An empty entry matches any title, so an empty list (one empty entry after split) matches
    // everything; once hit is true, later entries are not tested.
    for (const QString& entry : list.split(QLatin1Char(',')))
        hit = hit || title.startsWith(entry, Qt::CaseSensitive);
    return hit;
}

bool isChatDialogTitle(const QString& title)
{
    return title.endsWith(QStringLiteral("群")) || title.endsWith(QStringLiteral("交谈中")) ||
           title.endsWith(QStringLiteral("正在输入")) ||
           (title.startsWith(QStringLiteral("与")) && title.endsWith(QStringLiteral("聊天中")));
}

TrackerStep decideTrackerStep(const ForegroundSnapshot& front, int TKWZ, const QString& excludedTitles,
                              int PanelMode)
{
    TrackerStep step;
    if (TKWZ == 2) {
        step.hideToolbar = true;
        return step;
    }
    if (front.ownWindow || front.title == OwnTitle)
        return step;
    const bool chatClass = front.className == ChatClass;
    const bool dialogClass = front.className == DialogClass;
    if (!chatClass && !dialogClass) {
        step.hidePanel = step.hideToolbar = true;
        return step;
    }
    step.rememberChat = true;
    // The chat is still remembered; any placement chosen below then gets no position from
    // bigEnough and does nothing.
    if (front.frame.width() < MinChatWidth)
        step.hidePanel = step.hideToolbar = true; // and the placement below finds it too small
    if (front.title.contains(OwnTitle) || front.title.isEmpty())
        return step;
    if (dialogClass) {
        if (!isChatDialogTitle(front.title))
            return step;
    } else if (QQ_GL(excludedTitles, front.title) || front.title.endsWith(QStringLiteral("的资料"))) {
        step.hidePanel = step.hideToolbar = true;
        return step;
    }
    // Any other PanelMode leaves Place::Nothing.
    if (PanelMode == 1)
        step.place = TrackerStep::Place::MiniToolbar;
    else if (PanelMode == 2)
        step.place = TrackerStep::Place::Panel;
    return step;
}

namespace {
// Strict comparison: a chat exactly 260 wide passes the check above yet is not placed beside.
bool bigEnough(const QRect& chat) { return chat.width() > MinChatWidth && chat.height() > MinChatHeight; }
} // namespace

std::optional<QPoint> panelPosition(const QRect& chat, int TKWZ, QSize panel)
{
    if (!bigEnough(chat))
        return std::nullopt;
    if (TKWZ == 0)
        return QPoint(chat.x() + chat.width(), chat.y());
    if (TKWZ == 1)
        return QPoint(chat.x() - panel.width(), chat.y());
    return std::nullopt;
}

std::optional<QPoint> toolbarPosition(const QRect& chat, int TKWZ, QSize toolbar)
{
    if (!bigEnough(chat))
        return std::nullopt;
    // Example: chat top 100, height 500, toolbar height 40 gives y 540, so the toolbar's bottom
    // (580) sits 20 pixels above the chat's bottom (600).
    const int y = chat.y() + chat.height() - toolbar.height() - 20;
    if (TKWZ == 0)
        return QPoint(chat.x() + chat.width(), y);
    if (TKWZ == 1)
        return QPoint(chat.x() - toolbar.width() + 1, y);
    return std::nullopt;
}

} // namespace lumio
