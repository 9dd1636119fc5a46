/*
 * A modal dialog that gives pictures a new description or series a new name, with a playing
 * preview of the single item above the text box. The constructor builds the preview area, a hidden
 * animated label and a batch caption. The two static entry points each fill one dialog for the
 * panel or the editing window, run it modally and report whether the library changed. The confirm
 * passes the typed text and the items to editing::Q_XGSM inside withLibrary, and the returned step
 * decides the notice, the changed flag and whether the dialog closes.
 */
#include "lumio/editing/Form4.h"

#include "common/controls/UButton.h"
#include "common/ui/Skin.h"
#include "common/ui/SkinnedFrame.h"
#include "lumio/store/Program.h"

#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>

namespace lumio {

namespace {

// Where the batch caption stands inside the preview area.
constexpr QPoint BatchCaptionAt{72, 84};

} // namespace

Form4::Form4(QWidget* owner, const QString& callerTag, std::vector<editing::ItemRef> items)
    : SkinnedDialog(owner, skin::Form4)
    , tag(callerTag)
    , m_items(std::move(items))
{
    Pic1 = frame()->createField(*skin::Form4.field("Pic1"));
    Pic1->setGeometry(skin::Form4.field("Pic1")->rect);
    AniGIF1 = new QLabel(Pic1);
    AniGIF1->setObjectName(QStringLiteral("AniGIF1"));
    AniGIF1->setScaledContents(true);
    AniGIF1->hide();
    LLB1 = new QLabel(editing::BatchRenameText, Pic1);
    LLB1->setObjectName(QStringLiteral("LLB1"));
    // The colour is written as six zero-padded hex digits, so a value of 0x33 gives "#000033";
    // without the padding a small value would make a colour string that is too short.
    LLB1->setStyleSheet(QStringLiteral("color: #%1; background: transparent;")
                            .arg(skin::LabelText, 6, 16, QLatin1Char('0')));
    LLB1->adjustSize();
    LLB1->move(BatchCaptionAt);
    // The caption stands in place of the preview, so it shows only for a batch, that is, two or
    // more items.
    LLB1->setVisible(m_items.size() > 1);
    Text2 = static_cast<QLineEdit*>(frame()->createField(*skin::Form4.field("Text2")));
    Picture4 = frame()->button("Picture4");
    Picture5 = frame()->button("Picture5");
    for (auto* button : {Picture4, Picture5})
        button->setCursor(Qt::PointingHandCursor);
    connect(Picture4, &UButton::Click, this, &Form4::Q_XGSM);
    connect(Picture5, &UButton::Click, this, &QDialog::reject);
    Text2->setFocus();
}

bool Form4::renameFromPanel(QWidget* owner, const editing::PanelCell& cell)
{
    const auto item = editing::itemOfPanelCell(cell);
    if (!item)
        return false;
    const bool series = item->kind == editing::ItemRef::Kind::Series;
    Form4 dialog(owner, editing::CallerPanel, {*item});
    // On a series cover the old text is the series' name, not the cell's description.
    dialog.Text2->setText(series ? cell.seriesName : cell.description);
    QString shown;
    withLibrary([&](SQLite::Database& db) { shown = editing::shownPicture(db, *item); });
    // The preview is shown only when the picture's path resolves inside the library folder;
    // otherwise the dialog opens with an empty preview area.
    if (const auto path = store::pathInsideLibrary(program().AppFolder, shown))
        dialog.showPicture(*path);
    dialog.exec();
    return dialog.changed();
}

bool Form4::renameFromEditor(QWidget* owner, const std::vector<editing::ItemRef>& cells, const QString& oldText)
{
    if (cells.empty())
        return false;
    Form4 dialog(owner, editing::CallerEditor, cells);
    // For a batch, the text box stays empty and no picture is shown, since there is no single old
    // text or picture.
    if (cells.size() == 1) {
        dialog.Text2->setText(oldText);
        QString shown;
        withLibrary([&](SQLite::Database& db) { shown = editing::shownPicture(db, cells.front()); });
        if (const auto path = store::pathInsideLibrary(program().AppFolder, shown))
            dialog.showPicture(*path);
    }
    dialog.exec();
    return dialog.changed();
}

void Form4::showPicture(const QString& path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    QSize natural = reader.size();
    // The header size is tried first because it is cheap; a full decode is the fallback.
    if (!natural.isValid())
        natural = reader.read().size(); // formats that tell their size only by decoding
    if (!natural.isValid())
        return;
    delete m_movie;
    m_movie = new QMovie(path, QByteArray(), this);
    if (!m_movie->isValid()) {
        delete m_movie;
        m_movie = nullptr;
        return;
    }
    // The label is placed and sized from the picture's natural dimensions, so the preview keeps
    // its proportions inside Pic1.
    AniGIF1->setGeometry(editing::previewRect(natural.width(), natural.height()));
    AniGIF1->setMovie(m_movie);
    AniGIF1->show();
    m_movie->start();
}

void Form4::Q_XGSM()
{
    editing::DialogStep step;
    const QString text = Text2->text();
    if (!withLibrary([&](SQLite::Database& db) { step = editing::Q_XGSM(db, m_items, text); }))
        step = {editing::RenameFailedText, false, false};
    if (!step.notice.isEmpty())
        notice(step.notice);
    // The flag is sticky: once a confirm changes the library, a later refused confirm cannot clear
    // it, so the caller still reloads.
    m_changed = m_changed || step.changed;
    if (step.close)
        accept();
    else
        Text2->setFocus();
}

} // namespace lumio
