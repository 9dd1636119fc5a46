/*
 * Turns presses and arrow keys into cells of the editing window's 6 × 9 grid. It also keeps the
 * selected cells in the order they were added, along with the last clicked cell.
 */
#include "lumio/editing/EditSelection.h"

#include <QStringList>

namespace editing {

namespace {
constexpr int Twips = 15;
// The grid's area and pitch, in twips, as the window has always measured presses.
constexpr int AreaLeft = 2745, AreaRight = 6660, AreaTop = 1555, AreaBottom = 7440;
constexpr int PickLeft = 2715, PickTop = 1525, Pitch = 660;
} // namespace

int cellAtTwips(int x, int y)
{
    if (x < AreaLeft || x > AreaRight || y < AreaTop || y > AreaBottom)
        return -1;
    // Offsets from the pick origin are divided by the pitch, so the whole area maps into cells
    // 0..53: (2745, 1555) gives cell 0 and (6660, 7440) gives row 8, column 5, cell 53. Pixel
    // (200, 120) is (3000, 1800) twips, which is cell 0.
    const int row = (y - PickTop) / Pitch, column = (x - PickLeft) / Pitch;
    return row * EditGridColumns + column;
}

int cellAtPixel(QPoint pixel)
{
    return cellAtTwips(pixel.x() * Twips, pixel.y() * Twips);
}

int neighbourCell(int cell, int dx, int dy)
{
    if (cell < 0 || cell >= EditGridCells)
        return -1;
    const int column = cell % EditGridColumns + dx, row = cell / EditGridColumns + dy;
    // There is no wrapping: cell 5 moved right and cell 0 moved up both give -1. The grid has 54 /
    // 6 = 9 rows.
    if (column < 0 || column >= EditGridColumns || row < 0 || row >= EditGridCells / EditGridColumns)
        return -1;
    return row * EditGridColumns + column;
}

QString EditSelection::SelectedCells() const
{
    QStringList parts;
    for (int cell : m_cells)
        parts << QString::number(cell);
    return parts.join(QLatin1Char(','));
}

void EditSelection::selectOnly(int cell)
{
    m_cells = {cell};
    m_lastClicked = cell;
}

void EditSelection::toggle(int cell)
{
    // removeOne drops the first occurrence only; the last clicked cell stays as it was.
    if (!m_cells.removeOne(cell))
        m_cells << cell;
}

void EditSelection::selectAll(const QList<int>& cells)
{
    m_cells = cells;
}

} // namespace editing
