/*
 * Places and slides the announcement window. The constructor puts it just below the bottom right
 * of the primary screen and works out the top where it stops. Each show makes the browser page
 * once through the page factory and restarts Timer1, and slide lifts the window AnnouncementStep
 * pixels a tick until it reaches that top. showAnnouncement keeps at most one window alive at a
 * time.
 */
#include "lumio/online/F_GG.h"

#include "common/controls/UButton.h"
#include "common/store/Settings.h"
#include "common/ui/SkinnedFrame.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>

namespace lumio {

namespace {

// 200 and 500 twips at 15 twips a pixel.
constexpr int RightGap = 200 / 15;
// Integer division: RightGap is 13 pixels and BottomGap is 33.
constexpr int BottomGap = 500 / 15;

QRect screenRect()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen, a 1024 by 768 rectangle at the origin is used.
    return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

} // namespace

QPoint announcementStart(const QRect& screen, QSize window)
{
    // right() + 1 and bottom() + 1 are the edges just past the last pixel; on 1024 by 768 with a
    // 300 wide window, x = 1024 - 300 - 13 = 711 and y = 768 - 33 = 735.
    return {screen.right() + 1 - window.width() - RightGap, screen.bottom() + 1 - BottomGap};
}

int announcementRestTop(const QRect& screen, QSize window)
{
    // On a 768 high screen with a 200 high window: 768 - 200 - 33 = 535.
    return screen.bottom() + 1 - window.height() - BottomGap;
}

F_GG::F_GG(ToolPageFactory pages, QWidget* parent)
    : QWidget(parent)
    , Timer1(new QTimer(this))
    , m_frame(new SkinnedFrame(this, skin::F_GG))
    , m_pages(std::move(pages))
{
    setAttribute(Qt::WA_DeleteOnClose);
    Pic1 = m_frame->createField(*m_frame->field("Pic1"));
    Image6 = m_frame->button("Image6");
    connect(Image6, &UButton::Click, this, &QWidget::close);
    Timer1->setInterval(AnnouncementTickMs);
    connect(Timer1, &QTimer::timeout, this, &F_GG::slide);
    const QRect screen = screenRect();
    move(announcementStart(screen, size()));
    m_restTop = announcementRestTop(screen, size());
}

QString F_GG::pageAddress() { return store::SiteBase() + QStringLiteral("box/xiaoxi.html"); }

void F_GG::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_page && m_pages) {
        const ToolPageHandle handle = m_pages(Pic1, pageAddress());
        m_page = handle.widget;
    }
    Timer1->start();
}

void F_GG::slide()
{
    if (y() > m_restTop) {
        // qMax stops the last step at the rest top: from y 536 with rest 535 it moves to 535, not
        // 534.
        move(x(), qMax(m_restTop, y() - AnnouncementStep));
        return;
    }
    Timer1->stop();
}

F_GG* F_GG::showAnnouncement()
{
    // The QPointer clears itself when the window, deleted on close, goes away, so the next call
    // builds a fresh one.
    static QPointer<F_GG> shown;
    if (!shown) {
        shown = new F_GG(moduleToolPages(toolPageModulePath(QCoreApplication::applicationDirPath())));
    }
    shown->show();
    return shown;
}

} // namespace lumio
