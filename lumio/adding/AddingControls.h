#pragma once
// The parts the add window and the folder import share: the category list, its add-a-category
// link and the link to the upload site.

#include "common/ui/SkinLayout.h"

#include <QString>

#include <array>

class QLabel;
class QLineEdit;
class QWidget;

namespace intake { class PicturePreview; }

namespace lumio {

class UButton;
class UsCmb;

// The preview frame (`Pic1`) at its place in the window's skin.
intake::PicturePreview* makePreview(QWidget* window, const skin::WindowSkin& skin);
// The desktop's file chooser for one picture, with the add window's title and filter; "" when
// cancelled.
QString choosePictureFile(QWidget* parent);
// A chosen picture shown: its path in `text`, read from its start, and the picture in the preview.
void showPicture(QLineEdit* text, intake::PicturePreview* preview, const QString& path);
// The wait state of the windows that add or send: their three buttons off and the wait panel in
// front, or the other way round.
void showWaiting(const std::array<UButton*, 3>& buttons, QLabel* waitPanel, bool waiting);

// "请选择分类" first and shown, then every category but the series; `category` is chosen when
// the list holds it.
void fillCategoryList(UsCmb* list, const QString& category);
// The add-category link: Form5 with the caller's tag; a category it adds joins the list, chosen.
void connectAddCategory(QWidget* window, UButton* link, UsCmb* list, const QString& callerTag);
// The upload-site link: the site in the user's browser when online, else the offline message.
void connectUploadSite(QWidget* window, UButton* link);

} // namespace lumio
