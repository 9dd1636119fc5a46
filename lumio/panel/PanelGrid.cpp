#include "lumio/panel/PanelGrid.h"

#include "common/ui/SkinLayout.h"

#include <QMouseEvent>
#include <QPainter>

namespace lumio {

namespace {
// The widget spans the frames of the outer cells.
QRect gridArea(QPoint origin)
{
    return {origin.x() - PanelGrid::FrameMargin, origin.y() - PanelGrid::FrameMargin,
            PanelGrid::Pitch * 5 + PanelGrid::CellSize + 2 * PanelGrid::FrameMargin,
            PanelGrid::Pitch * 8 + PanelGrid::CellSize + 2 * PanelGrid::FrameMargin};
}
} // namespace

PanelGrid::PanelGrid(QWidget* panel, QPoint origin) : QWidget(panel), m_origin(origin)
{
    setGeometry(gridArea(origin));
    setMouseTracking(true);
    setAttribute(Qt::WA_TranslucentBackground);
}

QRect PanelGrid::cellRect(int n, QPoint origin)
{
    return preview::cellSquare(n, origin);
}

int PanelGrid::cellAt(QPoint p, QPoint origin)
{
    const int x = p.x() - origin.x(), y = p.y() - origin.y();
    if (x < 0 || y < 0)
        return -1;
    const int column = x / Pitch, row = y / Pitch;
    if (column >= Columns || row >= Cells / Columns || x % Pitch >= CellSize || y % Pitch >= CellSize)
        return -1;
    return row * Columns + column;
}

void PanelGrid::setPicture(int n, const QImage& picture)
{
    if (n < 0 || n >= Cells)
        return;
    m_pictures[n] = picture;
    update(cellRect(n, m_origin).translated(-pos()));
}

void PanelGrid::clearPictures()
{
    m_pictures.fill(QImage());
    update();
}

void PanelGrid::showFrame(int n)
{
    setFrames(QList<int>{n});
}

void PanelGrid::setFrames(const QList<int>& cells)
{
    QList<int> frames;
    for (int n : cells)
        if (n >= 0 && n < Cells && !frames.contains(n))
            frames << n;
    if (frames == m_frames)
        return;
    m_frames = frames;
    update();
}

void PanelGrid::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.translate(-pos());
    for (int n = 0; n < Cells; ++n) {
        const QImage& picture = m_pictures[n];
        if (picture.isNull())
            continue;
        const QRect square = cellRect(n, m_origin);
        // Centred on the square, never scaled: thumbnails are made at the cell's size.
        p.drawImage(square.topLeft() + QPoint((CellSize - picture.width()) / 2, (CellSize - picture.height()) / 2),
                    picture);
    }
    p.setPen(QColor::fromRgb(skin::Orange));
    for (int n : m_frames) {
        const QRect frame = cellRect(n, m_origin).adjusted(-FrameMargin, -FrameMargin, FrameMargin, FrameMargin);
        p.drawRect(frame.adjusted(0, 0, -1, -1));
    }
}

void PanelGrid::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint panelPos = e->position().toPoint() + pos();
    emit mouseMovedOver(cellAt(panelPos, m_origin), panelPos);
}

void PanelGrid::mousePressEvent(QMouseEvent* e)
{
    // A press on a cell must not start dragging the panel; one between the cells may.
    const int n = cellAt(e->position().toPoint() + pos(), m_origin);
    m_pressedCell = n;
    if (n >= 0)
        e->accept();
    else
        e->ignore();
}

void PanelGrid::mouseReleaseEvent(QMouseEvent* e)
{
    const QPoint panelPos = e->position().toPoint() + pos();
    const int n = cellAt(panelPos, m_origin);
    // A click is a press and a release on the same cell: a button pressed on one emoticon and
    // let go over another (or pressed outside the grid) sends nothing.
    const bool sameCell = n >= 0 && n == m_pressedCell;
    m_pressedCell = -1;
    if (sameCell)
        emit mouseUp(n, e->button(), panelPos);
}

} // namespace lumio
