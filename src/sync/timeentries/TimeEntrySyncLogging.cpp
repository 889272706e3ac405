#include "sync/timeentries/TimeEntrySyncLogging.h"

#include "platform/foundation/UuidText.h"

Q_LOGGING_CATEGORY(lcTimeEntrySync, "com.fernlake.Velto.TimeEntrySync")

QString shortId(const QUuid &id)
{
    return UuidText::upper(id).left(8);
}
