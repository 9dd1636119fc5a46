#include "lumio/companions/ToolPage.h"

#include "lumio/companions/LinkTables.h"
#include "lumio/companions/PanelCompanions.h"
#include "platform/Desktop.h"

#include <QEvent>
#include <QWebEnginePage>

namespace lumio {

namespace {
// How far the browser reaches past its frame on each side, in pixels.
constexpr int Overhang = 2;
constexpr int ExtraSize = 20;

// A page a link or a script wanted in a new window: its first navigation goes to the user's
// browser, and the page goes away.
class NewWindowCatcher : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override
    {
        if (!m_done) {
            m_done = true;
            const QUrl address = WebAddress(url.toString());
            if (address.isValid())
                platform::desktop().openUrl(address.toString());
            deleteLater();
        }
        return false;
    }

private:
    bool m_done = false;
};

class ToolWebPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    QWebEnginePage* createWindow(WebWindowType) override { return new NewWindowCatcher(profile(), this); }
};
} // namespace

ToolPage::ToolPage(const QUrl& homeAddress, QWidget* frame)
    : QWebEngineView(frame)
    , m_home(homeAddress)
{
    setPage(new ToolWebPage(this));
    setContextMenuPolicy(Qt::NoContextMenu);
    connect(page(), &QWebEnginePage::windowCloseRequested, this, [this] {
        // Nothing is closed: the browser stays and shows the first tool again. When the first tool
        // itself asks, it stays as it is: loading it again would only ask again, for ever.
        if (url() != m_home)
            goHome();
        emit closeRefused();
    });
    connect(this, &QWebEngineView::loadStarted, this, [this] { m_pageShown = false; });
    connect(this, &QWebEngineView::loadFinished, this, [this](bool ok) { m_pageShown = ok; });
    if (frame) {
        frame->installEventFilter(this);
        fitFrame();
    }
    goHome();
}

void ToolPage::fitFrame()
{
    if (QWidget* frame = parentWidget())
        setGeometry(-Overhang, -Overhang, frame->width() + ExtraSize, frame->height() + ExtraSize);
}

bool ToolPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        fitFrame();
    return QWebEngineView::eventFilter(watched, event);
}

void ToolPage::navigate(const QUrl& address)
{
    if (address.isValid())
        load(address);
}

void ToolPage::goHome()
{
    navigate(m_home);
}

// The factory the panel calls the first time the tools tab is shown: the only place a browser
// engine is started.
PanelCompanions* InstallCompanions(Form1& panel)
{
    return new PanelCompanions(panel, [](QWidget* frame, const QString& homeAddress) -> QWidget* {
        auto* page = new ToolPage(WebAddress(homeAddress), frame);
        page->show();
        return page;
    });
}

} // namespace lumio
