#include "app/shell/sidebar/SidebarLogging.h"

Q_LOGGING_CATEGORY(lcSidebarView, "com.fernlake.Velto.SidebarView")
