// What the dashboard's cards show, as rows for QML: texts, colours by name, shares of bars.
#include "invoices/sending/SendInvoiceReminderService.h"
#include "invoices/views/dashboard/InvoiceDashboardModel.h"
#include "invoices/views/dashboard/InvoiceDashboardTexts.h"
#include "invoices/views/dashboard/InvoiceOverdueClientsModel.h"
#include "kit/charts/SparklineCurve.h"
#include "platform/foundation/DateText.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int historyEntries = 2;

QList<double> rowsDoubles(const QList<Decimal> &values)
{
    QList<double> doubles;
    for (const Decimal &value : values)
        doubles.append(value.toDouble());
    return doubles;
}

QString rowsNumber(const QString &number)
{
    return number.trimmed().isEmpty() ? u"Draft"_s : number;
}

QString rowsStatusColor(const QString &label)
{
    const QString lower = label.toLower();
    if (lower == u"paid"_s)
        return u"green"_s;
    if (lower == u"sent"_s)
        return u"blue"_s;
    if (lower == u"draft"_s)
        return u"secondary"_s;
    if (lower == u"overdue"_s)
        return u"red"_s;
    return u"orange"_s;
}

template <typename Row>
QVariantList rowsRevenue(const QList<Row> &rows, const InvoiceDashboardStats &stats,
    const std::function<QVariantMap(const Row &)> &fields)
{
    double largest = 0;
    for (const Row &row : rows)
        largest = std::max(largest, row.totalRevenue.toDouble());
    const double m = rows.isEmpty() ? 1.0 : largest;
    QVariantList list;
    for (const Row &row : rows) {
        QVariantMap map = fields(row);
        map.insert(u"amount"_s, stats.formatCurrency(row.totalRevenue));
        map.insert(u"fraction"_s, m > 0 ? row.totalRevenue.toDouble() / m : 0.0);
        list.append(map);
    }
    return list;
}

} // namespace

QVariantList InvoiceDashboardModel::kpiCards() const
{
    if (!m_stats)
        return {};
    const InvoiceDashboardStats &s = *m_stats;
    const auto card = [](const QString &title, const QString &value, const QString &color,
                          const QString &caption, const QList<Decimal> &series) {
        return QVariantMap {{u"title"_s, title}, {u"value"_s, value}, {u"color"_s, color},
            {u"caption"_s, caption}, {u"points"_s, SparklineCurve::pointList(rowsDoubles(series))}};
    };
    return {card(u"Outstanding"_s, s.formatCurrency(s.totalOutstanding),
                s.totalOverdue > Decimal() ? u"red"_s : u"orange"_s,
                InvoiceDashboardTexts::outstandingCaption(s), s.outstandingSparkline),
        card(u"Revenue this month"_s, s.formatCurrency(s.revenueThisMonth), u"accent"_s,
            InvoiceDashboardTexts::monthOverMonthText(s.revenueMoMDelta), s.revenueSparkline),
        card(u"Unbilled time"_s, s.formatCurrency(s.totalUnbilled), u"purple"_s,
            InvoiceDashboardTexts::hoursText(s.unbilledHours) + u" tracked, not yet invoiced"_s,
            s.unbilledSparkline)};
}

QString InvoiceDashboardModel::leftOutText() const
{
    return m_stats ? InvoiceDashboardTexts::leftOutText(m_stats->leftOutInvoiceCount) : QString();
}

QVariantMap InvoiceDashboardModel::aging() const
{
    if (!m_stats)
        return {};
    const InvoiceDashboardStats &s = *m_stats;
    const auto &a = s.receivablesAging;
    const Decimal total = a.total();
    const double totalValue = total.toDouble();
    const QList<std::tuple<QString, Decimal, QString>> buckets {{u"Current"_s, a.current, u"green"_s},
        {u"1–30 d"_s, a.days1To30, u"yellow"_s}, {u"31–60 d"_s, a.days31To60, u"orange"_s},
        {u"61–90 d"_s, a.days61To90, u"red"_s}, {u"90+ d"_s, a.daysOver90, u"purple"_s}};
    QVariantList rows;
    for (const auto &[label, amount, color] : buckets) {
        const double share = totalValue > 0 ? amount.toDouble() / totalValue : 0;
        rows.append(QVariantMap {{u"label"_s, label}, {u"amount"_s, s.formatCurrency(amount)},
            {u"color"_s, color}, {u"share"_s, share > 0 ? share : 0.0}, {u"hasSegment"_s, share > 0}});
    }
    return {{u"total"_s, s.formatCurrency(total)},
        {u"averageText"_s, InvoiceDashboardTexts::averageDaysText(s.averageDaysToPay)},
        {u"caughtUp"_s, totalValue == 0}, {u"buckets"_s, rows}};
}

QString InvoiceDashboardModel::overdueCountText() const
{
    if (!m_stats || m_stats->overdueClients.isEmpty())
        return {};
    return QString::number(m_stats->overdueClients.size()) + u" clients"_s;
}

