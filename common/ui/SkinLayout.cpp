/*
 * Describes each skinned window as constant data: its size, background art, outline and the three
 * numbers that go with it, its clickable elements, painted captions and input fields. Small
 * constexpr helpers stamp out the repeated pieces (standard buttons, close marks, links, chips,
 * tiles, caption styles), so each window's arrays list mostly positions and texts. The arrays are
 * bound to WindowSkin objects at namespace level, looked up by name with element and field, and
 * gathered for iteration by allWindows. Nothing here draws; faces and background turn these
 * records into pixmaps.
 */
#include "common/ui/SkinLayout.h"

#include <cstring>

namespace lumio::skin {

namespace {

using K = ElementKind;
using F = FieldKind;

// White, for titles on a window's band and for the notice window's own title.
constexpr QRgb TitleText = 0xFFFFFF;
constexpr QRgb HintText = 0x9AA86A;
// Group headings share Green with the default style in captionStyle.
constexpr QRgb GroupText = Green;

// The white title written on a window's green band.
constexpr Caption title(const char* text, int band)
{
    // The title's box spans the full band height passed in (26, 28 or 25), starting 12 pixels from
    // the left and 260 wide.
    return {QRect(12, 0, 260, band), text, TitleText, 13, true};
}
// A caption above or beside a field.
constexpr Caption label(QRect rect, const char* text, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    // Olive, 12 px regular, left-aligned unless the caller right-aligns it against its field.
    return {rect, text, Olive, 12, false, align};
}
// The heading of a group of options.
constexpr Caption group(QRect rect, const char* text)
{
    // Bold 12 px, setting headings apart from the regular labels.
    return {rect, text, GroupText, 12, true};
}
constexpr Caption hint(QRect rect, const char* text)
{
    // Hints are among the smallest captions: 11 px in HintText.
    return {rect, text, HintText, 11, false};
}
constexpr Caption option(QRect rect, const char* text)
{
    // Option captions sit 3 pixels right of their 13-pixel radio or tick field: a radio at x 52
    // ends at 65, and its caption starts at 68.
    return {rect, text, LabelText, 12, false};
}

// The two buttons of the small dialogs, confirm left and cancel right.
constexpr Element okButton(const char* name, QPoint at, ElementKind kind = K::UButton)
{
    // The kind defaults to UButton; the form windows pass K::Image instead.
    return {name, QRect(at, QSize(59, 20)), "btn-59x20", "确定", nullptr, kind};
}
// Pairs are placed 72 apart (64 and 136, or 116 and 188), leaving 13 pixels between the 59-wide
// buttons.
constexpr Element cancelButton(const char* name, QPoint at, ElementKind kind = K::UButton)
{
    return {name, QRect(at, QSize(59, 20)), "btn-59x20", "取消", nullptr, kind};
}
constexpr Element textButton(const char* name, QPoint at, const char* caption, const char* tip = nullptr)
{
    // Same size and art as okButton, with a caption and optional tooltip of its own; the kind is
    // left to Element's default.
    return {name, QRect(at, QSize(59, 20)), "btn-59x20", caption, tip};
}
constexpr Element closeMark(int left)
{
    // Always named UButton11, 18×31 from the top edge: at left 372 in a 398-wide window it ends 8
    // pixels from the right edge, and at 432 in a 459-wide one, 9.
    return {"UButton11", QRect(left, 0, 18, 31), "close-mark", nullptr, "关闭"};
}
// A clickable text with a small mark in front of it.
constexpr Element link(const char* name, QRect rect, const char* glyph, const char* caption)
{
    // The glyph- art prefix makes faces draw the mark and start the caption at x 15.
    return {name, rect, glyph, caption, nullptr, K::Image};
}
constexpr Element chip(const char* name, QRect rect, const char* art, const char* caption, const char* tip = nullptr,
                       ElementKind kind = K::Image)
{
    // The chip- prefix gives an 11 px caption; the kind defaults to K::Image, and the editing
    // window passes K::UButton.
    return {name, rect, art, caption, tip, kind};
}
constexpr Element tile(const char* name, int left, int width, const char* art, const char* caption)
{
    // Tiles run along one row at y 37, each 55 high, with the caption in the bottom 17 pixels (y
    // 36 to 52 of the tile); the first two touch, since 8 + 75 = 83 is where the second starts.
    return {name, QRect(left, 37, width, 55), art, caption, nullptr, K::UButton, false, QRect(0, 36, width, 17)};
}
constexpr Element panelPicture(const char* name, QPoint at, const char* art, const char* caption = nullptr)
{
    // 254×104, with the caption in a 28-pixel band from y 60; the windows place a wait picture and
    // a done picture at the same point.
    return {name, QRect(at, QSize(254, 104)), art, caption, nullptr, K::Picture, true, QRect(0, 60, 254, 28)};
}

// ---- the panel ----------------------------------------------------------------------------

constexpr Element Form1Elements[] = {
    {"Image21", QRect(4, 4, 125, 17), "logo", "Lumio 表情", nullptr, K::Image, false, QRect(21, 0, 104, 17)},
    {"Image19", QRect(222, 2, 17, 17), "icon-mode", nullptr, "显示模式", K::Image},
    {"Image18", QRect(242, 2, 19, 17), "icon-settings", nullptr, "系统设置", K::Image},
    {"Image6", QRect(264, 2, 17, 17), "icon-close", nullptr, "关闭", K::Image},
    // The highlights carry their tab's caption at the place the background has it.
    {"LIMG1(0)", QRect(6, 27, 47, 18), "tab-47x18", "QQ表情", nullptr, K::Picture, false, QRect(2, 1, 41, 15)},
    {"LIMG1(1)", QRect(52, 27, 59, 18), "tab-59x18", "字符表情", nullptr, K::Picture, true, QRect(4, 1, 53, 15)},
    {"LIMG1(2)", QRect(112, 27, 47, 18), "tab-47x18", "小工具", nullptr, K::Picture, true, QRect(4, 1, 41, 15)},
    chip("Image5", QRect(8, 48, 40, 15), "chip-40x15", "分类▾", "查看更多分类"),
    chip("Image15", QRect(52, 47, 42, 17), "chip-42x17", "编辑", "对分类和内容进行个性化修改"),
    chip("Image23", QRect(99, 47, 45, 17), "chip-45x17", "返回", "返回上次打开的内容"),
    {"Image8", QRect(260, 48, 17, 16), "search", nullptr, "搜索", K::Image},
    {"PGDT", QRect(52, 45, 225, 21), "ticker2", nullptr, nullptr, K::Picture, true},
    {"PGDT_1", QRect(60, 45, 209, 21), "ticker2-window", nullptr, nullptr, K::Picture, true},
    {"PGDT2", QRect(8, 478, 144, 19), "ticker1", nullptr, nullptr, K::Picture},
    chip("Picture4", QRect(152, 480, 44, 15), "chip-44x15", "上页"),
    chip("Picture5", QRect(196, 480, 41, 15), "chip-41x15", "下页"),
    {"Picture6", QRect(147, 477, 120, 19), "page-cover", nullptr, nullptr, K::Picture, true},
};

// The five tab captions, at the places of the tab buttons `LLB1(0)` … `LLB1(4)`.
constexpr Caption Form1Captions[] = {
    {QRect(8, 28, 41, 15), "QQ表情", Olive, 11, false, Qt::AlignCenter},
    {QRect(56, 28, 53, 15), "字符表情", Olive, 11, false, Qt::AlignCenter},
    {QRect(116, 28, 41, 15), "小工具", Olive, 11, false, Qt::AlignCenter},
    {QRect(164, 28, 49, 15), "QQ资源", Olive, 11, false, Qt::AlignCenter},
    {QRect(216, 28, 29, 15), "帮助", Olive, 11, false, Qt::AlignCenter},
};

// Only these two fields sit on the panel; background frames Text1 with a 3-pixel margin and leaves
// the drop-down unframed.
constexpr Field Form1Fields[] = {
    {"Text1", QRect(188, 50, 69, 13), F::Text},
    {"UsCmb1", QRect(242, 478, 39, 18), F::DropDown},
};

// ---- the mini toolbar ---------------------------------------------------------------------

constexpr Element F_ZJMElements[] = {
    {"UButton1", QRect(0, 0, 25, 27), "toolbar-1", nullptr, "访问官网"},
    {"UButton2", QRect(0, 27, 25, 22), "toolbar-2", nullptr, "QQ表情"},
    {"UButton3", QRect(0, 49, 25, 22), "toolbar-3", nullptr, "字符表情"},
    {"UButton4", QRect(0, 71, 25, 20), "toolbar-4", nullptr, "小工具"},
    {"UButton5", QRect(0, 91, 25, 28), "toolbar-5", nullptr, "系统设置"},
};

// ---- small dialogs ------------------------------------------------------------------------

constexpr Element MM_TSElements[] = {okButton("UButton1", {64, 72}), cancelButton("UButton2", {136, 72})};
// The label that fitText measures: 212×40 at (20, 20), so its bottom row is 59, and the buttons
// start below it at y 72.
constexpr Field MM_TSFields[] = {{"LLB1", QRect(20, 20, 212, 40), F::Label}};

// The confirm and cancel pair as K::Image at y 78, six pixels lower than in MM_TS.
constexpr Element Form5Elements[] = {okButton("Image1", {64, 78}, K::Image), cancelButton("Image2", {136, 78}, K::Image)};
constexpr Caption Form5Captions[] = {label(QRect(17, 16, 220, 18), "请输入新分类的名称：")};
// fieldWidgetRect makes this 14-high text box an 18-high widget at y 37; background frames it at
// (14, 36) sized 227×20.
constexpr Field Form5Fields[] = {{"Text1", QRect(17, 39, 221, 14), F::Text}};

constexpr Element Form7Elements[] = {okButton("Picture4", {64, 78}, K::Image),
                                     cancelButton("Picture5", {136, 78}, K::Image)};
// A group heading above the row's two right-aligned labels.
constexpr Caption Form7Captions[] = {
    group(QRect(17, 10, 220, 18), "调整表情的位置"),
    label(QRect(10, 37, 66, 18), "当前位置", Qt::AlignRight | Qt::AlignVCenter),
    label(QRect(124, 37, 70, 18), "移动到", Qt::AlignRight | Qt::AlignVCenter),
};
// Each text box starts 6 pixels after its label's right edge: 10 + 66 = 76 with the field at 82,
// and 124 + 70 = 194 with the field at 200.
constexpr Field Form7Fields[] = {
    {"Text1", QRect(82, 39, 37, 14), F::Text},
    {"Text2", QRect(200, 39, 38, 14), F::Text},
};

constexpr Element Form4Elements[] = {okButton("Picture4", {116, 228}, K::Image),
                                     cancelButton("Picture5", {188, 228}, K::Image)};
// Right-aligned, so it ends at x 54, four pixels before Text2 at 58.
constexpr Caption Form4Captions[] = {label(QRect(4, 203, 50, 19), "新说明", Qt::AlignRight | Qt::AlignVCenter)};
// background frames preview fields 1 pixel out.
constexpr Field Form4Fields[] = {
    {"Pic1", QRect(8, 8, 238, 188), F::Preview},
    {"Text2", QRect(58, 206, 187, 13), F::Text},
};

// A single close icon in place of closeMark, on this 255-wide window.
constexpr Element F_FZDElements[] = {{"Image19", QRect(233, 5, 17, 17), "icon-close", nullptr, "关闭", K::Image}};
constexpr Caption F_FZDCaptions[] = {
    title("复制代码", 26),
    label(QRect(9, 28, 200, 17), "图片地址"),
    label(QRect(9, 105, 200, 17), "论坛代码（UBB）"),
    label(QRect(9, 181, 200, 17), "网页代码（HTML）"),
};
// Three 46-high multiline boxes, one under each label (the labels are at y 28, 105 and 181).
constexpr Field F_FZDFields[] = {
    {"Text1", QRect(9, 47, 238, 46), F::Multiline},
    {"Text2", QRect(9, 124, 238, 46), F::Multiline},
    {"Text3", QRect(9, 200, 238, 46), F::Multiline},
};

// ---- adding, importing, uploading ---------------------------------------------------------

constexpr Element F_TJBQElements[] = {
    closeMark(372),
    textButton("UButton3", {323, 97}, "浏览…", "仅支持 GIF JPG JPEG BMP 格式"),
    link("Image9", QRect(292, 140, 73, 17), "glyph-plus", "添加分类"),
    link("Image8", QRect(244, 168, 125, 17), "glyph-upload", "上传到表情网站"),
    textButton("UButton1", {252, 196}, "添加"),
    textButton("UButton2", {324, 196}, "关闭"),
    panelPicture("Pict2", {64, 88}, "panel-wait"),
    panelPicture("Pict1", {64, 88}, "panel-done", "表情已经加入表情库"),
};
// A title band 28 high, as on the other 398-wide windows.
constexpr Caption F_TJBQCaptions[] = {
    title("添加表情", 28),
    label(QRect(140, 37, 240, 18), "表情说明（可以不填）"),
    label(QRect(140, 79, 170, 18), "表情图片"),
    label(QRect(140, 120, 170, 18), "放入分类"),
    hint(QRect(12, 250, 370, 18), "选好图片和分类，点“添加”就收进表情库了"),
};
// Label fields may carry a text as a fourth value; here it is the words beside the Chk1 tick box,
// which starts 16 pixels to their left.
constexpr Field F_TJBQFields[] = {
    {"Pic1", QRect(11, 56, 116, 116), F::Preview},
    {"Text2", QRect(140, 58, 241, 13), F::Text},
    {"Text1", QRect(140, 100, 173, 13), F::Text},
    {"Cmb1", QRect(140, 140, 148, 18), F::DropDown},
    {"Chk1", QRect(144, 164, 13, 13), F::Check},
    {"Label1", QRect(160, 162, 80, 19), F::Label, "上传此表情"},
};

// Laid out like F_TJBQ, with the rows moved down to make room for the two chips under the preview.
constexpr Element Form8Elements[] = {
    closeMark(372),
    textButton("UButton3", {323, 118}, "浏览…"),
    link("Image9", QRect(292, 158, 73, 17), "glyph-plus", "添加分类"),
    link("Image8", QRect(140, 181, 121, 17), "glyph-upload", "上传到表情网站"),
    chip("Image5", QRect(28, 180, 37, 17), "chip-37x17", "上张"),
    chip("Image6", QRect(68, 180, 41, 17), "chip-41x17", "下张"),
    textButton("UButton1", {252, 203}, "导入"),
    textButton("UButton2", {324, 203}, "关闭"),
    panelPicture("Pict2", {68, 92}, "panel-wait"),
    panelPicture("Pict1", {68, 92}, "panel-done", "表情已经全部导入"),
};
constexpr Caption Form8Captions[] = {
    title("导入QQ表情", 28),
    label(QRect(140, 37, 240, 18), "统一的说明（可以不填）"),
    label(QRect(140, 101, 170, 18), "表情所在的文件夹"),
    label(QRect(140, 139, 150, 17), "放入分类"),
    hint(QRect(12, 250, 370, 18), "文件夹里的 GIF、JPG、BMP 图片会一次全部导入"),
};
// The preview here is 118 square, two more than the 116 of F_TJBQ and F_BQSC.
constexpr Field Form8Fields[] = {
    {"Pic1", QRect(10, 55, 118, 118), F::Preview},
    {"Text2", QRect(140, 58, 241, 13), F::Text},
    {"Text1", QRect(140, 122, 177, 13), F::Text},
    {"Cmb1", QRect(138, 157, 148, 18), F::DropDown},
};

// Both panel pictures share (64, 88), as on F_TJBQ, and here both carry a caption.
constexpr Element F_BQSCElements[] = {
    closeMark(372),
    textButton("UButton3", {323, 97}, "浏览…", "仅支持 GIF JPG JPEG BMP格式"),
    link("Image19", QRect(16, 252, 125, 17), "glyph-globe", "访问表情网站"),
    textButton("UButton1", {251, 250}, "上传"),
    textButton("UButton2", {323, 250}, "关闭"),
    panelPicture("Pict2", {64, 88}, "panel-wait", "请稍后···"),
    panelPicture("Pict1", {64, 88}, "panel-done", "上传成功，谢谢分享"),
};
constexpr Caption F_BQSCCaptions[] = {
    title("上传表情", 28),
    label(QRect(140, 37, 240, 18), "表情名称（10字以内）"),
    label(QRect(140, 79, 170, 18), "表情图片"),
    label(QRect(140, 123, 240, 18), "所属分类（10字以内）"),
    label(QRect(140, 163, 240, 18), "补充说明（20字以内）"),
};
// Text4 is the window's one multiline field, 49 high.
constexpr Field F_BQSCFields[] = {
    {"Pic1", QRect(11, 56, 116, 116), F::Preview},
    {"Text2", QRect(140, 58, 241, 13), F::Text},
    {"Text1", QRect(140, 100, 173, 13), F::Text},
    {"Text3", QRect(140, 144, 237, 13), F::Text},
    {"Text4", QRect(140, 184, 240, 49), F::Multiline},
};

// ---- editing window -----------------------------------------------------------------------

constexpr Element Form3Elements[] = {
    closeMark(432),
    tile("UButton1", 8, 75, "tile-addcat", "添加分类"),
    tile("UButton2", 83, 86, "tile-delcat", "删除分类"),
    tile("UButton3", 169, 64, "tile-addface", "添加表情"),
    tile("UButton4", 233, 63, "tile-import", "导入表情"),
    tile("UButton5", 295, 54, "tile-rename", "重命名"),
    tile("UButton6", 349, 48, "tile-delete", "删除"),
    tile("UButton7", 398, 52, "tile-close", "关闭"),
    {"UButton8", QRect(4, 332, 81, 25), "btn-81x25", "▲ 上移"},
    {"UButton9", QRect(84, 332, 75, 25), "btn-75x25", "▼ 下移"},
    {"Image2", QRect(8, 365, 153, 85), "edit-decoration", nullptr, nullptr, K::Picture},
    {"Image19", QRect(8, 454, 153, 49), "upload-banner", "上传我的表情", "上传表情到网站", K::Image,
     false, QRect(44, 0, 105, 49)},
    chip("Image3", QRect(172, 507, 49, 17), "chip-49x17", "返回", "返回上次打开的内容"),
    chip("UButton10", QRect(320, 507, 44, 15), "chip-44x15", "上页", nullptr, K::UButton),
    chip("UButton12", QRect(367, 507, 41, 15), "chip-41x15", "下页", nullptr, K::UButton),
};
// Only the title; the tiles and chips carry their own captions.
constexpr Caption Form3Captions[] = {title("编辑表情", 28)};
// List1 gets a 1-pixel frame; the drop-down gets none.
constexpr Field Form3Fields[] = {
    {"List1", QRect(8, 96, 153, 232), F::List},
    {"UsCmb1", QRect(411, 505, 40, 18), F::DropDown},
};

// ---- shell ------------------------------------------------------------------------------

constexpr Element XTSZElements[] = {
    closeMark(432),
    okButton("UButton1", {312, 232}),
    cancelButton("UButton2", {384, 232}),
};
// Each option caption sits 3 pixels right of its radio in XTSZFields.
constexpr Caption XTSZCaptions[] = {
    title("系统设置", 28),
    hint(QRect(28, 44, 400, 18), "按自己的习惯调整 Lumio，点“确定”后生效。"),
    group(QRect(28, 94, 300, 18), "面板显示位置"),
    option(QRect(68, 116, 140, 19), "停靠在聊天窗口右侧"),
    option(QRect(220, 116, 140, 19), "停靠在聊天窗口左侧"),
    option(QRect(364, 116, 80, 19), "独立运行"),
    group(QRect(28, 158, 240, 18), "自动检查新表情的日子"),
    option(QRect(46, 180, 40, 19), "每天"),
    option(QRect(100, 180, 40, 19), "周一"),
    option(QRect(166, 180, 40, 19), "15日"),
    option(QRect(221, 180, 40, 19), "从不"),
    group(QRect(293, 158, 150, 18), "发现新表情时"),
    option(QRect(309, 181, 56, 19), "先问我"),
    option(QRect(381, 181, 70, 19), "自动更新"),
    group(QRect(28, 210, 200, 18), "开机时自动启动"),
    option(QRect(48, 232, 30, 20), "是"),
    option(QRect(103, 232, 30, 20), "否"),
};
// The radio groups go by name prefix: three Opt4, four Opt1, two Opt0 and two Opt3. Opt3(1) stands
// left, beside the caption at x 48, and Opt3(0) right at x 87, so those indices run against screen
// order.
constexpr Field XTSZFields[] = {
    {"Opt4(0)", QRect(52, 119, 13, 13), F::Radio},
    {"Opt4(1)", QRect(204, 119, 13, 13), F::Radio},
    {"Opt4(2)", QRect(348, 119, 13, 13), F::Radio},
    {"Opt1(0)", QRect(30, 183, 13, 13), F::Radio},
    {"Opt1(1)", QRect(84, 183, 13, 13), F::Radio},
    {"Opt1(2)", QRect(150, 183, 13, 13), F::Radio},
    {"Opt1(3)", QRect(205, 183, 13, 13), F::Radio},
    {"Opt0(0)", QRect(293, 184, 13, 13), F::Radio},
    {"Opt0(1)", QRect(365, 184, 13, 13), F::Radio},
    {"Opt3(1)", QRect(32, 235, 13, 13), F::Radio},
    {"Opt3(0)", QRect(87, 235, 13, 13), F::Radio},
    // Why docking is not offered, where the window system cannot dock; between the two groups.
    {"DockNote", QRect(40, 137, 400, 18), F::Label},
    // What went wrong with the last change, under the hint (two lines).
    {"Status", QRect(28, 63, 410, 28), F::Label},
};

// The same 64/136 pair as the other 254×104 dialogs, but of UButton kind.
constexpr Element F_TCTSElements[] = {okButton("UButton1", {64, 78}), cancelButton("UButton2", {136, 78})};
constexpr Caption F_TCTSCaptions[] = {
    option(QRect(60, 21, 84, 19), "最小化托盘"),
    option(QRect(164, 21, 60, 19), "退出"),
    option(QRect(60, 45, 140, 19), "下次不再提醒"),
};
// The radios at x 44 and 148 and the tick box at 44 each start 16 pixels left of their caption.
constexpr Field F_TCTSFields[] = {
    {"Opt1(0)", QRect(44, 24, 13, 13), F::Radio},
    {"Opt1(1)", QRect(148, 24, 13, 13), F::Radio},
    {"ChK1", QRect(44, 48, 13, 13), F::Check},
};

constexpr Element F_GGElements[] = {{"Image6", QRect(228, 3, 17, 17), "icon-close", nullptr, "关闭", K::Image}};
// A smaller title (12 px) in a 21-high band, written directly rather than through title.
constexpr Caption F_GGCaptions[] = {{QRect(8, 0, 200, 21), "Lumio 公告", TitleText, 12, true}};
// Framed 1 pixel out, the browser's frame spans (0, 21) sized 250×142, reaching both side edges
// and the last row of the 250×163 window.
constexpr Field F_GGFields[] = {{"Pic1", QRect(1, 22, 248, 140), F::Browser}};

// ---- the updater --------------------------------------------------------------------------

constexpr Element frmMainElements[] = {
    {"Image1", QRect(224, 4, 17, 17), "icon-min", nullptr, "最小化", K::Image},
    {"Image6", QRect(264, 4, 17, 17), "icon-close", nullptr, "关闭", K::Image},
    textButton("UButton1", {216, 124}, "开始"),
    link("Img(0)", QRect(64, 152, 129, 17), "glyph-globe", "访问表情图片网站"),
    link("Img(1)", QRect(200, 152, 81, 17), "glyph-home", "访问官网"),
};
// The two progress captions use colours of their own; Label4 and Label6 hold "0%" at x 214 on the
// same rows.
constexpr Caption frmMainCaptions[] = {
    title("Lumio 表情更新", 25),
    {QRect(12, 48, 200, 16), "表情图片地址获取进度", 0x879313, 12},
    {QRect(12, 84, 200, 16), "更新进度", 0x8CAA3A, 12},
    option(QRect(72, 123, 140, 19), "有新表情时自动更新"),
};
// background draws no frame for Bar fields.
constexpr Field frmMainFields[] = {
    {"Label1", QRect(12, 29, 263, 17), F::Label},
    {"Label4", QRect(214, 48, 50, 16), F::Label, "0%"},
    {"Shape1", QRect(12, 64, 261, 17), F::Bar},
    {"Label6", QRect(214, 84, 50, 16), F::Label, "0%"},
    {"Shape3", QRect(12, 100, 261, 17), F::Bar},
    {"Check1", QRect(56, 126, 12, 13), F::Check},
};

// ---- the capture component ----------------------------------------------------------------

constexpr Element SnapletForm1Elements[] = {
    closeMark(372),
    textButton("UButton3", {323, 97}, "浏览…"),
    link("Image9", QRect(292, 141, 77, 17), "glyph-plus", "添加分类"),
    link("Image1", QRect(240, 168, 129, 17), "glyph-upload", "上传到表情网站"),
    textButton("UButton1", {252, 196}, "添加"),
    textButton("UButton2", {324, 196}, "关闭"),
};
constexpr Caption SnapletForm1Captions[] = {
    title("添加网络图片", 28),
    label(QRect(140, 37, 240, 18), "表情说明（可以不填）"),
    label(QRect(140, 79, 170, 18), "图片地址"),
    label(QRect(140, 120, 170, 18), "放入分类"),
    hint(QRect(12, 250, 370, 18), "图片下载好后会显示在左边，选好分类点“添加”"),
};
// The same fields as F_TJBQ, with a wider Cmb1 (149) and no tick box; Label1 is here a 370-wide
// line at y 226.
constexpr Field SnapletForm1Fields[] = {
    {"Pic1", QRect(11, 56, 116, 116), F::Preview},
    {"Text2", QRect(140, 58, 241, 13), F::Text},
    {"Text1", QRect(140, 100, 173, 13), F::Text},
    {"Cmb1", QRect(140, 140, 149, 18), F::DropDown},
    // the download's state in one line: under way, done, or why no picture came
    {"Label1", QRect(12, 226, 370, 18), F::Label},
};

constexpr Element SnapletForm2Elements[] = {okButton("UButton1", {64, 78}), cancelButton("UButton2", {136, 78})};
constexpr Caption SnapletForm2Captions[] = {label(QRect(18, 17, 220, 18), "请输入新分类的名称：")};
// Form5's text field moved one pixel right and one down, and four pixels narrower.
constexpr Field SnapletForm2Fields[] = {{"Text1", QRect(18, 40, 217, 14), F::Text}};

} // namespace

// Indexed 0 to 4 by menuStrip, which reads the art name and takes the second value as the strip's
// height at MenuStripWidth.
const MenuStrip CIMG1[5] = {
    {"menu-strip0", 146, 8, 18, 8},
    {"menu-strip1", 144, 6, 18, 8},
    {"menu-strip2", 54, 8, 16, 3},
    {"menu-strip3", 74, 8, 16, 4},
    {"menu-strip4", 147, 8, 18, 8},
};

// Each WindowSkin lists its name, title, size, background art, outline, the outline's three
// numbers, two flags, then its elements, captions and fields. Form1 uses Outline::Panel, whose
// numbers are fixed inside panelOutline, so it passes zeros.
const WindowSkin Form1{"Form1", "Lumio", {287, 500}, "bg-panel", Outline::Panel, 0, 0, 0, false, true,
                       Form1Elements, Form1Captions, Form1Fields};
// No background art; the five toolbar buttons stack to exactly its height, 27 + 22 + 22 + 20 + 28
// = 119. It has no captions or fields.
const WindowSkin F_ZJM{"F_ZJM", "Lumio", {25, 119}, nullptr, Outline::MiniToolbar, 0, 0, 0, false, false,
                       F_ZJMElements, {}, {}};
// The size the message box starts from; its one field is the label that fitText measures.
const WindowSkin MM_TS{"MM_TS", "提示", {254, 104}, "bg-dialog", Outline::Rectangle, 0, 0, 0, false, true,
                       MM_TSElements, {}, MM_TSFields};
const WindowSkin Form5{"Form5", "添加分类", {254, 104}, "bg-dialog", Outline::Rectangle, 0, 0, 0, false, true,
                       Form5Elements, Form5Captions, Form5Fields};
const WindowSkin Form7{"Form7", "QQ表情定位", {254, 104}, "bg-dialog", Outline::Rectangle, 0, 0, 0, false, true,
                       Form7Elements, Form7Captions, Form7Fields};
const WindowSkin Form4{"Form4", "修改表情说明", {254, 254}, "bg-dialog-tall", Outline::Rectangle, 0, 0, 0, false,
                       true, Form4Elements, Form4Captions, Form4Fields};
const WindowSkin F_FZD{"F_FZD", "复制代码", {255, 254}, "bg-copy", Outline::Rectangle, 0, 0, 0, false, true,
                       F_FZDElements, F_FZDCaptions, F_FZDFields};
// Shape windows carry shapeOutline's a, b and c: with 4, 60, 2 the top edge of this 398-wide
// window runs from x 4 to 394.
const WindowSkin F_TJBQ{"F_TJBQ", "添加表情", {398, 280}, "bg-add", Outline::Shape, 4, 60, 2, false, true,
                        F_TJBQElements, F_TJBQCaptions, F_TJBQFields};
// With 3, 45, 1 the top edge starts at x 3 and ends at 395, and the bottom edge starts at x 1.
const WindowSkin Form8{"Form8", "导入QQ表情", {398, 280}, "bg-import", Outline::Shape, 3, 45, 1, false, true,
                       Form8Elements, Form8Captions, Form8Fields};
const WindowSkin F_BQSC{"F_BQSC", "上传表情", {398, 280}, "bg-import", Outline::Shape, 3, 45, 1, false, true,
                        F_BQSCElements, F_BQSCCaptions, F_BQSCFields};
// The same 4, 60, 2 as F_TJBQ on a 459×535 window, where the top edge ends at 455.
const WindowSkin Form3{"Form3", "编辑表情", {459, 535}, "bg-edit", Outline::Shape, 4, 60, 2, false, true,
                       Form3Elements, Form3Captions, Form3Fields};
const WindowSkin XTSZ{"XTSZ", "系统设置", {459, 260}, "bg-settings", Outline::Shape, 4, 60, 2, false, true,
                      XTSZElements, XTSZCaptions, XTSZFields};
// Same size and background as MM_TS, with a Rectangle outline and zeros.
const WindowSkin F_TCTS{"F_TCTS", "提示", {254, 104}, "bg-dialog", Outline::Rectangle, 0, 0, 0, false, false,
                        F_TCTSElements, F_TCTSCaptions, F_TCTSFields};
const WindowSkin F_GG{"F_GG", "Lumio 公告", {250, 163}, "bg-notice", Outline::Shape, 3, 45, 1, false, true,
                      F_GGElements, F_GGCaptions, F_GGFields};

// The about window has the system's title bar; the picture fills its client area.
constexpr Caption F_GYCaptions[] = {{QRect(92, 4, 262, 20), "Lumio 表情盒", Green, 15, true}};
// Label fields with no text of their own; Licence is 50 high, room for more than one line.
constexpr Field F_GYFields[] = {
    {"Version", QRect(92, 24, 262, 16), F::Label},
    {"Licence", QRect(92, 41, 268, 50), F::Label},
    // The copyright line: text, the site address, text, centred together.
    {"CopyrightLine", QRect(4, 112, 357, 18), F::Label},
};
// No elements, so element() on this skin returns null for any name.
const WindowSkin F_GY{"F_GY", "关于Lumio", {365, 139}, "bg-about", Outline::Rectangle, 0, 0, 0, false, false,
                      {}, F_GYCaptions, F_GYFields};

namespace reaplet {
// Its first flag is true, as it is elsewhere only on snaplet::Form1.
const WindowSkin frmMain{"frmMain", "Lumio 表情更新", {287, 180}, "bg-updater", Outline::Shape, 4, 60, 2, true, true,
                         frmMainElements, frmMainCaptions, frmMainFields};
}

namespace snaplet {
// 399 wide, one more than the 398-wide windows, with the 3, 45, 1 outline numbers.
const WindowSkin Form1{"Snaplet.Form1", "添加网络图片", {399, 280}, "bg-capture", Outline::Shape, 3, 45, 1, true, true,
                       SnapletForm1Elements, SnapletForm1Captions, SnapletForm1Fields};
// Same size and background as the main Form5.
const WindowSkin Form2{"Snaplet.Form2", "添加分类", {254, 104}, "bg-dialog", Outline::Rectangle, 0, 0, 0, false, true,
                       SnapletForm2Elements, SnapletForm2Captions, SnapletForm2Fields};
}

const Element* WindowSkin::element(const char* wanted) const
{
    // A linear search in declaration order; the first matching name wins.
    for (const auto& e : elements) {
        if (std::strcmp(e.name, wanted) == 0)
            return &e;
    }
    // Unknown names give null.
    return nullptr;
}

const Field* WindowSkin::field(const char* wanted) const
{
    for (const auto& f : fields) {
        // The same search over fields; names such as LLB1 are found here, not by element.
        if (std::strcmp(f.name, wanted) == 0)
            return &f;
    }
    return nullptr;
}

std::span<const WindowSkin* const> allWindows()
{
    // Static storage keeps the returned span valid after the call. It lists 17 skins, and F_GY is
    // not among them.
    static const WindowSkin* const windows[] = {
        &Form1, &F_ZJM, &MM_TS, &Form5, &Form7, &Form4, &F_FZD, &F_TJBQ, &Form8, &F_BQSC,
        &Form3, &XTSZ, &F_TCTS, &F_GG, &reaplet::frmMain, &snaplet::Form1, &snaplet::Form2,
    };
    return windows;
}

} // namespace lumio::skin
