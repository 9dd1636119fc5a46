/*
 * A widget that draws one page of a character category into a kept pixmap and tracks the cell
 * under the mouse. drawPage runs L_BG, which makes a fresh pixmap with grid lines and empties the
 * per-cell lists, then LD4, which reads the page's entries, paints their texts and fills m_texts
 * and m_descriptions. hoverAt uses the layout functions to place the frame and the tip, and
 * records m_CharCell. click reads that cell's text and passes it to Delivery, and the sent signal
 * reports how that ended. A timer also trims the process's working set every 30 seconds.
 */
#include "lumio/companions/CharacterSurface.h"

#include "common/store/CharacterListing.h"
#include "common/store/Library.h"
#include "common/ui/Skin.h"
#include "common/ui/SkinLayout.h"
#include "lumio/panel/Delivery.h"
#include "lumio/store/Program.h"
#include "platform/Desktop.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <cmath>

namespace lumio {

namespace {
const QColor GridColour = QColor::fromRgb(skin::GridLine);
const QColor TextColour = QColor::fromRgb(skin::Olive);
const QColor FrameColour = QColor::fromRgb(skin::Olive); // `ShTSZF` and the tip's frame
const QColor TipTextColour = QColor::fromRgb(skin::Orange);
// The surface and the tip use the same pixel size, so the tip's advances are measured in the same
// font it draws with.
constexpr int TextPixels = 12;

QRectF toPixels(const QRectF& twips)
{
    // Each of x, y, width and height is divided by 15. For example, a 656.67-twip frame becomes
    // 43.78 px, and callers round it.
    return {twips.x() / chars::TwipsPerPixel, twips.y() / chars::TwipsPerPixel, twips.width() / chars::TwipsPerPixel,
            twips.height() / chars::TwipsPerPixel};
}
} // namespace

long long chars::countCharacters(const QString& libraryPath, const QString& category)
{
    const store::LibraryScope library(libraryPath);
    // When the scope converts to false the count is 0, which CountCharPages turns into a single
    // page.
    return library ? store::countCharacters(category) : 0;
}

// ---- the hover frame and the tip ----------------------------------------------------------------

namespace chars_detail {

class HoverFrame : public QWidget {
public:
    explicit HoverFrame(QWidget* parent) : QWidget(parent)
    {
        // The frame stands over the hovered cell. Without this attribute, moves over it would
        // reach the frame instead of the surface, and hoverAt would not follow the mouse.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(FrameColour);
        // The rectangle is shrunk by one pixel so the right and bottom edges of the outline fall
        // inside the widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

class CharacterTip : public QWidget {
public:
    explicit CharacterTip(QWidget* parent) : QWidget(parent)
    {
        // It stands over the surface just under the hovered row: the mouse must reach the surface.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFont(skin::font(TextPixels));
        hide();
    }

    void setLayout(const chars::TipLayout& layout, QPoint topLeft)
    {
        m_layout = layout;
        const QRectF box = toPixels(layout.box);
        // Only the box's size is used here. The caller supplies the position, already in the
        // parent's coordinates.
        setGeometry(QRect(topLeft, QSize(qRound(box.width()), qRound(box.height()))));
        update();
    }
    const chars::TipLayout& layout() const { return m_layout; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setPen(FrameColour);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        painter.setPen(TipTextColour);
        painter.setFont(font());
        const QFontMetricsF metrics(font());
        // glyphs and characters come from the same layOutTip loop, so index i matches in both.
        // drawText takes a baseline, hence the added ascent.
        for (int i = 0; i < m_layout.glyphs.size(); ++i) {
            const QPointF top = m_layout.glyphs.at(i) / chars::TwipsPerPixel;
            painter.drawText(top + QPointF(0, metrics.ascent()), m_layout.characters.at(i));
        }
    }

private:
    chars::TipLayout m_layout;
};

} // namespace chars_detail

// ---- the surface -------------------------------------------------------------------------------

CharacterSurface::CharacterSurface(QWidget* parent)
    : QWidget(parent)
    , m_frame(new chars_detail::HoverFrame(this))
{
    // Tracking is needed so mouseMoveEvent, and with it the hover, fires without a button held
    // down.
    setMouseTracking(true);
    setFont(skin::font(TextPixels));
    // 3940 × 5930 twips round to 263 × 395 px. twipSize later reports 3945 × 5925, and the grid is
    // built from that.
    resize(qRound(chars::toPixels(chars::SurfaceTwips.width())), qRound(chars::toPixels(chars::SurfaceTwips.height())));

    Timer7 = new QTimer(this);
    Timer7->setInterval(TrimIntervalMs);
    // The timer runs for the widget's lifetime and is independent of what the page shows.
    connect(Timer7, &QTimer::timeout, this, [] { platform::desktop().trimWorkingSet(); });
    Timer7->start();
}

CharacterSurface::~CharacterSurface()
{
    // The tip lives in the panel; it goes with the surface.
    delete m_tip;
}

QWidget* CharacterSurface::hoverFrame() const { return m_frame; }
QWidget* CharacterSurface::tip() const { return m_tip; }

QSize CharacterSurface::twipSize() const
{
    // The widget's actual pixel size is converted back to twips, so the grid follows any resize
    // rather than the constant surface size.
    return size() * chars::TwipsPerPixel;
}

chars::Grid CharacterSurface::grid() const
{
    return chars::gridFor(m_category, twipSize());
}

int CharacterSurface::CountCharPages(const QString& category) const
{
    // Every call reads the count from the library again; nothing is cached.
    return chars::CountCharPages(chars::countCharacters(program().LibraryPath, category), category);
}

void CharacterSurface::L_TSZF()
{
    emit menusHideRequested();
    // Nothing is drawn here. The receiver of pagesCounted is expected to draw page 1.
    emit pagesCounted(CountCharPages(m_category));
}

void CharacterSurface::drawPage(int page)
{
    // L_BG has to run first because it replaces the pixmap and clears the cell lists that LD4 then
    // fills.
    L_BG();
    const chars::PageRange range = chars::entriesOfPage(page, m_category);
    LD4(range.first, range.last);
}

void CharacterSurface::L_BG()
{
    // The pixmap is sized in device pixels and tagged with the ratio, so painting in logical
    // pixels stays sharp on high-density screens.
    const qreal ratio = devicePixelRatioF();
    m_picture = QPixmap(size() * ratio);
    m_picture.setDevicePixelRatio(ratio);
    m_picture.fill(Qt::white);
    m_texts.clear();
    m_descriptions.clear();
    m_textRects.clear();

    QPainter painter(&m_picture);
    painter.setPen(QPen(GridColour, 1));
    for (const QLineF& line : chars::gridLines(grid())) {
        // Whole pixels, so that the one-pixel lines stay sharp.
        const QPointF a = line.p1() / chars::TwipsPerPixel, b = line.p2() / chars::TwipsPerPixel;
        // Coordinates are floored and moved half a pixel so a one-pixel pen covers exactly one
        // pixel column or row. For example, 329.44 twips is 21.96 px, which is drawn at 21.5.
        painter.drawLine(QPointF(std::floor(a.x()) + 0.5, std::floor(a.y()) + 0.5),
                         QPointF(std::floor(b.x()) + 0.5, std::floor(b.y()) + 0.5));
    }
    update();
}

void CharacterSurface::LD4(long long first, long long last)
{
    const chars::Grid g = grid();
    const int cells = chars::cellsFor(m_category);
    QList<store::CharacterEntry> entries;
    // If the library cannot be opened, entries stays empty and the page shows only its grid.
    if (const store::LibraryScope library(program().LibraryPath); library)
        entries = store::readCharacters(m_category, first, last);

    // Each cell gets an empty string, so hoverAt and click can index any cell 1 to cells. Cells
    // left without an entry, such as the reserved last one, read as empty.
    m_texts = QStringList(cells);
    m_descriptions = QStringList(cells);
    m_textRects.clear();

    QPainter painter(&m_picture);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font());
    painter.setPen(TextColour);
    const QFontMetricsF metrics(font());
    // Entries are placed from cell 0 onward without gaps, so m_textRects[n] belongs to cell n.
    for (int n = 0; n < entries.size() && n < cells; ++n) {
        const auto& e = entries.at(n);
        const QSizeF textPixels = metrics.size(Qt::TextSingleLine, e.text);
        // The text is measured in pixels, laid out in twips, and converted back to pixels for
        // drawing.
        const QPointF at = chars::textPosition(g, n, textPixels * chars::TwipsPerPixel) / chars::TwipsPerPixel;
        const QRectF rect(at, textPixels);
        painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, e.text);
        m_texts[n] = e.text;
        m_descriptions[n] = e.description;
        m_textRects << rect;
    }
    update();
}

// ---- hover -------------------------------------------------------------------------------------

QWidget* CharacterSurface::tipParent() const
{
    // The tip is placed in the panel so it can extend past the surface. A surface without a parent
    // hosts the tip itself.
    return parentWidget() ? parentWidget() : const_cast<CharacterSurface*>(this);
}

void CharacterSurface::hoverAt(QPointF pos)
{
    emit menusHideRequested();
    const chars::Grid g = grid();
    // The mouse position is converted from pixels to twips before hit-testing. Points outside the
    // surface still map to the nearest cell.
    const chars::Hit hit = chars::hitTest(g, pos * chars::TwipsPerPixel);

    m_frame->setGeometry(toPixels(hit.frame).toRect());
    m_frame->show();
    m_frame->raise();

    // hit.cell is at least 1. The size check covers a page that has not been drawn yet, where the
    // lists are empty and no tip appears.
    const QString description = hit.cell <= m_descriptions.size() ? m_descriptions.at(hit.cell - 1) : QString();
    if (description.isEmpty()) {
        hideTip();
    } else {
        QWidget* parent = tipParent();
        // The tip is created on the first hover that has a description, as a child of the panel.
        if (!m_tip)
            m_tip = new chars_detail::CharacterTip(parent);
        const QFontMetricsF metrics(m_tip->font());
        const auto advance = [&metrics](const QString& text) {
            return metrics.horizontalAdvance(text) * chars::TwipsPerPixel;
        };
        // The tip is laid out in the panel: the panel's width, and the surface's place in it.
        const double panelWidth =
            parent == this ? width() * chars::TwipsPerPixel : parent->width() * chars::TwipsPerPixel;
        const chars::TipLayout layout = chars::layOutTip(description, advance, g, hit, panelWidth);
        // layOutTip gives the box in panel twips. Subtracting the surface's origin, 1120 / 15 ≈
        // 74.67 px down, puts it in surface pixels, and mapTo converts that to the parent's actual
        // coordinates.
        const QPointF inSurface = toPixels(layout.box).topLeft() - QPointF(chars::SurfaceOrigin) / chars::TwipsPerPixel;
        const QPoint topLeft = parent == this ? inSurface.toPoint() : mapTo(parent, inSurface.toPoint());
        m_tip->setLayout(layout, topLeft);
        m_tip->show();
        m_tip->raise();
    }
    // The cell is recorded even when it has no description, so a click acts on whatever cell is
    // under the mouse.
    m_CharCell = hit.cell;
}

void CharacterSurface::hideTip()
{
    if (m_tip)
        m_tip->hide();
}

void CharacterSurface::mouseMoveEvent(QMouseEvent* e)
{
    hoverAt(e->position());
}

void CharacterSurface::leaveEvent(QEvent* e)
{
    // The tip belongs to the cell under the mouse; away from the page it would stand alone.
    hideTip();
    QWidget::leaveEvent(e);
}

void CharacterSurface::hideEvent(QHideEvent* e)
{
    // The tip's parent is the panel, so hiding the surface would not hide the tip by itself.
    hideTip();
    QWidget::hideEvent(e);
}

void CharacterSurface::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Before the first L_BG the pixmap is null, and a blank white page is painted instead.
    if (m_picture.isNull())
        painter.fillRect(rect(), Qt::white);
    else
        painter.drawPixmap(0, 0, m_picture);
}

