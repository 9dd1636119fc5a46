#include "lumio/adding/AddingControls.h"

#include "common/controls/UButton.h"
#include "common/controls/UsCmb.h"
#include "common/store/Library.h"
#include "common/store/Listing.h"
#include "common/store/Settings.h"
#include "common/ui/MessageBox.h"
#include "lumio/adding/AddingRules.h"
#include "lumio/editing/Form5.h"
#include "lumio/store/Program.h"
#include "platform/Desktop.h"

namespace lumio {

void fillCategoryList(UsCmb* list, const QString& category)
{
    list->Clear();
    list->AddItem(adding::CategoryPrompt);
    list->setText(adding::CategoryPrompt);
    {
        const store::LibraryScope library(program().LibraryPath);
        for (const QString& name : store::categoryNamesExceptSeries())
            list->AddItem(name);
    }
    if (!category.isEmpty() && category != store::SeriesCategory)
        list->setText(category);
}

void connectAddCategory(QWidget* window, UButton* link, UsCmb* list, const QString& callerTag)
{
    link->setCursor(Qt::PointingHandCursor);
    QObject::connect(link, &UButton::Click, window, [window, list, callerTag] {
        const QString added = Form5::addCategory(window, callerTag);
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
        if (IsOnline())
            platform::desktop().openUrl(store::UploadSite());
        else
            messages::information(window, adding::OfflineText);
    });
}

} // namespace lumio
