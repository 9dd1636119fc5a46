#pragma once
// How the program opens the upload window, and the add window's upload option.

class QWidget;

namespace lumio {

class F_TJBQ;

// The editing window's upload link: the upload window, modal over owner.
void openUploadWindow(QWidget* owner);
// The command-line start "QBQSC": the upload window alone; returns when it is closed.
void runUploadWindowAlone();
// Gives the add window its upload option: the picture goes through the site's upload page, and
// the window adds it to the library only after the site said "上传成功".
void offerUpload(F_TJBQ& window);

} // namespace lumio
