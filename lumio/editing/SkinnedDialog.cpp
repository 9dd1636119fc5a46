/*
 * Builds the modal dialog base that the arranging dialogs share. The constructor adds a
 * SkinnedFrame for the given skin. withLibrary opens the program's library around a caller's work,
 * notice forwards text to MM_TS::notify, and showEvent centres the dialog on its owner before each
 * show.
 */
#include "lumio/editing/SkinnedDialog.h"

#include "common/store/Library.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/MM_TS.h"
#include "common/ui/SkinnedFrame.h"
#include "lumio/store/Program.h"


namespace lumio {

SkinnedDialog::SkinnedDialog(QWidget* owner, const skin::WindowSkin& skin)
    : QDialog(owner)
    , m_frame(new SkinnedFrame(this, skin))
{
    setModal(true);
}

bool SkinnedDialog::withLibrary(const std::function<void(SQLite::Database&)>& work)
{
    // The library is opened for this call only; when that fails, work never runs and the caller
    // gets false.
    const store::LibraryScope library(program().LibraryPath);
    if (!library)
        return false;
    work(library.db());
    return true;
}

void SkinnedDialog::notice(const QString& text)
{
    MM_TS::notify(this, text);
}

void SkinnedDialog::showEvent(QShowEvent* event)
{
    // Placement happens before the base class handles the show.
    centreOnOwner(this);
    QDialog::showEvent(event);
}

} // namespace lumio
