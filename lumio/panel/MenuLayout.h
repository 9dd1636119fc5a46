#pragma once
// Where the panel's own menus put their box and their entries: pure geometry, in panel pixels.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

namespace lumio {

// `MenuKind`: which list the panel's menu box shows; 0–2 double as the active content tab.
enum MenuKindValue : short {
    CategoryMenu = 0,     // categories of the library (tab 0)
    CharacterMenu = 1,    // character-emoticon categories (tab 1)
    ToolMenu = 2,         // tool links (tab 2)
    ContentLinkMenu = 3,  // content links (tab 3)
    SystemMenu = 4,       // system menu (tab 4)
    NoMenu = 5,           // never shown
    DisplayModeMenu = 6,  // right, left, standalone
    ItemMenu = 7,         // the menu of one grid cell
};

// A list laid out one entry under the other: entry i (1-based) at (left, top + (i - 1) * step);
// the box is top + n * step + extra high.
struct VerticalLayout {
    int left, top, step, extra;
};

// Where a menu of one kind opens and how it lists its entries.
struct MenuSpec {
    short kind;
    QPoint position;     // top-left in the panel; the item menu ignores it
    int width;
    int strip;           // index of the icon strip `CIMG1`, -1 for none
    bool flow;           // categories flow in rows; the other lists stand one under the other
    VerticalLayout vertical;
};

// How a menu kind opens; kind 5 and unknown kinds give width 0.
MenuSpec MenuSpecFor(short kind);

// The fixed lists.
QStringList CharacterCategoryEntries();
QStringList SystemMenuEntries();
QStringList DisplayModeEntries();
QStringList ItemMenuEntries();

struct MenuPlacement {
    QList<QRect> entries; // one rectangle per entry, in the box
    int height = 0;       // of the box
};

// A vertical list of entries of the given sizes.
MenuPlacement LayOutVertical(const VerticalLayout& layout, const QList<QSize>& entrySizes);
// Category names flowing in rows across a box `boxWidth` pixels wide. Computed in twips (15 to a
// pixel) with the row pitch, margins and gaps the menus have always had, then rounded to pixels.
MenuPlacement LayOutFlow(int boxWidth, const QList<QSize>& entrySizes);

// Top-left of the item menu for a click at `click`: pushed left when it would leave the panel on
// the right, opened upwards when it would leave it at the bottom.
QPoint ItemMenuPosition(QPoint click, QSize box, QSize panel);
// Top-left of the move-to submenu opened from `anchor`: pushed inside the panel both ways.
QPoint SubmenuPosition(QPoint anchor, QSize box, QSize panel);
// The highlight drawn around an entry.
QRect HighlightAround(const QRect& entry);

} // namespace lumio
