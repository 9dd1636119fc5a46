#include "lumio/panel/MenuBox.h"

#include "common/ui/Skin.h"
#include "common/ui/SkinLayout.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace lumio {

namespace {
// Highlight behind the entry under the mouse.
const QColor HighlightFill = QColor::fromRgb(skin::Light);
const QColor HighlightBorder = QColor::fromRgb(skin::MenuText);
} // namespace

MenuBox::MenuBox(QWidget* panel, QColor entryColour) : QWidget(panel), m_entryColour(entryColour)
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Base));
    setPalette(palette);
    setMouseTracking(true);
    hide();
}

void MenuBox::build(const MenuSpec& spec, const QStringList& entries, const QStringList& tags,
                    const QList<int>& stripRows)
{
    // The click that rebuilds the box may come from inside one of these labels' own event
    // handling (a menu entry opening another list): they go once that handler has returned.
    for (QLabel* old : std::as_const(m_entries)) {
        old->removeEventFilter(this);
        old->hide();
        old->deleteLater();
    }
    m_entries.clear();
    m_enabled.clear();
    m_tags = tags;
    m_kind = spec.kind;
    m_strip = spec.strip;
    m_stripRows = stripRows;
    m_stripStep = spec.vertical.step;

    QList<QSize> sizes;
    for (const QString& text : entries) {
        auto* label = new QLabel(text, this);
        label->setFont(EntryFont());
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, m_entryColour);
        palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0xA0, 0xA0, 0xA0));
        label->setPalette(palette);
        label->setCursor(Qt::PointingHandCursor);
        label->setMouseTracking(true);
        label->installEventFilter(this);
        label->resize(EntrySize(text));
        sizes << label->size();
        m_entries << label;
        m_enabled << true;
    }
    const MenuPlacement placement = spec.flow ? layOutFlow(spec.width, sizes) : layOutVertical(spec.vertical, sizes);
    for (int i = 0; i < m_entries.size(); ++i) {
        m_entries[i]->setGeometry(placement.entries[i]);
        m_entries[i]->show();
    }
    resize(spec.width, placement.height);
    m_highlight = QRect();
    update();
}

QFont MenuBox::EntryFont()
{
    return skin::font(skin::MenuEntryPixelSize);
}

QSize MenuBox::EntrySize(const QString& text)
{
    QLabel label(text);
    label.setFont(EntryFont());
    label.adjustSize();
    return label.size();
}

void MenuBox::showAt(QPoint topLeft)
{
    move(topLeft);
    highlightEntry(1);
    show();
    raise();
}

QString MenuBox::entryText(int index) const
{
    return index >= 1 && index <= count() ? m_entries[index - 1]->text() : QString();
}

QString MenuBox::entryTag(int index) const
{
    return index >= 1 && index <= m_tags.size() ? m_tags[index - 1] : QString();
}

QRect MenuBox::entryRect(int index) const
{
    return index >= 1 && index <= count() ? m_entries[index - 1]->geometry() : QRect();
}

QWidget* MenuBox::entryWidget(int index) const
{
    return index >= 1 && index <= count() ? m_entries[index - 1] : nullptr;
}

void MenuBox::setEntryEnabled(int index, bool enabled)
{
    if (index < 1 || index > count())
        return;
    m_enabled[index - 1] = enabled;
    m_entries[index - 1]->setEnabled(enabled);
}

bool MenuBox::entryEnabled(int index) const
{
    return index >= 1 && index <= count() && m_enabled[index - 1];
}

void MenuBox::highlightEntry(int index)
{
    const QRect r = entryRect(index);
    if (r.isNull() || highlightAround(r) == m_highlight)
        return;
    m_highlight = highlightAround(r);
    update();
}

void MenuBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // `Shape6` outer frame and `Shape8` inner frame, 2 pixels wide, 3 pixels smaller.
    p.setPen(QPen(QColor::fromRgb(skin::Green), 1));
    p.drawRect(QRect(0, 0, width() - 1, height() - 1));
    QPen inner(QColor::fromRgb(skin::Lime), 2);
    inner.setJoinStyle(Qt::MiterJoin);
    p.setPen(inner);
    p.drawRect(QRectF(3, 3, width() - 3 - 2, height() - 3 - 2));
    if (m_strip >= 0 && m_strip < 5 && m_stripRows.isEmpty()) {
        p.drawPixmap(skin::MenuStripPos, skin::menuStrip(m_strip));
    } else if (m_strip >= 0 && m_strip < 5) {
        // The strip's top margin, then for each entry the band of its row, one under the other.
        const QPixmap strip = skin::menuStrip(m_strip);
        const qreal ratio = strip.devicePixelRatio();
        const int margin = skin::CIMG1[m_strip].top - skin::MenuStripPos.y() - 1, step = m_stripStep;
        const auto band = [&](int y, int h) { return QRectF(0, y * ratio, strip.width(), h * ratio); };
        const QPoint at = skin::MenuStripPos;
        p.drawPixmap(QRectF(at.x(), at.y(), skin::MenuStripWidth, margin), strip, band(0, margin));
        for (int i = 0; i < m_stripRows.size(); ++i)
            p.drawPixmap(QRectF(at.x(), at.y() + margin + i * step, skin::MenuStripWidth, step), strip,
                         band(margin + (m_stripRows[i] - 1) * step, step));
    }
    if (!m_highlight.isNull()) {
        p.setPen(HighlightBorder);
        p.setBrush(HighlightFill);
        p.drawRect(m_highlight.adjusted(0, 0, -1, -1));
    }
}

// The box keeps every mouse event over it, between and beside its entries too: passed on, a move
// reaches the panel (which closes menus when the pointer is over its background) and a press
// reaches the grid or starts a drag of the panel.
void MenuBox::mouseMoveEvent(QMouseEvent* e)
{
    e->accept();
}

void MenuBox::mousePressEvent(QMouseEvent* e)
{
    e->accept();
}

void MenuBox::mouseReleaseEvent(QMouseEvent* e)
{
    e->accept();
}

void MenuBox::mouseDoubleClickEvent(QMouseEvent* e)
{
    e->accept();
}

bool MenuBox::eventFilter(QObject* watched, QEvent* event)
{
    const int index = static_cast<int>(m_entries.indexOf(static_cast<QLabel*>(watched))) + 1;
    if (index == 0)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Enter:
        highlightEntry(index);
        break;
    case QEvent::MouseMove:
        // A label ignores the move, which would then travel up to the panel and close the menu
        // under the pointer.
        highlightEntry(index);
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // Nor may a press on an entry start dragging the panel beneath.
        event->accept();
        return true;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && m_enabled[index - 1] &&
            m_entries[index - 1]->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
            emit entryClicked(index);
        }
        return true;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace lumio
