#include "invoices/views/dashboard/InvoiceDashboardModel.h"

#include "invoices/InvoiceDashboardStatsService.h"
#include "invoices/sending/SendInvoiceReminderService.h"
#include "invoices/views/dashboard/DashboardReminderLog.h"
#include "invoices/views/dashboard/InvoiceDashboardTexts.h"
#include "invoices/views/dashboard/InvoiceOverdueClientsModel.h"
#include "kit/charts/StackedBarChartModel.h"
#include "models/Client.h"
#include "models/Invoice.h"
#include "models/InvoiceLineItem.h"
#include "models/InvoicePayment.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "models/WorkspaceInvoiceSettings.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DateText.h"
#include "platform/foundation/Logging.h"
#include "platform/foundation/Settings.h"
#include "platform/store/ModelContext.h"
#include "platform/store/SettledChanges.h"

#include <QSet>
#include <QTimer>

Q_LOGGING_CATEGORY(lcInvoiceDashboard, "com.fernlake.Velto.InvoiceDashboardView")

using namespace Qt::StringLiterals;

namespace {

const QStringList dashboardPeriods {u"3M"_s, u"6M"_s, u"1Y"_s, u"All"_s};

/// Months back of a period; none for "All".
std::optional<int> dashboardMonthsBack(const QString &period)
{
    if (period == u"3M"_s)
        return 3;
    if (period == u"6M"_s)
        return 6;
    if (period == u"1Y"_s)
        return 12;
    return std::nullopt;
}

/// The figures read these records (a rate comes from the entry, its task's project or client); a
/// save of anything else moves none of them.
bool figuresRead(const ModelChange &change)
{
    return change.touches<Client>() || change.touches<Invoice>() || change.touches<InvoiceLineItem>()
        || change.touches<InvoicePayment>() || change.touches<Project>() || change.touches<TaskItem>()
        || change.touches<TimeEntry>() || change.touches<WorkspaceInvoiceSettings>();
}

/// The invoices whose notifications the dashboard shows: those of the overdue clients, then the
/// overdue recent ones, once each.
QList<QUuid> reminderInvoiceIds(const InvoiceDashboardStats &stats)
{
    QList<QUuid> ids;
    QSet<QUuid> seen;
    const auto add = [&](const std::optional<QUuid> &id) {
        if (id && !seen.contains(*id)) {
            seen.insert(*id);
            ids.append(*id);
        }
    };
    for (const auto &client : stats.overdueClients) {
        for (const auto &invoice : client.invoices)
            add(invoice.supabaseId);
    }
    for (const auto &invoice : stats.recentInvoices) {
        if (invoice.isOverdue)
            add(invoice.supabaseId);
    }
    return ids;
}

} // namespace

