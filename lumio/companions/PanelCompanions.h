#pragma once
// The panel's companions, wired into the panel Form1 in one place: the character page of tab 1,
// the two news tickers, the tool page of tab 2 and the lists of the character, tool and content
// menus with what their entries do.

#include "lumio/companions/LinkTables.h"
#include "lumio/companions/ToolBrowser.h"
#include "lumio/panel/PanelCompanionsInterface.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace lumio {

class CharacterSurface;
class Form1;
class SiteCheck;
class Tickers;

// What the user is told when a page of the site was asked for and the site does not answer.
inline const QString SiteUnreachableText = QStringLiteral("无法连接到表情网站，请稍后再试。");

// Makes the tool page inside `frame`, showing `homeAddress` (the first tool link); an empty handle
// when no browser engine can be had.
using ToolPageFactory = std::function<ToolPageHandle(QWidget* frame, const QString& homeAddress)>;

// Tool pages from the module at `modulePath` (without its suffix), loaded at the first call.
ToolPageFactory moduleToolPages(const QString& modulePath);
// The tool-page module's folder of an installed program, relative to the executable's
// ("../lib/<multiarch>/lumio"): an installed tree keeps modules out of the commands' folder.
QString installedModuleFolder();
// The tool-page module (path without its suffix) for a program in `executableDir`: beside the
// executable (a build folder, a portable copy) first, else the installed folder; beside the
// executable when neither has it, so that the load failure names the usual place.
QString toolPageModulePath(const QString& executableDir);
// Whether the browser engine can start in this process. Run by root it refuses its sandbox and
// ends the whole program, unless the sandbox was switched off on purpose (the engine's own
// QTWEBENGINE_DISABLE_SANDBOX, or --no-sandbox in QTWEBENGINE_CHROMIUM_FLAGS); the tools then
// open in the user's browser instead.
bool browserEngineCanStart(bool runByRoot, const QString& disableSandbox, const QString& chromiumFlags);

class PanelCompanions : public QObject, public PanelCompanionsInterface {
    Q_OBJECT

public:
    // Creates the companions as children of `panel` and gives them to it; starts the
    // tickers (the ticker file is fetched in the background). `toolPages` runs the first time the
    // tools tab is shown; without it type-1 tools open in the user's browser too.
    PanelCompanions(Form1& panel, ToolPageFactory toolPages);
    ~PanelCompanions() override;

    CharacterSurface* characterSurface() const { return m_surface; }
    Tickers* tickers() const { return m_tickers; }
    // The tool table, read once when the panel loads.
    const QList<ToolLink>& toolLinks() const { return m_tools; }
    // The tool page, once the tools tab has been shown (and the build has a browser engine).
    ToolBrowser* toolBrowser() const;

    // PanelCompanionsInterface
    QWidget* characterPage() const override;
    QWidget* makeToolPage(QWidget* frame) override;
    void characterTabOpened() override;
    void loadCharacterPage(int page) override;
    void characterEntryChosen(const CharacterMenuEntry& entry) override;
    QList<MenuLine> linkMenu(short kind) const override;
    void linkChosen(short kind, int index, const MenuLine& line) override;
    // Pages of the site (the content links, the stickers page, the help entries, tools that open
    // outside) go to the user's browser once the site has answered; while it does not, the user
    // is told so in the program's box. Other addresses open at once.
    void openSitePage(const QString& address) override;

    // Opens a web address in the user's browser; anything that is not a web address is ignored.
    static bool OpenInBrowser(const QString& address);

signals:
    // The ticker file asked for the announcement window, and its delay has passed.
    void announcementDue();

private:
    QString homeAddress() const;
    void chooseTool(int index);

    Form1& m_panel;
    CharacterSurface* m_surface;
    Tickers* m_tickers;
    QList<ToolLink> m_tools;
    SiteCheck* m_siteCheck;
    ToolPageFactory m_toolPages;
    QPointer<QWidget> m_toolPage;
    ToolBrowser* m_toolBrowser = nullptr; // valid while m_toolPage lives
};

// The one call that gives the panel its companions; the tool page comes from the module beside
// the program.
PanelCompanions* installCompanions(Form1& panel);

} // namespace lumio
