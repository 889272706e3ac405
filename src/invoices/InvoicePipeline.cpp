#include "invoices/InvoicePipeline.h"

#include "models/BillingStatus.h"
#include "models/DateRangePreset.h"
#include "models/Invoice.h"
#include "models/InvoicePayment.h"
#include "models/TimeEntry.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

QDate pipelineLocalDate(const QDateTime &at, const QTimeZone &zone)
{
    return at.toTimeZone(zone).date();
}

QDate pipelineMonday(const QDateTime &at, const QTimeZone &zone)
{
    return weekStart(pipelineLocalDate(at, zone), Qt::Monday);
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

using PricedKind = InvoicePipeline::PricedEntry::Kind;

/// What billable time adds to: none for non-billable or empty entries. Billable time without a rate
/// still counts its hours (at no value): a missing rate does not make tracked time disappear.
PricedKind pipelineValueKind(const TimeEntry &entry, double hours)
{
    if (!entry.isBillable() || !(hours > 0))
        return PricedKind::None;
    const BillingStatus status = InvoicePipeline::pipelineBillingStatus(entry);
    if (status == BillingStatus::NonBillable)
        return PricedKind::None;
    if (status == BillingStatus::Invoiced || status == BillingStatus::Paid)
        return PricedKind::Billed;
    return PricedKind::Unbilled;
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

Decimal HoursDecimals::of(double hours)
{
    if (hours == std::floor(hours) && std::abs(hours) < 1e15)
        return Decimal(qint64(hours));
    auto found = m_known.constFind(hours);
    if (found == m_known.cend())
        found = m_known.insert(hours, Decimal::fromJson(QJsonValue(hours)).value_or(Decimal()));
    return *found;
}

std::vector<PricedEntry> pricedEntries(
    const std::vector<TimeEntry *> &entries, const QDateTime &now, const std::optional<Decimal> &defaultRate)
{
    std::vector<PricedEntry> priced;
    priced.reserve(entries.size());
    HoursDecimals decimals;
    for (const TimeEntry *entry : entries) {
        PricedEntry row;
        row.startMs = entry->startedAt().isValid() ? entry->startedAt().toMSecsSinceEpoch()
                                                   : std::numeric_limits<qint64>::min();
        row.hours = entry->effectiveDuration(now) / 3600.0;
        const std::optional<Decimal> rate
            = entry->isBillable() ? entry->effectiveHourlyRate(defaultRate) : std::nullopt;
        row.kind = pipelineValueKind(*entry, row.hours);
        if (row.kind != PricedKind::None && rate)
            row.amount = *rate * decimals.of(row.hours);
        priced.push_back(std::move(row));
    }
    return priced;
}

QList<InvoiceDashboardStats::PipelineWeek> buildPipelineSeries(const std::vector<Invoice *> &invoices,
    const std::vector<PricedEntry> &entries, int weekCount, const QDateTime &now, const QTimeZone &zone)
{
    QList<InvoiceDashboardStats::PipelineWeek> weeks;
    if (weekCount <= 0)
        return weeks;
    const QDate thisMonday = pipelineMonday(now, zone);
    // Each week's first moment, and the next week's after the last: a moment is found among them
    // by its place on the clock, without converting it into the zone.
    std::vector<qint64> startsMs;
    for (int k = -(weekCount - 1); k <= 0; ++k) {
        InvoiceDashboardStats::PipelineWeek week;
        week.weekStart = pipelineMidnight(thisMonday.addDays(7 * k), zone);
        week.id = week.weekStart.toUTC().toString(Qt::ISODate);
        startsMs.push_back(week.weekStart.toMSecsSinceEpoch());
        weeks.append(week);
    }
    startsMs.push_back(pipelineMidnight(thisMonday.addDays(7), zone).toMSecsSinceEpoch());
    const auto weekAt = [&](qint64 ms) -> InvoiceDashboardStats::PipelineWeek * {
        if (ms < startsMs.front() || ms >= startsMs.back())
            return nullptr;
        const auto next = std::upper_bound(startsMs.cbegin(), startsMs.cend(), ms);
        return &weeks[qsizetype(next - startsMs.cbegin()) - 1];
    };
    const auto weekOf
        = [&](const QDateTime &at) { return at.isValid() ? weekAt(at.toMSecsSinceEpoch()) : nullptr; };

    for (const PricedEntry &entry : entries) {
        InvoiceDashboardStats::PipelineWeek *week = weekAt(entry.startMs);
        if (!week)
            continue;
        week->trackedHours += entry.hours;
        if (entry.kind == PricedKind::Unbilled)
            week->unbilledAmount += entry.amount;
        else if (entry.kind == PricedKind::Billed)
            week->billedAmount += entry.amount;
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

QList<InvoiceDashboardStats::PipelineWeek> buildPipelineSeries(const std::vector<Invoice *> &invoices,
    const std::vector<TimeEntry *> &entries, int weekCount, const QDateTime &now, const QTimeZone &zone,
    const Settings &settings)
{
    return buildPipelineSeries(
        invoices, pricedEntries(entries, now, TimeEntry::defaultHourlyRate(settings)), weekCount, now, zone);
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
