/*
 * Defines the four logging categories that Log.h declares, one per area.
 */
#include "common/log/Log.h"

Q_LOGGING_CATEGORY(lcStore, "lumio.store")
Q_LOGGING_CATEGORY(lcNet, "lumio.net")
Q_LOGGING_CATEGORY(lcPlatform, "lumio.platform")
Q_LOGGING_CATEGORY(lcPanel, "lumio.panel")
