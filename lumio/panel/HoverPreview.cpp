/*
 * Shows a preview for the hovered grid cell. When the picture is on disk, a box with the picture
 * and its caption appears after a delay; when it is not, a text tip with the description appears
 * at once. cellHovered records the hover and starts Timer1, and tick loads the picture into the
 * box through L_DTSX. showLoading puts up a loading animation, and pictureArrived replaces it only
 * while the box still shows the same cell and item. hideAll stops the timer, hides both widgets
 * and releases any playing movie.
 */
#include "lumio/panel/HoverPreview.h"

#include "common/ui/Skin.h"
#include "common/ui/SkinLayout.h"
#include "lumio/panel/Delivery.h"
#include "lumio/panel/PreviewGeometry.h"
#include "lumio/store/Program.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace lumio {

namespace {

const QColor FrameColour = QColor::fromRgb(skin::Olive); // `Shape5`, the tip's frame and the caption
const QColor BandColour = QColor::fromRgb(skin::Light); // `Shape11`
const QColor TipTextColour = QColor::fromRgb(skin::Orange);
const QColor BoxBackground(Qt::white);
constexpr int TextPixels = 12; // caption and tip

// The loading animation, from the library folder; the copy built into the program when that
// one is gone.
QString loadingAnimation()
{
    // AppFolder is joined to the path without a separator; an empty AppFolder goes straight to the
    // built-in resource.
    const QString installed = program().AppFolder + QStringLiteral("Images/LOAD.GIF");
    if (!program().AppFolder.isEmpty() && QFileInfo::exists(installed))
        return installed;
    return QStringLiteral(":/default/Images/LOAD.GIF");
}

// Two items are the same when tag and picture path match; the description is not compared.
bool sameItem(const PageItem& a, const PageItem& b)
{
    return a.tag == b.tag && a.picturePath == b.picturePath;
}

bool savedOnDisk(const PageItem& item)
{
    // BCBZ read as a number: "1", " 1" and "1.0" all mean the picture belongs on disk.
    bool ok = false;
    // Text that does not parse, or parses to any other number, means the picture is not saved.
    const double flag = item.saveFlag.trimmed().toDouble(&ok);
    return ok && flag == 1.0;
}

} // namespace

namespace preview_detail {

// `Picture2`: frame, band, the picture `AniGIF1` and the caption `LSM1`.
class PreviewBox : public QWidget {
public:
    PreviewBox(QWidget* panel, std::function<void()> onClick)
        : QWidget(panel)
        , m_onClick(std::move(onClick))
    {
        // The box has a fixed size from the preview geometry and stays hidden until a picture is
        // shown.
        setFixedSize(preview::BoxSize);
        AniGIF1 = new QLabel(this);
        AniGIF1->setScaledContents(true);
        // The picture and the caption let mouse events through, so clicks land on the box itself.
        AniGIF1->setAttribute(Qt::WA_TransparentForMouseEvents);
        LSM1 = new QLabel(this);
        LSM1->setFont(skin::font(TextPixels));
        LSM1->setAttribute(Qt::WA_TransparentForMouseEvents);
        QPalette p = LSM1->palette();
        p.setColor(QPalette::WindowText, FrameColour);
        LSM1->setPalette(p);
        setCursor(Qt::PointingHandCursor);
        hide();
    }

    QLabel* AniGIF1; // the picture, played when it is an animated GIF
    QLabel* LSM1;    // the caption under it

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), BoxBackground);
        painter.fillRect(preview::BandRect, BandColour);
        const QRect f = preview::FrameRect;
        const int w = preview::FrameWidth;
        // The frame is four filled bands, each FrameWidth thick, along the inner edges of
        // FrameRect.
        painter.fillRect(QRect(f.left(), f.top(), f.width(), w), FrameColour);
        painter.fillRect(QRect(f.left(), f.bottom() - w + 1, f.width(), w), FrameColour);
        painter.fillRect(QRect(f.left(), f.top(), w, f.height()), FrameColour);
        painter.fillRect(QRect(f.right() - w + 1, f.top(), w, f.height()), FrameColour);
    }
    // The box takes the whole click, press and release alike: a press passed on would reach the
    // window underneath, which selects the cell below the box or starts dragging the window.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        event->accept();
        // A release outside the box, or with another button, does nothing.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onClick)
            m_onClick();
    }

