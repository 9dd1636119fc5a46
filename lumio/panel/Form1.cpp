/*
 * Builds the emoticon panel on a skinned frame and wires its controls to the listing logic. The
 * grid reports hovers and mouse-ups, the page selector and search box drive PanelListing, and skin
 * buttons and transparent hot areas forward clicks to tabs, menus or signals for the rest of the
 * program. PanelListing holds the state most handlers read first: the active tab, the menu kind
 * and the page items. GridPage draws that state into the grid and selector, HoverPreview shows the
 * box or tip for the hovered cell, and Delivery receives keys and sends clicked pictures. One
 * MenuBox shows whichever list the stored menu kind names, and onMenuEntry dispatches clicks on
 * that same kind, so the kind is set whenever a list is opened.
 */
#include "lumio/panel/Form1.h"

#include "common/controls/UButton.h"
#include "common/controls/UsCmb.h"
#include "common/store/Settings.h"
#include "common/ui/MM_TS.h"
#include "common/ui/MessageBox.h"
#include "common/ui/SkinnedFrame.h"
#include "lumio/editing/F_FZD.h"
#include "lumio/editing/Form4.h"
#include "lumio/editing/Form7.h"
#include "lumio/panel/Delivery.h"
#include "lumio/panel/GridPage.h"
#include "lumio/panel/HoverPreview.h"
#include "lumio/panel/MenuBox.h"
#include "lumio/panel/PanelArranging.h"
#include "lumio/panel/PanelCompanionsInterface.h"
#include "lumio/panel/PanelGrid.h"
#include "lumio/panel/Thumbnails.h"
#include "lumio/store/Program.h"
#include "platform/Desktop.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

namespace lumio {

namespace {
// Where the character surface and the tool page stand (tabs 1 and 2).
constexpr QRect ContentArea(12, 75, 263, 395);
// The search box's tooltip.
const QString SearchTip = QStringLiteral("在这里输入关键词");
// The tooltip set on Image8, the search button.
const QString SearchButtonTip = QStringLiteral("点击这里搜索你需要的表情！");
// Grey text of the search box, applied through its style sheet because the box is drawn borderless
// and transparent over the skin.
const QColor SearchTextColour(0xCC, 0xCC, 0xCC);
// The main menu box and the move-to submenu draw their entries in different skin colours.
const QColor MenuEntryColour = QColor::fromRgb(skin::MenuText);
const QColor SubmenuEntryColour = QColor::fromRgb(skin::Olive);

// A transparent area that reports clicks and hovers: the tab buttons painted on the skin.
class HotArea : public QWidget {
public:
    // The rectangle is in the parent's coordinates. Mouse tracking makes mouseMoveEvent, and with
    // it the hover callback, fire without a button held.
    HotArea(QWidget* parent, QRect rect, std::function<void()> click, std::function<void()> hover)
        : QWidget(parent), m_click(std::move(click)), m_hover(std::move(hover))
    {
        setGeometry(rect);
        setCursor(Qt::PointingHandCursor);
        setMouseTracking(true);
    }

protected:
    // Accepting the press keeps it from the panel underneath; the click itself is decided on
    // release, as with a button.
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // A click counts only when the left button is released still inside the area, so dragging
        // off the area cancels it.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && m_click)
            m_click();
    }
    // Every move over the area reports a hover, not only the first entry into it.
    void mouseMoveEvent(QMouseEvent*) override
    {
        if (m_hover)
            m_hover();
    }

private:
    std::function<void()> m_click, m_hover;
};
} // namespace

