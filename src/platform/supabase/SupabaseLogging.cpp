#include "platform/supabase/SupabaseLogging.h"

Q_LOGGING_CATEGORY(lcSupabase, "com.fernlake.Velto.Supabase")
Q_LOGGING_CATEGORY(lcRealtime, "com.fernlake.Velto.Realtime")
