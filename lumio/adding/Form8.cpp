/*
 * A dialog that imports every picture of one folder into one category. setFolder lists the
 * folder's pictures and previews the first. Image5 and Image6 step through them. ImportAll checks
 * the input and starts a PictureImport that runs from the event loop, feeding the progress bar.
 * Its finished signal leads to finishImport, which counts the added pictures, shows the done panel
 * and any skipped summary. m_import holds the current run, and reject and Cancel both stop it.
 */
#include "lumio/adding/Form8.h"

#include "common/controls/UButton.h"
#include "common/controls/UsCmb.h"
#include "common/intake/PictureImport.h"
#include "common/intake/PicturePreview.h"
#include "common/ui/MessageBox.h"
#include "common/ui/Skin.h"
#include "common/ui/SkinnedFrame.h"
#include "lumio/adding/AddingControls.h"
#include "lumio/adding/AddingRules.h"
#include "lumio/editing/DialogRules.h"
#include "lumio/store/Program.h"

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace lumio {

namespace {

// How long the done panel shows.
constexpr int DonePanelMs = 2000;
// The progress bar and the cancel button inside the wait panel, below its animation.
constexpr QRect ProgressInPanel{16, 70, 160, 16};
// The cancel button sits beside the progress bar, both placed relative to the wait panel.
constexpr QRect CancelInPanel{184, 67, 56, 22};

QString chooseWithDesktopDialog(QWidget* parent)
{
    return QFileDialog::getExistingDirectory(parent, adding::ChooseFolderTitle);
}

// Masks off alpha and pads to six hex digits. For example, 0xFF0000FF gives "#0000ff".
QString hex(QRgb colour) { return QStringLiteral("#%1").arg(colour & 0xFFFFFF, 6, 16, QLatin1Char('0')); }

} // namespace

Form8::Form8(QWidget* owner, const QString& category)
    : SkinnedDialog(owner, skin::Form8)
    , folderChooser(chooseWithDesktopDialog)
{
    setWindowTitle(QString::fromUtf8(skin::Form8.title));
    const auto field = [this](const char* name) { return frame()->createField(*skin::Form8.field(name)); };
    Pic1 = makePreview(this, skin::Form8);
    Text2 = static_cast<QLineEdit*>(field("Text2"));
    Text1 = static_cast<QLineEdit*>(field("Text1"));
    Text1->setReadOnly(true);
    Cmb1 = static_cast<UsCmb*>(field("Cmb1"));
    UButton1 = frame()->button("UButton1");
    UButton2 = frame()->button("UButton2");
    UButton3 = frame()->button("UButton3");
    UButton11 = frame()->button("UButton11");
    Image5 = frame()->button("Image5");
    Image6 = frame()->button("Image6");
    Image8 = frame()->button("Image8");
    Image9 = frame()->button("Image9");
    Pict1 = frame()->picture("Pict1");
    Pict2 = frame()->picture("Pict2");
    // The bar and the cancel button are children of the wait panel, so they appear and hide with
    // it.
    Progress = new QProgressBar(Pict2);
    Progress->setObjectName(QStringLiteral("Progress"));
    Progress->setGeometry(ProgressInPanel);
    // Shows done of total, for example "3 / 10".
    Progress->setFormat(QStringLiteral("%v / %m"));
    Progress->setStyleSheet(QStringLiteral("QProgressBar { border: 1px solid %1; background: white; color: %2; "
                                           "text-align: center; } QProgressBar::chunk { background: %3; }")
                                .arg(hex(skin::Green), hex(skin::Olive), hex(skin::Light)));
    Progress->setFont(skin::font(11));
    Cancel = new QPushButton(QStringLiteral("取消"), Pict2);
    Cancel->setObjectName(QStringLiteral("Cancel"));
    Cancel->setGeometry(CancelInPanel);
    Cancel->setFont(skin::font(12));
    Cancel->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; background: %2; color: %3; }")
                              .arg(hex(skin::Green), hex(skin::Light), hex(skin::Olive)));
    Timer1 = new QTimer(this);
    Timer1->setInterval(DonePanelMs);
    Timer1->setSingleShot(true);
    for (auto* chip : {Image5, Image6})
        chip->setCursor(Qt::PointingHandCursor);

    fillCategoryList(Cmb1, category);
    connectAddCategory(this, Image9, Cmb1, editing::CallerImport);
    connectUploadSite(this, Image8);
    connect(UButton1, &UButton::Click, this, &Form8::ImportAll);
    connect(UButton2, &UButton::Click, this, &Form8::reject);
    connect(UButton11, &UButton::Click, this, &Form8::reject);
    connect(UButton3, &UButton::Click, this, &Form8::ImportFolder);
    // selectEntry ignores indexes outside the list, so "previous" on the first entry and "next" on
    // the last do nothing.
    connect(Image5, &UButton::Click, this, [this] { selectEntry(File1Index - 1); });
    connect(Image6, &UButton::Click, this, [this] { selectEntry(File1Index + 1); });
    connect(Cancel, &QPushButton::clicked, this, &Form8::cancelImport);
    // Only hides the done panel: finishImport has already given the buttons back.
    connect(Timer1, &QTimer::timeout, Pict1, &QWidget::hide);
}

