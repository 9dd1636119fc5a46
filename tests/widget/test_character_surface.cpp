// The character page on a real library file: what a page draws, what hovering shows, and where a
// click sends the text (the notice when standalone, a paste into the chat window beside the panel
// when docked), against a scripted window system.

#include "CharacterLibrary.h"
#include "FakeWindowSystem.h"
#include "NoticeRecorder.h"

#include "common/ui/MM_TS.h"
#include "common/controls/UButton.h"
#include "lumio/companions/CharacterSurface.h"
#include "lumio/store/Program.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace lumio;
using namespace character_library;

namespace {
// The fake window system logs these ids in decimal, as 4097 and 4098 in the expected logs.
constexpr platform::WindowId LeftChat = 0x1001, RightChat = 0x1002;
const QString Faces = QStringLiteral("字符表情");
const QString Maths = QStringLiteral("数学符号");
const QString Before = QStringLiteral("之前的内容");
} // namespace

// Lets ClickResult sit in a data column and be read back from the sent signal's QVariant argument.
Q_DECLARE_METATYPE(lumio::CharacterSurface::ClickResult)

class TestCharacterSurface : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Installed as the window system for the whole run; each test resets its windows, front window
    // and log.
    FakeWindowSystem m_windows;
    QStringList m_notices;
    QWidget* m_panel = nullptr;
    CharacterSurface* m_surface = nullptr;

    // The centre of cell `cell` (1-based), in surface pixels.
    QPoint centreOf(int cell) const
    {
        // Cells count row by row from 1; grid sizes are in twips and are divided by TwipsPerPixel.
        // With the two-column face grid, cell 3 is row 1, column 0, centred at (0.5 column widths,
        // 1.5 row heights).
        const chars::Grid g = m_surface->grid();
        const int row = (cell - 1) / g.columns, column = (cell - 1) % g.columns;
        return QPointF((column + 0.5) * g.columnWidth() / chars::TwipsPerPixel,
                       (row + 0.5) * g.rowHeight() / chars::TwipsPerPixel)
            .toPoint();
    }
    void hover(QPoint pos)
    {
        // A move with no button held, sent straight to the surface so hover handling runs without
        // a real cursor.
        QMouseEvent move(QEvent::MouseMove, QPointF(pos), QPointF(m_surface->mapToGlobal(pos)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(m_surface, &move);
    }
    QStringList drawnTexts() const
    {
        // Empty cells are dropped, so counts show only filled cells.
        QStringList out;
        for (const QString& t : m_surface->cellTexts())
            if (!t.isEmpty())
                out << t;
        return out;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Both hooks stay for every test and are removed in cleanupTestCase so later code never
        // reaches them.
        platform::setWindowSystem(&m_windows);
        RecordNotices(m_notices);
    }
    void cleanupTestCase()
    {
        platform::setWindowSystem(nullptr);
        MM_TS::setResponder({});
    }
    void init()
    {
        UseFreshLibrary(m_dir.path());
        // Each test gets a new library: 36 face rows, the fourth without a description, and 108
        // maths rows.
        AddCharacters(Faces, 36, QStringLiteral("face"), {4});
        AddCharacters(Maths, 108, QStringLiteral("m"));
        m_windows.log.clear();
        // The panel spans x 500 to 787, so one chat window lies to its left and the other to its
        // right.
        m_windows.windows = {{LeftChat, "TXGuiFoundation", "与张三聊天中", QRect(100, 280, 400, 500)},
                             {RightChat, "TXGuiFoundation", "李四 - 群聊", QRect(800, 280, 400, 500)}};
        m_windows.front = {};
        m_notices.clear();

        // The surface sits in a frameless panel because its tip is parented to the panel and must
        // stay inside it.
        m_panel = new QWidget(nullptr, Qt::FramelessWindowHint);
        m_panel->setGeometry(500, 300, 287, 500);
        m_surface = new CharacterSurface(m_panel);
        m_surface->setGeometry(12, 75, 263, 395);
        m_panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_panel));
        // A known clipboard text shows whether a click copied anything.
        QApplication::clipboard()->setText(Before);
    }
    void cleanup()
    {
        // Deleting the panel deletes the surface with it; closing the library lets the next init
        // open a fresh one.
        delete m_panel;
        store::shutdownLibrary();
    }

    void pagesOfThirtySixFaces()
    {
        // Each 36-cell page leaves its bottom-right cell empty, so 35 faces fill page one and
        // face36 alone goes to page two.
        QCOMPARE(m_surface->CountCharPages(Faces), 2);
        m_surface->drawPage(1);
        QCOMPARE(m_surface->cellTexts().size(), 36);
        QCOMPARE(drawnTexts().size(), 35);
        QCOMPARE(m_surface->cellTexts().at(34), QStringLiteral("face35"));
        QCOMPARE(m_surface->cellTexts().at(35), QString()); // the bottom-right cell stays empty
        QCOMPARE(m_surface->cellDescriptions().at(3), QString()); // a NULL description reads as ""

        m_surface->drawPage(2);
        QCOMPARE(drawnTexts(), QStringList{"face36"});
        QCOMPARE(m_surface->cellTexts().at(0), QStringLiteral("face36"));
    }

    void maths_pages_and_grid()
    {
        // The maths grid holds 108 cells with the corner empty: 107 rows on page one, m108 on page
        // two.
        QCOMPARE(m_surface->CountCharPages(Maths), 2);
        m_surface->setCategory(Maths);
        m_surface->drawPage(2);
        QCOMPARE(drawnTexts(), QStringList{"m108"});
        m_surface->drawPage(1);
        QCOMPARE(drawnTexts().size(), 107);
        QCOMPARE(m_surface->cellTexts().at(106), QStringLiteral("m107"));
        // A category with no rows still counts as one page.
        QCOMPARE(m_surface->CountCharPages(QStringLiteral("制表符")), 1); // no rows: one empty page
    }

    void textsStandCentredInTheirCells()
    {
        m_surface->drawPage(1);
        const QImage page = m_surface->picture().toImage();
        // Corner and middle cells of the face grid; each text rectangle's centre must lie within 2
        // pixels, Manhattan distance, of the computed cell centre.
        for (int cell : {1, 2, 18, 35}) {
            const QPointF centre = m_surface->textRects().at(cell - 1).center();
            QVERIFY2((centre - QPointF(centreOf(cell))).manhattanLength() <= 2,
                     qPrintable(QStringLiteral("cell %1").arg(cell)));
        }
        // The grid's dividing line is drawn in its own colour; the text is drawn in another.
        QCOMPARE(page.pixelColor(131, 5), QColor::fromRgb(0xCBDE21));
    }

    void hoverFramesTheCellAndShowsItsDescription()
    {
        m_surface->drawPage(1);
        // Entering a cell asks once for open menus to be hidden.
        QSignalSpy menus(m_surface, &CharacterSurface::menusHideRequested);
        hover(centreOf(3));
        QCOMPARE(m_surface->charCell(), 3);
        QCOMPARE(menus.count(), 1);
        QVERIFY(m_surface->hoverFrame()->isVisible());
        QVERIFY(m_surface->hoverFrame()->geometry().contains(centreOf(3)));
        QWidget* tip = m_surface->tip();
        QVERIFY(tip && tip->isVisible());
        // The tip's parent is the panel, not the surface, so it can appear below the hovered row
        // and outside the surface's own rectangle.
        QCOMPARE(tip->parentWidget(), m_panel);
        // Just under the hovered row, inside the panel.
        const int rowBottom = m_surface->mapTo(m_panel, m_surface->hoverFrame()->geometry().bottomLeft()).y();
        QVERIFY2(tip->y() > rowBottom && tip->y() < rowBottom + 10, qPrintable(QString::number(tip->y())));
        QVERIFY(QRect(QPoint(), m_panel->size()).contains(tip->geometry()));

        // Entry 4 has no description: no tip.
        hover(centreOf(4));
        // The frame follows to cell 4 even though its tip hides.
        QCOMPARE(m_surface->charCell(), 4);
        QVERIFY(!tip->isVisible());
        // Neither has the empty bottom-right cell.
        hover(centreOf(3));
        // Going back to cell 3 shows the tip again, so hiding it over cell 36 is due to the empty
        // cell.
        QVERIFY(tip->isVisible());
        hover(centreOf(36));
        QVERIFY(!tip->isVisible());
    }

    void lastRowFrameStaysInsideTheGrid()
    {
        m_surface->setCategory(Maths);
        m_surface->drawPage(1);
        // In the maths grid, cell 103 is on the last row.
        hover(centreOf(103));
        QCOMPARE(m_surface->charCell(), 103);
        QVERIFY(m_surface->hoverFrame()->geometry().bottom() < m_surface->height());
        hover(centreOf(97 - 6)); // row 16
        const int inner = m_surface->hoverFrame()->geometry().height();
        hover(centreOf(97)); // row 17 reaches into row 18
        // A frame on the row above the last is no taller than one on an inner row.
        QCOMPARE(m_surface->hoverFrame()->geometry().height(), inner);
    }

    void theLeftColumnReachesPastTheLine()
    {
        m_surface->drawPage(1);
        // The line is at 131.5 pixels; a pixel to its right is still the left cell.
        hover(QPoint(132, 5));
        // The switch to cell 2 lies between pixels 132 and 134.
        QCOMPARE(m_surface->charCell(), 1);
        hover(QPoint(134, 5));
        QCOMPARE(m_surface->charCell(), 2);
    }

    void clickCopiesAndSends_data()
    {
        // In these rows, TKWZ 2 shows the notice, 0 pastes into the left window and 1 into the
        // right; other values paste into the front window without activating it.
        QTest::addColumn<int>("TKWZ");
        QTest::addColumn<bool>("chatsOpen");
        QTest::addColumn<CharacterSurface::ClickResult>("result");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<QStringList>("notices");
        const QString notice = QStringLiteral("字符已经复制到剪贴板|1|2000|1");
        QTest::newRow("standalone: the notice, closing itself, no paste")
            << 2 << true << CharacterSurface::ClickResult::NoticeShown << QStringList() << QStringList{notice};
        QTest::newRow("right of the chat window: pasted into the window on the left")
            << 0 << true << CharacterSurface::ClickResult::Pasted << QStringList{"activate 4097", "paste 4097"}
            << QStringList();
        QTest::newRow("left of the chat window: pasted into the window on the right")
            << 1 << true << CharacterSurface::ClickResult::Pasted << QStringList{"activate 4098", "paste 4098"}
            << QStringList();
        QTest::newRow("docked with no window beside: copied, nothing pasted")
            << 0 << false << CharacterSurface::ClickResult::NotSent << QStringList() << QStringList();
        QTest::newRow("another value: pasted into the window in front")
            << 7 << true << CharacterSurface::ClickResult::Pasted << QStringList{"paste 4098"} << QStringList();
    }
    void clickCopiesAndSends()
    {
        QFETCH(int, TKWZ);
        QFETCH(bool, chatsOpen);
        QFETCH(CharacterSurface::ClickResult, result);
        QFETCH(QStringList, log);
        QFETCH(QStringList, notices);
        // The setting is a qint16, so the int column is narrowed.
        program().settings.TKWZ = static_cast<qint16>(TKWZ);
        if (!chatsOpen)
            m_windows.windows.clear();
        else
            m_windows.front = m_windows.windows.at(1);

        m_surface->drawPage(1);
        // The click acts on the hovered cell: before any hover it does nothing.
        hover(centreOf(5));
        QSignalSpy sent(m_surface, &CharacterSurface::sent);
        QTest::mouseClick(m_surface, Qt::LeftButton, {}, centreOf(5));
        // The clipboard takes the cell text whatever the result, NotSent included.
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("face5"));
        // A paste waits for the focus: it is reported when it has gone.
        QTRY_COMPARE(sent.size(), 1);
        QCOMPARE(sent.first().first().value<CharacterSurface::ClickResult>(), result);
        QCOMPARE(m_windows.log, log);
        QCOMPARE(m_notices, notices);
        // The same through the call the click makes, for its result.
        m_windows.log.clear();
        m_notices.clear();
        if (chatsOpen)
            m_windows.front = m_windows.windows.at(1);
        // click() returns Waiting for a paste and reports Pasted only later through sent; other
        // results come back at once and are also emitted.
        QCOMPARE(m_surface->click(), result == CharacterSurface::ClickResult::Pasted ? CharacterSurface::ClickResult::Waiting : result);
        QTRY_COMPARE(sent.size(), 2);
        QCOMPARE(sent.last().first().value<CharacterSurface::ClickResult>(), result);
        // The repeat activates and pastes into the same window as the first click.
        QCOMPARE(m_windows.log, log);
    }

    void clickWithoutTextDoesNothing()
    {
        // Page two holds face36 in cell 1 only, so cell 2 is empty.
        m_surface->drawPage(2);
        // Before any hover.
        QCOMPARE(m_surface->click(), CharacterSurface::ClickResult::Nothing);
        // On an empty cell.
        hover(centreOf(2));
        QTest::mouseClick(m_surface, Qt::LeftButton, {}, centreOf(2));
        QCOMPARE(m_surface->click(), CharacterSurface::ClickResult::Nothing);
        // The clipboard still holds the earlier text, so nothing was copied.
        QCOMPARE(QApplication::clipboard()->text(), Before);
        QVERIFY(m_windows.log.isEmpty());
        QVERIFY(m_notices.isEmpty());
    }

    void tipGoesWithTheSurface()
    {
        m_surface->drawPage(1);
        hover(centreOf(1));
        QVERIFY(m_surface->tip()->isVisible());
        // Hiding the surface also hides its tip, although the tip's parent, the panel, stays
        // shown.
        m_surface->hide();
        QVERIFY(!m_surface->tip()->isVisible());
    }
};

// Widgets and the clipboard need a full QApplication, hence QTEST_MAIN.
QTEST_MAIN(TestCharacterSurface)
#include "test_character_surface.moc"
