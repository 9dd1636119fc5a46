#pragma once
// The panel's 54 picture cells `Image1(0)` … `Image1(53)` and the hover frame `Sh1`, drawn by one
// widget: each cell's picture centred on its 39 × 39 square, the frame 3 pixels outside it.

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

    explicit PanelGrid(QWidget* panel);

    // The square of cell n in panel coordinates.
    static QRect cellRect(int n);
    // The cell under a point in panel coordinates, -1 between and outside the cells.
    static int cellAt(QPoint panelPoint);

    void setPicture(int n, const QImage& picture);
    QImage picture(int n) const { return m_pictures.at(n); }
    void clearPictures();
    // Sh1 around cell n; -1 hides it.
    void showFrame(int n);
    int frameCell() const { return m_frameCell; }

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
    std::array<QImage, Cells> m_pictures;
    int m_frameCell = -1;
    int m_pressedCell = -1; // the cell under the last press, -1 when it was outside the cells
};

} // namespace lumio
