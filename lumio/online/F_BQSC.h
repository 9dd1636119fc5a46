#pragma once

#include "lumio/editing/SkinnedDialog.h"

#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTimer;

namespace intake { class PicturePreview; }
namespace net {
class UploadPost;
struct UploadReply;
}

namespace lumio {

class UButton;

// `F_BQSC`: the upload window ("上传表情"): one picture with its name, category and a note sent to
// the site through the site's own upload page; the library is not touched.
class F_BQSC : public SkinnedDialog {
    Q_OBJECT

public:
    explicit F_BQSC(QWidget* owner);

    // Text1 = path and the preview shows it.
    void setPicture(const QString& path);
    // The browse button: the desktop's file chooser; cancel changes nothing.
    void ChooseImageFile();
    // `UploadPicture`: the upload button.
    void UploadPicture();
    // `UploadResult`: the upload's end, success or failure.
    void UploadResult(const net::UploadReply& reply);

    // The chooser ChooseImageFile opens; tests put their own answer in.
    std::function<QString(QWidget* parent)> fileChooser;
    // The upload under way; tests shorten its timeout.
    net::UploadPost* uploader() const { return m_uploader; }
    // Uploads this window completed with success.
    int uploadedCount() const { return m_uploaded; }

    QLineEdit* Text1;      // path of the chosen picture, or the hint
    QLineEdit* Text2;      // name, at most 10 characters
    QLineEdit* Text3;      // category (free text), at most 10 characters
    QPlainTextEdit* Text4; // further text, at most 20 characters
    UButton* UButton1;     // upload
    UButton* UButton2;     // close
    UButton* UButton3;     // browse
    UButton* UButton11;    // close mark
    UButton* Image19;      // open the upload site
    QLabel* Pict1;         // done panel
    QLabel* Pict2;         // wait panel ("请稍后···")
    intake::PicturePreview* Pic1; // preview
    QTimer* Timer1;        // closes the window after a success

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setWaiting(bool waiting);
    void emptyFields();

    net::UploadPost* m_uploader;
    int m_uploaded = 0;
};

} // namespace lumio
