#pragma once

#include "lumio/editing/SkinnedDialog.h"

#include <QStringList>
#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;

namespace intake {
class PicturePreview;
class PictureImport;
} // namespace intake

namespace lumio {

class UButton;
class UsCmb;

// `Form8`: the folder import ("导入QQ表情"): every picture of one folder into one category, with
// a preview to step through them first.
class Form8 : public SkinnedDialog {
    Q_OBJECT

public:
    // category: chosen at once when the list holds it.
    explicit Form8(QWidget* owner, const QString& category = QString());
    ~Form8() override;

    // `ImportFolder`: the desktop's folder chooser; cancel changes nothing.
    void ImportFolder();
    // Points the window at a folder: Text1, the file list, its first picture in the preview.
    void setFolder(const QString& folder);
    // Selects entry `index` of the file list and previews it; outside the list nothing happens.
    void selectEntry(int index);
    // `ImportAll`: the import button. The run goes on from the event loop; `importFinished` ends it.
    void ImportAll();
    // Stops a run after the batch being placed.
    void cancelImport();
    bool importing() const;

    // Pictures this window added to the library.
    int addedCount() const { return m_added; }
    // The chooser ImportFolder opens; tests put their own answer in.
    std::function<QString(QWidget* parent)> folderChooser;

    QLineEdit* Text1;  // the chosen folder, ending with "/"
    QLineEdit* Text2;  // one description for all pictures
    UsCmb* Cmb1;       // category
    UButton* UButton1; // import
    UButton* UButton2; // close
    UButton* UButton3; // browse for a folder
    UButton* UButton11; // close mark
    UButton* Image5;   // previous picture
    UButton* Image6;   // next picture
    UButton* Image8;   // open the upload site
    UButton* Image9;   // add a category
    QLabel* Pict1;     // done panel
    QLabel* Pict2;     // wait panel, with the progress and the cancel button
    QProgressBar* Progress; // pictures done of all
    QPushButton* Cancel;    // stops the run after the current batch
    intake::PicturePreview* Pic1; // preview
    QStringList File1; // the folder's pictures, in import order
    int File1Index = -1; // the entry in the preview
    QTimer* Timer1;    // hides the done panel

signals:
    void importFinished();

protected:
    void reject() override;
    void showEvent(QShowEvent* event) override;

private:
    void setWaiting(bool waiting);
    void finishImport();

    intake::PictureImport* m_import = nullptr;
    QString m_folder;
    int m_added = 0;
};

} // namespace lumio
