#pragma once

#include "invoices/InvoiceDashboardStats.h"
#include "models/BillingStatus.h"

#include <QHash>
#include <QTimeZone>

#include <vector>

class Invoice;
class Settings;
class TimeEntry;

/// The dashboard's weekly series: weeks start on Monday 00:00 local time whatever the user's
/// week-start setting, and every week is formed by calendar arithmetic in `zone`, so a week
/// across a clock change still starts at midnight.
namespace InvoicePipeline {

/// Monday 00:00 in `zone` of the week holding `at`.
QDateTime startOfWeek(const QDateTime &at, const QTimeZone &zone);
/// The first of the month 00:00 in `zone`.
QDateTime startOfMonth(const QDateTime &at, const QTimeZone &zone);
/// (current − base) ÷ base; none when base is not above 0.
std::optional<double> relativeChange(const Decimal &base, const Decimal &current);

/// What an entry adds to the dashboard, worked out once for its totals and its weekly series.
struct PricedEntry {
    enum class Kind { None, Unbilled, Billed };
    qint64 startMs = 0;
    double hours = 0;
    /// Billable time at its rate; zero for Kind::None.
    Decimal amount;
    Kind kind = Kind::None;
};

/// Hours as exact decimals (through the shortest text that reads back as the same double), each
/// distinct value converted once: a year of entries has only so many durations.
class HoursDecimals {
public:
    Decimal of(double hours);

private:
    QHash<double, Decimal> m_known;
};

/// Each entry's hours and, when billable at a rate, its value and whether it is billed yet. The
/// default rate applies where no record holds one.
std::vector<PricedEntry> pricedEntries(
    const std::vector<TimeEntry *> &entries, const QDateTime &now, const std::optional<Decimal> &defaultRate);

/// The last `weekCount` weeks ending with the current one, oldest first: time becoming unbilled or
/// billed value, invoices issued, payments received and hours tracked.
QList<InvoiceDashboardStats::PipelineWeek> buildPipelineSeries(const std::vector<Invoice *> &invoices,
    const std::vector<PricedEntry> &entries, int weekCount, const QDateTime &now, const QTimeZone &zone);
QList<InvoiceDashboardStats::PipelineWeek> buildPipelineSeries(const std::vector<Invoice *> &invoices,
    const std::vector<TimeEntry *> &entries, int weekCount, const QDateTime &now, const QTimeZone &zone,
    const Settings &settings);

/// What sent and paid invoices issued before `moment` still owed at that moment. A paid invoice
/// owes nothing after its last payment, and nothing at all when no payment was recorded.
Decimal outstandingBalance(const QDateTime &moment, const std::vector<Invoice *> &invoices);

/// The balance at the end of each of the last `windowCount` weeks, oldest first.
QList<Decimal> buildOutstandingSparkline(
    const std::vector<Invoice *> &invoices, int windowCount, const QDateTime &now, const QTimeZone &zone);

/// The entry's billing state; an absent or unknown text reads as unbilled.
BillingStatus pipelineBillingStatus(const TimeEntry &entry);

/// Seconds of tracked time at an hourly rate, exactly: hours converted to a decimal first.
Decimal hoursValue(const Decimal &rate, double hours);

} // namespace InvoicePipeline
