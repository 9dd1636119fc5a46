// The panel as a person uses it: the real Lumio program runs beside a chat window of another
// process on a real X server with openbox, and every command is reached with the pointer moved in
// small steps, real button presses and keys. What happened is read where the user or the library
// would see it: the library file, the chat window's record of what it received, the clipboard,
// sys.ini, the windows X lists, the addresses handed to the desktop's browser. The library points
// at a reference site of its own, which a path stops to see the program without it.

#include "ChatRecord.h"
#include "LumioRun.h"
#include "SkinRects.h"
#include "XUser.h"

#include "common/store/Library.h"
#include "common/store/Settings.h"
#include "common/ui/SkinLayout.h"
#include "lumio/companions/CharacterLayout.h"
#include "lumio/companions/LinkTables.h"
#include "lumio/panel/MenuBox.h"
#include "lumio/panel/MenuLayout.h"
#include "lumio/panel/PanelGrid.h"
#include "lumio/panel/PreviewGeometry.h"
#include "lumio/store/DefaultLibrary.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QMimeData>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>
#include <SQLiteCpp/SQLiteCpp.h>

using namespace lumio;

namespace {

const QString ChatTitle = QStringLiteral("与张三聊天中");
// The category the tests arrange: 60 pictures described 测试1 … 测试60, so it has two pages.
const QString TestCategory = QStringLiteral("测试");
constexpr int TestPictures = 60;
const QString OtherCategory = QStringLiteral("其他");
// One picture whose description a keyword can be typed for.
const QString SearchableDescription = QStringLiteral("zebra crossing");
const QSize PanelSize = skin::Form1.size;
const QSize ToolbarSize = skin::F_ZJM.size;

} // namespace

class TestUserPaths : public QObject {
    Q_OBJECT

    LumioRun m_run;
    QString m_folder; // the library folder Lumio finds
    XUser m_user;
    XUser::Window m_panel;

    // ---- the library as the test reads it ----
    SQLite::Database db() const { return m_run.db(); }
    QVariant value(const char* sql, const QVariantList& binds = {}) const { return m_run.value(sql, binds); }
    // The picture file of the item with this description.
    QString fileOf(const QString& description) const
    {
        return m_folder + value("SELECT YTLJ FROM TX WHERE SM=?", {description}).toString().replace('\\', '/');
    }
    QStringList categoryOrder(const QString& category) const
    {
        QStringList out;
        SQLite::Database d = db();
        SQLite::Statement q(d, "SELECT SM FROM TX WHERE FL=? ORDER BY XH");
        q.bind(1, category.toStdString());
        while (q.executeStep())
            out << QString::fromStdString(q.getColumn(0).getString());
        return out;
    }

    // ---- the screen ----
    std::function<bool(const XUser::Window&)> lumioWindow(QSize size) const
    {
        const qint64 pid = m_run.pid();
        return [=](const XUser::Window& w) { return w.pid == pid && w.title == "Lumio" && w.rect.size() == size; };
    }
    bool panelShown() { return m_user.waitForWindow(lumioWindow(PanelSize), 0).has_value(); }
    QPoint at(QPoint panelPos) const { return m_panel.rect.topLeft() + panelPos; }
    // The chat window's frame, which the panel docks against.
    QRect chatRect() const
    {
        for (const XUser::Window& w : m_user.windows())
            if (w.title == ChatTitle)
                return w.frame;
        return {};
    }
    // The panel where X shows it, once it stands still beside the chat window.
    bool findPanel()
    {
        const auto panel = m_user.waitForWindow(lumioWindow(PanelSize), 8000);
        if (!panel)
            return false;
        m_panel = *panel;
        return true;
    }

    // ---- what reached the chat ----
    QList<QJsonObject> pastes() const { return ChatEvents(m_run.chatRecord(), "paste"); }
    static QString pastedFile(const QJsonObject& paste)
    {
        return QUrl(paste.value("urls").toArray().toVariantList().value(0).toString()).toLocalFile();
    }
    // Waits for the next paste after `before` of them; its file, or "" when none came.
    QString nextPastedFile(int before)
    {
        if (!QTest::qWaitFor([&] { return pastes().size() > before; }, 8000))
            return {};
        return pastedFile(pastes().at(before));
    }
    QString sendCell(int cell)
    {
        const int before = int(pastes().size());
        m_user.click(at(PanelGrid::cellRect(cell).center()));
        return nextPastedFile(before);
    }

    QString lastOpened() const { return m_run.lastOpened(); }
    int openedCount() const { return m_run.openedCount(); }

