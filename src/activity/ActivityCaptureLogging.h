#pragma once

#include "platform/foundation/Logging.h"

Q_DECLARE_LOGGING_CATEGORY(lcActivityContext)

// Lines about capture carry ids, counts and operations; never a title, address or application name.
#define activityLog() veltoLog(lcActivityContext, "ActivityContextService")
