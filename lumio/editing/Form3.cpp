/*
 * The emoticon editing window: a category list, a 54-cell grid showing one page of a category or
 * series, a page selector and buttons. Choosing a list entry lists that category through
 * PanelListing, which fills GridPage. Hovering drives HoverPreview, and clicks and keys update an
 * EditSelection that is drawn as frames. Item commands go through PanelArranging or the Form4,
 * Form5 and Form7 dialogs, and each reported change ends in changed(), which recounts the pages.
 * m_ActedCell follows the cell last hovered or acted on, and m_menuCell follows the cell the item
 * menu opened for.
 */
#include "lumio/editing/Form3.h"

#include "common/controls/UButton.h"
#include "common/controls/UsCmb.h"
#include "common/store/Library.h"
#include "common/ui/MM_TS.h"
#include "common/ui/MessageBox.h"
#include "common/ui/SkinnedFrame.h"
#include "lumio/editing/CategoryRules.h"
#include "lumio/editing/DialogRules.h"
#include "lumio/editing/Form4.h"
#include "lumio/editing/Form5.h"
#include "lumio/editing/Form7.h"
#include "lumio/panel/Delivery.h"
#include "lumio/panel/GridPage.h"
#include "lumio/panel/HoverPreview.h"
#include "lumio/panel/MenuBox.h"
#include "lumio/panel/PanelArranging.h"
#include "lumio/panel/PanelGrid.h"
#include "lumio/panel/Thumbnails.h"
#include "lumio/store/Program.h"
#include "platform/WindowSystem.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QScreen>