private:
    std::function<void()> m_onClick;
};

// `TS_Pic`: the description drawn character by character, framed by `TS_SH`.
class TipBox : public QWidget {
public:
    explicit TipBox(QWidget* panel)
        : QWidget(panel)
    {
        setFont(skin::font(TextPixels));
        hide();
    }

    void setLayout(const preview::TipLayout& layout)
    {
        m_layout = layout;
        setGeometry(layout.box);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), BoxBackground);
        painter.setPen(FrameColour);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        painter.setPen(TipTextColour);
        painter.setFont(font());
        // Glyph positions are the tops of the characters' boxes; the baseline sits a font's
        // ascent of the 12-pixel line below it.
        const int baseline = qRound(TextPixels * 0.88);
        for (int i = 0; i < m_layout.glyphs.size(); ++i)
            painter.drawText(m_layout.glyphs.at(i) + QPoint(0, baseline), m_layout.characters.at(i));
    }
    // Entering the tip hides it, so it never stays under the pointer.
    void enterEvent(QEnterEvent*) override { hide(); }

private:
    preview::TipLayout m_layout;
};

} // namespace preview_detail

HoverPreview::HoverPreview(QWidget* panel)
    : QObject(panel)
    , m_panel(panel)
{
    // A box click emits the item the box shows, not the one hovered, and only while the preview is
    // clickable.
    m_box = new preview_detail::PreviewBox(panel, [this] {
        if (m_clickable)
            emit clicked(m_boxItem);
    });
    m_tip = new preview_detail::TipBox(panel);
    Timer1 = new QTimer(this);
    // DelayMs is the wait between the hover and the box appearing.
    Timer1->setInterval(DelayMs);
    connect(Timer1, &QTimer::timeout, this, &HoverPreview::tick);
}

HoverPreview::~HoverPreview() = default;

