#include "reports/views/summary/SummaryWorkspaceModel.h"

#include "backend/AuthController.h"
#include "kit/charts/StackedBarChartModel.h"
#include "models/Project.h"
#include "models/ProjectEstimate.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Settings.h"
#include "platform/store/ModelContext.h"
#include "reports/views/summary/SummaryInsights.h"
#include "reports/views/summary/SummaryLedgerModel.h"
#include "reports/views/summary/SummaryReadCache.h"
#include "reports/views/summary/SummarySyncCheck.h"
#include "reports/views/summary/SummaryTaskTotalsModel.h"
#include "reports/views/summary/SummaryTexts.h"
#include "timer/TimerEngine.h"

#include <QTimer>

using namespace Qt::StringLiterals;

void SummaryWorkspaceModel::observe()
{
    m_observedScope = scope();
    connect(m_services.context, &ModelContext::changed, this, &SummaryWorkspaceModel::storeChanged);
    if (m_services.notifications) {
        m_entriesNotice = m_services.notifications->observe(
            AppNotificationName::timeEntriesChanged, this, [this](const AppNotification &) {
                emptyChartCache();
                schedulePeriodRefresh();
            });
    }
    connect(m_services.settings, &Settings::valueChanged, this, [this](const QString &key) {
        // A week start moves every interval; the rounding changes what rows show.
        if (key == u"weekStartDay"_s || key == u"timeRoundingMinutes"_s) {
            Q_EMIT selectionChanged();
            schedulePeriodRefresh();
        }
    });
    AuthController *auth = m_services.auth;
    connect(auth, &AuthController::workspaceIdChanged, this, &SummaryWorkspaceModel::scopeMayHaveChanged);
    connect(auth, &AuthController::authStateChanged, this, &SummaryWorkspaceModel::scopeMayHaveChanged);
    connect(auth, &AuthController::userRoleChanged, this, &SummaryWorkspaceModel::scopeMayHaveChanged);
    if (TimerEngine *timer = m_services.timer) {
        m_observedTotalsRefreshedAt = timer->serverTotalsRefreshedAt();
        connect(timer, &TimerEngine::serverTotalsChanged, this,
            &SummaryWorkspaceModel::serverTotalsMayHaveRefreshed);
    }
}

void SummaryWorkspaceModel::serverTotalsMayHaveRefreshed()
{
    const QDateTime refreshedAt = m_services.timer->serverTotalsRefreshedAt();
    if (refreshedAt == m_observedTotalsRefreshedAt)
        return;
    m_observedTotalsRefreshedAt = refreshedAt;
    m_insights->scheduleRefresh();
    m_syncCheck->refreshServerPeriodTotal();
}

void SummaryWorkspaceModel::storeChanged(const ModelChange &change)
{
    if (m_filterId && !m_filter.get()) {
        // The filtered task was deleted: the filter goes with it.
        m_filterId.reset();
        Q_EMIT taskFilterChanged();
    }
    const bool entries = change.touches<TimeEntry>();
    // A recoloured or renamed task or project shows in the chart at once, not after the next entry.
    const bool taxonomy = change.touches<TaskItem>() || change.touches<Project>();
    if (entries || taxonomy || change.touches<ProjectEstimate>())
        m_insights->scheduleRefresh();
    if (!entries && !taxonomy)
        return;
    // The save freed what it deleted; the load waits for the next turn.
    m_periodDataStale = true;
    emptyChartCache();
    schedulePeriodRefresh();
}

void SummaryWorkspaceModel::scopeMayHaveChanged()
{
    const PeriodScope current = scope();
    if (current == m_observedScope)
        return;
    m_observedScope = current;
    emptyChartCache();
    schedulePeriodRefresh();
    m_insights->scheduleRefresh();
    m_insights->refreshInsightBrief();
    m_syncCheck->refreshServerPeriodTotal();
}

PeriodScope SummaryWorkspaceModel::scope() const
{
    const AuthController &auth = *m_services.auth;
    return {auth.workspaceId(), auth.authState().userId(), auth.isOwnerOrAdmin()};
}

void SummaryWorkspaceModel::screenShown()
{
    schedulePeriodRefresh();
    m_insights->scheduleRefresh();
    m_insights->refreshInsightBrief();
    m_syncCheck->refreshServerPeriodTotal();
}

void SummaryWorkspaceModel::schedulePeriodRefresh()
{
    const bool initial = !m_hasLoadedOnce;
    if (initial && !m_isLoadingPeriodContent) {
        m_isLoadingPeriodContent = true;
        Q_EMIT loadingChanged();
    }
    const qint64 generation = ++m_refreshGeneration;
    // One turn of the event loop: every change of this turn ends in the last call's load.
    QTimer::singleShot(0, this, [this, generation, initial] {
        if (generation != m_refreshGeneration)
            return;
        loadPeriodData();
        refreshChartData();
        if (initial)
            m_isLoadingPeriodContent = false;
        m_hasLoadedOnce = true;
        Q_EMIT loadingChanged();
    });
}

