#include "platform/store/StoreLogging.h"

Q_LOGGING_CATEGORY(lcStore, "com.fernlake.Velto.Store")