namespace lumio {

namespace {
const QColor ListTextColour = QColor::fromRgb(skin::Olive);
const QColor PageSelectorColour(0x79, 0xBB, 0x3D);
const QColor MenuEntryColour = QColor::fromRgb(skin::MenuText);
const QColor SubmenuEntryColour = QColor::fromRgb(skin::Olive);

bool isCover(const PageItem& item) { return item.tag == QLatin1String("XL"); }
// Reads the modifiers at the moment of the call, not from the event being handled.
bool ctrlHeld() { return QGuiApplication::keyboardModifiers() & Qt::ControlModifier; }
} // namespace

EditWindowPlugins& editWindowPlugins()
{
    // One instance for the whole program; any entry may be empty, so every caller checks an entry
    // before calling it.
    static EditWindowPlugins plugins;
    return plugins;
}

Form3::Form3(QWidget* parent) : QWidget(parent)
{
    // Closing deletes the window; openEditWindow's QPointer then turns null, and its next call
    // builds a new window.
    setAttribute(Qt::WA_DeleteOnClose);
    m_skin = new SkinnedFrame(this, skin::Form3);
    setWindowTitle(QString::fromUtf8(skin::Form3.title));
    setMouseTracking(true);
    // Seen before the drag of the background starts, so that a press in the grid's area selects first.
    installEventFilter(this);

    List1 = static_cast<QListWidget*>(m_skin->createField(*m_skin->field("List1")));
    List1->setStyleSheet(QStringLiteral("QListWidget { color: %1; }").arg(ListTextColour.name()));
    connect(List1, &QListWidget::currentRowChanged, this, &Form3::onCategoryChosen);

    m_grid = new PanelGrid(this, editing::EditGridOrigin);
    m_grid->setFocusPolicy(Qt::StrongFocus);
    // A negative cell number means the pointer is over the grid's background.
    connect(m_grid, &PanelGrid::mouseMovedOver, this, [this](int n, QPoint) {
        if (n < 0)
            overBackground();
        else
            onCellHovered(n);
    });
    connect(m_grid, &PanelGrid::mouseUp, this, &Form3::cellMouseUp);

    m_pageSelector = static_cast<UsCmb*>(m_skin->createField(*m_skin->field("UsCmb1")));
    m_pageSelector->setForeColor(PageSelectorColour);
    connect(m_pageSelector, &UsCmb::Click, this, &Form3::onPageSelected);

    const auto onClick = [this](const char* name, auto slot) {
        // A button the skin lacks is skipped without a connection.
        if (UButton* b = m_skin->button(name))
            connect(b, &UButton::Click, this, slot);
    };
    onClick("UButton1", [this] { addCategory(); });
    onClick("UButton2", [this] { deleteCategory(); });
    onClick("UButton3", [this] { openAddWindow(); });
    onClick("UButton4", [this] { QDRBQ(); });
    onClick("UButton5", [this] {
        // The rename and delete buttons first point m_ActedCell at the cell last clicked, as the
        // item menu does for its own cell.
        m_ActedCell = m_selection.lastClicked();
        BJ_XGMC();
    });
    onClick("UButton6", [this] {
        m_ActedCell = m_selection.lastClicked();
        BJ_SCBQ();
    });
    onClick("UButton7", [this] { close(); });
    onClick("UButton11", [this] { close(); });
    onClick("UButton8", [this] { moveCategory(true); });
    onClick("UButton9", [this] { moveCategory(false); });
    onClick("UButton10", [this] { m_listing->PreviousPage(); });
    onClick("UButton12", [this] { m_listing->NextPage(); });
    onClick("Image3", [this] { goBack(); });
    onClick("Image19", [this] { openUploadWindow(); });

    m_menu = new MenuBox(this, MenuEntryColour);
    m_submenu = new MenuBox(this, SubmenuEntryColour);
    connect(m_menu, &MenuBox::entryClicked, this, &Form3::onMenuEntry);
    connect(m_submenu, &MenuBox::entryClicked, this, &Form3::onSubmenuEntry);

    m_preview = new HoverPreview(this);
    m_preview->setGridOrigin(editing::EditGridOrigin);
    m_preview->setSaveFlagRequired(false);
    m_preview->setClickable(false);
    connect(m_preview, &HoverPreview::hideMenusRequested, this, [this](bool cellChanged) {
        if (cellChanged)
            m_menu->hide();
        m_submenu->hide();
    });
    m_delivery = new Delivery(this, m_preview, this);
    m_thumbnails = new Thumbnails(this);
    connect(m_thumbnails, &Thumbnails::arrived, this, [this](const QString& storedPath, const QImage& picture) {
        // Forwarded with the current page items, so the page can match the stored path to its
        // cells.
        m_page->thumbnailArrived(EditItems(), storedPath, picture);
    });

    // A category added from any window (here, the add window, the import) joins the list.
    connect(&categoryNotifier(), &CategoryNotifier::categoryAdded, this, [this](const QString& name) {
        List1->addItem(name);
    });

    // Built in this order because the listing holds the page by reference and the arranging holds
    // the listing.
    m_page = std::make_unique<GridPage>(m_pageSelector, m_grid, m_thumbnails);
    m_listing = std::make_unique<PanelListing>(program().LibraryPath, *m_page);
    m_arranging = std::make_unique<PanelArranging>(program().LibraryPath, program().AppFolder, *m_listing);
}

Form3::~Form3() = default;

void Form3::load()
{
    // `ld1`: every category in category order.
    QStringList names;
    // When the library cannot be opened, names stays empty and the list is cleared.
    if (const store::LibraryScope library(program().LibraryPath); library)
        names = store::categoryNames();
    {
        // Blocked so that clearing and refilling the list does not list each passing current row.
        const QSignalBlocker quiet(List1);
        List1->clear();
        List1->addItems(names);
    }
    // The second entry: the first one is the series list, which the panel opens on.
    List1->setCurrentRow(names.size() > 1 ? 1 : 0);
    // The setCurrentRow above runs unblocked and lists the chosen category through
    // onCategoryChosen; the selection then returns to cell 0.
    resetSelection();
    m_grid->setFocus();
}

QString Form3::selectedCategory() const
{
    const QListWidgetItem* item = List1->currentItem();
    // A current item whose selection was cleared counts as none, so after a deletion the move
    // buttons do nothing until a category is chosen again.
    return item && item->isSelected() ? item->text() : QString();
}

// ---- pages ---------------------------------------------------------------------------------

QString Form3::pageLabel() const
{
    return m_page->pageLabel();
}

void Form3::onPageSelected()
{
    // Only a result of kind Pictures redraws the grid here.
    if (m_listing->S_BQSX(m_pageSelector->text()).kind == PageLoad::Kind::Pictures)
        showPictures();
}

void Form3::showPictures()
{
    closeMenus();
    m_preview->hideAll();
    m_page->showPictures(EditItems());
}

void Form3::Q_BQS()
{
    const auto& state = m_listing->state();
    // InSeries -1 means the members of one series are listed, so the series' pages are counted
    // instead of the category's.
    if (state.InSeries == -1)
        m_listing->CountSeriesPages(state.SeriesName);
    else
        m_listing->CountPages(state.CurrentCategory);
    // A current page past the new count is pulled back: page 7 of what is now 5 pages shows as
    // page 5.
    const int page = std::clamp(state.CurrentPage, 1, state.PageCount);
    m_page->fillPageSelector(state.PageCount);
    m_page->setPageLabel(PanelListing::PageLabel(page, state.PageCount));
    m_page->setPageSelectorText(QString::number(page));
}

void Form3::changed()
{
    Q_BQS();
}

// ---- the category list ---------------------------------------------------------------------

void Form3::onCategoryChosen(int row)
{
    // m_restoringView is set by goBack, and row -1 comes from a cleared list.
    if (m_restoringView || row < 0)
        return;
    m_listing->listCategory(List1->item(row)->text());
    resetSelection();
}

void Form3::goBack()
{
    m_listing->GoBack();
    // The restored view's category is chosen in the list without listing it once more.
    const auto found = List1->findItems(m_listing->state().CurrentCategory, Qt::MatchExactly);
    // While the flag is set, onCategoryChosen returns at once, so the view GoBack restored is left
    // as it is.
    m_restoringView = true;
    if (!found.isEmpty())
        List1->setCurrentItem(found.first());
    m_restoringView = false;
}

// Form5::addCategory returns the added name, empty when nothing was added; only an added name
// scrolls the list to its last entry.
void Form3::addCategory()
{
    // The list gains the name through the category notifier, as from the other windows.
    if (!Form5::addCategory(this, editing::CallerEditorAdd).isEmpty())
        List1->scrollToBottom();
}

void Form3::deleteCategory()
{
    // Only an explicit "NO" stops here; the category is read after the question is answered.
    if (MM_TS::ask(this, editing::DeleteCategoryQuestion) == QLatin1String("NO"))
        return;
    const QString name = selectedCategory();
    editing::DeleteResult result;
    if (const store::LibraryScope library(program().LibraryPath); library)
        result = editing::deleteCategory(library.db(), program().AppFolder, name);
    if (result.outcome == editing::Outcome::Refused) {
        messages::information(this, editing::FixedCategoryText);
        return;
    }
    // Any other outcome, such as a rolled-back deletion, leaves the list and the grid as they
    // were.
    if (result.outcome != editing::Outcome::Done)
        return;
    {
        const QSignalBlocker quiet(List1);
        // Removed with signals blocked so that no neighbouring category gets listed; clearing the
        // selection leaves no category chosen.
        delete List1->takeItem(List1->currentRow());
        List1->setCurrentRow(-1);
        List1->clearSelection();
    }
    // Nothing is listed after the deletion: the page and the grid are emptied and any preview is
    // hidden.
    m_listing->clearPage();
    m_grid->clearPictures();
    m_preview->hideAll();
}

void Form3::moveCategory(bool up)
{
    const int row = List1->currentRow();
    const QString name = selectedCategory();
    const int other = up ? row - 1 : row + 1;
    // Checked against the list before the library: the first entry cannot go up, the last cannot
    // go down, and with nothing selected nothing moves.
    if (name.isEmpty() || other < 0 || other >= List1->count())
        return;
    editing::Outcome outcome = editing::Outcome::Failed;
    if (const store::LibraryScope library(program().LibraryPath); library)
        outcome = editing::moveCategory(library.db(), name, up);
    if (outcome != editing::Outcome::Done)
        return;
    {
        const QSignalBlocker quiet(List1);
        // The two entries swap texts to match the swapped order in the library; moving row 2 up
        // swaps the texts of rows 2 and 1.
        List1->item(row)->setText(List1->item(other)->text());
        List1->item(other)->setText(name);
    }
    // Choosing the entry that now holds the moved category shows it from its first page.
    List1->setCurrentRow(other);
}

// ---- the other windows ---------------------------------------------------------------------

void Form3::openAddWindow()
{
    const auto& open = editWindowPlugins().addWindow;
    // The plugin returns true when it changed the library, and the page count is then refreshed.
    if (open && open(this, m_listing->state().CurrentCategory))
        changed();
}

void Form3::QDRBQ()
{
    const auto& open = editWindowPlugins().importWindow;
    if (!open)
        return;
    // Inside a series (InSeries -1) the import goes ahead; on the series list itself it is refused
    // with a notice.
    const auto& state = m_listing->state();
    // The series list takes series, not a folder of loose pictures (an empty list too).
    if (state.CurrentCategory == store::SeriesCategory && state.InSeries != -1) {
        messages::information(this, NoSeriesImportText);
        return;
    }
    if (open(this, state.CurrentCategory))
        changed();
}

void Form3::openUploadWindow()
{
    const auto& open = editWindowPlugins().uploadWindow;
    if (!open)
        return;
    if (!IsOnline()) {
        messages::information(this, OfflineText);
        return;
    }
    // Reached only when an upload plugin is set and the program is online.
    open(this);
}

// ---- the grid --------------------------------------------------------------------------------

void Form3::showSelection()
{
    m_grid->setFrames(m_selection.cells());
}

void Form3::resetSelection()
{
    // Back to cell 0 as the only selected cell and the last clicked, as when the window opens.
    m_selection.selectOnly(0);
    m_ActedCell = 0;
    showSelection();
}

void Form3::backgroundPressed(QPoint pos, bool ctrl)
{
    const int cell = editing::cellAtPixel(pos);
    // Presses outside the grid's area give -1 and change nothing.
    if (cell < 0)
        return;
    if (ctrl)
        m_selection.toggle(cell);
    else
        m_selection.selectOnly(cell);
    showSelection();
}

void Form3::onCellHovered(int cell)
{
    const PageItem& item = EditItems()[cell];
    // The menu stays while the pointer moves within the cell it was opened for, and closes once
    // another cell is hovered.
    if (cell != m_ActedCell)
        m_menu->hide();
    m_submenu->hide();
    m_ActedCell = cell;
    m_preview->cellHovered(cell, item);
}

void Form3::overBackground()
{
    closeMenus();
    m_preview->hideAll();
}

void Form3::cellMouseUp(int cell, Qt::MouseButton button, QPoint windowPos)
{
    // Empty cells take no clicks.
    if (cell < 0 || cell >= PanelGrid::Cells || EditItems()[cell].tag.isEmpty())
        return;
    if (button == Qt::RightButton) {
        m_preview->hideAll();
        // A right click leaves the selection to openItemMenu, which keeps a selection of several
        // cells.
        m_ActedCell = cell;
        openItemMenu(cell, windowPos);
        return;
    }
    if (button != Qt::LeftButton)
        return;
    closeMenus();
    // Ctrl toggles the cell without making it the last clicked cell or the acted cell.
    if (ctrlHeld()) {
        m_selection.toggle(cell);
        showSelection();
        return;
    }
    m_selection.selectOnly(cell);
    m_ActedCell = cell;
    showSelection();
    const PageItem item = EditItems()[cell];
    if (isCover(item)) {
        // A cover of the series list opens its series here.
        m_listing->ClickCell(cell);
        return;
    }
    // A picture cell starts a fetch of its full-size picture when that picture is not there yet.
    m_delivery->fetchIfMissing(cell, item);
}

void Form3::closeMenus()
{
    m_menu->hide();
    m_submenu->hide();
}

void Form3::openItemMenu(int cell, QPoint pos)
{
    m_menuCell = cell;
    const bool several = m_selection.cells().size() > 1;
    // A selection of one cell or none gives way to the right-clicked cell; several selected cells
    // stay selected so that the menu acts on all of them.
    if (!several) {
        m_selection.selectOnly(cell);
        showSelection();
    }
    const auto& table = editItemMenuTable();
    QStringList captions;
    for (const auto& entry : table)
        captions << entry.caption;
    m_menu->build(editItemMenuSpec(), captions, {}, editItemMenuStripRows());
    m_menu->showAt(itemMenuPosition(pos, m_menu->size(), size()));
    const bool cover = isCover(EditItems()[cell]);
    // Menu entries count from 1. On a series cover an entry is disabled unless it applies to
    // series, and with several cells selected it is disabled unless it applies to a selection.
    for (int i = 0; i < table.size(); ++i)
        m_menu->setEntryEnabled(i + 1, (table[i].appliesToSeries || !cover) && (table[i].appliesToSelection || !several));
}

void Form3::onMenuEntry(int index)
{
    if (const EditMenuEntry* entry = entryAt(editItemMenuTable(), index)) {
        m_menu->hide();
        itemCommand(entry->command);
    }
}

void Form3::itemCommand(ItemCommand command)
{
    const int cell = m_menuCell;
    // Checked again because the page may have changed since the menu opened.
    if (cell < 0 || cell >= PanelGrid::Cells || EditItems()[cell].tag.isEmpty())
        return;
    m_ActedCell = cell;
    switch (command) {
    case ItemCommand::MoveForward:
    case ItemCommand::MoveBack:
        if (const auto follow = m_arranging->moveByOne(cell, command == ItemCommand::MoveForward)) {
            // When followMove cannot follow the moved item on the page, the pages are recounted
            // instead.
            if (!m_page->followMove(EditItems(), *follow))
                Q_BQS();
        }
        break;
    case ItemCommand::MoveTo: {
        QStringList targets = m_arranging->moveTargets();
        // The current category is not offered as a target.
        targets.removeAll(m_listing->state().CurrentCategory);
        m_submenu->build(menuSpecFor(CategoryMenu), targets);
        // The submenu opens beside the menu's third entry.
        const QPoint anchor = m_menu->pos() + m_menu->entryRect(3).topLeft();
        m_submenu->showAt(submenuPosition(anchor, m_submenu->size(), size()));
        break;
    }
    case ItemCommand::Locate:
        // `BJ_DW`: the locate dialog for this window's cell and its ListEnd.
        if (Form7::locate(this, editing::CallerEditor, PanelArranging::itemIn(EditItems()[cell]),
                          m_listing->state().ListEnd))
            changed();
        break;
    case ItemCommand::Delete:
        BJ_SCBQ();
        break;
    case ItemCommand::Rename:
        BJ_XGMC();
        break;
    case ItemCommand::Copy:
    case ItemCommand::CopyTo:
        break; // not offered here
    }
}

void Form3::onSubmenuEntry(int index)
{
    const QString target = m_submenu->entryText(index);
    // When moveToCategory reports a move, the item has left this category and the pages are
    // recounted.
    m_submenu->hide();
    // `BJ_YDD`
    if (m_arranging->moveToCategory(m_menuCell, target))
        changed();
}

void Form3::BJ_XGMC()
{
    std::vector<editing::ItemRef> items;
    QString oldText;
    for (int cell : m_selection.cells()) {
        const PageItem& item = EditItems().at(cell);
        if (item.tag.isEmpty())
            continue;
        items.push_back(PanelArranging::itemIn(item));
        // oldText ends as the text of the last filled cell in selection order: its series name for
        // a cover, its description otherwise. With cells 3 and 7 selected, cell 7's text is shown.
        oldText = isCover(item) ? item.seriesName : item.description;
    }
    if (Form4::renameFromEditor(this, items, oldText))
        changed();
}

void Form3::BJ_SCBQ()
{
    // Passed as a callback, so deleteItems decides when the question is asked; only "YES" counts
    // as consent.
    const auto confirm = [this] { return MM_TS::ask(this, editing::DeleteItemsQuestion) == QLatin1String("YES"); };
    if (!m_arranging->deleteItems(m_selection.cells(), confirm))
        return;
    changed();
    // After a deletion the selection returns to cell 0.
    resetSelection();
}

// ---- keys and the background -----------------------------------------------------------------

void Form3::selectFromKeyboard(int cell)
{
    // A -1 from neighbourCell and an empty cell are both ignored, so the arrows never select an
    // empty cell or leave the grid.
    if (cell < 0 || EditItems()[cell].tag.isEmpty())
        return;
    m_selection.selectOnly(cell);
    m_ActedCell = cell;
    showSelection();
}

void Form3::keyPressEvent(QKeyEvent* e)
{
    // Arrow keys move from the last clicked cell, not from the whole selection.
    const int from = m_selection.lastClicked();
    switch (e->key()) {
    case Qt::Key_Delete:
        BJ_SCBQ();
        return;
    case Qt::Key_Escape:
        // An open item menu goes first; otherwise Escape closes the window, as its close buttons do.
        if (m_menu->isVisible() || m_submenu->isVisible())
            closeMenus();
        else
            close();
        return;
    case Qt::Key_A:
        if (e->modifiers() & Qt::ControlModifier) {
            // Only filled cells are selected, in cell order, and they replace any earlier
            // selection.
            QList<int> filled;
            for (int n = 0; n < PanelGrid::Cells; ++n)
                if (!EditItems()[n].tag.isEmpty())
                    filled << n;
            m_selection.selectAll(filled);
            showSelection();
            return;
        }
        // A plain A goes on to the base handler.
        break;
    case Qt::Key_Left:
        return selectFromKeyboard(editing::neighbourCell(from, -1, 0));
    case Qt::Key_Right:
        return selectFromKeyboard(editing::neighbourCell(from, 1, 0));
    case Qt::Key_Up:
        return selectFromKeyboard(editing::neighbourCell(from, 0, -1));
    case Qt::Key_Down:
        return selectFromKeyboard(editing::neighbourCell(from, 0, 1));
    default:
        break;
    }
    QWidget::keyPressEvent(e);
}

bool Form3::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this && event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() == Qt::LeftButton)
            backgroundPressed(press->position().toPoint(), press->modifiers() & Qt::ControlModifier);
    }
    // The press is not consumed: it still reaches mousePressEvent after the selection has changed.
    return QWidget::eventFilter(watched, event);
}

void Form3::mouseMoveEvent(QMouseEvent* e)
{
    // Moves reach the window itself only away from the grid's cells, so they count as the
    // background.
    overBackground();
    QWidget::mouseMoveEvent(e);
}

Form3* openEditWindow()
{
    static QPointer<Form3> open;
    // Only the first call builds, loads and centres the window; later calls show the same window
    // where it stands.
    if (!open) {
        open = new Form3;
        open->load();
        // Centred on the screen it opens on.
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            open->move(screen->availableGeometry().center() - open->rect().center());
    }
    open->show();
    open->raise();
    open->activateWindow();
    // Asked as a pager asks, the window manager brings it in front of the panel that was just
    // clicked; a plain raise from the program may be left waiting behind it.
    platform::windowSystem().activate(static_cast<platform::WindowId>(open->winId()));
    return open;
}

} // namespace lumio