void HoverPreview::setClickable(bool clickable)
{
    m_clickable = clickable;
    m_box->setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

QWidget* HoverPreview::box() const { return m_box; }
QWidget* HoverPreview::tip() const { return m_tip; }
// These read the widgets' own hidden flags, whatever the panel's visibility.
bool HoverPreview::boxShown() const { return m_box && !m_box->isHidden(); }
bool HoverPreview::tipShown() const { return m_tip && !m_tip->isHidden(); }
QString HoverPreview::caption() const { return m_box->LSM1->text(); }
QRect HoverPreview::pictureRect() const { return m_box->AniGIF1->geometry(); }
QMovie* HoverPreview::movie() const { return m_box->AniGIF1->movie(); }

void HoverPreview::cellHovered(int cell, const PageItem& item)
{
    // Every hover asks for the menus to close, fully only when the cell differs from the last one.
    emit hideMenusRequested(cell != m_hoverCell);

    // An empty cell, or an item not saved on disk when that is required, closes the preview but
    // still becomes the current hover, so moving back onto an emoticon counts as a new hover.
    if (item.tag.isEmpty()) {
        hideAll();
        m_hoverCell = cell;
        m_hoverItem = item;
        return;
    }
    if (m_saveFlagRequired && !savedOnDisk(item)) {
        hideAll();
        m_hoverCell = cell;
        m_hoverItem = item;
        return;
    }
    // The same cell after a page change holds another emoticon: that is a new hover.
    if (cell == m_hoverCell && sameItem(item, m_hoverItem))
        return;

    emit menuKindResetRequested();
    m_hoverCell = cell;
    m_hoverItem = item;

    // With no file on disk there is no picture: the description tip shows at once instead, without
    // the timer.
    const auto path = Delivery::PicturePathOf(item);
    if (!path || !QFileInfo::exists(*path)) {
        Timer1->stop();
        showTip(cell, item.description);
        return;
    }
    // The previous emoticon's box goes; the new one appears only when the timer fires after
    // DelayMs.
    hideAll();
    setCaption(item.description);
    Timer1->start();
}

void HoverPreview::hideAll()
{
    Timer1->stop();
    m_tip->hide();
    m_box->hide();
    stopPicture();
    m_loading = false;
}

void HoverPreview::tick()
{
    // A hover with no item, or on a cell outside the page, stops the timer.
    if (m_hoverItem.tag.isEmpty() || m_hoverCell < 0 || m_hoverCell >= store::ItemsPerPage) {
        Timer1->stop();
        return;
    }
    const auto path = Delivery::PicturePathOf(m_hoverItem);
    if (!path)
        return;
    // The box now belongs to this cell and item, which clicks and pictureArrived compare against.
    m_boxCell = m_hoverCell;
    m_boxItem = m_hoverItem;
    m_loading = false;
    // An unreadable picture leaves the timer running: it is tried again on the next tick, until
    // the mouse moves on.
    L_DTSX(*path, m_hoverCell);
}

void HoverPreview::showLoading(int cell, const PageItem& item)
{
    m_tip->hide();
    m_box->hide();
    setCaption(item.description);
    m_boxCell = cell;
    m_boxItem = item;
    // m_loading is set only when the animation could be shown, and pictureArrived checks it.
    if (L_DTSX(loadingAnimation(), cell))
        m_loading = true;
    m_box->repaint();
}

void HoverPreview::pictureArrived(int cell, const PageItem& item, const QString& path)
{
    // A picture that arrives late is dropped unless the box still shows the loading animation for
    // the same cell and item.
    if (!boxShown() || !m_loading || cell != m_boxCell || !sameItem(item, m_boxItem))
        return;
    if (L_DTSX(path, cell))
        m_loading = false;
}

// Loads the file into the box and shows the box by the cell. It returns false, and leaves the
// current picture in place, when the file cannot be read or fits to an empty size. A GIF whose
// size the reader reports is played as a movie without decoding a frame; any other file, or a GIF
// of unknown size, is read whole as a still.
bool HoverPreview::L_DTSX(const QString& path, int cell)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    QSize natural = reader.size();
    const bool animated = reader.format() == "gif";
    QImage still;
    if (!animated || !natural.isValid()) {
        still = reader.read();
        if (still.isNull())
            return false;
        natural = still.size();
    }
    const QSize fitted = preview::fitPicture(natural);
    if (fitted.isEmpty())
        return false;

    stopPicture();
    // The movie is parented to the label; stopPicture deletes it when the picture is replaced.
    if (animated) {
        auto* movie = new QMovie(path, "gif", m_box->AniGIF1);
        movie->setScaledSize(fitted);
        movie->setCacheMode(QMovie::CacheAll);
        m_box->AniGIF1->setMovie(movie);
        movie->start();
    } else {
        m_box->AniGIF1->setPixmap(
            QPixmap::fromImage(still.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    }
    m_box->AniGIF1->setGeometry(preview::picturePlacement(fitted));
    m_box->AniGIF1->show();
    m_shownPath = path;

    // The box is placed from the cell's square in the grid and the panel's size; without a panel
    // the default panel size is used.
    m_box->move(preview::boxPosition(preview::cellSquare(cell, m_gridOrigin),
                                     m_panel ? m_panel->size() : preview::PanelSize));
    m_box->show();
    m_box->raise();
    // A shown picture ends the timer's retries.
    Timer1->stop();
    return true;
}

void HoverPreview::showTip(int cell, const QString& description)
{
    m_box->hide();
    stopPicture();
    m_loading = false;
    // An empty description shows neither box nor tip.
    if (description.isEmpty()) {
        m_tip->hide();
        return;
    }
    const QFontMetrics metrics(m_tip->font());
    // The layout measures text with the tip's own font, so the glyph positions match what
    // paintEvent draws.
    const auto layout = preview::layOutTip(
        description, [&](const QString& text) { return metrics.horizontalAdvance(text); },
        preview::cellSquare(cell, m_gridOrigin), m_panel ? m_panel->size() : preview::PanelSize);
    m_tip->setLayout(layout);
    m_tip->show();
    m_tip->raise();
}

void HoverPreview::setCaption(const QString& description)
{
    QLabel* label = m_box->LSM1;
    label->setText(preview::captionText(description));
    label->adjustSize();
    // The caption is centred across the box, CaptionBottomGap above its bottom edge.
    label->move((preview::BoxSize.width() - label->width()) / 2,
                preview::BoxSize.height() - label->height() - preview::CaptionBottomGap);
}

void HoverPreview::stopPicture()
{
    QLabel* picture = m_box->AniGIF1;
    // A playing movie is stopped, detached from the label and deleted later rather than at once.
    if (QMovie* movie = picture->movie()) {
        movie->stop();
        picture->setMovie(nullptr);
        movie->deleteLater();
    }
    picture->clear();
    m_shownPath.clear();
}

} // namespace lumio