InvoiceDashboardModel::InvoiceDashboardModel(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
    , m_reminders(new SendInvoiceReminderService(*m_deps.client, this))
    , m_pipeline(new StackedBarChartModel(this))
    , m_overdue(new InvoiceOverdueClientsModel(this))
{
    connect(m_reminders, &SendInvoiceReminderService::inFlightInvoiceIdsChanged, this,
        [this] { m_overdue->updateSending([this](const QUuid &id) { return isSending(id); }); });
    // Every save of what the figures read (and the one setting) marks them at once, bulk or not.
    connect(m_deps.context, &ModelContext::changed, this, [this](const ModelChange &change) {
        if (figuresRead(change))
            m_statsFor.reset();
    });
    // Shown, they are computed again: a pull saved in slices once, after its last slice, and the
    // saves of one turn (an invoice, its lines, its entries) once between them.
    m_refresh = new QTimer(this);
    m_refresh->setSingleShot(true);
    m_refresh->setInterval(0);
    connect(m_refresh, &QTimer::timeout, this, &InvoiceDashboardModel::refresh);
    connect(new SettledChanges(*m_deps.context, this), &SettledChanges::changed, this,
        [this](const ModelChange &change) {
            if (m_shown && figuresRead(change))
                m_refresh->start();
        });
    connect(m_deps.settings, &Settings::valueChanged, this, [this](const QString &key) {
        if (key != u"defaultHourlyRate"_s)
            return;
        m_statsFor.reset();
        if (m_shown)
            m_refresh->start();
    });
}

InvoiceDashboardModel::~InvoiceDashboardModel() = default;

QObject *InvoiceDashboardModel::pipelineObject() const
{
    return m_pipeline;
}

QObject *InvoiceDashboardModel::overdueClientRows() const
{
    return m_overdue;
}

QVariantList InvoiceDashboardModel::overdueClients() const
{
    return m_overdue->list();
}

bool InvoiceDashboardModel::isSending(const QUuid &invoiceId) const
{
    return m_reminders->isInFlight(invoiceId);
}

void InvoiceDashboardModel::setReminderLog(QList<ReminderEntry> log)
{
    m_reminderLog = std::move(log);
    m_logByInvoice.clear();
    for (qsizetype i = 0; i < m_reminderLog.size(); ++i)
        m_logByInvoice[m_reminderLog.at(i).invoiceId].append(i);
    rebuildOverdueRows();
}

QStringList InvoiceDashboardModel::periods() const
{
    return dashboardPeriods;
}

void InvoiceDashboardModel::setSelectedPeriod(const QString &period)
{
    if (m_period == period || !dashboardPeriods.contains(period))
        return;
    m_period = period;
    rebuildPipeline();
}

double InvoiceDashboardModel::pipelineBarWidth() const
{
    return InvoiceDashboardTexts::pipelineAxis(m_pipelineWeeks).barWidth;
}

void InvoiceDashboardModel::load()
{
    m_shown = true;
    m_refresh->stop();
    const SessionScope scope = m_deps.scope ? m_deps.scope() : SessionScope();
    const quint64 generation = ++m_logGeneration;
    const QDateTime now = m_deps.clock->now();
    // Changes not yet saved may differ from what the figures read: only a saved store keeps them.
    if (m_stats && m_statsFor && scope.workspaceId() == m_statsFor->first && m_statsFor->second <= now
        && now < m_stats->stableUntil && !m_deps.context->hasChanges()) {
        // Nothing the figures read changed: they, the pipeline and the rows stay; the log is asked again.
        startReminderLogLoad(scope, generation);
        return;
    }
    m_isLoading = true;
    Q_EMIT stateChanged();
    if (computeFigures(scope, now))
        startReminderLogLoad(scope, generation);
    else
        Q_EMIT reminderLogLoaded();
}

void InvoiceDashboardModel::disappear()
{
    m_shown = false;
    m_refresh->stop();
}

void InvoiceDashboardModel::refresh()
{
    if (!m_shown)
        return;
    const SessionScope scope = m_deps.scope ? m_deps.scope() : SessionScope();
    if (!computeFigures(scope, m_deps.clock->now())) {
        // No log: an answer still out for the figures before must not bring one back.
        ++m_logGeneration;
        return;
    }
    // The log still covers the invoices it was asked for; only other ones need asking.
    const QList<QUuid> ids = reminderInvoiceIds(*m_stats);
    if (QSet<QUuid>(ids.begin(), ids.end()) != m_askedIds)
        startReminderLogLoad(scope, ++m_logGeneration);
}

bool InvoiceDashboardModel::computeFigures(const SessionScope &scope, const QDateTime &now)
{
    m_statsFor.reset();
    // No workspace: the empty state, never another workspace's or every account's invoices.
    if (!scope.workspaceId()) {
        m_stats.reset();
        m_reminderHistory.clear();
        m_askedIds.clear();
        setReminderLog({});
        m_isLoading = false;
        rebuildPipeline();
        Q_EMIT stateChanged();
        Q_EMIT rowsChanged();
        return false;
    }
    std::optional<InvoiceDashboardStats> computed;
    try {
        ++m_computeCount;
        computed = InvoiceDashboardStatsService(*m_deps.context, *m_deps.settings)
                       .computeStats(*scope.workspaceId(), now, m_deps.zone);
    } catch (const std::exception &error) {
        // The figures shown stay; the log goes with the failed computation.
        veltoWarning(lcInvoiceDashboard, "InvoiceDashboardView")
            << "Failed to compute statistics:" << error.what();
    }
    if (!computed) {
        m_askedIds.clear();
        setReminderLog({});
        m_isLoading = false;
        Q_EMIT stateChanged();
        Q_EMIT rowsChanged();
        return false;
    }
    m_stats = std::move(computed);
    m_statsFor.emplace(*scope.workspaceId(), now);
    m_isLoading = false;
    rebuildOverdueRows();
    rebuildPipeline();
    Q_EMIT stateChanged();
    Q_EMIT rowsChanged();
    return true;
}

void InvoiceDashboardModel::startReminderLogLoad(const SessionScope &scope, quint64 generation)
{
    BackgroundTask::start(this,
        [stats = *m_stats, scope, generation](QPointer<InvoiceDashboardModel> self, CancellationToken)
            -> QCoro::Task<> { co_await self->loadReminderLog(stats, scope, generation); });
}

QCoro::Task<> InvoiceDashboardModel::loadReminderLog(
    InvoiceDashboardStats stats, SessionScope scope, quint64 generation)
{
    const QList<QUuid> ids = reminderInvoiceIds(stats);
    m_askedIds = QSet<QUuid>(ids.begin(), ids.end());
    QPointer<InvoiceDashboardModel> self = this;
    std::optional<QList<ReminderEntry>> entries;
    std::exception_ptr failure;
    try {
        entries = co_await DashboardReminderLog::fetch(*m_deps.client, ids);
    } catch (const std::exception &error) {
        failure = std::current_exception();
        if (self)
            veltoLog(lcInvoiceDashboard, "InvoiceDashboardView")
                << "Failed to load reminder log:" << error.what();
    }
    // A newer load, or another user or workspace, owns the log now.
    if (!self || !scope.isCurrent() || generation != m_logGeneration)
        co_return;
    if (entries) {
        m_reminderHistory.answered(ids);
        setReminderLog(std::move(*entries));
    } else {
        // The rows already read stay; the others say why they are missing.
        m_reminderHistory.failed(failure);
        rebuildOverdueRows();
    }
    Q_EMIT rowsChanged();
    Q_EMIT reminderLogLoaded();
}

void InvoiceDashboardModel::sendReminders(const QString &clientId)
{
    if (!m_stats)
        return;
    const QUuid id = QUuid::fromString(clientId);
    for (const auto &client : m_stats->overdueClients) {
        if (client.id != id)
            continue;
        const SessionScope scope = m_deps.scope ? m_deps.scope() : SessionScope();
        BackgroundTask::start(
            this, [client, scope](QPointer<InvoiceDashboardModel> self, CancellationToken) -> QCoro::Task<> {
                co_await self->runReminders(client, scope);
            });
        return;
    }
}

QCoro::Task<> InvoiceDashboardModel::runReminders(
    InvoiceDashboardStats::OverdueClient client, SessionScope scope)
{
    QPointer<InvoiceDashboardModel> self = this;
    int sent = 0;
    std::optional<QString> lastError;
    for (const auto &invoice : client.invoices) {
        if (!invoice.supabaseId)
            continue;
        try {
            co_await m_reminders->sendReminder(*invoice.supabaseId, client.clientEmail);
            ++sent;
        } catch (const ReminderError &error) {
            lastError = error.message();
        }
        if (!self)
            co_return;
    }
    // Reminders went out whatever happened meanwhile; another workspace's screen shows nothing of them.
    if (!scope.isCurrent())
        co_return;
    const InvoiceDashboardTexts::Toast toast
        = InvoiceDashboardTexts::reminderToast(sent, lastError, client.clientName);
    showReminderToast(toast.message, toast.isError);
    Q_EMIT remindersFinished();
    if (m_stats) {
        const quint64 generation = ++m_logGeneration;
        co_await loadReminderLog(*m_stats, scope, generation);
    }
}

void InvoiceDashboardModel::showReminderToast(const QString &message, bool isError)
{
    m_toast = std::pair(message, isError);
    Q_EMIT toastChanged();
    // Each toast's time clears whatever toast shows then.
    QTimer::singleShot(m_deps.toastMs, this, [this] {
        if (!m_toast)
            return;
        m_toast.reset();
        Q_EMIT toastChanged();
    });
}

void InvoiceDashboardModel::rebuildPipeline()
{
    QList<StackedBar> columns;
    QList<InvoiceDashboardStats::PipelineWeek> weeks;
    if (m_stats) {
        const std::optional<int> months = dashboardMonthsBack(m_period);
        const QDateTime now = m_deps.clock->now().toTimeZone(m_deps.zone);
        const QDateTime cutoff = months ? now.addMonths(-*months) : QDateTime();
        for (const auto &week : m_stats->pipelineSeries) {
            if (!months || week.weekStart >= cutoff)
                weeks.append(week);
        }
    }
    using Marks = InvoiceDashboardTexts::PipelineAxis::Marks;
    const Marks marks = InvoiceDashboardTexts::pipelineAxis(weeks.size()).marks;
    int previousMonth = 0;
    for (const auto &week : weeks) {
        const QDate day = week.weekStart.toTimeZone(m_deps.zone).date();
        bool labelled = false;
        if (marks == Marks::TwoWeeks)
            labelled = day.weekNumber() % 2 == 0;
        else if (day.month() != previousMonth)
            labelled = marks == Marks::Month || day.month() % 2 == 1;
        previousMonth = day.month();
        const InvoiceDashboardStats &stats = *m_stats;
        StackedBar column;
        // The view colours the four stages by position.
        for (const Decimal &amount :
            {week.unbilledAmount, week.billedAmount, week.invoicedAmount, week.paidAmount})
            column.segments.append({amount.toDouble(), QString()});
        column.primaryLabel
            = labelled ? DateText::date(day, DateText::Style::MonthDay, m_deps.locale) : QString();
        column.toolTip = DateText::date(day, DateText::Style::MonthDay, m_deps.locale) + u": unbilled "_s
            + stats.formatCurrency(week.unbilledAmount) + u", billed "_s
            + stats.formatCurrency(week.billedAmount) + u", invoiced "_s
            + stats.formatCurrency(week.invoicedAmount) + u", paid "_s
            + stats.formatCurrency(week.paidAmount);
        columns.append(std::move(column));
    }
    m_pipelineWeeks = weeks.size();
    const InvoiceDashboardStats stats = m_stats.value_or(InvoiceDashboardStats());
    m_pipeline->setMarkText(
        [stats](double value) { return InvoiceDashboardTexts::compactCurrency(value, stats); });
    m_pipeline->setBars(std::move(columns));
    Q_EMIT periodChanged();
}