Form1::Form1(QWidget* parent) : QWidget(parent)
{
    // The skin frame paints the panel and creates its named fields and buttons, which the lines
    // below look up by name.
    m_skin = new SkinnedFrame(this, skin::Form1);
    // Dragging the panel is for standalone mode only.
    m_skin->setDragAllowed([] { return program().settings.TKWZ == 2; });
    // Mouse tracking lets mouseMoveEvent close menus and the preview whenever the pointer is over
    // bare skin.
    setMouseTracking(true);

    m_grid = new PanelGrid(this);
    // A negative cell index means the pointer is over the panel between the cells.
    connect(m_grid, &PanelGrid::mouseMovedOver, this, [this](int n, QPoint) {
        if (n < 0)
            overBackground(); // between the cells is the panel's background
        else
            onCellHovered(n);
    });
    connect(m_grid, &PanelGrid::mouseUp, this, &Form1::cellMouseUp);

    // Both controls are created from the skin's field descriptions; the casts rely on UsCmb1 being
    // a combo field and Text1 a text field.
    m_pageSelector = static_cast<UsCmb*>(m_skin->createField(*m_skin->field("UsCmb1")));
    connect(m_pageSelector, &UsCmb::Click, this, &Form1::onPageSelected);

    m_searchBox = static_cast<QLineEdit*>(m_skin->createField(*m_skin->field("Text1")));
    m_searchBox->setToolTip(SearchTip);
    m_searchBox->setFrame(false);
    m_searchBox->setStyleSheet(QStringLiteral("QLineEdit { border: none; background: transparent; color: %1; }")
                                   .arg(SearchTextColour.name()));
    // The box starts with the placeholder keyword; the event filter clears it on the user's first
    // focus.
    m_searchBox->setText(KeywordPlaceholder);
    m_searchBox->installEventFilter(this);

    // `LLB1(0)` … `LLB1(4)`: the tab buttons, over the tab captions the skin paints.
    for (int n = 0; n < 5; ++n)
        m_tabButtons[n] = new HotArea(this, skin::Form1.captions[n].rect, [this, n] { SelectTab(n); },
                                      [this] { emit tabHovered(); });

    // Connects a skin button's Click to the slot when the skin has that button; a missing button
    // is skipped without notice.
    auto onClick = [this](const char* name, auto slot) {
        if (UButton* b = m_skin->button(name))
            connect(b, &UButton::Click, this, slot);
    };
    onClick("Picture4", [this] { m_listing->PreviousPage(); });
    onClick("Picture5", [this] { m_listing->NextPage(); });
    onClick("Image8", [this] { startSearch(); });
    if (UButton* b = m_skin->button("Image8"))
        b->setToolTip(SearchButtonTip);
    onClick("Image23", [this] { m_listing->GoBack(); });
    onClick("Image5", [this] {
        // The more-categories button opens the list of the active content tab.
        openMenu(m_listing->state().ActiveTab);
    });
    onClick("Image15", [this] { emit editRequested(); });
    onClick("Image21", [this] { openSitePage(store::SiteBase()); });
    onClick("Image19", [this] { emit displayModeButtonClicked(); });
    // Kept so that the event filter can refresh the button's tooltip from the current display mode
    // on each hover.
    m_displayModeButton = m_skin->button("Image19");
    if (m_displayModeButton)
        m_displayModeButton->installEventFilter(this);
    onClick("Image18", [this] { emit settingsRequested(); });
    onClick("Image6", [this] { emit closeRequested(); });

    m_menu = new MenuBox(this, MenuEntryColour);
    m_submenu = new MenuBox(this, SubmenuEntryColour);
    // Main-box clicks are dispatched on the listing's current menu kind; submenu clicks are always
    // move targets.
    connect(m_menu, &MenuBox::entryClicked, this, &Form1::onMenuEntry);
    connect(m_submenu, &MenuBox::entryClicked, this, &Form1::onSubmenuEntry);

    m_preview = new HoverPreview(this);
    // All menus close when the hovered cell changed; while the pointer stays on the same cell only
    // the submenu goes.
    connect(m_preview, &HoverPreview::hideMenusRequested, this, [this](bool cellChanged) {
        if (cellChanged)
            closeMenus();
        else
            m_submenu->hide();
    });
    // A newly hovered emoticon with no list open sets the menu kind back to the active tab, so the
    // page buttons serve that tab again.
    connect(m_preview, &HoverPreview::menuKindResetRequested, this, [this] {
        if (!m_menu->isVisible())
            m_listing->setMenuKind(m_listing->state().ActiveTab);
    });
    // Delivery works with the preview, so it is created after it.
    m_delivery = new Delivery(this, m_preview, this);
    connect(this, &Form1::tabHovered, m_preview, &HoverPreview::hideAll);
    // The panel sees every key first, whichever of its controls has the focus (Ctrl+C).
    qApp->installEventFilter(this);

    // Thumbnails fetched later arrive by signal; GridPage places each one only into cells whose
    // item still has that thumbnail path.
    m_thumbnails = new Thumbnails(this);
    // GridPage reads the search text through a callback, so it always sees the box's current
    // contents.
    m_page = std::make_unique<GridPage>(m_pageSelector, m_grid, m_thumbnails, [this] { return m_searchBox->text(); });
    connect(m_thumbnails, &Thumbnails::arrived, this, [this](const QString& storedPath, const QImage& picture) {
        m_page->thumbnailArrived(m_listing->PageItems(), storedPath, picture);
    });

    // The listing drives the selector, label and grid through the GridPage, and PanelArranging
    // works through the listing. Both are made last, so the handlers connected above that
    // dereference m_listing must not run before this point.
    m_listing = std::make_unique<PanelListing>(program().LibraryPath, *m_page);
    m_arranging = std::make_unique<PanelArranging>(program().LibraryPath, program().AppFolder, *m_listing);
}

