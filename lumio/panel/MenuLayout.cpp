/*
 * Turns a menu kind into where its box opens and how its entries stand, keeps the fixed menus as
 * caption tables, and computes entry rectangles and box positions in panel pixels. A menu box
 * takes a spec from menuSpecFor or editItemMenuSpec, measures its captions, and then lays them out
 * with layOutVertical or layOutFlow according to the spec's flow flag. The order of itemMenuTable
 * also numbers the rows of the item menu's icon strip, and editItemMenuStripRows maps the editing
 * window's entries onto those rows.
 */
#include "lumio/panel/MenuLayout.h"

#include <cmath>

namespace lumio {

namespace {
constexpr int TwipsPerPixel = 15;
// Flow layout, in twips: margins, row pitch and the gap between two names.
constexpr int FlowMargin = 180, FlowTop = 120, FlowRowPitch = 270, FlowGap = 60;

int toPixels(double twips)
{
    // Every flow position is a multiple of 15 twips (margins, pitch, gap and widths times 15), so
    // the rounding here never moves a value.
    return static_cast<int>(std::lround(twips / TwipsPerPixel));
}
} // namespace

MenuSpec menuSpecFor(short kind)
{
    // The vertical layouts read left, top, step and extra. For example, the system menu's eight
    // entries from top 8 at step 18 make a box 8 + 8 * 18 + 0 = 152 pixels high.
    switch (kind) {
    case CategoryMenu:
        // The categories flow in rows, so their vertical layout stays empty.
        return {kind, {8, 62}, 189, -1, true, {}};
    case CharacterMenu:
        return {kind, {8, 62}, 87, -1, false, {12, 8, 16, 3}};
    case ToolMenu:
        return {kind, {8, 62}, 113, -1, false, {12, 8, 16, 3}};
    case ContentLinkMenu:
        return {kind, {140, 42}, 87, 1, false, {29, 6, 18, 0}};
    case SystemMenu:
        return {kind, {180, 42}, 100, 0, false, {30, 8, 18, 0}};
    case DisplayModeMenu:
        return {kind, {187, 16}, 88, 2, false, {30, 8, 16, 4}};
    case ItemMenu:
        // Position {0, 0}: itemMenuPosition places this box at the click instead.
        return {kind, {0, 0}, 93, 4, false, {30, 8, 18, 1}};
    default:
        return {kind, {0, 0}, 0, -1, false, {}};
    }
}

const QList<ItemMenuEntry>& itemMenuTable()
{
    // Row order is entry order. itemMenuIndex and the icon strip's rows both count on it.
    static const QList<ItemMenuEntry> table = {
        {QStringLiteral("前移"), ItemCommand::MoveForward, true},
        {QStringLiteral("后移"), ItemCommand::MoveBack, true},
        {QStringLiteral("移动到"), ItemCommand::MoveTo, false},
        {QStringLiteral("准确定位"), ItemCommand::Locate, true},
        {QStringLiteral("复制"), ItemCommand::Copy, false},
        {QStringLiteral("复制到"), ItemCommand::CopyTo, false},
        {QStringLiteral("删除"), ItemCommand::Delete, true},
        {QStringLiteral("重命名"), ItemCommand::Rename, true},
    };
    return table;
}

const QList<EditMenuEntry>& editItemMenuTable()
{
    static const QList<EditMenuEntry> table = {
        {QStringLiteral("前移"), ItemCommand::MoveForward, true, false},
        {QStringLiteral("后移"), ItemCommand::MoveBack, true, false},
        {QStringLiteral("移动到"), ItemCommand::MoveTo, false, false},
        {QStringLiteral("准确定位"), ItemCommand::Locate, true, false},
        {QStringLiteral("删除"), ItemCommand::Delete, true, true},
        {QStringLiteral("重命名"), ItemCommand::Rename, true, true},
    };
    return table;
}

MenuSpec editItemMenuSpec()
{
    // 4 pixels below the last entry, so that the box's inner frame does not cut its text.
    return {ItemMenu, {0, 0}, 93, 4, false, {30, 8, 18, 4}};
}

QList<int> editItemMenuStripRows()
{
    // Delete and Rename are rows 7 and 8 here, so the editing window's six entries give rows 1, 2,
    // 3, 4, 7, 8.
    QList<int> rows;
    for (const EditMenuEntry& entry : editItemMenuTable())
        rows << itemMenuIndex(entry.command);
    return rows;
}

int itemMenuIndex(ItemCommand command)
{
    // Every ItemCommand value has a row in the table, so the 0 result is reached only by a value
    // outside the enum.
    const auto& table = itemMenuTable();
    for (int i = 0; i < table.size(); ++i)
        if (table[i].command == command)
            return i + 1;
    return 0;
}

const QList<SystemMenuEntry>& systemMenuTable()
{
    static const QList<SystemMenuEntry> table = {
        {QStringLiteral("使用帮助"), SystemCommand::OpenSitePage, QStringLiteral("tool/bz.html")},
        {QStringLiteral("系统设置"), SystemCommand::Settings, {}},
        {QStringLiteral("更新QQ表情"), SystemCommand::EmoticonUpdate, {}},
        {QStringLiteral("检查更新"), SystemCommand::VersionCheck, {}},
        {QStringLiteral("关于我们"), SystemCommand::About, {}},
        {QStringLiteral("访问官网"), SystemCommand::OpenSitePage, QString()},
        {QStringLiteral("意见建议"), SystemCommand::OpenSitePage, QStringLiteral("guestbook/index.asp")},
        {QStringLiteral("赞助(谢谢)"), SystemCommand::OpenSitePage, QStringLiteral("tool/zz.html")},
    };
    return table;
}

const QList<DisplayModeEntry>& displayModeTable()
{
    static const QList<DisplayModeEntry> table = {
        {QStringLiteral("右侧"), 0},
        {QStringLiteral("左侧"), 1},
        {QStringLiteral("独立运行"), 2},
    };
    return table;
}

const QList<CharacterMenuEntry>& characterMenuTable()
{
    // Built once on first call: eleven categories plus the stickers entry. Each category keeps its
    // "※" in the caption and drops it in `category`.
    static const QList<CharacterMenuEntry> table = [] {
        QList<CharacterMenuEntry> rows;
        const QStringList categories =
            QStringLiteral("※字符表情,※字符图案,※数学符号,※拼音字符,※制表符,※序号字符,※箭头字符,※括号字符,"
                           "※常用字符,※特殊文字,※字符组合")
                .split(QLatin1Char(','));
        for (const QString& caption : categories)
            rows.append({caption, CharacterCommand::ShowCategory, caption.mid(1)});
        rows.append({QStringLiteral("※个性贴图"), CharacterCommand::OpenStickersPage, QString()});
        return rows;
    }();
    return table;
}

MenuPlacement layOutVertical(const VerticalLayout& layout, const QList<QSize>& entrySizes)
{
    MenuPlacement placement;
    for (int i = 0; i < entrySizes.size(); ++i)
        placement.entries << QRect(QPoint(layout.left, layout.top + i * layout.step), entrySizes[i]);
    // The editing window's six entries, for example: 8 + 6 * 18 + 4 = 120 pixels.
    placement.height = layout.top + static_cast<int>(entrySizes.size()) * layout.step + layout.extra;
    return placement;
}

MenuPlacement layOutFlow(int boxWidth, const QList<QSize>& entrySizes)
{
    MenuPlacement placement;
    const int boxTwips = boxWidth * TwipsPerPixel;
    int x = FlowMargin, y = FlowTop, rows = 1;
    for (const QSize& size : entrySizes) {
        const int w = size.width() * TwipsPerPixel;
        // A very wide first name already starts a second row, leaving the first one empty.
        if (x + w + FlowMargin >= boxTwips) {
            x = FlowMargin;
            y += FlowRowPitch;
            ++rows;
        }
        placement.entries << QRect(toPixels(x), toPixels(y), size.width(), size.height());
        x += FlowGap + w;
    }
    // Two rows give 2 * 270 + 120 = 660 twips, which is 44 pixels.
    placement.height = toPixels(rows * FlowRowPitch + FlowTop);
    return placement;
}

QPoint itemMenuPosition(QPoint click, QSize box, QSize panel)
{
    // The box is flipped upwards, not clamped. For example, with a click at (150, 300), a 93 × 120
    // box and a 200 × 350 panel, the left is 107 and the top is 180.
    const int left = click.x() + box.width() > panel.width() ? panel.width() - box.width() : click.x();
    const int top = click.y() + box.height() > panel.height() ? click.y() - box.height() : click.y();
    return {left, top};
}

QPoint submenuPosition(QPoint anchor, QSize box, QSize panel)
{
    const int left = anchor.x() + box.width() > panel.width() ? panel.width() - box.width() : anchor.x();
    // Unlike the item menu, the box is clamped against the bottom edge rather than opened upwards.
    const int top = anchor.y() + box.height() > panel.height() ? panel.height() - box.height() : anchor.y();
    return {left, top};
}

QRect highlightAround(const QRect& entry)
{
    // MenuBox compares this rectangle with its stored one and skips repainting when they are
    // equal.
    return entry.adjusted(-3, -2, 3, 2);
}

} // namespace lumio
