#pragma once
// What the panel Form1 asks of its companions (the character page, the tool page and the link
// menus), which live apart from it and implement this. The panel works without any: tabs 1 and 2
// stay empty and the companions' menus do not open.

#include "lumio/panel/MenuLayout.h"

#include <QList>

class QWidget;

namespace lumio {

class PanelCompanionsInterface {
public:
    virtual ~PanelCompanionsInterface() = default;

    // `PTSZF`, tab 1's page: the panel places it over its content area and shows it with the tab.
    virtual QWidget* characterPage() const = 0;
    // Makes tab 2's tool page inside `frame`, the first time the tab is shown (no browser engine
    // is loaded before that); nullptr when there is none.
    virtual QWidget* makeToolPage(QWidget* frame) = 0;
    // Tab 1 was selected: its current category is loaded.
    virtual void characterTabOpened() = 0;
    // The page selector loaded page `page` on the character tab: that page is drawn.
    virtual void loadCharacterPage(int page) = 0;
    // A row of the character menu was chosen; the menu box is closed already.
    virtual void characterEntryChosen(const CharacterMenuEntry& entry) = 0;
    // The entries of the tool menu (ToolMenu) or of the content-link menu (ContentLinkMenu), at
    // every opening.
    virtual QList<MenuLine> linkMenu(short kind) const = 0;
    // Entry `index` (1-based) of that list was chosen; the menu box is closed already.
    virtual void linkChosen(short kind, int index, const MenuLine& line) = 0;
    // A page of the site for the user's browser (the system menu's help and site entries): opened
    // when the site answers, otherwise the user is told.
    virtual void openSitePage(const QString& address) = 0;
};

} // namespace lumio
