#pragma once
// `F_GG`: the announcement window. It slides up from the bottom right corner of the screen and
// shows the site's announcement page in the tool page's browser engine, which is loaded only now.

#include "lumio/companions/PanelCompanions.h"

#include <QRect>
#include <QWidget>

class QTimer;

namespace lumio {

class SkinnedFrame;
class UButton;

// Where the window starts: 200 twips left of the screen's right edge, its top 500 twips above the
// screen's bottom edge (so it starts almost wholly below the screen).
QPoint announcementStart(const QRect& screen, QSize window);
// The top it slides up to: its bottom edge 500 twips above the screen's bottom.
int announcementRestTop(const QRect& screen, QSize window);
// Pixels the window moves up each tick of `Timer1`.
constexpr int AnnouncementStep = 2;
// `Timer1`'s interval.
constexpr int AnnouncementTickMs = 50;

class F_GG : public QWidget {
    Q_OBJECT

public:
    // `pages` makes the browser inside `Pic1` when the window is shown.
    explicit F_GG(ToolPageFactory pages, QWidget* parent = nullptr);

    // Shows the announcement (one window at a time) with the page from the tool page's module.
    static F_GG* showAnnouncement();
    // The page's address: SiteBase + "box/xiaoxi.html".
    static QString pageAddress();

    QWidget* Pic1;      // the frame that holds the browser
    UButton* Image6;    // close mark
    QTimer* Timer1;     // slides the window up
    QWidget* page() const { return m_page; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void slide();

    SkinnedFrame* m_frame;
    ToolPageFactory m_pages;
    QWidget* m_page = nullptr;
    int m_restTop = 0;
};

} // namespace lumio
