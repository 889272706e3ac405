#pragma once

#include "reports/ReportExportRecords.h"

#include <QDateTime>

#include <optional>
#include <vector>

class TimeEntry;

namespace SummaryBilling {

/// One row per task of `entries` (entries without a task are left out), by task name.
std::vector<BillingBreakdownRow> billingBreakdownRows(
    const std::vector<TimeEntry *> &entries, const std::optional<Decimal> &defaultRate, const QDateTime &now);
/// The hours of the entries the rows are built from: those with a task.
double hoursOfRows(const std::vector<BillingBreakdownRow> &rows);

} // namespace SummaryBilling