    // ---- menus ----
    // Opens a label menu with a click on `opener` and travels onto `entry` of the list `entries`
    // laid out as the menu of `kind` lays them, at `boxTopLeft` in the panel. Returns where the
    // entry is, in screen pixels.
    QPoint entryOf(short kind, const QStringList& entries, const QString& entry, QPoint boxTopLeft)
    {
        const MenuSpec spec = menuSpecFor(kind);
        QList<QSize> sizes;
        for (const QString& text : entries)
            sizes << MenuBox::EntrySize(text);
        const MenuPlacement placement = spec.flow ? layOutFlow(spec.width, sizes) : layOutVertical(spec.vertical, sizes);
        const int index = int(entries.indexOf(entry));
        if (index < 0)
            return {};
        return at(boxTopLeft + placement.entries[index].center());
    }
    QSize boxSize(short kind, const QStringList& entries)
    {
        const MenuSpec spec = menuSpecFor(kind);
        QList<QSize> sizes;
        for (const QString& text : entries)
            sizes << MenuBox::EntrySize(text);
        const MenuPlacement placement = spec.flow ? layOutFlow(spec.width, sizes) : layOutVertical(spec.vertical, sizes);
        return {spec.width, placement.height};
    }
    QStringList categories()
    {
        QStringList out;
        SQLite::Database d = db();
        SQLite::Statement q(d, "SELECT MC FROM FL ORDER BY XH");
        while (q.executeStep())
            out << QString::fromStdString(q.getColumn(0).getString());
        return out;
    }
    // A choice in the category menu ("分类▾"), as a hand makes it.
    void chooseCategory(const QString& name)
    {
        m_user.click(at(elementRect(skin::Form1, "Image5").center()));
        m_user.click(entryOf(CategoryMenu, categories(), name, menuSpecFor(CategoryMenu).position));
    }
    // Right click on a cell, then a click on entry `entry` of the item menu.
    QPoint itemMenuAt(int cell)
    {
        const QPoint click = PanelGrid::cellRect(cell).center();
        m_user.click(at(click), 3);
        return itemMenuPosition(click, boxSize(ItemMenu, itemMenuEntries()), PanelSize);
    }
    void itemCommand(int cell, const QString& entry)
    {
        const QPoint box = itemMenuAt(cell);
        m_user.click(entryOf(ItemMenu, itemMenuEntries(), entry, box));
    }

    // "移动到" in a cell's item menu opens the submenu of categories beside it; the hand goes
    // over to it and clicks `category`.
    void moveToCategory(int cell, const QString& category)
    {
        const QPoint box = itemMenuAt(cell);
        m_user.click(entryOf(ItemMenu, itemMenuEntries(), "移动到", box));
        QStringList targets = categories();
        targets.removeAll(store::SeriesCategory);
        QList<QSize> sizes;
        for (const QString& e : itemMenuEntries())
            sizes << MenuBox::EntrySize(e);
        const QPoint anchor = box + layOutVertical(menuSpecFor(ItemMenu).vertical, sizes).entries[2].topLeft();
        const QPoint submenu = submenuPosition(anchor, boxSize(CategoryMenu, targets), PanelSize);
        m_user.click(entryOf(CategoryMenu, targets, category, submenu));
    }
    std::function<bool(const XUser::Window&)> messageBox() const { return m_run.messageBox(); }
    std::function<bool(const XUser::Window&)> yesNoBox() const { return m_run.yesNoBox(); }
    std::optional<XUser::Window> message(int timeoutMs = 5000) { return m_user.waitForWindow(messageBox(), timeoutMs); }

    // The yes/no box of the program, once it is up.
    std::optional<XUser::Window> question() { return m_user.waitForWindow(yesNoBox()); }
    bool acknowledgeNotice() { return m_run.acknowledgeNotice(m_user); }
    bool questionGone() { return m_user.waitUntilGone(yesNoBox()); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_user.ok());
        QString why;
        QVERIFY2(m_run.prepare(&why), qPrintable(why));
        // The library Lumio will find: the default one, with a category of two pages added.
        m_folder = m_run.folder();
        QVERIFY(m_run.addPictures(TestCategory, LumioRun::numbered(QStringLiteral("测试%1"), TestPictures), "test"));
        QVERIFY(m_run.addPictures(OtherCategory, {SearchableDescription}, "test", 1000));
        store::IniWrite("set", "TKWZ", "0"); // docked on the right of the chat window

