#include "lumio/panel/PanelGrid.h"

#include "common/ui/SkinLayout.h"

#include <QMouseEvent>
#include <QPainter>

namespace lumio {

namespace {
// The widget spans the frames of the outer cells.
const QRect GridArea(PanelGrid::Left - PanelGrid::FrameMargin, PanelGrid::Top - PanelGrid::FrameMargin,
                     PanelGrid::Pitch * 5 + PanelGrid::CellSize + 2 * PanelGrid::FrameMargin,
                     PanelGrid::Pitch * 8 + PanelGrid::CellSize + 2 * PanelGrid::FrameMargin);
} // namespace

PanelGrid::PanelGrid(QWidget* panel) : QWidget(panel)
{
    setGeometry(GridArea);
    setMouseTracking(true);
    setAttribute(Qt::WA_TranslucentBackground);
}

QRect PanelGrid::cellRect(int n)
{
    return preview::cellSquare(n);
}

int PanelGrid::cellAt(QPoint p)
{
    const int x = p.x() - Left, y = p.y() - Top;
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
    update(cellRect(n).translated(-pos()));
}

void PanelGrid::clearPictures()
{
    m_pictures.fill(QImage());
    update();
}

void PanelGrid::showFrame(int n)
{
    if (n == m_frameCell)
        return;
    m_frameCell = (n >= 0 && n < Cells) ? n : -1;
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
        const QRect square = cellRect(n);
        // Centred on the square, never scaled: thumbnails are made at the cell's size.
        p.drawImage(square.topLeft() + QPoint((CellSize - picture.width()) / 2, (CellSize - picture.height()) / 2),
                    picture);
    }
    if (m_frameCell >= 0) {
        const QRect frame = cellRect(m_frameCell).adjusted(-FrameMargin, -FrameMargin, FrameMargin, FrameMargin);
        p.setPen(QColor::fromRgb(skin::Orange));
        p.drawRect(frame.adjusted(0, 0, -1, -1));
    }
}

void PanelGrid::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint panelPos = e->position().toPoint() + pos();
    emit mouseMovedOver(cellAt(panelPos), panelPos);
}

void PanelGrid::mousePressEvent(QMouseEvent* e)
{
    // A press on a cell must not start dragging the panel; one between the cells may.
    const int n = cellAt(e->position().toPoint() + pos());
    m_pressedCell = n;
    if (n >= 0)
        e->accept();
    else
        e->ignore();
}

void PanelGrid::mouseReleaseEvent(QMouseEvent* e)
{
    const QPoint panelPos = e->position().toPoint() + pos();
    const int n = cellAt(panelPos);
    // A click is a press and a release on the same cell: a button pressed on one emoticon and
    // let go over another (or pressed outside the grid) sends nothing.
    const bool sameCell = n >= 0 && n == m_pressedCell;
    m_pressedCell = -1;
    if (sameCell)
        emit mouseUp(n, e->button(), panelPos);
}

} // namespace lumio
