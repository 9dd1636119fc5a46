/*
 * Builds and wires the panel's companions around one Form1: the constructor makes the character
 * surface and the tickers, links them to the panel's signals and reads the tool table once. The
 * tool page is made later, on demand, through a factory. moduleToolPages loads the shared module
 * once, and it yields an empty handle when the browser engine cannot start as root or the module
 * lacks its symbol. Menu entries lead either to the tool browser or to openSitePage, which asks
 * SiteCheck whether the site answers before handing one of its pages to the desktop. OpenInBrowser
 * is the static exit that the tool page calls for links it does not show itself.
 */
#include "lumio/companions/PanelCompanions.h"

#include "common/log/Log.h"
#include "common/store/Settings.h"
#include "common/ui/MM_TS.h"
#include "common/ui/MessageBox.h"
#include "common/ui/SkinnedFrame.h"
#include "lumio/companions/CharacterSurface.h"
#include "lumio/companions/SiteCheck.h"
#include "lumio/companions/Tickers.h"
#include "lumio/companions/ToolBrowser.h"
#include "lumio/panel/Form1.h"
#include "lumio/panel/MenuLayout.h"
#include "lumio/store/Program.h"
#include "platform/Desktop.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLibrary>

#include <unistd.h>

namespace lumio {

namespace {
const QString SettingsSection = QStringLiteral("set");

// A link table as a menu: each link's caption, with its address as the entry's tag.
template <typename Link>
QList<MenuLine> menuOfLinks(const QList<Link>& links, QString Link::*caption)
{
    // The member pointer picks which field becomes the caption, and the tag carries the address.
    // Rows keep the table's order, so a menu position maps straight back to a table row.
    QList<MenuLine> lines;
    for (const Link& link : links)
        lines.append({link.*caption, link.address});
    return lines;
}

// A skin picture of the panel, or a hidden stand-in when the skin lacks it.
QWidget* skinPicture(Form1& panel, const char* name)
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
    , m_siteCheck(new SiteCheck(this))
    , m_toolPages(std::move(toolPages))
{
    // `QQGJFL` is read once: the tool table lasts until the program ends.
    m_tools = lumio::toolLinks(store::SiteBase(), store::IniRead(SettingsSection, QStringLiteral("QQGJFL")));

    // Tab 1: the character page.
    m_surface = new CharacterSurface(&panel);
    // Page counts from the surface go straight to the panel's listing.
    connect(m_surface, &CharacterSurface::pagesCounted, this,
            [this](int pages) { m_panel.listing().SelectCharacterPages(pages); });
    connect(m_surface, &CharacterSurface::menusHideRequested, &panel, &Form1::closeMenus);
    connect(&panel, &Form1::tabHovered, m_surface, &CharacterSurface::hideTip);
    // The panel gets the companions only once m_surface exists, so characterPage() never returns
    // null to it.
    panel.setCompanions(this);

    // The tickers.
    m_tickers = new Tickers(skinPicture(panel, "PGDT2"), skinPicture(panel, "PGDT"), skinPicture(panel, "PGDT_1"), this);
    // The second ticker scrolls only on tabs 1 and 2; on any other tab its strip is hidden and its
    // timer stopped.
    connect(&panel, &Form1::tabSelected, m_tickers, [this](int tab) { m_tickers->setScrolling(tab == 1 || tab == 2); });
    connect(m_tickers, &Tickers::announcementDue, this, &PanelCompanions::announcementDue);
    // Nothing happens unless a tool browser exists, it has shown no page yet, and the first tool's
    // address is a valid web address.
    connect(m_tickers, &Tickers::wentOnline, this, [this] {
        // A tool page opened while offline shows an error page; now its first page can load.
        ToolBrowser* browser = toolBrowser();
        const QUrl home = webAddress(homeAddress());
        if (browser && !browser->pageShown() && home.isValid())
            browser->navigate(home);
    });
    // load() runs after the connections above, so a wentOnline or announcementDue that follows it
    // is not missed.
    m_tickers->load();

    // The panel hands back the memory its start-up used.
    platform::desktop().trimWorkingSet();
}

PanelCompanions::~PanelCompanions() = default;

ToolBrowser* PanelCompanions::toolBrowser() const
{
    // m_toolPage is a QPointer and clears itself when the page widget is destroyed. The raw
    // m_toolBrowser is only handed out while that page still lives.
    return m_toolPage ? m_toolBrowser : nullptr;
}

ToolPageFactory moduleToolPages(const QString& modulePath)
{
    // The statics below belong to this lambda's type, so every factory returned here shares them.
    // Whichever path loads first is the one that stays loaded.
    return [modulePath](QWidget* frame, const QString& homeAddress) -> ToolPageHandle {
        // Loaded once and kept for the life of the program: its pages live as long.
        static QLibrary* module = nullptr;
        static MakeToolPageFn make = nullptr;
        // Worked out on the first call only; the process's root status and environment are not
        // read again.
        static const bool engineCanStart =
            browserEngineCanStart(::geteuid() == 0, qEnvironmentVariable("QTWEBENGINE_DISABLE_SANDBOX"),
                                  qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS"));
        if (!engineCanStart) {
            // The warning is logged once per run, however often the tools tab asks.
            static const bool told = [] {
                qCWarning(lcPanel) << "the browser engine does not run as root with its sandbox on; tools open in the browser";
                return true;
            }();
            Q_UNUSED(told);
            return {};
        }
        // After a failed resolve, module is set and make stays null, so later calls skip loading
        // and return an empty handle without retrying.
        if (!module) {
            module = new QLibrary(modulePath);
            make = reinterpret_cast<MakeToolPageFn>(module->resolve(MakeToolPageSymbol));
            if (!make)
                qWarning("Lumio: no tool page (%s); tools open in the browser.", qPrintable(module->errorString()));
        }
        if (!make)
            return {};
        // Both addresses pass through webAddress, so an empty or non-web home arrives as an
        // invalid URL. Links the page sends out go through OpenInBrowser.
        return make(webAddress(homeAddress), webAddress(store::SiteBase()), frame,
                    [](const QUrl& address) { PanelCompanions::OpenInBrowser(address.toString()); });
    };
}

bool browserEngineCanStart(bool runByRoot, const QString& disableSandbox, const QString& chromiumFlags)
{
    // Worked example: as root with QTWEBENGINE_DISABLE_SANDBOX " 0 ", the value trims to "0" and
    // the check falls through to the flags. Flags "--foo  --no-sandbox" then give true. A value of
    // "1" gives true at once.
    if (!runByRoot)
        return true;
    const QString off = disableSandbox.trimmed();
    if (!off.isEmpty() && off != QLatin1String("0"))
        return true;
    return chromiumFlags.split(QLatin1Char(' '), Qt::SkipEmptyParts).contains(QLatin1String("--no-sandbox"));
}

QString installedModuleFolder()
{
    // Set by cmake/LumioInstall.cmake from the install layout.
    return QStringLiteral(LUMIO_INSTALLED_MODULE_DIR);
}

QString toolPageModulePath(const QString& executableDir)
{
    // QLibrary adds the suffix when it loads; the existence checks need it spelled out.
    const QString suffix = QStringLiteral(".so");
    // For executableDir "/opt/l/bin", the first choice is "/opt/l/bin/<module>", checked as
    // "<module>.so" on disk but returned without the suffix.
    const QString beside = executableDir + QLatin1Char('/') + QLatin1String(ToolPageModuleName);
    if (QFileInfo::exists(beside + suffix))
        return beside;
    // cleanPath folds the relative "../lib/…" folder into a plain path before the existence check.
    const QString installed = QDir::cleanPath(executableDir + QLatin1Char('/') + installedModuleFolder()
                                              + QLatin1Char('/') + QLatin1String(ToolPageModuleName));
    return QFileInfo::exists(installed + suffix) ? installed : beside;
}

PanelCompanions* installCompanions(Form1& panel)
{
    // The module is looked for relative to the running executable's folder, not the working
    // directory.
    return new PanelCompanions(panel, moduleToolPages(toolPageModulePath(QCoreApplication::applicationDirPath())));
}

QString PanelCompanions::homeAddress() const
{
    // The first tool row is the home page; with no tools the result is empty, and webAddress later
    // turns it into an invalid URL.
    return m_tools.isEmpty() ? QString() : m_tools.first().address;
}

QWidget* PanelCompanions::characterPage() const
{
    return m_surface;
}

QWidget* PanelCompanions::makeToolPage(QWidget* frame)
{
    // Without a factory, toolBrowser() stays null, so chooseTool sends every tool, type 1
    // included, through openSitePage.
    if (!m_toolPages)
        return nullptr;
    const ToolPageHandle page = m_toolPages(frame, homeAddress());
    // A later call replaces both pointers; the previous page is not tracked from here on.
    m_toolPage = page.widget;
    m_toolBrowser = page.browser;
    return page.widget;
}

void PanelCompanions::characterTabOpened()
{
    m_surface->L_TSZF();
}

void PanelCompanions::loadCharacterPage(int page)
{
    m_surface->drawPage(page);
    // The user is told NoSearchResultText only when the listing's SearchMode is -1 and the library
    // has no character in the surface's current category.
    const ListingState& state = m_panel.listing().state();
    if (state.SearchMode == -1
        && chars::countCharacters(program().LibraryPath, m_surface->category()) == 0)
        messages::information(&m_panel, NoSearchResultText);
}

void PanelCompanions::characterEntryChosen(const CharacterMenuEntry& entry)
{
    // The stickers command leaves the category as it is; every other entry switches category and
    // redraws through L_TSZF.
    if (entry.command == CharacterCommand::OpenStickersPage) {
        openSitePage(pictureStickersPage(store::SiteBase()));
        return;
    }
    m_surface->setCategory(entry.category);
    m_surface->L_TSZF();
}

QList<MenuLine> PanelCompanions::linkMenu(short kind) const
{
    // The tool menu reuses the table read at construction, while the content menu rereads sys.ini
    // on each call.
    if (kind == ToolMenu)
        return menuOfLinks(m_tools, &ToolLink::caption);
    if (kind == ContentLinkMenu) {
        // Read afresh at every opening, so that a changed `QQGDNR` shows at once.
        return menuOfLinks(contentLinks(store::SiteBase(), store::IniRead(SettingsSection, QStringLiteral("QQGDNR"))),
                        &ContentLink::name);
    }
    // Any other menu kind gets no entries.
    return {};
}

void PanelCompanions::linkChosen(short kind, int index, const MenuLine& line)
{
    // Tools are chosen by position in the table; content links by the address held in the entry's
    // tag.
    if (kind == ToolMenu)
        chooseTool(index);
    else if (kind == ContentLinkMenu)
        openSitePage(line.tag);
}

void PanelCompanions::openSitePage(const QString& address)
{
    // An address that webAddress rejects (empty, file:, other schemes) is dropped without telling
    // the user.
    const QUrl url = webAddress(address);
    if (!url.isValid())
        return;
    const QUrl site = webAddress(store::SiteBase());
    // Addresses outside the site's folder open at once, with no reachability check.
    if (!needsSite(url, site)) {
        platform::desktop().openUrl(url.toString());
        return;
    }
    // SiteCheck is a child of this object, so the callback never outlives the object it captures.
    // Only the last click's answer is delivered.
    m_siteCheck->check(site, [this, url](bool reachable) {
        if (reachable)
            platform::desktop().openUrl(url.toString());
        else
            MM_TS::notify(&m_panel, SiteUnreachableText);
    });
}

void PanelCompanions::chooseTool(int index)
{
    // The index is 1-based: index 1 is m_tools[0], the same row homeAddress() uses. Zero and
    // out-of-range values are ignored.
    if (index < 1 || index > m_tools.size())
        return;
    const ToolLink& tool = m_tools.at(index - 1);
    const QUrl address = webAddress(tool.address);
    if (!address.isValid())
        return;
    // A tool opens inside only when a tool browser exists and its type is "1". Otherwise its
    // normalised address goes through openSitePage and the site check.
    if (ToolBrowser* browser = toolBrowser(); browser && tool.opensInside())
        browser->navigate(address);
    else
        openSitePage(address.toString());
}

bool PanelCompanions::OpenInBrowser(const QString& address)
{
    // Returns false both for an address that is not a web address and for a failed hand-off to the
    // desktop.
    const QUrl url = webAddress(address);
    return url.isValid() && platform::desktop().openUrl(url.toString());
}

} // namespace lumio
