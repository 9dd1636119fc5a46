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
MenuSpec menuSpecFor(short kind);

// The fixed menus as tables: each entry's caption (the program's own text, shown as it stands)
// beside what choosing it does. The menu box lists the captions in table order; a click on entry
// i (1-based, as the box counts) runs the command of row i.

// The item menu of one grid cell.
enum class ItemCommand { MoveForward, MoveBack, MoveTo, Locate, Copy, CopyTo, Delete, Rename };
struct ItemMenuEntry {
    QString caption;
    ItemCommand command;
    // A series moves and is deleted as a whole, but it is not one picture to copy or move.
    bool appliesToSeries;
};
const QList<ItemMenuEntry>& itemMenuTable();

// The item menu of the editing window's grid: the panel's entries less the copies.
struct EditMenuEntry {
    QString caption;
    ItemCommand command;
    bool appliesToSeries;    // offered on a series cover
    bool appliesToSelection; // offered while several cells are selected
};
const QList<EditMenuEntry>& editItemMenuTable();
// How the editing window's item menu lists its entries (93 pixels wide, 18 pixels an entry).
MenuSpec editItemMenuSpec();
// The rows of the item menu's icon strip that stand for the editing window's entries, in its order.
QList<int> editItemMenuStripRows();

// The system menu (tab 4).
enum class SystemCommand { OpenSitePage, Settings, EmoticonUpdate, VersionCheck, About };
struct SystemMenuEntry {
    QString caption;
    SystemCommand command;
    QString page; // OpenSitePage: the page's address under the site's base address ("" the site itself)
};
const QList<SystemMenuEntry>& systemMenuTable();

// The display-mode menu: where the panel stands.
struct DisplayModeEntry {
    QString caption;
    int TKWZ; // the display mode it chooses: 0 right of the chat window, 1 left, 2 standalone
};
const QList<DisplayModeEntry>& displayModeTable();

// The character menu (tab 1): a category of character emoticons, or the picture-stickers page.
enum class CharacterCommand { ShowCategory, OpenStickersPage };
struct CharacterMenuEntry {
    QString caption;
    CharacterCommand command;
    QString category; // ShowCategory: the category, its caption without the leading "※"
};
const QList<CharacterMenuEntry>& characterMenuTable();

// Row `index` (1-based) of a table; nullptr outside it.
template <typename Entry>
const Entry* entryAt(const QList<Entry>& table, int index)
{
    return index >= 1 && index <= table.size() ? &table[index - 1] : nullptr;
}

// The captions of a table, in its order: what the menu box lists.
template <typename Entry>
QStringList captions(const QList<Entry>& table)
{
    QStringList captions;
    for (const Entry& entry : table)
        captions << entry.caption;
    return captions;
}

// The 1-based index of the item menu's entry for `command`.
int itemMenuIndex(ItemCommand command);

// The captions of the fixed menus.
inline QStringList characterCategoryEntries() { return captions(characterMenuTable()); }
inline QStringList systemMenuEntries() { return captions(systemMenuTable()); }
inline QStringList displayModeEntries() { return captions(displayModeTable()); }
inline QStringList itemMenuEntries() { return captions(itemMenuTable()); }

// An entry of a list that is not fixed (the tool and content links): its caption and the tag the
// box keeps for it (the link's address).
struct MenuLine {
    QString caption;
    QString tag;
};

struct MenuPlacement {
    QList<QRect> entries; // one rectangle per entry, in the box
    int height = 0;       // of the box
};

// A vertical list of entries of the given sizes.
MenuPlacement layOutVertical(const VerticalLayout& layout, const QList<QSize>& entrySizes);
// Category names flowing in rows across a box `boxWidth` pixels wide. Computed in twips (15 to a
// pixel) with the row pitch, margins and gaps the menus have always had, then rounded to pixels.
MenuPlacement layOutFlow(int boxWidth, const QList<QSize>& entrySizes);

// Top-left of the item menu for a click at `click`: pushed left when it would leave the panel on
// the right, opened upwards when it would leave it at the bottom.
QPoint itemMenuPosition(QPoint click, QSize box, QSize panel);
// Top-left of the move-to submenu opened from `anchor`: pushed inside the panel both ways.
QPoint submenuPosition(QPoint anchor, QSize box, QSize panel);
// The highlight drawn around an entry.
QRect highlightAround(const QRect& entry);

} // namespace lumio