// Defaulted here, where GridPage, PanelListing and PanelArranging are complete types, as their
// unique_ptr members need for deletion.
Form1::~Form1() = default;

void Form1::loadPanel()
{
    // Loading is kept apart from construction; the listing then fills the page through GridPage.
    m_listing->start();
}

// ---- pages ---------------------------------------------------------------------------------

QString Form1::pageLabel() const
{
    // GridPage keeps the label text, which the listing sets through setPageLabel.
    return m_page->pageLabel();
}

// S_BQSX turns the selector's text into a PageLoad, and its kind decides what the panel does: a
// picture page redraws the grid, a character page goes to the companions (when there are none,
// nothing happens), and a page with no match shows the listing's message.
void Form1::onPageSelected()
{
    const PageLoad load = m_listing->S_BQSX(m_pageSelector->text());
    switch (load.kind) {
    case PageLoad::Kind::Pictures:
        showPictures();
        break;
    case PageLoad::Kind::NoMatch:
        messages::information(this, load.message);
        break;
    case PageLoad::Kind::Characters:
        if (m_companions)
            m_companions->loadCharacterPage(load.page);
        break;
    case PageLoad::Kind::None:
        break;
    }
}

void Form1::showPictures()
{
    // Passing -1 takes the hover frame off every cell before the new pictures are drawn.
    m_grid->showFrame(-1);
    m_page->showPictures(m_listing->PageItems());
}

// ---- tabs ------------------------------------------------------------------------------------

void Form1::showContentTab(int tab)
{
    // Only the highlight of the chosen tab, LIMG1(0) to LIMG1(2), stays visible; a tab outside 0
    // to 2 hides all three.
    for (int n = 0; n < 3; ++n)
        if (QLabel* highlight = m_skin->picture(QStringLiteral("LIMG1(%1)").arg(n).toLatin1().constData()))
            highlight->setVisible(n == tab);
    // Tab 0 is the emoticon grid, tab 1 the companions' character surface and tab 2 the tool page;
    // all three share ContentArea.
    m_grid->setVisible(tab == 0);
    if (m_characterSurface)
        m_characterSurface->setVisible(tab == 1);
    if (tab == 2) {
        if (!m_toolFrame) {
            m_toolFrame = new QWidget(this);
            m_toolFrame->setGeometry(ContentArea);
            // The page is made the first time the tab is shown: no browser engine before that.
            if (m_companions)
                m_toolPage = m_companions->makeToolPage(m_toolFrame);
        }
        // Raising keeps the tool frame above the grid and the character surface in the shared
        // area.
        m_toolFrame->show();
        m_toolFrame->raise();
    } else if (m_toolFrame) {
        m_toolFrame->hide();
    }
    // Picture6 is shown only with the tool tab and raised above the tool frame.
    if (QLabel* cover = m_skin->picture("Picture6")) {
        cover->setVisible(tab == 2);
        cover->raise();
    }
    // The page selector is hidden on the tool tab and shown on the other two.
    showPageControls(tab != 2);
}

// Tabs 0 to 2 switch the content area and are announced through tabSelected; tabs 3 and 4 instead
// open menus, whose kind is the tab index itself. Menus close first, and the listing hears every
// tab index.
void Form1::SelectTab(int n)
{
    closeMenus();
    if (n >= 0 && n <= 2)
        showContentTab(n);
    m_listing->SelectTab(n);
    if (n == 1 && m_companions)
        m_companions->characterTabOpened();
    if (n >= 0 && n <= 2)
        emit tabSelected(n);
    if (n == 3 || n == 4)
        openMenu(static_cast<short>(n));
}

void Form1::showPageControls(bool show)
{
    m_pageSelector->setVisible(show);
}

