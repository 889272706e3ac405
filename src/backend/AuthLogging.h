#pragma once

#include "platform/foundation/Logging.h"

Q_DECLARE_LOGGING_CATEGORY(lcAuthController)

#define authLog() veltoLog(lcAuthController, "AuthController")
#define authWarning() veltoWarning(lcAuthController, "AuthController")
