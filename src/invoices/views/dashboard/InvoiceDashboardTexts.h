#pragma once

#include "invoices/InvoiceDashboardStats.h"

#include <optional>

/// The dashboard's words and numbers: captions, compact axis amounts, the pipeline's bar width,
/// the reminder toast. Pure functions over the statistics, tested as tables.
namespace InvoiceDashboardTexts {

/// "$70.00 overdue · 2 invoices" or "1 invoices awaiting payment" (always the plural).
QString outstandingCaption(const InvoiceDashboardStats &stats);
/// "▲ 25% vs last month", "▼ 13% vs last month", "Flat vs last month", "No data for prior month yet".
QString monthOverMonthText(std::optional<double> delta);
/// "12h" or "7.3h".
QString hoursText(double hours);
/// "$1.3k", "$2.0M"; below a thousand the full amount; empty for a value that is not finite.
QString compactCurrency(double value, const InvoiceDashboardStats &stats);
/// "Avg. 13 days to pay" or "No paid invoices yet".
QString averageDaysText(std::optional<double> days);
/// "Left out: 2 invoices in other currencies." or empty.
QString leftOutText(qint64 count);

/// The pipeline chart's bar width in points and its axis marks for `weeks` bars.
struct PipelineAxis {
    double barWidth = 6;
    /// A mark every two weeks, every month, or every two months.
    enum class Marks { TwoWeeks, Month, TwoMonths } marks = Marks::TwoMonths;
    bool operator==(const PipelineAxis &) const = default;
};
PipelineAxis pipelineAxis(qsizetype weeks);

struct Toast {
    QString message;
    bool isError = false;
    bool operator==(const Toast &) const = default;
};
/// The toast after a run of reminders: `sent` of them went out, `lastError` is the last failure.
Toast reminderToast(int sent, const std::optional<QString> &lastError, const QString &clientName);

/// The reminder log's row limit for `invoiceCount` invoices: five each, never below 50.
int reminderLogLimit(qsizetype invoiceCount);

} // namespace InvoiceDashboardTexts
