/*
 * Helpers the add window and the folder import share. They build the skin-placed preview, show a
 * chosen picture, switch the wait state and fill the category list from the library. They also
 * wire the add-category and upload-site links. Every helper works on widgets the caller already
 * owns.
 */
#include "lumio/adding/AddingControls.h"

#include "common/controls/UButton.h"
#include "common/controls/UsCmb.h"
#include "common/intake/PicturePreview.h"
#include "common/store/Library.h"
#include "common/store/Listing.h"
#include "common/store/Settings.h"
#include "common/ui/MessageBox.h"
#include "lumio/adding/AddingRules.h"
#include "lumio/editing/Form5.h"
#include "lumio/store/Program.h"
#include "platform/Desktop.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>

namespace lumio {

intake::PicturePreview* makePreview(QWidget* window, const skin::WindowSkin& skin)
{
    auto* preview = new intake::PicturePreview(window);
    preview->setObjectName(QStringLiteral("Pic1"));
    preview->setGeometry(skin.field("Pic1")->rect);
    return preview;
}

QString choosePictureFile(QWidget* parent)
{
    return QFileDialog::getOpenFileName(parent, adding::ChooseFileTitle, QString(), adding::PictureFilter);
}

void showPicture(QLineEdit* text, intake::PicturePreview* preview, const QString& path)
{
    text->setText(path);
    // Puts the view at the path's start, so a long path shows its beginning rather than its file
    // name end.
    text->setCursorPosition(0);
    preview->LD_TP(path);
}

void showWaiting(const std::array<UButton*, 3>& buttons, QLabel* waitPanel, bool waiting)
{
    for (auto* button : buttons)
        button->setEnabled(!waiting);
    waitPanel->setVisible(waiting);
    // Brings the wait panel above the fields created before it, so it covers them while the
    // buttons are off.
    if (waiting)
        waitPanel->raise();
}

void fillCategoryList(UsCmb* list, const QString& category)
{
    list->Clear();
    list->AddItem(adding::CategoryPrompt);
    list->setText(adding::CategoryPrompt);
    {
        // The braces end this library scope before the list's text is set below.
        const store::LibraryScope library(program().LibraryPath);
        for (const QString& name : store::categoryNamesExceptSeries())
            list->AddItem(name);
    }
    // The series category is never listed, so it is never chosen. An empty category leaves the
    // prompt shown.
    if (!category.isEmpty() && category != store::SeriesCategory)
        list->setText(category);
}

void connectAddCategory(QWidget* window, UButton* link, UsCmb* list, const QString& callerTag)
{
    link->setCursor(Qt::PointingHandCursor);
    QObject::connect(link, &UButton::Click, window, [window, list, callerTag] {
        const QString added = Form5::addCategory(window, callerTag);
        // An empty name leaves the list and its choice as they are.
        if (!added.isEmpty()) {
            list->AddItem(added);
            list->setText(added);
        }
    });
}

void connectUploadSite(QWidget* window, UButton* link)
{
    link->setCursor(Qt::PointingHandCursor);
    QObject::connect(link, &UButton::Click, window, [window] {
        // Online: the site opens in the browser. Offline: only a message, and nothing is opened.
        if (IsOnline())
            platform::desktop().openUrl(store::UploadSite());
        else
            messages::information(window, adding::OfflineText);
    });
}

} // namespace lumio