// The companions' character page is reparented into ContentArea and is visible at once only if tab
// 1 is already active. Passing null only clears the pointers; an earlier character surface keeps
// its parent and visibility.
void Form1::setCompanions(PanelCompanionsInterface* companions)
{
    m_companions = companions;
    m_characterSurface = companions ? companions->characterPage() : nullptr;
    if (m_characterSurface) {
        m_characterSurface->setParent(this);
        m_characterSurface->setGeometry(ContentArea);
        m_characterSurface->setVisible(m_listing->state().ActiveTab == 1);
    }
}

// ---- search ----------------------------------------------------------------------------------

void Form1::startSearch()
{
    // A non-empty message from the listing is shown in an information box; an empty one needs
    // nothing more.
    const QString message = m_listing->StartSearch();
    if (!message.isEmpty())
        messages::information(this, message);
}

// Handles three sources. The display-mode button gets its tooltip refreshed on Enter, every key in
// the application is passed to Delivery, and the search box loses its placeholder on focus. No
// event is swallowed: each branch ends in the base filter.
bool Form1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Enter && watched == m_displayModeButton) {
        // The tip is recomputed from TKWZ at every entry, so it follows a mode change; an empty
        // tip leaves the previous one in place.
        const QString tip = displayModeTip(program().settings.TKWZ);
        if (!tip.isEmpty())
            m_displayModeButton->setToolTip(tip);
    }
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Only keys meant for the panel, once each (the application filter sees a key for every
        // widget it travels through).
        if ((widget && widget->window() == this && widget == QApplication::focusWidget()) || watched == this) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (event->type() == QEvent::KeyPress)
                m_delivery->keyPressed(key->key(), key->isAutoRepeat());
            else
                m_delivery->keyReleased(key->key(), key->isAutoRepeat());
        }
        // Key events return here, so a key never also reaches the search-box branch below.
        return QWidget::eventFilter(watched, event);
    }
    if (watched == m_searchBox && event->type() == QEvent::FocusIn) {
        // Only when the user enters the box: the window's activation focusing its first control
        // must not take the placeholder away.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return QWidget::eventFilter(watched, event);
        // Only the placeholder is cleared; a keyword the user typed is kept and selected, ready to
        // be overwritten.
        if (m_searchBox->text() == KeywordPlaceholder)
            m_searchBox->clear();
        m_searchBox->selectAll();
    }
    return QWidget::eventFilter(watched, event);
}

// ---- cells -----------------------------------------------------------------------------------

void Form1::onCellHovered(int cell)
{
    // The cell must be a valid page index; the grid's hover handler sends only non-negative cells
    // here.
    const PageItem& item = m_listing->PageItems()[cell];
    // `L_TPWZ2`: the frame follows the mouse onto emoticons only; for an empty cell too the
    // preview closes the menus and forgets the previous emoticon (no late box, no Ctrl+C of it).
    if (!item.tag.isEmpty())
        m_grid->showFrame(cell);
    // Recorded for empty cells too; hoverCell() reports it.
    m_HoverCell = cell;
    m_preview->cellHovered(cell, item);
}

void Form1::overBackground()
{
    // Leaving the cells closes every menu and the preview together.
    closeMenus();
    m_preview->hideAll();
}

// Cells outside the grid are ignored. A right click hides the preview and opens the item menu at
// the click point. A left click sets the category menu kind, closes the menus and lets the listing
// decide what the cell does. Any other button does nothing.
void Form1::cellMouseUp(int cell, Qt::MouseButton button, QPoint panelPos)
{
    if (cell < 0 || cell >= PanelGrid::Cells)
        return;
    if (button == Qt::RightButton) {
        m_preview->hideAll();
        openItemMenu(cell, panelPos);
        return;
    }
    if (button != Qt::LeftButton)
        return;
    m_listing->setMenuKind(CategoryMenu);
    closeMenus();
    // A series cover opens its series in the listing; a picture goes to the chat (fetched first
    // when it is not on disk yet).
    const PanelListing::CellClick click = m_listing->ClickCell(cell);
    // Only the SendPicture outcome needs more from the panel.
    if (click.kind == PanelListing::CellClick::Kind::SendPicture)
        m_delivery->sendPicture(cell, click.picture);
}

// ---- menus -----------------------------------------------------------------------------------

void Form1::openSitePage(const QString& address)
{
    // The companions know whether the site answers; a panel without them just opens it.
    if (m_companions)
        m_companions->openSitePage(address);
    else
        platform::desktop().openUrl(address);
}

