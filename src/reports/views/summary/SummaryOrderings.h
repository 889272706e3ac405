#pragma once

#include "reports/ReportExportRecords.h"

#include <QString>

#include <vector>

class TaskItem;

/// One task's hours over a period.
struct TaskTotal {
    TaskItem *task = nullptr;
    double hours = 0;
};

/// The summary's list orders. Every sort is stable; texts compare code point by code point after
/// canonical (NFC) normalisation, with no locale rules and no case folding, so "Beta" comes before
/// "alpha" and canonically equivalent names tie.
namespace SummaryOrderings {

/// Negative, zero or positive as `a` orders before, with or after `b`.
int compareText(const QString &a, const QString &b);

/// Bucket first, then task name: a bar's segments stack upward in name order.
void sortChartPoints(std::vector<ChartDataPoint> &points);
/// Most hours first.
void sortTaskTotals(std::vector<TaskTotal> &totals);
/// By task name.
void sortBillingRows(std::vector<BillingBreakdownRow> &rows);

} // namespace SummaryOrderings
