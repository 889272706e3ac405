#include "invoices/dashboard/InvoicePipeline.h"

#include "models/BillingStatus.h"
#include "models/Invoice.h"
#include "models/InvoicePayment.h"
#include "models/TimeEntry.h"

#include <QHash>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

QDate pipelineLocalDate(const QDateTime &at, const QTimeZone &zone)
{
    return at.toTimeZone(zone).date();
}

QDate pipelineMonday(const QDateTime &at, const QTimeZone &zone)
{
    const QDate day = pipelineLocalDate(at, zone);
    return day.addDays(-(day.dayOfWeek() - 1));
}

QDateTime pipelineMidnight(const QDate &day, const QTimeZone &zone)
{
    return QDateTime(day, QTime(0, 0), zone);
}

} // namespace

namespace InvoicePipeline {

BillingStatus pipelineBillingStatus(const TimeEntry &entry)
{
    const std::optional<QString> &raw = entry.billingStatusRaw();
    if (!raw)
        return BillingStatus::Unbilled;
    return billingStatusFromRaw(*raw).value_or(BillingStatus::Unbilled);
}

} // namespace InvoicePipeline

namespace {

/// What billable time adds to: none for non-billable, unpriced or empty entries.
enum class PipelineValueKind { None, Unbilled, Billed };

PipelineValueKind pipelineValueKind(const TimeEntry &entry, bool priced, double hours)
{
    if (!entry.isBillable() || !priced || !(hours > 0))
        return PipelineValueKind::None;
    const BillingStatus status = InvoicePipeline::pipelineBillingStatus(entry);
    if (status == BillingStatus::NonBillable)
        return PipelineValueKind::None;
    if (status == BillingStatus::Invoiced || status == BillingStatus::Paid)
        return PipelineValueKind::Billed;
    return PipelineValueKind::Unbilled;
}

} // namespace

namespace InvoicePipeline {

QDateTime startOfWeek(const QDateTime &at, const QTimeZone &zone)
{
    if (!at.isValid())
        return at;
    return pipelineMidnight(pipelineMonday(at, zone), zone);
}

QDateTime startOfMonth(const QDateTime &at, const QTimeZone &zone)
{
    if (!at.isValid())
        return at;
    const QDate day = pipelineLocalDate(at, zone);
    return pipelineMidnight(QDate(day.year(), day.month(), 1), zone);
}

std::optional<double> relativeChange(const Decimal &base, const Decimal &current)
{
    if (!(base > Decimal()))
        return std::nullopt;
    const double from = base.toDouble();
    return (current.toDouble() - from) / from;
}

Decimal hoursValue(const Decimal &rate, double hours)
{
    if (hours == std::floor(hours) && std::abs(hours) < 1e15)
        return rate * Decimal(qint64(hours));
    return rate * Decimal::fromJson(QJsonValue(hours)).value_or(Decimal());
}

QList<InvoiceDashboardStats::PipelineWeek> buildPipelineSeries(const std::vector<Invoice *> &invoices,
    const std::vector<TimeEntry *> &entries, int weekCount, const QDateTime &now, const QTimeZone &zone,
    const Settings &settings)
{
    QList<InvoiceDashboardStats::PipelineWeek> weeks;
    if (weekCount <= 0)
        return weeks;
    const QDate thisMonday = pipelineMonday(now, zone);
    QHash<QDate, qsizetype> indexByMonday;
    for (int k = -(weekCount - 1); k <= 0; ++k) {
        const QDate monday = thisMonday.addDays(7 * k);
        InvoiceDashboardStats::PipelineWeek week;
        week.weekStart = pipelineMidnight(monday, zone);
        week.id = week.weekStart.toUTC().toString(Qt::ISODate);
        indexByMonday.insert(monday, weeks.size());
        weeks.append(week);
    }
    const auto weekOf = [&](const QDateTime &at) -> InvoiceDashboardStats::PipelineWeek * {
        if (!at.isValid())
            return nullptr;
        const auto found = indexByMonday.constFind(pipelineMonday(at, zone));
        return found == indexByMonday.cend() ? nullptr : &weeks[*found];
    };

    for (const TimeEntry *entry : entries) {
        InvoiceDashboardStats::PipelineWeek *week = weekOf(entry->startedAt());
        if (!week)
            continue;
        const double hours = entry->effectiveDuration(now) / 3600.0;
        week->trackedHours += hours;
        const std::optional<Decimal> rate
            = entry->isBillable() ? entry->effectiveHourlyRate(settings) : std::nullopt;
        switch (pipelineValueKind(*entry, rate.has_value(), hours)) {
        case PipelineValueKind::Unbilled:
            week->unbilledAmount += hoursValue(*rate, hours);
            break;
        case PipelineValueKind::Billed:
            week->billedAmount += hoursValue(*rate, hours);
            break;
        case PipelineValueKind::None:
            break;
        }
    }
    for (const Invoice *invoice : invoices) {
        if (InvoiceDashboardStats::PipelineWeek *week = weekOf(invoice->issuedAt()))
            week->invoicedAmount += invoice->total();
        for (const InvoicePayment *payment : invoice->payments()) {
            if (InvoiceDashboardStats::PipelineWeek *week = weekOf(payment->paidAt()))
                week->paidAmount += payment->amount();
        }
    }
    return weeks;
}

Decimal outstandingBalance(const QDateTime &moment, const std::vector<Invoice *> &invoices)
{
    Decimal result;
    for (const Invoice *invoice : invoices) {
        if (!invoice->issuedAt().isValid() || !(invoice->issuedAt() < moment))
            continue;
        const std::optional<InvoiceStatus> status = invoiceStatusFromRaw(invoice->status());
        if (status != InvoiceStatus::Sent && status != InvoiceStatus::Paid)
            continue;
        Decimal paidBefore;
        bool paymentAfter = false;
        for (const InvoicePayment *payment : invoice->payments()) {
            if (payment->paidAt() < moment)
                paidBefore += payment->amount();
            else
                paymentAfter = true;
        }
        // A paid invoice owes only until its last recorded payment; without one, never.
        if (status == InvoiceStatus::Paid && !paymentAfter)
            continue;
        const Decimal remaining = invoice->total() - paidBefore;
        if (remaining > Decimal())
            result += remaining;
    }
    return result;
}

QList<Decimal> buildOutstandingSparkline(
    const std::vector<Invoice *> &invoices, int windowCount, const QDateTime &now, const QTimeZone &zone)
{
    QList<Decimal> values;
    const QDate thisMonday = pipelineMonday(now, zone);
    for (int k = -(windowCount - 1); k <= 0; ++k)
        values.append(outstandingBalance(pipelineMidnight(thisMonday.addDays(7 * k + 7), zone), invoices));
    return values;
}

} // namespace InvoicePipeline