void Form1::closeMenus()
{
    m_menu->hide();
    m_submenu->hide();
    // Once no list is shown, the page buttons must serve the active tab again; left at the kind of
    // a dismissed item or system menu, every page change would silently do nothing.
    const auto& state = m_listing->state();
    // The test relies on the numeric order of the menu kinds: only kinds above ToolMenu are reset.
    if (state.MenuKind > ToolMenu)
        m_listing->setMenuKind(state.ActiveTab);
}

// Fills the menu box with the list for the given kind and shows it at the spec's position. The
// kind is stored only once the list is known, so an unknown kind, or a link list without
// companions, leaves the previous kind and box untouched.
void Form1::openMenu(short kind)
{
    m_preview->hideAll();
    const MenuSpec spec = menuSpecFor(kind);
    // tags stays empty except for the companions' link lists, whose tags onMenuEntry reads back.
    QStringList entries, tags;
    switch (kind) {
    case CategoryMenu:
        entries = m_listing->CategoryMenuEntries();
        break;
    case CharacterMenu:
        entries = characterCategoryEntries();
        break;
    case SystemMenu:
        entries = systemMenuEntries();
        break;
    case DisplayModeMenu:
        entries = displayModeEntries();
        break;
    case ToolMenu:
    case ContentLinkMenu:
        // Lists of the companions, built afresh at every opening.
        if (!m_companions)
            return;
        for (const MenuLine& line : m_companions->linkMenu(kind)) {
            entries << line.caption;
            tags << line.tag;
        }
        break;
    default:
        return;
    }
    m_listing->setMenuKind(kind);
    m_menu->build(spec, entries, tags);
    m_menu->showAt(spec.position);
}

// Empty cells get no item menu. The cell is kept in m_ActedCell for the later command, and
// itemMenuPosition places the menu from the click point, the menu's size and the panel's size.
void Form1::openItemMenu(int cell, QPoint panelPos)
{
    const PageItem& item = m_listing->PageItems()[cell];
    if (item.tag.isEmpty())
        return;
    m_ActedCell = cell;
    m_listing->setMenuKind(ItemMenu);
    const MenuSpec spec = menuSpecFor(ItemMenu);
    m_menu->build(spec, itemMenuEntries());
    m_menu->showAt(itemMenuPosition(panelPos, m_menu->size(), size()));
    // For an item tagged XL, every table entry not marked appliesToSeries is disabled; the box
    // numbers its entries one above the table index.
    if (item.tag == QLatin1String("XL")) {
        const auto& table = itemMenuTable();
        for (int i = 0; i < table.size(); ++i)
            if (!table[i].appliesToSeries)
                m_menu->setEntryEnabled(i + 1, false);
    }
}

// Reads the menu kind stored when the list opened and acts on the clicked entry's text, tag or
// table row. Every branch except the category list closes the menus before acting; ShowCategory
// returning false leaves the category list open.
void Form1::onMenuEntry(int index)
{
    const short kind = m_listing->state().MenuKind;
    const QString text = m_menu->entryText(index);
    switch (kind) {
    case CategoryMenu:
        if (m_listing->ShowCategory(text))
            closeMenus();
        break;
    case CharacterMenu:
        closeMenus();
        if (const CharacterMenuEntry* entry = entryAt(characterMenuTable(), index); entry && m_companions)
            m_companions->characterEntryChosen(*entry);
        break;
    case ToolMenu:
    case ContentLinkMenu: {
        // The line is copied out of the box before the menus close.
        const MenuLine line{text, m_menu->entryTag(index)};
        closeMenus();
        if (m_companions)
            m_companions->linkChosen(kind, index, line);
        break;
    }
    case SystemMenu:
        closeMenus();
        if (const SystemMenuEntry* entry = entryAt(systemMenuTable(), index))
            systemCommand(*entry);
        break;
    case DisplayModeMenu:
        if (const DisplayModeEntry* entry = entryAt(displayModeTable(), index)) {
            m_listing->setMenuKind(CategoryMenu);
            closeMenus();
            chooseDisplayMode(entry->TKWZ);
        }
        break;
    case ItemMenu:
        if (const ItemMenuEntry* entry = entryAt(itemMenuTable(), index)) {
            m_listing->setMenuKind(CategoryMenu);
            closeMenus();
            itemCommand(entry->command);
        }
        break;
    default:
        break;
    }
}

