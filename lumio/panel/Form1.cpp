#include "lumio/panel/Form1.h"

#include "common/store/Library.h"
#include "common/store/Listing.h"
#include "lumio/store/Program.h"

#include <QCloseEvent>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace lumio {

namespace {
constexpr QSize PanelSize(287, 500);
constexpr int GridLeft = 9, GridTop = 70, CellSize = 45, Columns = 6;
const QColor Border(0x86, 0x94, 0x19);
const QColor Light(0xDB, 0xEE, 0x81);
} // namespace

Form1::Form1(QWidget* parent) : QWidget(parent, Qt::FramelessWindowHint | Qt::Tool)
{
    setWindowTitle(QStringLiteral("Lumio"));
    setFixedSize(PanelSize);
}

void Form1::loadFirstPage()
{
    m_cells.clear();
    const ProgramState& p = Program();
    if (store::OpenLibrary(p.LibraryPath)) {
        m_pageCount = store::PagesFor(store::CountSeries());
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
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.fillRect(QRect(0, 0, width(), 24), Border);
    p.setPen(Qt::white);
    p.drawText(QRect(8, 0, width() - 16, 24), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Lumio 表情"));
    p.setPen(Border);
    p.drawText(QRect(8, 44, width() - 16, 20), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("系列"));
    for (int i = 0; i < store::ItemsPerPage; ++i) {
        const QRect cell(GridLeft + (i % Columns) * CellSize, GridTop + (i / Columns) * CellSize, CellSize - 2,
                         CellSize - 2);
        p.setPen(Light);
        p.drawRect(cell);
        if (i < m_cells.size() && !m_cells[i].thumbnail.isNull())
            p.drawImage(QRect(cell.center() - QPoint(19, 19), QSize(39, 39)), m_cells[i].thumbnail);
    }
    p.setPen(Border);
    p.drawText(QRect(8, 478, width() - 16, 18), Qt::AlignVCenter | Qt::AlignRight,
               QStringLiteral("第1页/%1页").arg(m_pageCount));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void Form1::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && windowHandle())
        windowHandle()->startSystemMove();
}

void Form1::closeEvent(QCloseEvent* e)
{
    // Closing the panel in any way ends the program.
    e->accept();
    ExitProgram();
}

} // namespace lumio
