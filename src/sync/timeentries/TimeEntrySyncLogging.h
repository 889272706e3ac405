#pragma once

#include "platform/foundation/Logging.h"

Q_DECLARE_LOGGING_CATEGORY(lcTimeEntrySync)

/// The first 8 characters of the id's upper-case text, as log lines name entries and users.
QString shortId(const QUuid &id);
