#pragma once

class QWidget;

namespace lumio {

// Moves a dialog about to be shown to the centre of its owner's window, or of the screen when it
// has no owner.
void centreOnOwner(QWidget* dialog);

} // namespace lumio
