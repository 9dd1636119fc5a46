#pragma once
// The editing window's selection and the grid arithmetic behind it, apart from the window: which
// cells are selected and in what order, the last clicked cell, which cell a press on the grid's
// background picks, and where an arrow key leads.

#include <QList>
#include <QPoint>
#include <QString>

namespace editing {

// The editing window's grid: cell 0's 39 × 39 square at (183, 104), 44 pixels from one cell to the next.
inline constexpr QPoint EditGridOrigin{183, 104};
inline constexpr int EditGridColumns = 6;
inline constexpr int EditGridCells = 54;

// The cell a left press at (x, y) twips of the window picks, anywhere inside the grid's area
// (gaps between cells included): x from 2745 to 6660 and y from 1555 to 7440, bounds included.
// -1 outside it.
int cellAtTwips(int x, int y);
// The same for a press at a pixel of the window (15 twips to a pixel).
int cellAtPixel(QPoint pixel);
// The cell one step from `cell` in the direction (dx, dy), -1 off the grid.
int neighbourCell(int cell, int dx, int dy);

class EditSelection {
public:
    // `SelectedCells`: the selected cell indices in the order they were added.
    const QList<int>& cells() const { return m_cells; }
    // The same as text, "0,3,7,12" (no blanks).
    QString SelectedCells() const;
    bool contains(int cell) const { return m_cells.contains(cell); }
    bool isEmpty() const { return m_cells.isEmpty(); }
    // The cell last clicked (0 when the window opens); rename and delete buttons act from it.
    int lastClicked() const { return m_lastClicked; }

    // A plain click or press: the cell becomes the only selected one and the last clicked.
    void selectOnly(int cell);
    // A Ctrl click or press: a selected cell leaves the selection (the others keep their order),
    // any other is added at the end.
    void toggle(int cell);
    // Ctrl+A: every cell given (the filled cells of the page), in that order.
    void selectAll(const QList<int>& cells);
    // Escape: nothing selected.
    void clear() { m_cells.clear(); }

private:
    QList<int> m_cells{0};
    int m_lastClicked = 0;
};

} // namespace editing
