#pragma once

#include "platform/foundation/Logging.h"

Q_DECLARE_LOGGING_CATEGORY(lcSendInvoice)

/// Lines of the invoice e-mail service: "[SendInvoiceService] " and the text.
#define sendInvoiceLog() veltoLog(lcSendInvoice, "SendInvoiceService")
