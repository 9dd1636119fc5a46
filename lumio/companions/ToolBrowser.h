#pragma once
// What the panel's companions need of the tool page, the embedded browser of the tools tab. The
// page itself carries a browser engine and lives in its own library, so that nothing else pays for
// the engine; the panel creates it only when the tools tab is first shown.

#include <QUrl>

namespace lumio {

class ToolBrowser {
public:
    virtual ~ToolBrowser() = default;
    // Shows the page at `address` inside the tool page.
    virtual void navigate(const QUrl& address) = 0;
    // Whether the last page asked for was loaded (false before any and after a failed load).
    virtual bool pageShown() const = 0;
};

} // namespace lumio
