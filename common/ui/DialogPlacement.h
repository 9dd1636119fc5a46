#pragma once

class QWidget;

namespace lumio {

// Moves a dialog about to be shown to the centre of its owner's window, where the window system
// has it, or of the screen when it has no owner.
void centreOnOwner(QWidget* dialog);

// A dialog of fixed size asks the window manager for a close button only: no minimise, no
// maximise, no full screen. Where a manager offers minimise all the same (openbox does for
// dialogs, whatever the hints say), a minimised modal dialog is shown again at once: hidden, it
// would still hold every other window of the program.
void makeFixedDialog(QWidget* dialog);

} // namespace lumio
