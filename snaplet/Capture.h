#pragma once
// The capture as every way in runs it (the library's classes, the D-Bus service, the command
// line): find the library by the location record, then show the add window for an address.

#include "snaplet/CaptureRules.h"

#include <QString>
#include <functional>

class QWidget;

namespace snaplet {

class Form1;

// The user's library, or the reason why there is none (a one-line text).
struct Located {
    std::optional<LibraryLocation> library;
    QString refusal;
};
Located locateLibrary();

// Makes the process ready to show windows on that library: the skin, its settings file.
void prepareFor(const LibraryLocation& library);

// ImgURL's window: shows the add window for address modally and returns when it has closed;
// true when a picture was added. `opened` sees the window before it shows.
bool runAddWindow(const LibraryLocation& library, const QString& address, QWidget* owner = nullptr,
                  const std::function<void(Form1*)>& opened = {});

} // namespace snaplet
