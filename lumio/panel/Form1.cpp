#include "lumio/panel/Form1.h"

#include "common/store/Library.h"
#include "common/ui/SkinnedFrame.h"
#include "common/store/Listing.h"
#include "lumio/store/Program.h"

#include <QCloseEvent>
#include <QImageReader>
#include <QPainter>

namespace lumio {

namespace {
// Grid cell n sits at (GridLeft + CellPitch * column, GridTop + CellPitch * row), 39 x 39.
constexpr int GridLeft = 14, GridTop = 77, CellPitch = 44, Columns = 6, CellSize = 39;
} // namespace

Form1::Form1(QWidget* parent) : QWidget(parent)
{
    m_skin = new SkinnedFrame(this, skin::Form1);
    setWindowTitle(QStringLiteral("Lumio"));
    // Dragging the panel is for standalone mode only.
    m_skin->setDragAllowed([] { return Program().settings.TKWZ == 2; });
}

void Form1::loadFirstPage()
{
    m_cells.clear();
    const ProgramState& p = Program();
    if (store::OpenLibrary(p.LibraryPath)) {
        for (const auto& cover : store::ReadSeriesCovers(1, store::ItemsPerPage)) {
            QImageReader reader(p.AppFolder + QString(cover.thumbnailPath).replace(QLatin1Char('\\'), QLatin1Char('/')));
            reader.setDecideFormatFromContent(true);
            m_cells.append({reader.read(), cover.description});
        }
        store::CloseLibrary();
    }
    update();
}

void Form1::paintEvent(QPaintEvent*)
{
    // The skin paints the background and the empty cells; the thumbnails go on top, centred.
    QPainter p(this);
    for (int i = 0; i < m_cells.size() && i < store::ItemsPerPage; ++i) {
        const QImage& t = m_cells[i].thumbnail;
        if (t.isNull())
            continue;
        const QPoint cell(GridLeft + CellPitch * (i % Columns), GridTop + CellPitch * (i / Columns));
        p.drawImage(cell + QPoint((CellSize - t.width()) / 2, (CellSize - t.height()) / 2), t);
    }
}

void Form1::closeEvent(QCloseEvent* e)
{
    // Closing the panel in any way ends the program.
    e->accept();
    ExitProgram();
}

} // namespace lumio
