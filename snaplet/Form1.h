#pragma once

#include "snaplet/CaptureRules.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QTimer;

namespace intake { class PicturePreview; }
namespace lumio {
class SkinnedFrame;
class UButton;
class UsCmb;
}

namespace snaplet {

class PictureDownload;

// `Form1`: the capture component's add-image window ("添加网络图片"): the picture at a web address,
// downloaded and previewed, with an optional description, into a category of the user's library.
class Form1 : public QDialog {
    Q_OBJECT

public:
    explicit Form1(const LibraryLocation& library, QWidget* owner = nullptr);
    ~Form1() override;

    // Text1 = UTF8EncodeURI(address); once the window is ready the download starts.
    void setAddress(const QString& address);
    // `AddEmoticon`: the add button.
    void AddEmoticon();
    // The downloaded picture, empty while there is none.
    QString downloadedFile() const;
    // The reason line's text.
    QString reason() const;

    QLineEdit* Text1;     // the encoded picture address
    QLineEdit* Text2;     // description
    lumio::UsCmb* Cmb1;   // category
    QLabel* Label1;       // the download's state, or why no picture came
    lumio::UButton* UButton1;  // add
    lumio::UButton* UButton2;  // close
    lumio::UButton* UButton3;  // browse, never active here
    lumio::UButton* UButton11; // close mark
    lumio::UButton* Image1;    // open the upload site
    lumio::UButton* Image9;    // add a category
    intake::PicturePreview* Pic1; // preview
    QTimer* Timer1;       // starts the download once, a second after loading
    PictureDownload* Inet1; // the download

signals:
    // The download ended: with a picture to add, or not (reason() says why).
    void downloadFinished(bool ok);
    void pictureAdded(long long id);

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void LD_TP();
    void fillCategories();
    void setReason(const QString& text);

    LibraryLocation m_library;
    lumio::SkinnedFrame* m_frame;
    // Set by Timer1: from then on a new address starts its download at once.
    bool m_ready = false;
};

} // namespace snaplet
