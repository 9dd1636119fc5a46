#pragma once

#include "lumio/editing/SkinnedDialog.h"

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTimer;

namespace intake { class PicturePreview; }

namespace lumio {

class UButton;
class UsCmb;

// `F_TJBQ`: the add-emoticon window ("添加表情"): one picture file, previewed, with an optional
// description, into a category of the library.
class F_TJBQ : public SkinnedDialog {
    Q_OBJECT

public:
    // category: chosen at once when the list holds it (the editing window passes its own).
    explicit F_TJBQ(QWidget* owner, const QString& category = QString());

    // The command-line start: the picture and its description put in, no upload option.
    void startWithPicture(const QString& path);
    // Text1 = path and the preview shows it.
    void setPicture(const QString& path);
    // `ChooseImageFile`: the desktop's file chooser; cancel changes nothing.
    void ChooseImageFile();
    // `AddEmoticon`: the add button.
    void AddEmoticon();
    // The upload page's answer after a sending (step 5 of the add): "上传成功" adds the picture
    // as a local add would, "上传失败" says so, anything else is not an answer yet.
    void uploadResult(const QString& pageHtml);
    // Sends the chosen picture to the site (path, description, category) and later calls
    // uploadResult; installed by the upload code. Without one, the upload option is not offered.
    using UploadSender = std::function<void(const QString&, const QString&, const QString&)>;
    void setUploadSender(UploadSender sender);

    // Pictures this window added to the library.
    int addedCount() const { return m_added; }
    // The chooser ChooseImageFile opens; tests put their own answer in.
    std::function<QString(QWidget* parent)> fileChooser;

    QLineEdit* Text1;  // path of the chosen picture, or the hint
    QLineEdit* Text2;  // description
    UsCmb* Cmb1;       // category
    QCheckBox* Chk1;   // upload this picture too
    QLabel* Label1;    // Chk1's caption
    UButton* UButton1; // add
    UButton* UButton2; // close
    UButton* UButton3; // browse
    UButton* UButton11; // close mark
    UButton* Image8;   // open the upload site
    UButton* Image9;   // add a category
    QLabel* Pict1;     // done panel
    QLabel* Pict2;     // wait panel
    intake::PicturePreview* Pic1; // preview
    QTimer* Timer1;    // hides the done panel and gives the buttons back

signals:
    void pictureAdded(long long id);

private:
    void localAdd();
    void setWaiting(bool waiting);
    void showDone();
    void offerUpload(bool offered);

    UploadSender m_uploadSender;
    int m_added = 0;
};

} // namespace lumio
