#pragma once

#include "platform/foundation/Logging.h"
#include "platform/supabase/AuthSession.h"

Q_DECLARE_LOGGING_CATEGORY(lcAuthController)

#define authLog() veltoLog(lcAuthController, "AuthController")
#define authWarning() veltoWarning(lcAuthController, "AuthController")

/// The user's e-mail as the log shows it: masked, or "unknown" without one.
inline QString loggedEmail(const AuthUser &user)
{
    return user.email.isEmpty() ? QStringLiteral("unknown") : VeltoLogging::maskedEmail(user.email);
}