// Site entries append their page to the site's base address; every other command is a signal to
// the rest of the program.
void Form1::systemCommand(const SystemMenuEntry& entry)
{
    switch (entry.command) {
    case SystemCommand::OpenSitePage:
        openSitePage(store::SiteBase() + entry.page);
        break;
    case SystemCommand::Settings:
        emit settingsRequested();
        break;
    case SystemCommand::EmoticonUpdate:
        emit emoticonUpdateRequested();
        break;
    case SystemCommand::VersionCheck:
        emit versionCheckRequested();
        break;
    case SystemCommand::About:
        emit aboutRequested();
        break;
    }
}

void Form1::reloadPage()
{
    // S_BQSX: the current page again, from the selector's text.
    onPageSelected();
}

// Acts on the cell the item menu was opened for, and returns if that cell is out of range or has
// emptied since. The item is copied into an editing::PanelCell for the edit windows, and each
// command that changes the library reloads the page when it reports a change.
void Form1::itemCommand(ItemCommand command)
{
    if (m_ActedCell < 0 || m_ActedCell >= PanelGrid::Cells || m_listing->PageItems()[m_ActedCell].tag.isEmpty())
        return;
    const PageItem& acted = m_listing->PageItems()[m_ActedCell];
    const auto& state = m_listing->state();
    const editing::PanelCell cell{acted.tag,        acted.description, acted.thumbnailPath, acted.saveFlag,
                                  acted.pictureUrl, acted.picturePath, acted.seriesName};
    switch (command) {
    case ItemCommand::MoveForward:
    case ItemCommand::MoveBack:
        // A move by one first updates the library and the page table; GridPage then swaps or
        // refills the grid pictures, and the page loads again only when it cannot.
        if (const auto follow = m_arranging->moveByOne(m_ActedCell, command == ItemCommand::MoveForward);
            follow && !m_page->followMove(m_listing->PageItems(), *follow))
            reloadPage();
        break;
    case ItemCommand::MoveTo:
        openMoveToSubmenu();
        break;
    case ItemCommand::Locate:
        // Form7 gets the current category, whether no series is open (InSeries is -1), whether a
        // search is on, and the listing's end; a true result reloads the page.
        if (Form7::locateFromPanel(this, cell,
                                   {state.CurrentCategory, state.InSeries == -1, m_listing->Searching(), state.ListEnd}))
            reloadPage();
        break;
    case ItemCommand::Copy:
        // The picture as delivery offers it; a file that cannot be read still goes on as a file.
        if (const auto path = Delivery::PicturePathOf(acted); path && !copyPictureToClipboard(*path))
            CopyFilesToClipboard({*path});
        break;
    case ItemCommand::CopyTo:
        F_FZD::copyTexts(this, acted.pictureUrl);
        break;
    case ItemCommand::Delete: {
        // The item is deleted only when the confirmation dialog answers YES; PanelArranging runs
        // the check itself.
        const auto confirm = [this] { return MM_TS::ask(this, QStringLiteral("确定要删除选定的表情吗？")) == QLatin1String("YES"); };
        if (m_arranging->deleteItem(m_ActedCell, confirm))
            reloadPage();
        break;
    }
    case ItemCommand::Rename:
        if (Form4::renameFromPanel(this, cell))
            reloadPage();
        break;
    }
}

// The move targets are listed in the submenu with the category list's layout.
void Form1::openMoveToSubmenu()
{
    const MenuSpec spec = menuSpecFor(CategoryMenu);
    m_submenu->build(spec, m_arranging->moveTargets());
    // Opened where the item menu's "移动到" entry stood, pushed inside the panel.
    const QPoint anchor = m_menu->pos() + m_menu->entryRect(itemMenuIndex(ItemCommand::MoveTo)).topLeft();
    m_submenu->showAt(submenuPosition(anchor, m_submenu->size(), size()));
}

// The submenu hides first; the move acts on m_ActedCell and reloads the page only when it
// succeeds.
void Form1::onSubmenuEntry(int index)
{
    const QString target = m_submenu->entryText(index);
    m_submenu->hide();
    if (m_arranging->moveToCategory(m_ActedCell, target))
        reloadPage();
}

// ---- the panel itself ------------------------------------------------------------------------

void Form1::mouseMoveEvent(QMouseEvent* e)
{
    // Over the skin or the background the menus and the preview close.
    overBackground();
    QWidget::mouseMoveEvent(e);
}

void Form1::closeEvent(QCloseEvent* e)
{
    // Closing the panel in any way ends the program.
    e->accept();
    ExitProgram();
}

} // namespace lumio