        // The chat window, in front.
        QVERIFY(m_run.startChat(ChatTitle, QRect(300, 100, 420, 520)));
        const auto chat = m_user.waitForWindow(titled(ChatTitle));
        QVERIFY(chat);
        m_user.click(chat->rect.center());

        QVERIFY(m_run.start());
    }

    void cleanup() { LumioRun::saveScreenOnFailure("user-paths"); }

    void mini_toolbar_brings_the_panel_beside_the_chat()
    {
        const auto toolbar = m_user.waitForWindow(lumioWindow(ToolbarSize), 10000);
        QVERIFY2(toolbar, "the mini toolbar never came beside the chat window");
        const QRect chat = chatRect();
        QVERIFY(toolbar->rect.left() > chat.right()); // beside it, on the right
        // Its "QQ表情" button.
        m_user.click(toolbar->rect.topLeft() + elementRect(skin::F_ZJM, "UButton2").center());
        QVERIFY(findPanel());
        QTRY_VERIFY_WITH_TIMEOUT(findPanel() && m_panel.rect.topLeft() == QPoint(chatRect().right() + 1, chatRect().top()), 5000);
        QVERIFY(m_user.waitUntilGone(lumioWindow(ToolbarSize)));
    }

    void category_menu_is_used_with_the_pointer()
    {
        // The pointer travels from the button down into the box and across it to the entry.
        chooseCategory(TestCategory);
        QCOMPARE(sendCell(0), fileOf("测试1"));
        QCOMPARE(sendCell(53), fileOf("测试54"));
    }

    void page_buttons_and_back()
    {
        m_user.click(at(elementRect(skin::Form1, "Picture5").center())); // 下页
        QCOMPARE(sendCell(0), fileOf("测试55"));
        m_user.click(at(elementRect(skin::Form1, "Picture4").center())); // 上页
        QCOMPARE(sendCell(0), fileOf("测试1"));
        chooseCategory(OtherCategory);
        QCOMPARE(sendCell(0), fileOf(categoryOrder(OtherCategory).first()));
        m_user.click(at(elementRect(skin::Form1, "Image23").center())); // 返回
        QCOMPARE(sendCell(0), fileOf("测试1"));
    }

    void a_click_is_press_and_release_on_one_cell()
    {
        const int before = int(pastes().size());
        m_user.moveTo(at(PanelGrid::cellRect(2).center()));
        m_user.press();
        m_user.moveTo(at(PanelGrid::cellRect(3).center()));
        m_user.release();
        XUser::rest(800);
        QCOMPARE(pastes().size(), before);
    }

    void item_menu_moves_forward_and_back()
    {
        chooseCategory(TestCategory);
        itemCommand(1, "前移");
        QTRY_COMPARE(categoryOrder(TestCategory).mid(0, 3), QStringList({"测试2", "测试1", "测试3"}));
        itemCommand(0, "后移");
        QTRY_COMPARE(categoryOrder(TestCategory).mid(0, 3), QStringList({"测试1", "测试2", "测试3"}));
        // The grid followed: the first cell sends the first item.
        QCOMPARE(sendCell(0), fileOf("测试1"));
    }

    void item_menu_delete_asks_and_only_yes_deletes_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("no") << "no" << false;
        QTest::newRow("escape") << "escape" << false;
        QTest::newRow("yes") << "yes" << true;
        QTest::newRow("escape after a yes") << "escape" << false;
    }
    void item_menu_delete_asks_and_only_yes_deletes()
    {
        QFETCH(QString, answer);
        QFETCH(bool, deleted);
        const QString victim = categoryOrder(TestCategory).at(4);
        const QString file = fileOf(victim);
        itemCommand(4, "删除");
        const auto box = question();
        QVERIFY2(box, "no question was asked");
        // The docked panel stays while the program's own box is in front.
        QVERIFY(panelShown());
        if (answer == "yes")
            m_user.click(LumioRun::yesNoButton(*box, "UButton1"));
        else if (answer == "no")
            m_user.click(LumioRun::yesNoButton(*box, "UButton2"));
        else
            m_user.key("Escape");
        QVERIFY(questionGone());
        XUser::rest(300);
        QCOMPARE(value("SELECT COUNT(*) FROM TX WHERE SM=?", {victim}).toLongLong(), deleted ? 0 : 1);
        QCOMPARE(QFile::exists(file), !deleted);
        QVERIFY(panelShown());
    }

    void item_menu_moves_to_another_category()
    {
        const QString moved = categoryOrder(TestCategory).at(5);
        moveToCategory(5, OtherCategory);
        QTRY_COMPARE(value("SELECT FL FROM TX WHERE SM=?", {moved}).toString(), OtherCategory);
    }

    void item_menu_renames_and_locates()
    {
        const QString renamed = categoryOrder(TestCategory).at(6);
        itemCommand(6, "重命名");
        const auto form4 = m_user.waitForWindow(titled("修改表情说明", m_run.pid()));
        QVERIFY2(form4, "the rename window did not open");
        QVERIFY(panelShown());
        m_user.click(form4->rect.topLeft() + elementRect(skin::Form4, "Text2").center());
        m_user.key("a", {"Control_L"});
        m_user.type("renamed");
        m_user.click(form4->rect.topLeft() + elementRect(skin::Form4, "Picture4").center());
        QVERIFY2(acknowledgeNotice(), "the rename said nothing");
        QTRY_COMPARE(value("SELECT COUNT(*) FROM TX WHERE SM='renamed'").toLongLong(), 1);
        QCOMPARE(value("SELECT COUNT(*) FROM TX WHERE SM=?", {renamed}).toLongLong(), 0);

        itemCommand(6, "准确定位");
        const auto form7 = m_user.waitForWindow(titled("QQ表情定位", m_run.pid()));
        QVERIFY2(form7, "the locate window did not open");
        m_user.click(form7->rect.topLeft() + elementRect(skin::Form7, "Text2").center());
        m_user.key("a", {"Control_L"});
        m_user.type("2");
        m_user.click(form7->rect.topLeft() + elementRect(skin::Form7, "Picture4").center());
        QVERIFY2(acknowledgeNotice(), "the locate said nothing");
        QTRY_COMPARE(categoryOrder(TestCategory).indexOf("renamed"), 1);
    }

    void item_menu_copies()
    {
        QGuiApplication::clipboard()->setText("before");
        const QString copied = categoryOrder(TestCategory).at(0);
        itemCommand(0, "复制");
        QTRY_VERIFY(QGuiApplication::clipboard()->mimeData()->hasUrls());
        QCOMPARE(QGuiApplication::clipboard()->mimeData()->urls().value(0).toLocalFile(), fileOf(copied));

        itemCommand(0, "复制到");
        const auto copyWindow = m_user.waitForWindow(titled("复制代码", m_run.pid()));
        QVERIFY2(copyWindow, "the copy-code window did not open");
        m_user.click(copyWindow->rect.topLeft() + elementRect(skin::F_FZD, "Image19").center());
        QVERIFY(m_user.waitUntilGone(titled("复制代码", m_run.pid())));
    }

    void hover_preview_and_a_click_on_it_paste_once()
    {
        const QString hovered = categoryOrder(TestCategory).at(8);
        const QRect cell = PanelGrid::cellRect(8);
        m_user.moveTo(at(QPoint(cell.right() - 2, cell.center().y())));
        const QRect box(preview::boxPosition(cell), QSize(103, 123));
        // The box is framed in green once the mouse has rested on the cell.
        QTRY_COMPARE_WITH_TIMEOUT(m_user.pixel(at(box.topLeft() + QPoint(2, 60))).name(), QStringLiteral("#869419"), 3000);
        // Half a cell lies between the cell and its box; a hand going for the box crosses it in
        // one quick movement (a slow one shows the neighbour's preview instead).
        m_user.jumpTo(at(QPoint(box.left() + 8, cell.center().y())));
        m_user.moveTo(at(box.center()));
        XUser::rest(300);
        const int before = int(pastes().size());
        m_user.click(at(box.center()));
        QCOMPARE(nextPastedFile(before), fileOf(hovered));
        XUser::rest(1500); // time for a second paste to arrive, if one were sent
        QCOMPARE(pastes().size(), before + 1);
    }

    void ctrl_c_copies_the_hovered_picture_and_nothing_over_an_empty_cell()
    {
        // Keys reach the panel once it has been clicked (on its background, between the cells).
        m_user.click(at(QPoint(PanelGrid::Left + PanelGrid::CellSize + 3, PanelGrid::Top + 10)));
        const QString hovered = categoryOrder(TestCategory).at(3);
        m_user.moveTo(at(PanelGrid::cellRect(3).center()));
        QGuiApplication::clipboard()->setText("before");
        m_user.key("c", {"Control_L"});
        QTRY_VERIFY(QGuiApplication::clipboard()->mimeData()->hasUrls());
        QCOMPARE(QGuiApplication::clipboard()->mimeData()->urls().value(0).toLocalFile(), fileOf(hovered));

        // Page 2 ends after six cells: the hand rests on an empty one.
        m_user.click(at(elementRect(skin::Form1, "Picture5").center()));
        m_user.moveTo(at(PanelGrid::cellRect(20).center()));
        XUser::rest(300);
        QGuiApplication::clipboard()->setText("before");
        m_user.key("c", {"Control_L"});
        XUser::rest(500);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
        m_user.click(at(elementRect(skin::Form1, "Picture4").center()));
    }

    void search_finds_and_a_miss_says_so_once()
    {
        m_user.click(at(elementRect(skin::Form1, "Text1").center()));
        m_user.type("zebra");
        m_user.click(at(elementRect(skin::Form1, "Image8").center()));
        QCOMPARE(sendCell(0), fileOf(SearchableDescription));

        m_user.click(at(elementRect(skin::Form1, "Text1").center()));
        m_user.key("a", {"Control_L"});
        m_user.type("nothingatall");
        m_user.click(at(elementRect(skin::Form1, "Image8").center()));
        QVERIFY2(message(), "a search without a match said nothing");
        m_user.key("Return");
        QVERIFY(m_user.waitUntilGone(messageBox()));
        // The search is over: the next reload (here after a move out of the category) lists the
        // category again instead of repeating the message.
        const QString second = categoryOrder(TestCategory).at(1);
        moveToCategory(0, OtherCategory);
        QVERIFY2(!message(1000), "the message came again");
        QCOMPARE(sendCell(0), fileOf(second));
    }

    void character_tab_and_its_category_menu()
    {
        m_user.click(at(skin::Form1.captions[1].rect.center())); // 字符表情
        const QStringList entries = characterCategoryEntries();
        m_user.click(at(elementRect(skin::Form1, "Image5").center()));
        m_user.click(entryOf(CharacterMenu, entries, "※箭头字符", menuSpecFor(CharacterMenu).position));
        const QString first = [&] {
            SQLite::Database d = db();
            SQLite::Statement q(d, "SELECT MC FROM TSZF WHERE FL=? ORDER BY ID LIMIT 1");
            q.bind(1, QStringLiteral("箭头字符").toStdString());
            return q.executeStep() ? QString::fromStdString(q.getColumn(0).getString()) : QString();
        }();
        QVERIFY(!first.isEmpty());
        const chars::Grid grid = chars::gridFor(QStringLiteral("箭头字符"));
        const QPointF cellCentre = QPointF(chars::SurfaceOrigin) + QPointF(grid.columnWidth() / 2, grid.rowHeight() / 2);
        const int before = int(pastes().size());
        m_user.click(at((cellCentre / chars::TwipsPerPixel).toPoint()));
        QTRY_VERIFY_WITH_TIMEOUT(pastes().size() > before, 8000);
        QCOMPARE(pastes().at(before).value("text").toString(), first);
        m_user.click(at(skin::Form1.captions[0].rect.center())); // back to the pictures
    }

    void help_menu_opens_the_help_page()
    {
        m_user.click(at(skin::Form1.captions[4].rect.center())); // 帮助
        m_user.click(entryOf(SystemMenu, systemMenuEntries(), "使用帮助", menuSpecFor(SystemMenu).position));
        QTRY_VERIFY_WITH_TIMEOUT(lastOpened().endsWith("tool/bz.html"), 5000);
    }

    void content_link_menu_opens_the_page()
    {
        const QList<ContentLink> links = contentLinks(store::SiteBase(), store::IniRead("set", "QQGDNR"));
        QVERIFY(links.size() > 2);
        QStringList names;
        for (const ContentLink& link : links)
            names << link.name;
        m_user.click(at(skin::Form1.captions[3].rect.center())); // QQ资源
        m_user.click(entryOf(ContentLinkMenu, names, links.at(2).name, menuSpecFor(ContentLinkMenu).position));
        QTRY_COMPARE_WITH_TIMEOUT(lastOpened(), links.at(2).address, 5000);
    }

    void tools_tab_and_its_menu()
    {
        m_user.click(at(skin::Form1.captions[2].rect.center())); // 小工具
        // The tab's page lies over the grid and the page controls; its cover hides the selector.
        const QList<ToolLink> tools = toolLinks(store::SiteBase(), store::IniRead("set", "QQGJFL"));
        QStringList captions;
        for (const ToolLink& tool : tools)
            captions << tool.caption;
        const auto outside = std::find_if(tools.begin(), tools.end(), [](const ToolLink& t) { return !t.opensInside(); });
        QVERIFY(outside != tools.end());
        m_user.click(at(elementRect(skin::Form1, "Image5").center()));
        m_user.click(entryOf(ToolMenu, captions, outside->caption, menuSpecFor(ToolMenu).position));
        QTRY_COMPARE_WITH_TIMEOUT(lastOpened(), outside->address, 5000);
        m_user.click(at(skin::Form1.captions[0].rect.center())); // back to the pictures
        QCOMPARE(sendCell(0), fileOf(categoryOrder(TestCategory).at(0)));
    }

    // The site stops answering (its port is closed now): the help entry says so in the program's
    // box, and no address reaches the browser.
    void help_menu_with_the_site_down_says_so()
    {
        QVERIFY(m_run.stopSite());
        const int opened = openedCount();
        m_user.click(at(skin::Form1.captions[4].rect.center())); // 帮助
        m_user.click(entryOf(SystemMenu, systemMenuEntries(), "使用帮助", menuSpecFor(SystemMenu).position));
        QVERIFY2(acknowledgeNotice(), "the help entry said nothing with the site down");
        QCOMPARE(openedCount(), opened);
        // And the panel goes on as before.
        m_user.click(at(skin::Form1.captions[0].rect.center())); // back to the pictures
        chooseCategory(TestCategory);
        QCOMPARE(sendCell(0), fileOf(categoryOrder(TestCategory).at(0)));
    }

    void display_mode_menu_docks_on_the_left()
    {
        m_user.click(at(elementRect(skin::Form1, "Image19").center()));
        m_user.click(entryOf(DisplayModeMenu, displayModeEntries(), "左侧", menuSpecFor(DisplayModeMenu).position));
        QTRY_COMPARE(store::IniRead("set", "TKWZ"), QStringLiteral("1"));
        // The new side takes effect when the chat window is in front again.
        m_user.click(chatRect().center());
        QTRY_VERIFY_WITH_TIMEOUT(findPanel() && m_panel.rect.topLeft() == QPoint(chatRect().left() - PanelSize.width(), chatRect().top()), 5000);
        // And the panel still works from there.
        chooseCategory(TestCategory);
        QCOMPARE(sendCell(0), fileOf(categoryOrder(TestCategory).at(0)));
    }

    // "Open with Lumio" on an old library file: its take-in alone, whose summary the user closes;
    // the running panel then lists the old categories and sends their pictures.
    void old_library_opened_with_lumio_is_taken_in()
    {
        const QString old = qEnvironmentVariable("LUMIO_SOURCE_DIR") + "/tests/data/old-library/";
        // Started as the desktop starts it, beside the running program.
        QProcess takeIn;
        takeIn.setProcessEnvironment(m_run.environment());
        takeIn.setProcessChannelMode(QProcess::ForwardedChannels);
        takeIn.start(QStringLiteral(LUMIO_PROGRAM), {old + "dat.mdb"});
        QVERIFY(takeIn.waitForStarted());
        const qint64 pid = takeIn.processId();
        const auto summary = [pid](const XUser::Window& w) { return w.pid == pid && w.title == "提示"; };
        QVERIFY2(m_user.waitForWindow(summary, 20000), "no summary of the take-in");
        m_user.key("Return");
        QTRY_COMPARE_WITH_TIMEOUT(takeIn.state(), QProcess::NotRunning, 10000);
        QCOMPARE(takeIn.exitCode(), 0);
        QCOMPARE(value("SELECT COUNT(*) FROM FL WHERE MC IN ('我的收藏','小明''s 表情')").toInt(), 2);

        // The chat in front again brings the panel (through the mini toolbar when it stands there).
        m_user.click(chatRect().center());
        if (const auto toolbar = m_user.waitForWindow(lumioWindow(ToolbarSize), 3000))
            m_user.click(toolbar->rect.topLeft() + elementRect(skin::F_ZJM, "UButton2").center());
        QVERIFY(findPanel());
        chooseCategory("我的收藏");
        const QString first = value("SELECT YTLJ FROM TX WHERE FL='我的收藏' ORDER BY XH LIMIT 1").toString();
        const QString relative = QString(first).replace('\\', '/');
        QCOMPARE(sendCell(0), m_folder + relative);
        QFile sent(m_folder + relative), original(old + relative);
        QVERIFY(sent.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly));
        QCOMPARE(sent.readAll(), original.readAll());
    }
};

QTEST_MAIN(TestUserPaths)
#include "test_user_paths.moc"
