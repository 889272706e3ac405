#pragma once

#include "platform/foundation/Logging.h"

Q_DECLARE_LOGGING_CATEGORY(lcInvoiceSync)
Q_DECLARE_LOGGING_CATEGORY(lcInvoiceSettingsSync)

/// Lines of the invoice sync: "[InvoiceSyncService] " and the text.
#define invoiceLog() veltoLog(lcInvoiceSync, "InvoiceSyncService")
/// Lines of the invoice settings sync: "[WorkspaceInvoiceSettingsSyncService] " and the text.
#define invoiceSettingsLog() veltoLog(lcInvoiceSettingsSync, "WorkspaceInvoiceSettingsSyncService")
