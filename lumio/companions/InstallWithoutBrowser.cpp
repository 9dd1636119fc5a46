#include "lumio/companions/PanelCompanions.h"

namespace lumio {

// This build has no browser engine: the tools tab stays empty and every tool opens in the user's
// browser.
PanelCompanions* InstallCompanions(Form1& panel)
{
    return new PanelCompanions(panel, {});
}

} // namespace lumio
