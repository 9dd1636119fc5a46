#pragma once
// The tool page: the embedded browser of the panel's tools tab. It opens on the first tool link,
// shows type-1 tools inside itself, and refuses a page's request to close the browser (a tool page
// calling window.close() would otherwise leave the tab empty): it goes back to the first tool link.
// Links a page wants in a new window open in the user's browser. A tool page of the site that
// cannot be loaded (the site is down, or the machine offline) is shown from the copy shipped with
// the program instead.

#include "lumio/companions/ToolBrowser.h"

#include <QWebEngineView>

namespace lumio {

class ToolPage : public QWebEngineView, public ToolBrowser {
    Q_OBJECT

public:
    // The browser is made a little larger than `frame` and placed 2 pixels up and left in it, so
    // that the page's own borders and scroll bars fall outside the frame. It starts on `homeAddress`.
    // Pages that want a new window go to `openElsewhere`. `siteBase` is the site whose tool pages
    // ship with the program.
    ToolPage(const QUrl& homeAddress, QWidget* frame, OpenElsewhere openElsewhere = {}, const QUrl& siteBase = {});

    void navigate(const QUrl& address) override;
    bool pageShown() const override;
    // Back to the first tool link.
    void goHome();
    QUrl homeAddress() const { return m_home; }

signals:
    // A page asked to close the browser; it was kept and sent home.
    void closeRefused();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitFrame();

    QUrl m_home;
    QUrl m_siteBase;
    bool m_pageShown = false;
    OpenElsewhere m_openElsewhere;
};

} // namespace lumio
