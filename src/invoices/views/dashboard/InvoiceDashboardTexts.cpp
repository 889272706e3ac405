#include "invoices/views/dashboard/InvoiceDashboardTexts.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

/// Rounded to one place, halves away from zero, always with one decimal: 2.0, 12.5, -1.5.
QString textsOneDecimal(double value)
{
    const double rounded = std::round(value * 10.0) / 10.0;
    return QString::number(rounded, 'f', 1);
}

} // namespace

namespace InvoiceDashboardTexts {

QString outstandingCaption(const InvoiceDashboardStats &stats)
{
    const QString count = QString::number(stats.outstandingInvoiceCount);
    if (stats.totalOverdue > Decimal())
        return stats.formatCurrency(stats.totalOverdue) + u" overdue · "_s + count + u" invoices"_s;
    return count + u" invoices awaiting payment"_s;
}

QString monthOverMonthText(std::optional<double> delta)
{
    if (!delta)
        return u"No data for prior month yet"_s;
    const QString percent = QString::number(qint64(std::round(std::abs(*delta) * 100.0)));
    if (*delta > 0)
        return u"▲ "_s + percent + u"% vs last month"_s;
    if (*delta < 0)
        return u"▼ "_s + percent + u"% vs last month"_s;
    return u"Flat vs last month"_s;
}

QString hoursText(double hours)
{
    if (hours == std::round(hours))
        return QString::number(qint64(hours)) + u'h';
    return QString::asprintf("%.1fh", hours);
}

QString compactCurrency(double value, const InvoiceDashboardStats &stats)
{
    if (!std::isfinite(value))
        return {};
    if (std::abs(value) >= 1'000'000)
        return stats.currencySymbol() + textsOneDecimal(value / 1'000'000) + u'M';
    if (std::abs(value) >= 1'000)
        return stats.currencySymbol() + textsOneDecimal(value / 1'000) + u'k';
    return stats.formatCurrency(Decimal::fromJson(QJsonValue(value)).value_or(Decimal()));
}

QString averageDaysText(std::optional<double> days)
{
    if (!days)
        return u"No paid invoices yet"_s;
    return u"Avg. "_s + QString::number(qint64(std::round(*days))) + u" days to pay"_s;
}

QString leftOutText(qint64 count)
{
    if (count <= 0)
        return {};
    if (count == 1)
        return u"1 invoice in another currency is not included."_s;
    return u"%1 invoices in other currencies are not included."_s.arg(count);
}

PipelineAxis pipelineAxis(qsizetype weeks)
{
    if (weeks <= 13)
        return {16, PipelineAxis::Marks::TwoWeeks};
    if (weeks == 14)
        return {16, PipelineAxis::Marks::Month};
    if (weeks <= 26)
        return {10, PipelineAxis::Marks::Month};
    if (weeks <= 29)
        return {6, PipelineAxis::Marks::Month};
    return {6, PipelineAxis::Marks::TwoMonths};
}

Toast reminderToast(int sent, const std::optional<QString> &lastError, const QString &clientName)
{
    if (sent == 0)
        return {lastError.value_or(u"Couldn't send reminder."_s), true};
    const QString head = u"Sent "_s + QString::number(sent) + u" reminder"_s + (sent == 1 ? u""_s : u"s"_s);
    if (lastError)
        return {head + u"; some failed: "_s + *lastError, true};
    return {head + u" to "_s + clientName + u'.', false};
}

int reminderLogLimit(qsizetype invoiceCount)
{
    return int(std::max<qsizetype>(50, 5 * invoiceCount));
}

} // namespace InvoiceDashboardTexts
