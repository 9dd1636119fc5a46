#include "lumio/companions/ToolPage.h"

#include "lumio/companions/ShippedPages.h"

#include <QEvent>
#include <QWebEngineLoadingInfo>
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
    NewWindowCatcher(QWebEngineProfile* profile, QObject* parent, OpenElsewhere openElsewhere)
        : QWebEnginePage(profile, parent), m_openElsewhere(std::move(openElsewhere))
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override
    {
        if (!m_done) {
            m_done = true;
            if (m_openElsewhere)
                m_openElsewhere(url);
            deleteLater();
        }
        return false;
    }

private:
    OpenElsewhere m_openElsewhere;
    bool m_done = false;
};

class ToolWebPage : public QWebEnginePage {
public:
    ToolWebPage(QObject* parent, OpenElsewhere openElsewhere) : QWebEnginePage(parent), m_openElsewhere(std::move(openElsewhere)) {}

protected:
    QWebEnginePage* createWindow(WebWindowType) override { return new NewWindowCatcher(profile(), this, m_openElsewhere); }

private:
    OpenElsewhere m_openElsewhere;
};
} // namespace

ToolPage::ToolPage(const QUrl& homeAddress, QWidget* frame, OpenElsewhere openElsewhere, const QUrl& siteBase)
    : QWebEngineView(frame)
    , m_home(homeAddress)
    , m_siteBase(siteBase)
    , m_openElsewhere(std::move(openElsewhere))
{
    setPage(new ToolWebPage(this, m_openElsewhere));
    setContextMenuPolicy(Qt::NoContextMenu);
    connect(page(), &QWebEnginePage::windowCloseRequested, this, [this] {
        // Nothing is closed: the browser stays and shows the first tool again. When the first tool
        // itself asks, it stays as it is: loading it again would only ask again, for ever.
        if (url() != m_home && url() != shippedToolPage(m_home, m_siteBase))
            goHome();
        emit closeRefused();
    });
    connect(this, &QWebEngineView::loadStarted, this, [this] { m_pageShown = false; });
    connect(this, &QWebEngineView::loadFinished, this, [this](bool ok) { m_pageShown = ok; });
    connect(page(), &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        if (info.status() != QWebEngineLoadingInfo::LoadFailedStatus)
            return;
        // The engine's error page would say the site is down; the tool itself still works here.
        const QUrl copy = shippedToolPage(info.url(), m_siteBase);
        if (copy.isValid()) {
            qInfo("Lumio: %s could not be loaded (error %d); showing the shipped copy", qPrintable(info.url().toString()),
                  info.errorCode());
            load(copy);
        }
    });
    if (frame) {
        frame->installEventFilter(this);
        fitFrame();
    }
    goHome();
}

bool ToolPage::pageShown() const
{
    // A shipped copy stands in for the page asked for; the site's own page is still to come.
    return m_pageShown && !isShippedToolPage(url());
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

} // namespace lumio