void SummaryWorkspaceModel::loadPeriodData()
{
    ++m_loadCount;
    m_periodDataStale = false;
    PeriodDataInputs inputs {scope(), periodInterval(), m_filterId,
        TimeEntry::defaultHourlyRate(*m_services.settings), now(), m_services.zone};
    // Every live entry: the load's own period test comes first, so a predicate here would read
    // each entry's start a second time, for a year of entries a wait for memory each.
    const std::vector<TimeEntry *> entries = m_services.context->fetch<TimeEntry>();
    m_periodData = SummaryPeriodData::load(entries, m_services.reads->tasksByName(), inputs);
    publishPeriodData();
}

void SummaryWorkspaceModel::loadIfStale()
{
    if (!m_periodDataStale)
        return;
    loadPeriodData();
    refreshChartData();
}

ChartCacheKey SummaryWorkspaceModel::chartCacheKey() const
{
    const PeriodInterval interval = periodInterval();
    const PeriodScope current = scope();
    return {m_selection.period, m_selection.offset, interval.start, interval.end, m_filterId,
        current.workspaceId, current.userId, current.isManager, weekStartDay()};
}

void SummaryWorkspaceModel::refreshChartData()
{
    const ChartCacheKey key = chartCacheKey();
    auto cached = m_chartCache.constFind(key);
    if (cached == m_chartCache.cend()) {
        ++m_chartBuildCount;
        const SummarySelection current = selection();
        const QDateTime at = now();
        SummaryChartInputs inputs {current.period, periodInterval(),
            SummaryPeriods::chartGranularity(current, at, m_services.zone), m_filterId, current.weekStartDay,
            at, m_services.zone};
        cached = m_chartCache.insert(key,
            SummaryChartData::withTotals(SummaryChartData::buildChartData(m_periodData.periodFacts, inputs)));
    }
    m_chartData = cached->points;
    m_chartTotals = cached->totalsByBucket;
    publishChart();
}

void SummaryWorkspaceModel::publishTaskRows()
{
    std::vector<SummaryTaskTotalsModel::Row> rows;
    rows.reserve(m_periodData.taskTotals.size());
    const double total = m_periodData.totalHours;
    for (const TaskTotal &item : m_periodData.taskTotals) {
        const TaskItem &task = *item.task;
        const Project *project = task.project();
        QString subtitle;
        if (project) {
            subtitle = project->client() ? project->client()->name() + u" • "_s + project->name()
                                         : project->name();
        }
        rows.push_back({task.id().toString(QUuid::WithoutBraces), task.name(), subtitle,
            task.displayColorHex(), SummaryTexts::hoursMinutes(item.hours),
            total > 0 ? item.hours / total : 0, m_filterId == task.id()});
    }
    m_taskTotals->setRows(std::move(rows));
}

void SummaryWorkspaceModel::publishPeriodData()
{
    publishTaskRows();
    m_ledger->setLedger(m_periodData.ledger,
        {currencyCode(), TimeEntry::defaultHourlyRate(*m_services.settings), now(), m_services.zone,
            m_services.locale});
    // The local total the drift banner compares.
    m_syncCheck->setPeriodTime(m_periodData.ownFinishedSeconds, m_periodData.ownRunning);
    Q_EMIT periodDataChanged();
}

void SummaryWorkspaceModel::publishChart()
{
    const ReportPeriod period = m_selection.period;
    QList<StackedBar> bars;
    bars.reserve(qsizetype(m_chartTotals.size()));
    // Points come bucket by bucket, so one walk hands each bucket its segments in stacking order.
    auto point = m_chartData.cbegin();
    for (const auto &[bucket, total] : m_chartTotals) {
        StackedBar bar;
        while (point != m_chartData.cend() && point->day < bucket)
            ++point;
        for (; point != m_chartData.cend() && point->day == bucket; ++point)
            bar.segments.append({point->hours, point->colorHex});
        bar.total = total;
        bar.totalText = SummaryTexts::hoursMinutes(total);
        const SummaryTexts::BucketLabel label
            = SummaryTexts::bucketLabel(period, bucket, m_services.zone, m_services.locale);
        bar.primaryLabel = label.first;
        bar.secondaryLabel = label.second;
        bars.append(std::move(bar));
    }
    m_chart->setBars(std::move(bars));
    Q_EMIT chartChanged();
}