QVariantList InvoiceDashboardModel::historyRows(const std::optional<QUuid> &invoiceId) const
{
    QVariantList rows;
    if (!invoiceId)
        return rows;
    for (const qsizetype at : m_logByInvoice.value(*invoiceId)) {
        const ReminderEntry &entry = m_reminderLog.at(at);
        rows.append(QVariantMap {{u"id"_s, entry.id.toString(QUuid::WithoutBraces)},
            {u"sent"_s,
                DateText::dateAndTime(
                    entry.sentAt.toTimeZone(m_deps.zone), DateText::Style::Abbreviated, m_deps.locale)},
            {u"recipient"_s, u"→ "_s + entry.recipientEmail},
            {u"days"_s, u"· "_s + QString::number(entry.daysPastDue) + u"d past due"_s}});
    }
    return rows;
}

void InvoiceDashboardModel::rebuildOverdueRows()
{
    QList<InvoiceOverdueClientsModel::Row> rows;
    if (m_stats) {
        const InvoiceDashboardStats &s = *m_stats;
        for (const auto &client : s.overdueClients) {
            InvoiceOverdueClientsModel::Row row;
            QVariantList invoices;
            for (const auto &invoice : client.invoices) {
                if (invoice.supabaseId)
                    row.invoiceIds.append(*invoice.supabaseId);
                const QVariantList history = historyRows(invoice.supabaseId);
                const qsizetype older = std::max<qsizetype>(0, history.size() - historyEntries);
                invoices.append(QVariantMap {{u"id"_s, invoice.id.toString(QUuid::WithoutBraces)},
                    {u"number"_s, rowsNumber(invoice.invoiceNumber)},
                    {u"daysText"_s, QString::number(invoice.daysPastDue) + u"d past due"_s},
                    {u"amount"_s, s.formatCurrency(invoice.amount)},
                    {u"reminders"_s, history.mid(0, historyEntries)},
                    {u"emptyText"_s, m_reminderHistory.emptyText(invoice.supabaseId)},
                    {u"olderText"_s,
                        older == 0
                            ? QString()
                            : u"+ %1 older notification%2"_s.arg(older).arg(older == 1 ? u""_s : u"s"_s)}});
            }
            const bool canRemind = client.clientEmail.has_value() && !row.invoiceIds.isEmpty();
            row.fields = QVariantMap {{u"id"_s, client.id.toString(QUuid::WithoutBraces)},
                {u"name"_s, client.clientName},
                {u"meta"_s,
                    u"%1 overdue · oldest %2d past due"_s.arg(client.invoiceCount)
                        .arg(client.oldestDaysPastDue)},
                {u"total"_s, s.formatCurrency(client.overdueTotal)}, {u"canRemind"_s, canRemind},
                {u"buttonTitle"_s, client.invoiceCount < 2 ? u"Send reminder"_s : u"Send reminders"_s},
                {u"toolTip"_s,
                    canRemind ? u"Send a reminder email to "_s + *client.clientEmail
                              : u"Add a client email and sync the invoice before reminding."_s},
                {u"invoices"_s, invoices}};
            rows.append(std::move(row));
        }
    }
    m_overdue->setRows(std::move(rows), [this](const QUuid &id) { return isSending(id); });
}

QVariantList InvoiceDashboardModel::topClients() const
{
    if (!m_stats)
        return {};
    return rowsRevenue<InvoiceDashboardStats::ClientRevenue>(
        m_stats->topClients, *m_stats, [](const auto &row) {
            return QVariantMap {{u"id"_s, row.id.toString(QUuid::WithoutBraces)}, {u"name"_s, row.clientName},
                {u"colorHex"_s, QString()}};
        });
}

QVariantList InvoiceDashboardModel::topProjects() const
{
    if (!m_stats)
        return {};
    return rowsRevenue<InvoiceDashboardStats::ProjectRevenue>(
        m_stats->topProjects, *m_stats, [](const auto &row) {
            return QVariantMap {{u"id"_s, row.id.toString(QUuid::WithoutBraces)},
                {u"name"_s, row.projectName}, {u"colorHex"_s, row.projectColorHex}};
        });
}

QVariantList InvoiceDashboardModel::recentInvoices() const
{
    if (!m_stats)
        return {};
    const InvoiceDashboardStats &s = *m_stats;
    QVariantList list;
    const auto shown = s.recentInvoices.mid(0, 6);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const auto &invoice = shown.at(i);
        const QVariantList history = invoice.isOverdue ? historyRows(invoice.supabaseId) : QVariantList();
        const qsizetype older = std::max<qsizetype>(0, history.size() - historyEntries);
        list.append(QVariantMap {{u"id"_s, invoice.id.toString(QUuid::WithoutBraces)},
            {u"number"_s, rowsNumber(invoice.invoiceNumber)}, {u"status"_s, invoice.status.toUpper()},
            {u"statusColor"_s, rowsStatusColor(invoice.status)}, {u"client"_s, invoice.clientName},
            {u"total"_s, s.formatCurrency(invoice.total)},
            {u"due"_s,
                DateText::date(
                    invoice.dueAt.toTimeZone(m_deps.zone), DateText::Style::Abbreviated, m_deps.locale)},
            {u"isOverdue"_s, invoice.isOverdue}, {u"isLast"_s, i == shown.size() - 1},
            {u"reminders"_s, history.mid(0, historyEntries)},
            {u"emptyText"_s, m_reminderHistory.emptyText(invoice.supabaseId)},
            {u"olderText"_s,
                older == 0 ? QString()
                           : u"+ %1 older notification%2"_s.arg(older).arg(older == 1 ? u""_s : u"s"_s)}});
    }
    return list;
}
