#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcSupabase)
Q_DECLARE_LOGGING_CATEGORY(lcRealtime)
