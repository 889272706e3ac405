#pragma once

#include "sync/invoices/InvoiceReminderLogService.h"

/// The customer notifications of the invoices a dashboard shows: one request for all of them
/// (five rows each, never below 50), and when that answer is full, one more per invoice that came
/// back with fewer than five, so one much-reminded invoice cannot hide the others' history.
namespace DashboardReminderLog {

using Entry = InvoiceReminderLogService::ReminderEntry;

/// Newest first. Throws what the backend client throws.
QCoro::Task<QList<Entry>> fetch(SupabaseClient &client, QList<QUuid> invoiceIds);

} // namespace DashboardReminderLog
