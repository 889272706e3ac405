#pragma once

#include "platform/foundation/Logging.h"

Q_DECLARE_LOGGING_CATEGORY(lcSidebarView)

#define sidebarLog() veltoLog(lcSidebarView, "SidebarView")