// ---- click -------------------------------------------------------------------------------------

void CharacterSurface::mouseReleaseEvent(QMouseEvent* e)
{
    // The release must be a left-button release inside the widget. A press dragged off the surface
    // does not click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        click();
}

CharacterSurface::ClickResult CharacterSurface::click()
{
    // A value of 0 means nothing has been hovered yet. A value past the list's size means the page
    // was never drawn.
    if (m_CharCell < 1 || m_CharCell > m_texts.size())
        return ClickResult::Nothing;
    const QString text = m_texts.at(m_CharCell - 1);
    if (text.isEmpty())
        return ClickResult::Nothing;

    // The character page says "字符" where the picture page says "表情"; where the text goes is
    // the delivery's rule, the same for both.
    const DeliveryResult result =
        Delivery::sendText(window(), text, CopiedNotice, this, [this](bool pasted) {
            emit sent(pasted ? ClickResult::Pasted : ClickResult::NotSent);
        });
    switch (result) {
    case DeliveryResult::Waiting:
        return ClickResult::Waiting;
    case DeliveryResult::NoticeShown:
        return ended(ClickResult::NoticeShown);
    // Any other result is reported as NotSent.
    default:
        return ended(ClickResult::NotSent);
    }
}

CharacterSurface::ClickResult CharacterSurface::ended(ClickResult result)
{
    emit sent(result);
    return result;
}

} // namespace lumio
