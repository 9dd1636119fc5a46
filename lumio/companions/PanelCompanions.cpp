#include "lumio/companions/PanelCompanions.h"

#include "common/log/Log.h"
#include "common/store/Settings.h"
#include "common/ui/MessageBox.h"
#include "common/ui/SkinnedFrame.h"
#include "lumio/companions/CharacterSurface.h"
#include "lumio/companions/Tickers.h"
#include "lumio/companions/ToolBrowser.h"
#include "lumio/panel/Form1.h"
#include "lumio/panel/MenuLayout.h"
#include "lumio/store/Program.h"
#include "platform/Desktop.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLibrary>

#include <unistd.h>

namespace lumio {

namespace {
const QString SettingsSection = QStringLiteral("set");

// A skin picture of the panel, or a hidden stand-in when the skin lacks it.
QWidget* SkinPicture(Form1& panel, const char* name)
{
    if (QLabel* picture = panel.skinFrame() ? panel.skinFrame()->picture(name) : nullptr)
        return picture;
    auto* standIn = new QWidget(&panel);
    standIn->hide();
    return standIn;
}
} // namespace

PanelCompanions::PanelCompanions(Form1& panel, ToolPageFactory toolPages)
    : QObject(&panel)
    , m_panel(panel)
{
    // `QQGJFL` is read once: the tool table lasts until the program ends.
    m_tools = ToolLinks(store::SiteBase(), store::IniRead(SettingsSection, QStringLiteral("QQGJFL")));

    // Tab 1: the character page.
    m_surface = new CharacterSurface(&panel);
    panel.setCharacterSurface(m_surface);
    connect(m_surface, &CharacterSurface::pagesCounted, this,
            [this](int pages) { m_panel.listing().SelectCharacterPages(pages); });
    connect(m_surface, &CharacterSurface::menusHideRequested, &panel, &Form1::closeMenus);
    connect(&panel, &Form1::tabHovered, m_surface, &CharacterSurface::hideTip);
    panel.setCharacterTabOpened([this] { m_surface->L_TSZF(); });
    panel.setCharacterPageLoader([this](int page) { loadCharacterPage(page); });

    // The menus the companions fill.
    panel.setMenuList(CharacterMenu, {{}, {}, [this](int index, const QString&, const QString&) {
                                          chooseCharacterCategory(index);
                                      }});
    Form1::MenuList tools;
    tools.entries = [this] {
        QStringList captions;
        for (const ToolLink& t : m_tools)
            captions << t.caption;
        return captions;
    };
    tools.tags = [this] {
        QStringList addresses;
        for (const ToolLink& t : m_tools)
            addresses << t.address;
        return addresses;
    };
    tools.chosen = [this](int index, const QString&, const QString&) { chooseTool(index); };
    panel.setMenuList(ToolMenu, tools);
    // The content table is read afresh at every opening, so that a changed `QQGDNR` shows at once.
    const auto contentLinks = [] {
        return ContentLinks(store::SiteBase(), store::IniRead(SettingsSection, QStringLiteral("QQGDNR")));
    };
    Form1::MenuList content;
    content.entries = [contentLinks] {
        QStringList names;
        for (const ContentLink& c : contentLinks())
            names << c.name;
        return names;
    };
    content.tags = [contentLinks] {
        QStringList addresses;
        for (const ContentLink& c : contentLinks())
            addresses << c.address;
        return addresses;
    };
    content.chosen = [this](int, const QString&, const QString& address) { chooseContentLink(address); };
    panel.setMenuList(ContentLinkMenu, content);

    // Tab 2: the tool page, made when the tab is first shown.
    if (toolPages) {
        panel.setToolPageFactory([this, toolPages](QWidget* frame) {
            const ToolPageHandle page = toolPages(frame, homeAddress());
            m_toolPage = page.widget;
            m_toolBrowser = page.browser;
            return page.widget;
        });
    }

    // The tickers.
    m_tickers = new Tickers(SkinPicture(panel, "PGDT2"), SkinPicture(panel, "PGDT"), SkinPicture(panel, "PGDT_1"), this);
    connect(&panel, &Form1::tabSelected, m_tickers, [this](int tab) { m_tickers->setScrolling(tab == 1 || tab == 2); });
    connect(m_tickers, &Tickers::announcementDue, this, &PanelCompanions::announcementDue);
    connect(m_tickers, &Tickers::wentOnline, this, [this] {
        // A tool page opened while offline shows an error page; now its first page can load.
        ToolBrowser* browser = toolBrowser();
        const QUrl home = WebAddress(homeAddress());
        if (browser && !browser->pageShown() && home.isValid())
            browser->navigate(home);
    });
    m_tickers->load();

    // The panel hands back the memory its start-up used.
    platform::desktop().trimWorkingSet();
}

PanelCompanions::~PanelCompanions() = default;

ToolBrowser* PanelCompanions::toolBrowser() const
{
    return m_toolPage ? m_toolBrowser : nullptr;
}

ToolPageFactory ModuleToolPages(const QString& modulePath)
{
    return [modulePath](QWidget* frame, const QString& homeAddress) -> ToolPageHandle {
        // Loaded once and kept for the life of the program: its pages live as long.
        static QLibrary* module = nullptr;
        static MakeToolPageFn make = nullptr;
        static const bool engineCanStart =
            BrowserEngineCanStart(::geteuid() == 0, qEnvironmentVariable("QTWEBENGINE_DISABLE_SANDBOX"),
                                  qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS"));
        if (!engineCanStart) {
            static const bool told = [] {
                qCWarning(lcPanel) << "the browser engine does not run as root with its sandbox on; tools open in the browser";
                return true;
            }();
            Q_UNUSED(told);
            return {};
        }
        if (!module) {
            module = new QLibrary(modulePath);
            make = reinterpret_cast<MakeToolPageFn>(module->resolve(MakeToolPageSymbol));
            if (!make)
                qWarning("Lumio: no tool page (%s); tools open in the browser.", qPrintable(module->errorString()));
        }
        if (!make)
            return {};
        return make(WebAddress(homeAddress), frame,
                    [](const QUrl& address) { PanelCompanions::OpenInBrowser(address.toString()); });
    };
}

bool BrowserEngineCanStart(bool runByRoot, const QString& disableSandbox, const QString& chromiumFlags)
{
    if (!runByRoot)
        return true;
    const QString off = disableSandbox.trimmed();
    if (!off.isEmpty() && off != QLatin1String("0"))
        return true;
    return chromiumFlags.split(QLatin1Char(' '), Qt::SkipEmptyParts).contains(QLatin1String("--no-sandbox"));
}

PanelCompanions* InstallCompanions(Form1& panel)
{
    const QString module = QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(ToolPageModuleName);
    return new PanelCompanions(panel, ModuleToolPages(module));
}

QString PanelCompanions::homeAddress() const
{
    return m_tools.isEmpty() ? QString() : m_tools.first().address;
}

void PanelCompanions::loadCharacterPage(int page)
{
    m_surface->drawPage(page);
    const ListingState& state = m_panel.listing().state();
    if (state.SearchMode == -1
        && chars::CountCharacters(Program().LibraryPath, m_surface->category()) == 0)
        messages::information(&m_panel, NoSearchResultText);
}

void PanelCompanions::chooseCharacterCategory(int index)
{
    const QStringList entries = CharacterCategoryEntries();
    if (index < 1 || index > entries.size())
        return;
    const QString entry = entries.at(index - 1);
    if (entry == chars::PictureStickersEntry) {
        OpenInBrowser(PictureStickersPage(store::SiteBase()));
        return;
    }
    // The entry without its leading "※".
    m_surface->setCategory(entry.mid(1));
    m_surface->L_TSZF();
}

void PanelCompanions::chooseTool(int index)
{
    if (index < 1 || index > m_tools.size())
        return;
    const ToolLink& tool = m_tools.at(index - 1);
    const QUrl address = WebAddress(tool.address);
    if (!address.isValid())
        return;
    if (ToolBrowser* browser = toolBrowser(); browser && tool.opensInside())
        browser->navigate(address);
    else
        platform::desktop().openUrl(address.toString());
}

void PanelCompanions::chooseContentLink(const QString& address)
{
    OpenInBrowser(address);
}

bool PanelCompanions::OpenInBrowser(const QString& address)
{
    const QUrl url = WebAddress(address);
    return url.isValid() && platform::desktop().openUrl(url.toString());
}

} // namespace lumio
