#pragma once
// The parts the add window and the folder import share: the category list, its add-a-category
// link and the link to the upload site.

#include <QString>

class QWidget;

namespace lumio {

class UButton;
class UsCmb;

// "请选择分类" first and shown, then every category but the series; `category` is chosen when
// the list holds it.
void fillCategoryList(UsCmb* list, const QString& category);
// The add-category link: Form5 with the caller's tag; a category it adds joins the list, chosen.
void connectAddCategory(QWidget* window, UButton* link, UsCmb* list, const QString& callerTag);
// The upload-site link: the site in the user's browser when online, else the offline message.
void connectUploadSite(QWidget* window, UButton* link);

} // namespace lumio
