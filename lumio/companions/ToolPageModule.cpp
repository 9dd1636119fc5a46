// The tool page as a loadable module: the program maps the browser engine only when the user
// first opens the tools tab.

#include "lumio/companions/ToolPage.h"

extern "C" Q_DECL_EXPORT lumio::ToolPageHandle lumio_make_tool_page(const QUrl& homeAddress, const QUrl& siteBase,
                                                                    QWidget* frame,
                                                                    const lumio::OpenElsewhere& openElsewhere)
{
    // The function's type must stay the one the program resolves it as.
    static_assert(std::is_same_v<decltype(&lumio_make_tool_page), lumio::MakeToolPageFn>);
    auto* page = new lumio::ToolPage(homeAddress, frame, openElsewhere, siteBase);
    page->show();
    return {page, page};
}
