#pragma once
// What the panel's companions need of the tool page, the embedded browser of the tools tab. The
// page itself carries a browser engine and lives in its own library, so that nothing else pays for
// the engine; the panel creates it only when the tools tab is first shown.

#include <QUrl>

#include <functional>

class QWidget;

namespace lumio {

class ToolBrowser {
public:
    virtual ~ToolBrowser() = default;
    // Shows the page at `address` inside the tool page.
    virtual void navigate(const QUrl& address) = 0;
    // Whether the last page asked for was loaded (false before any, after a failed load, and while
    // a shipped copy stands in for it).
    virtual bool pageShown() const = 0;
};

// The tool page lives in a module of its own (lumio-toolpage), loaded the first time the tools tab
// is shown: the engine's libraries are not even mapped before. The module exports one function.
struct ToolPageHandle {
    QWidget* widget = nullptr;   // the page, a child of the frame it was made in
    ToolBrowser* browser = nullptr;
};
// Where pages that want a new window are sent (the user's browser).
using OpenElsewhere = std::function<void(const QUrl&)>;
// Makes the tool page inside `frame`, on `homeAddress`; the pages of the site at `siteBase` that
// ship with the program stand in for the site's when it cannot be reached.
using MakeToolPageFn = ToolPageHandle (*)(const QUrl& homeAddress, const QUrl& siteBase, QWidget* frame,
                                          const OpenElsewhere& openElsewhere);
inline constexpr char MakeToolPageSymbol[] = "lumio_make_tool_page";
inline constexpr char ToolPageModuleName[] = "lumio-toolpage";

} // namespace lumio
