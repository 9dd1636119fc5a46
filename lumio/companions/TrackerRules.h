#pragma once
// The chat-window tracker's decisions, taken from a snapshot of the window in front so that they
// can be checked without a window system. The tick applies the returned step.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

namespace lumio {

// What the tracking tick saw in front.
struct ForegroundSnapshot {
    QString className; // empty when there is no foreground window
    QString title;
    QRect frame;       // outer rectangle in screen pixels
    bool ownWindow = false; // one of this program's own windows, whatever its title
};

// What one tracking tick does.
struct TrackerStep {
    enum class Place { Nothing, MiniToolbar, Panel };
    bool hidePanel = false;
    bool hideToolbar = false;
    bool rememberChat = false; // ChatTitle and ChatRect take the foreground window's values
    Place place = Place::Nothing;
};

// Windows of these classes can be chat windows.
inline const QString ChatClass = QStringLiteral("TXGuiFoundation");
inline const QString DialogClass = QStringLiteral("#32770");
// Title of the panel and of the mini toolbar. The tracker spares a window with this title, and
// every other window of this program (boxes and dialogs have titles of their own).
inline const QString OwnTitle = QStringLiteral("Lumio");
// Chat windows narrower than this are not docked to.
constexpr int MinChatWidth = 260;
constexpr int MinChatHeight = 170;

// QQ_GL: whether the title begins with any entry of the comma-separated list (an empty entry
// matches every title).
bool QQ_GL(const QString& list, const QString& title);
// Whether a classic dialog window's title marks it as a chat.
bool isChatDialogTitle(const QString& title);

// One tracking tick. TKWZ: 0 right, 1 left, 2 standalone; PanelMode: 1 mini toolbar, 2 panel.
TrackerStep decideTrackerStep(const ForegroundSnapshot& front, int TKWZ, const QString& excludedTitles,
                              int PanelMode);

// Where the panel goes beside the chat window: flush against its right (TKWZ 0) or left (TKWZ 1)
// edge, top-aligned. Nothing for a chat window that is too small or another TKWZ.
std::optional<QPoint> panelPosition(const QRect& chat, int TKWZ, QSize panel);
// Where the mini toolbar goes: against the same edge (overlapping the left border by one pixel),
// its bottom 20 pixels above the chat window's bottom.
std::optional<QPoint> toolbarPosition(const QRect& chat, int TKWZ, QSize toolbar);

} // namespace lumio
