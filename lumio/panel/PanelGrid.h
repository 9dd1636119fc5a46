#pragma once
// The panel's 54 picture cells `Image1(0)` … `Image1(53)` and the hover frame `Sh1`, drawn by one
// widget: each cell's picture centred on its 39 × 39 square, the frame 3 pixels outside it. The
// editing window's grid is the same at another place, with a frame around every selected cell.

#include "lumio/panel/PreviewGeometry.h"

#include <QImage>
#include <QWidget>
#include <array>

namespace lumio {

class PanelGrid : public QWidget {
    Q_OBJECT
public:
    // The grid's geometry is the one the preview places its box by.
    static constexpr int Cells = 54, Columns = preview::GridColumns;
    static constexpr int Left = preview::GridLeft, Top = preview::GridTop, Pitch = preview::GridPitch,
                         CellSize = preview::CellSide, FrameMargin = 3;

    static constexpr QPoint PanelOrigin{Left, Top};

    // origin: the top-left corner of cell 0's square in the window.
    explicit PanelGrid(QWidget* panel, QPoint origin = PanelOrigin);

    // The square of cell n in window coordinates, for a grid whose cell 0 stands at origin.
    static QRect cellRect(int n, QPoint origin = PanelOrigin);
    // The cell under a point in window coordinates, -1 between and outside the cells.
    static int cellAt(QPoint windowPoint, QPoint origin = PanelOrigin);
    QPoint origin() const { return m_origin; }

    void setPicture(int n, const QImage& picture);
    QImage picture(int n) const { return m_pictures.at(n); }
    void clearPictures();
    // Sh1 around cell n; -1 hides it.
    void showFrame(int n);
    // The first framed cell, -1 for none.
    int frameCell() const { return m_frames.isEmpty() ? -1 : m_frames.first(); }
    // A frame around each of these cells (the editing window's selection); cells off the grid are left out.
    void setFrames(const QList<int>& cells);
    const QList<int>& frames() const { return m_frames; }

signals:
    // The mouse moved over cell n (-1: over the gaps, i.e. the panel's background).
    void mouseMovedOver(int n, QPoint panelPos);
    // A mouse button went up over cell n, the cell it went down on.
    void mouseUp(int n, Qt::MouseButton button, QPoint panelPos);

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mousePressEvent(QMouseEvent*) override;

private:
    QPoint m_origin;
    std::array<QImage, Cells> m_pictures;
    QList<int> m_frames;
    int m_pressedCell = -1; // the cell under the last press, -1 when it was outside the cells
};

} // namespace lumio
