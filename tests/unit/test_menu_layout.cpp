// Where the panel's menus open and how their entries are laid out.

#include "lumio/panel/MenuLayout.h"

#include <QtTest>

using namespace lumio;

class TestMenuLayout : public QObject {
    Q_OBJECT
private slots:
    // Each row gives a menu kind, its entry count and the expected height, built as top + count ×
    // step + a per-kind extra; for the item menu 8 + 8 × 18 + 1 = 153, the same 153 the placement
    // test below uses as the item menu's height.
    void vertical_heights_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("height");
        // top + n * step + extra
        QTest::newRow("item menu") << int(ItemMenu) << 8 << 8 + 8 * 18 + 1;
        // Display modes use a 16-pixel step and an extra of 4: 8 + 3 × 16 + 4 = 60.
        QTest::newRow("display modes") << int(DisplayModeMenu) << 3 << 8 + 3 * 16 + 4;
        QTest::newRow("system menu") << int(SystemMenu) << 8 << 8 + 8 * 18;
        QTest::newRow("character categories") << int(CharacterMenu) << 12 << 8 + 12 * 16 + 3;
        // Content links start at 6 rather than 8 and have no extra: 6 + 5 × 18 = 96.
        QTest::newRow("content links") << int(ContentLinkMenu) << 5 << 6 + 5 * 18;
    }
    // All entries share one size (40 × 14), so only the spec's left, top and step decide where
    // they go. With eight item-menu entries the last one's top is 8 + 7 × 18 = 134.
    void vertical_heights()
    {
        QFETCH(int, kind);
        QFETCH(int, entries);
        QFETCH(int, height);
        // The data column holds the kind as int; it is narrowed to short for menuSpecFor.
        const MenuSpec spec = menuSpecFor(static_cast<short>(kind));
        const MenuPlacement p = layOutVertical(spec.vertical, QList<QSize>(entries, QSize(40, 14)));
        QCOMPARE(p.height, height);
        QCOMPARE(p.entries.size(), entries);
        QCOMPARE(p.entries.first().topLeft(), QPoint(spec.vertical.left, spec.vertical.top));
        QCOMPARE(p.entries.last().top(), spec.vertical.top + (entries - 1) * spec.vertical.step);
    }

    // Positions are computed in twips at 15 per pixel and divided back: 180, 990 and 1800 twips
    // give x = 12, 66 and 120. The first row's top of 120 twips gives y = 8. The 270-twip row step
    // moves the second row to 8 + 18 = 26. The height is two rows plus the 120-twip top margin:
    // 660 / 15 = 44.
    void flow_rows()
    {
        // Box 189 wide = 2835 twips. Names 50 px (750 twips): x runs 180, 990, 1800; the third
        // would end at 1800 + 750 + 180 = 2730 < 2835 and fits; the fourth starts row 2.
        const MenuPlacement p = layOutFlow(189, QList<QSize>(5, QSize(50, 14)));
        QCOMPARE(p.entries.size(), 5);
        QCOMPARE(p.entries[0].topLeft(), QPoint(12, 8));
        QCOMPARE(p.entries[1].topLeft(), QPoint(66, 8));
        QCOMPARE(p.entries[2].topLeft(), QPoint(120, 8));
        QCOMPARE(p.entries[3].topLeft(), QPoint(12, 26));
        QCOMPARE(p.entries[4].topLeft(), QPoint(66, 26));
        QCOMPARE(p.height, (2 * 270 + 120) / 15);
    }
    // A name 180 pixels wide (2700 twips) needs 180 + 2700 + 180 = 3060 twips, more than the 2835
    // available. It is still placed, but on the second row, so the first row stays empty and the
    // height is that of two rows (44).
    void flow_very_wide_first_name_leaves_first_row_empty()
    {
        const MenuPlacement p = layOutFlow(189, {QSize(180, 14)});
        QCOMPARE(p.entries[0].topLeft(), QPoint(12, 26));
        QCOMPARE(p.height, 44);
    }
    // With no entries the height is one row: the 8-pixel top plus the 18-pixel row step.
    void flow_empty_list_is_one_row_high()
    {
        QCOMPARE(layOutFlow(189, {}).height, 26);
    }

    // The panel is 287 × 500. A menu opens at the click unless it would cross the panel's right or
    // bottom edge; in that case it is pulled back so that its far edge meets the edge. At (270,
    // 460) the item menu goes to (194, 307) and the submenu to (98, 420). In "exactly fits" only
    // the submenu's x moves, to 98, because 347 + 80 is still within 500.
    void item_menu_and_submenu_stay_inside_the_panel_data()
    {
        QTest::addColumn<QPoint>("click");
        QTest::addColumn<QPoint>("itemMenu");
        QTest::addColumn<QPoint>("submenu");
        const QSize panel(287, 500);
        Q_UNUSED(panel);
        // Box 93 x 153; the submenu 189 x 80.
        QTest::newRow("top left") << QPoint(20, 80) << QPoint(20, 80) << QPoint(20, 80);
        QTest::newRow("bottom right") << QPoint(270, 460) << QPoint(287 - 93, 460 - 153) << QPoint(287 - 189, 500 - 80);
        QTest::newRow("exactly fits") << QPoint(287 - 93, 500 - 153) << QPoint(287 - 93, 500 - 153)
                                      << QPoint(287 - 189, 500 - 153);
    }
    void item_menu_and_submenu_stay_inside_the_panel()
    {
        QFETCH(QPoint, click);
        QFETCH(QPoint, itemMenu);
        QFETCH(QPoint, submenu);
        // Both positions are computed from the same click; only the box sizes differ.
        QCOMPARE(itemMenuPosition(click, QSize(93, 153), QSize(287, 500)), itemMenu);
        QCOMPARE(submenuPosition(click, QSize(189, 80), QSize(287, 500)), submenu);
    }

    // The tables are checked twice, once as caption lists and once entry by entry, so the order,
    // the flags and the commands all stay fixed.
    void fixed_menu_tables()
    {
        // The captions are the program's own texts, in the order the menus have always listed them.
        QCOMPARE(itemMenuEntries(), QStringList({"前移", "后移", "移动到", "准确定位", "复制", "复制到", "删除", "重命名"}));
        QCOMPARE(systemMenuEntries(),
                 QStringList({"使用帮助", "系统设置", "更新QQ表情", "检查更新", "关于我们", "访问官网", "意见建议", "赞助(谢谢)"}));
        QCOMPARE(displayModeEntries(), QStringList({"右侧", "左侧", "独立运行"}));
        QCOMPARE(characterCategoryEntries(),
                 QStringList({"※字符表情", "※字符图案", "※数学符号", "※拼音字符", "※制表符", "※序号字符", "※箭头字符",
                              "※括号字符", "※常用字符", "※特殊文字", "※字符组合", "※个性贴图"}));

        // A series is moved, located, deleted and renamed as a whole; it is no one picture to copy.
        QStringList forSeries;
        for (const ItemMenuEntry& e : itemMenuTable())
            if (e.appliesToSeries)
                forSeries << e.caption;
        QCOMPARE(forSeries, QStringList({"前移", "后移", "准确定位", "删除", "重命名"}));
        // Indices count from one, so the third caption gives 3.
        QCOMPARE(itemMenuIndex(ItemCommand::MoveTo), 3);

        // The system menu's pages, under the site's base address.
        QStringList pages;
        // Only entries whose command is OpenSitePage carry a page; it is shown after "=". One such
        // entry has an empty page.
        for (const SystemMenuEntry& e : systemMenuTable())
            pages << (e.command == SystemCommand::OpenSitePage ? e.caption + "=" + e.page : e.caption);
        QCOMPARE(pages, QStringList({"使用帮助=tool/bz.html", "系统设置", "更新QQ表情", "检查更新", "关于我们", "访问官网=",
                                     "意见建议=guestbook/index.asp", "赞助(谢谢)=tool/zz.html"}));

        // TKWZ follows the menu order: 0, 1, 2.
        QList<int> modes;
        for (const DisplayModeEntry& e : displayModeTable())
            modes << e.TKWZ;
        QCOMPARE(modes, QList<int>({0, 1, 2}));

        const auto& characters = characterMenuTable();
        // The category is stored without the "※" mark that its menu caption carries.
        QCOMPARE(characters.first().category, QStringLiteral("字符表情"));
        QCOMPARE(characters.last().command, CharacterCommand::OpenStickersPage);
        // Every entry except the last shows a category; the last one opens the stickers page.
        for (int i = 0; i + 1 < characters.size(); ++i)
            QCOMPARE(characters[i].command, CharacterCommand::ShowCategory);
    }

    // entryAt counts from one: 0 and one past the last entry both give nullptr. highlightAround
    // widens a rectangle by 3 pixels on each side and by 2 above and below: (30, 8, 40, 14)
    // becomes (27, 6, 46, 18).
    void entries_are_counted_from_one()
    {
        const auto& table = displayModeTable();
        QCOMPARE(entryAt(table, 0), nullptr);
        QCOMPARE(entryAt(table, 1), &table[0]);
        QCOMPARE(entryAt(table, 3), &table[2]);
        QCOMPARE(entryAt(table, 4), nullptr);
        QCOMPARE(highlightAround(QRect(30, 8, 40, 14)), QRect(27, 6, 46, 18));
    }
};

QTEST_GUILESS_MAIN(TestMenuLayout)
#include "test_menu_layout.moc"
