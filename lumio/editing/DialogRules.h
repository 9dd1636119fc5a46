#pragma once
// The rules behind the small arranging dialogs, apart from their windows: a new category's name and
// place (Form5), the locate dialog's start and confirm (Form7), description and series-name edits
// (Form4) and the texts of the copy-text dialog (F_FZD).
//
// Each confirm returns a DialogStep that says what the window does next: which one-button notice
// it shows, whether it closes, and whether the library changed (the caller then reloads its page).
// Changes run in one IMMEDIATE transaction and bind every name, so a name is stored exactly as
// typed, apostrophes and percent signs included.

#include "lumio/editing/OrderingRules.h"

#include <QRect>
#include <QString>
#include <optional>
#include <vector>

namespace SQLite { class Database; }

namespace editing {

// Notices of the dialogs, shown in the yes/no box with its one button.
inline const QString NameEmptyText = QStringLiteral("名称不能为空。");
inline const QString NameTooLongText = QStringLiteral("名称不能超过10个汉字。");
inline const QString NameTakenText = QStringLiteral("名称不能重复。");
inline const QString AddCategoryFailedText = QStringLiteral("添加分类失败，请稍后再试。");
inline const QString LocateTargetErrorText = QStringLiteral("定位序号错误。");
inline const QString LocateDoneText = QStringLiteral("定位完成。");
inline const QString LocateFailedText = QStringLiteral("定位失败，表情的位置没有改变。");
inline const QString RenameDoneText = QStringLiteral("修改表情说明完成。");
inline const QString RenameFailedText = QStringLiteral("修改失败，表情说明没有改变。");
// The copy-text dialog's confirmation (system message box, caption "提示").
inline const QString CopiedText = QStringLiteral("已复制成功，您可以按Ctrl+V键粘贴到任何地方去了");
// Caption of the description editor in a batch.
inline const QString BatchRenameText = QStringLiteral("批量修改名称");

// Caller tags: who opened a dialog.
inline const QString CallerPanel = QStringLiteral("ZJM");      // Form7, Form4: the panel
inline const QString CallerEditor = QStringLiteral("BJ");      // Form7, Form4: the editing window
inline const QString CallerEditorAdd = QStringLiteral("BJJM"); // Form5: the editing window
inline const QString CallerAddWindow = QStringLiteral("TJBQ"); // Form5: the add window
inline const QString CallerImport = QStringLiteral("DRBQ");    // Form5: the folder import window

// Longest category name, in characters (a Chinese character counts one).
constexpr int MaxCategoryNameLength = 10;

// What a dialog does after its confirm.
struct DialogStep {
    QString notice;       // one-button notice to show first; empty: none
    bool close = false;   // the dialog is finished and unloads
    bool changed = false; // the library changed: the caller reloads its page
    bool operator==(const DialogStep&) const = default;
};

// One grid cell of the panel as it hands it to a dialog: the cell's tag and its PageItems row.
struct PanelCell {
    QString tag;           // the emoticon's ID as text, "XL" for a series cover, "" for an empty cell
    QString description;   // SM
    QString thumbnailPath; // LJ
    QString saveFlag;      // BCBZ
    QString pictureUrl;    // SLTLJ: web address of the full-size picture
    QString picturePath;   // YTLJ: full-size picture path
    QString seriesName;    // XLMC
};
// What the panel's listing says about the list the cell stands in.
struct PanelListingInfo {
    QString currentCategory; // CurrentCategory
    bool inSeries = false;   // InSeries: the members of one series are listed
    bool searching = false;  // SearchMode: keyword results are listed
    int listEnd = 1;         // ListEnd: items of the listing plus one
};
// The item a panel cell names; nullopt for an empty cell or a tag that is no ID.
std::optional<ItemRef> itemOfPanelCell(const PanelCell& cell);

// ---- add category (Form5) ----

// Checks a name typed for a new category before the library is asked: the notice that refuses
// it, or "" when it may go on. Each character counts one (also outside the 16-bit range).
QString checkCategoryName(const QString& name);
// Q_TJFL: adds the category as a user category (LX 1) after the last one. Refused when the name
// fails CheckCategoryName or a category of that name exists; the dialog then stays open.
DialogStep Q_TJFL(SQLite::Database& db, const QString& name);

// ---- locate (Form7) ----

// What the locate dialog opens with: the item's position (0 when it is gone) and the ListEnd its
// targets are checked against. Keyword results are no list of their own: the bound is then the
// item's own list.
struct LocateSetup {
    int current = 0;
    int listEnd = 1;
};
LocateSetup prepareLocate(SQLite::Database& db, const ItemRef& item, int listEnd, bool searching = false);
// The check when the target box loses the focus: the notice, or "" (an empty box is not checked).
QString checkLocateText(const QString& typed, int listEnd);
// Q_DW as the dialog runs it: an empty target does nothing, a bad one is refused with
// "定位序号错误。", otherwise the item is put at the target and "定位完成。" reported.
DialogStep confirmLocate(SQLite::Database& db, const ItemRef& item, const QString& typed, int listEnd);

// ---- description editor (Form4) ----

// Q_XGSM: gives every picture among items the description text (SM) and every series among them
// the name text (XLMC). Descriptions take any text, the empty one too. A series name is refused
// when it holds a "," or when a series outside items already has it. Several series renamed at
// once become one series at the place of the first, their pictures in their old order.
DialogStep Q_XGSM(SQLite::Database& db, const std::vector<ItemRef>& items, const QString& text);
// The stored path of the picture the editor shows for an item (a series shows its cover); "" when
// the item is gone.
QString shownPicture(SQLite::Database& db, const ItemRef& item);
// Where a nw x nh picture stands in the editor's 238 x 188 preview area: never enlarged, scaled
// down until it fits whole, centred; halves round to the even integer.
inline constexpr QSize PreviewArea{238, 188};
QRect previewRect(int nw, int nh);

// ---- copy as text codes (F_FZD) ----

// The texts of "复制到" for a picture's web address and the site's base address.
struct CopyTexts {
    QString address;   // Text1: the picture's web address
    QString forumCode; // Text2: forum code showing the picture and linking to the site
    QString htmlCode;  // Text3: HTML showing the picture and linking to the site
};
// Characters that cannot stand in a web address (quotes, angle and square brackets, blanks and
// control characters) are percent-encoded, so a stored address cannot break out of the codes;
// the HTML is escaped as HTML.
CopyTexts copyToTexts(const QString& pictureUrl, const QString& siteBase);

} // namespace editing
