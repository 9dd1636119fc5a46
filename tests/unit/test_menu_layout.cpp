// Where the panel's menus open and how their entries are laid out.

#include "lumio/panel/MenuLayout.h"

#include <QtTest>

using namespace lumio;

class TestMenuLayout : public QObject {
    Q_OBJECT
private slots:
    void vertical_heights_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("height");
        // top + n * step + extra
        QTest::newRow("item menu") << int(ItemMenu) << 8 << 8 + 8 * 18 + 1;
        QTest::newRow("display modes") << int(DisplayModeMenu) << 3 << 8 + 3 * 16 + 4;
        QTest::newRow("system menu") << int(SystemMenu) << 8 << 8 + 8 * 18;
        QTest::newRow("character categories") << int(CharacterMenu) << 12 << 8 + 12 * 16 + 3;
        QTest::newRow("content links") << int(ContentLinkMenu) << 5 << 6 + 5 * 18;
    }
    void vertical_heights()
    {
        QFETCH(int, kind);
        QFETCH(int, entries);
        QFETCH(int, height);
        const MenuSpec spec = MenuSpecFor(static_cast<short>(kind));
        const MenuPlacement p = LayOutVertical(spec.vertical, QList<QSize>(entries, QSize(40, 14)));
        QCOMPARE(p.height, height);
        QCOMPARE(p.entries.size(), entries);
        QCOMPARE(p.entries.first().topLeft(), QPoint(spec.vertical.left, spec.vertical.top));
        QCOMPARE(p.entries.last().top(), spec.vertical.top + (entries - 1) * spec.vertical.step);
    }

    void flow_rows()
    {
        // Box 189 wide = 2835 twips. Names 50 px (750 twips): x runs 180, 990, 1800; the third
        // would end at 1800 + 750 + 180 = 2730 < 2835 and fits; the fourth starts row 2.
        const MenuPlacement p = LayOutFlow(189, QList<QSize>(5, QSize(50, 14)));
        QCOMPARE(p.entries.size(), 5);
        QCOMPARE(p.entries[0].topLeft(), QPoint(12, 8));
        QCOMPARE(p.entries[1].topLeft(), QPoint(66, 8));
        QCOMPARE(p.entries[2].topLeft(), QPoint(120, 8));
        QCOMPARE(p.entries[3].topLeft(), QPoint(12, 26));
        QCOMPARE(p.entries[4].topLeft(), QPoint(66, 26));
        QCOMPARE(p.height, (2 * 270 + 120) / 15);
    }
    void flow_very_wide_first_name_leaves_first_row_empty()
    {
        const MenuPlacement p = LayOutFlow(189, {QSize(180, 14)});
        QCOMPARE(p.entries[0].topLeft(), QPoint(12, 26));
        QCOMPARE(p.height, 44);
    }
    void flow_empty_list_is_one_row_high()
    {
        QCOMPARE(LayOutFlow(189, {}).height, 26);
    }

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
        QCOMPARE(ItemMenuPosition(click, QSize(93, 153), QSize(287, 500)), itemMenu);
        QCOMPARE(SubmenuPosition(click, QSize(189, 80), QSize(287, 500)), submenu);
    }

    void fixed_lists()
    {
        QCOMPARE(ItemMenuEntries().size(), 8);
        QCOMPARE(ItemMenuEntries().at(2), QStringLiteral("移动到"));
        QCOMPARE(CharacterCategoryEntries().last(), QStringLiteral("※个性贴图"));
        QCOMPARE(SystemMenuEntries().size(), 8);
        QCOMPARE(DisplayModeEntries(), QStringList({"右侧", "左侧", "独立运行"}));
        QCOMPARE(HighlightAround(QRect(30, 8, 40, 14)), QRect(27, 6, 46, 18));
    }
};

QTEST_GUILESS_MAIN(TestMenuLayout)
#include "test_menu_layout.moc"
