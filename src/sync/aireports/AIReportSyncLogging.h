#pragma once

#include "platform/foundation/Logging.h"

Q_DECLARE_LOGGING_CATEGORY(lcAIReportSync)

/// Lines of the AI report sync: "[AIReportSyncService] " and the text.
#define aiReportSyncLog() veltoLog(lcAIReportSync, "AIReportSyncService")
