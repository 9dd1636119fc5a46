/*
 * Finds the user's library from the desktop's location record and runs the add window on it. A
 * library is built only when locationRefusal gives no reason, and each window first sets up the
 * skin and the settings file.
 */
#include "snaplet/Capture.h"

#include "common/store/Settings.h"
#include "common/ui/Skin.h"
#include "platform/Desktop.h"
#include "snaplet/Form1.h"

namespace snaplet {

Located locateLibrary()
{
    const QString record = platform::desktop().libraryLocation();
    Located located;
    located.refusal = locationRefusal(record);
    if (located.refusal.isEmpty())
        located.library = libraryFromRecord(record);
    return located;
}

void prepareFor(const LibraryLocation& library)
{
    lumio::initSkinResources();
    store::setSettingsPath(library.appFolder + QStringLiteral("sys.ini"));
}

bool runAddWindow(const LibraryLocation& library, const QString& address, QWidget* owner,
                  const std::function<void(Form1*)>& opened)
{
    prepareFor(library);
    Form1 window(library, owner);
    window.setAddress(address);
    // The callback sees the window after setAddress and before exec() shows it.
    if (opened)
        opened(&window);
    return window.exec() == QDialog::Accepted;
}

} // namespace snaplet