Form8::~Form8() = default;

void Form8::ImportFolder()
{
    // A cancelled or empty answer, or no chooser at all, leaves the current folder.
    const QString folder = folderChooser ? folderChooser(this) : QString();
    if (!folder.isEmpty())
        setFolder(folder);
}

void Form8::setFolder(const QString& folder)
{
    // Forward slashes and one trailing "/" let m_folder + file name form each picture's path.
    m_folder = adding::folderText(QDir::fromNativeSeparators(folder));
    Text1->setText(m_folder);
    Text1->setCursorPosition(0);
    File1 = intake::listPictureFiles(m_folder);
    // The index is reset before selecting entry 0. An empty folder leaves it at -1 with the
    // preview cleared.
    File1Index = -1;
    Pic1->clear();
    selectEntry(0);
}

void Form8::selectEntry(int index)
{
    // Out of range, including any index for an empty list, leaves both the index and the preview
    // unchanged.
    if (index < 0 || index >= File1.size())
        return;
    File1Index = index;
    Pic1->LD_TP(m_folder + File1.at(index));
}

bool Form8::importing() const { return m_import && m_import->running(); }

void Form8::ImportAll()
{
    // A second click during a run is ignored.
    if (importing())
        return;
    const QString category = Cmb1->text();
    // The check reads Text1, which finishImport clears, so after a run a folder must be chosen
    // again.
    if (const QString refusal = adding::importRefusal(Text1->text(), category); !refusal.isEmpty()) {
        messages::information(this, refusal);
        return;
    }
    // The previous, finished run is deleted before the new one replaces it.
    delete m_import;
    m_import = new intake::PictureImport(program().LibraryPath, program().AppFolder, category,
                                         intake::folderEntries(m_folder, File1, Text2->text()), this);
    // At least 1 as the maximum: a 0–0 range would turn the bar into a busy indicator.
    Progress->setRange(0, std::max<int>(1, static_cast<int>(File1.size())));
    Progress->setValue(0);
    // Only the done count is used; the total was already set as the range from File1.
    connect(m_import, &intake::PictureImport::progress, Progress, [this](int done, int) { Progress->setValue(done); });
    connect(m_import, &intake::PictureImport::finished, this, &Form8::finishImport);
    setWaiting(true);
    // The connections and the wait state come first, so any signal the run sends from start onward
    // reaches them.
    m_import->start();
}

void Form8::cancelImport()
{
    if (m_import)
        m_import->cancel();
}

void Form8::setWaiting(bool waiting)
{
    showWaiting({UButton1, UButton2, UButton3}, Pict2, waiting);
}

void Form8::finishImport()
{
    const intake::ImportSummary summary = m_import->summary();
    // Added to the total over every run, since one window may import several folders.
    m_added += summary.added;
    Text1->clear();
    Text2->clear();
    setWaiting(false);
    Pict1->show();
    Pict1->raise();
    Timer1->start();
    // Listeners hear of the import before the possibly modal summary message blocks.
    emit importFinished();
    if (const QString text = adding::importEndText(summary); !text.isEmpty())
        messages::information(this, text);
}

void Form8::showEvent(QShowEvent* event)
{
    // The base handling runs first; the move then centres the window on its screen's available
    // area.
    SkinnedDialog::showEvent(event);
    // Centred on the screen, not on the window that opened it.
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
}

void Form8::reject()
{
    // Closed during a run: the batch being placed is finished, nothing after it starts.
    if (m_import)
        m_import->cancel();
    SkinnedDialog::reject();
}

} // namespace lumio
