#pragma once

#include "platform/foundation/Logging.h"

Q_DECLARE_LOGGING_CATEGORY(lcTaxonomySync)

/// Lines of the taxonomy sync: "[TaxonomySyncService] " and the text.
#define taxonomyLog() veltoLog(lcTaxonomySync, "TaxonomySyncService")
