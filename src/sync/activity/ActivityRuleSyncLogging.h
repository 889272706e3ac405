#pragma once

#include "platform/foundation/Logging.h"

Q_DECLARE_LOGGING_CATEGORY(lcActivityRuleSync)

// Ids, counts and error codes only: never a pattern, a note or an error's details.
#define ruleSyncLog() veltoLog(lcActivityRuleSync, "ActivityRuleSyncService")
