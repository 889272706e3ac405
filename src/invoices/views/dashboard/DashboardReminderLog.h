#pragma once

#include "sync/invoices/InvoiceReminderLogService.h"

/// The customer notifications of the invoices a dashboard shows: one request per batch of them
/// (five rows each, never below 50), and when a batch's answer is full, one more per invoice of it
/// that came back with fewer than five, so one much-reminded invoice cannot hide the others' history.
namespace DashboardReminderLog {

using Entry = InvoiceReminderLogService::ReminderEntry;

/// Invoices per request: their ids go into the request's address, which servers and proxies cap
/// at a few kilobytes.
constexpr qsizetype batchSize = 100;

/// Newest first. Throws what the backend client throws.
QCoro::Task<QList<Entry>> fetch(SupabaseClient &client, QList<QUuid> invoiceIds);

} // namespace DashboardReminderLog
