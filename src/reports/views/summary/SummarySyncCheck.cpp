#include "reports/views/summary/SummarySyncCheck.h"

#include "backend/AuthController.h"
#include "models/TimeEntry.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/LiveTicker.h"
#include "platform/foundation/Waits.h"
#include "platform/store/ModelContext.h"
#include "reports/views/summary/PeriodDriftRepair.h"
#include "reports/views/summary/SyncDriftTexts.h"
#include "sync/timeentries/TimeEntrySyncService.h"
#include "timer/TimerEngine.h"

#include <cmath>

namespace {

/// A new server total settles this long before the banner may show.
constexpr auto settleDelay = std::chrono::milliseconds(900);

} // namespace

SummarySyncCheck::SummarySyncCheck(Inputs inputs, QObject *parent)
    : QObject(parent)
    , m_inputs(std::move(inputs))
    , m_ticker(new LiveTicker(this))
{
    connect(m_ticker, &LiveTicker::tick, this, &SummarySyncCheck::changed);
    if (TimerEngine *timer = m_inputs.timer) {
        connect(timer, &TimerEngine::currentEntryChanged, this, [this] {
            m_ticker->setActive(m_inputs.timer->isRunning());
            Q_EMIT changed();
        });
        // The pending entries are read again after every save.
        connect(timer, &TimerEngine::saved, this, &SummarySyncCheck::changed);
        connect(&timer->modelContext(), &ModelContext::changed, this, &SummarySyncCheck::changed);
        m_ticker->setActive(timer->isRunning());
    }
}

SummarySyncCheck::~SummarySyncCheck() = default;

std::optional<std::pair<QUuid, QUuid>> SummarySyncCheck::signedInScope() const
{
    const std::optional<QUuid> user = m_inputs.auth->authState().userId();
    const std::optional<QUuid> workspace = m_inputs.auth->workspaceId();
    if (!user || !workspace)
        return std::nullopt;
    return std::pair {*user, *workspace};
}

void SummarySyncCheck::refreshServerPeriodTotal()
{
    const QUuid fetchId = QUuid::createUuid();
    m_fetchId = fetchId;
    m_serverPeriodTotal.reset();
    m_isFetching = true;
    m_canShowBanner = false;
    const std::optional<std::pair<QUuid, QUuid>> ids = signedInScope();
    TimerEngine *timer = m_inputs.timer;
    if (!ids || !timer || !timer->timeEntrySyncService()) {
        m_isFetching = false;
        Q_EMIT changed();
        return;
    }
    Q_EMIT changed();
    const PeriodInterval window = m_inputs.periodInterval();
    // Owned by the engine: the answer is awaited even when the screen closes, then dropped.
    BackgroundTask::start(timer,
        [self = QPointer(this), fetchId, ids = *ids, window, scope = timer->sessionScope()](
            QPointer<TimerEngine> engine, CancellationToken token) -> QCoro::Task<> {
            std::optional<double> total;
            try {
                const TimeTotals totals = co_await engine->timeEntrySyncService()->fetchTotals(
                    ids.first, ids.second, window.start, window.end);
                total = totals.totalSeconds;
            } catch (...) {
                // A failed fetch only hides the banner.
            }
            if (!self || !scope.isCurrent())
                co_return;
            self->applyTotal(fetchId, total);
            if (!total)
                co_return;
            co_await Waits::sleepFor(settleDelay, token);
            if (self && scope.isCurrent())
                self->settle(fetchId);
        });
}

void SummarySyncCheck::applyTotal(const QUuid &fetchId, std::optional<double> total)
{
    if (fetchId != m_fetchId)
        return;
    m_serverPeriodTotal = total;
    m_isFetching = false;
    m_canShowBanner = false;
    Q_EMIT changed();
}

void SummarySyncCheck::settle(const QUuid &fetchId)
{
    if (fetchId != m_fetchId)
        return;
    m_canShowBanner = true;
    Q_EMIT changed();
}

void SummarySyncCheck::setPeriodTime(double finishedSeconds, const std::vector<TimeEntry *> &running)
{
    m_finishedSeconds = finishedSeconds;
    m_running.clear();
    for (TimeEntry *entry : running)
        m_running.emplace_back(entry);
    Q_EMIT changed();
}

double SummarySyncCheck::localPeriodTotal() const
{
    const std::optional<QUuid> user = m_inputs.auth->authState().userId();
    const std::optional<QUuid> workspace = m_inputs.auth->workspaceId();
    const QDateTime now = m_inputs.clock->now();
    double total = m_finishedSeconds;
    for (const ModelRef<TimeEntry> &ref : m_running) {
        const TimeEntry *entry = ref.get();
        // An owner's period holds the team's entries; the backend's total is this user's alone.
        if (!entry || !entry->isInScope(workspace, user))
            continue;
        const double seconds = entry->effectiveDuration(now);
        if (std::isfinite(seconds) && seconds > 0)
            total += seconds;
    }
    return total;
}

bool SummarySyncCheck::showsBanner() const
{
    const bool running = m_inputs.timer && m_inputs.timer->isRunning();
    return SyncDriftTexts::showsBanner(
        m_canShowBanner, m_isFetching, m_serverPeriodTotal, localPeriodTotal(), running);
}

QString SummarySyncCheck::bannerTitle() const
{
    return SyncDriftTexts::bannerTitle(localPeriodTotal(), m_serverPeriodTotal.value_or(0));
}

QString SummarySyncCheck::bannerDetail() const
{
    return SyncDriftTexts::bannerDetail(localPeriodTotal(), m_serverPeriodTotal.value_or(0), pendingCount());
}

int SummarySyncCheck::pendingCount() const
{
    return m_inputs.timer ? int(m_inputs.timer->pendingSyncEntries().size()) : 0;
}

QString SummarySyncCheck::pendingTitle() const
{
    return SyncDriftTexts::pendingTitle(pendingCount());
}

QString SummarySyncCheck::pendingDetail() const
{
    return SyncDriftTexts::pendingDetail(
        m_inputs.timer ? m_inputs.timer->firstPendingSyncError() : std::optional<QString>());
}

bool SummarySyncCheck::pendingDetailIsError() const
{
    return m_inputs.timer && m_inputs.timer->firstPendingSyncError().has_value();
}

void SummarySyncCheck::setRepairing(bool repairing)
{
    if (m_isRepairing == repairing)
        return;
    m_isRepairing = repairing;
    Q_EMIT changed();
}

void SummarySyncCheck::retryPendingSync()
{
    TimerEngine *timer = m_inputs.timer;
    if (!timer)
        return;
    BackgroundTask::start(timer,
        [self = QPointer(this), scope = timer->sessionScope()](
            QPointer<TimerEngine> engine, CancellationToken) -> QCoro::Task<> {
            co_await PeriodDriftRepair::followUp(engine, scope);
            if (self && scope.isCurrent())
                self->refreshServerPeriodTotal();
        });
}

void SummarySyncCheck::repairPeriodDrift()
{
    if (m_isRepairing)
        return;
    const std::optional<std::pair<QUuid, QUuid>> ids = signedInScope();
    TimerEngine *timer = m_inputs.timer;
    if (!ids || !timer)
        return;
    setRepairing(true);
    const PeriodInterval window = m_inputs.periodInterval();
    BackgroundTask::start(timer,
        [self = QPointer(this), ids = *ids, window, scope = timer->sessionScope()](
            QPointer<TimerEngine> engine, CancellationToken) -> QCoro::Task<> {
            co_await PeriodDriftRepair::run(engine, scope, ids.first, ids.second, window);
            co_await PeriodDriftRepair::followUp(engine, scope);
            if (!self)
                co_return;
            self->setRepairing(false);
            if (scope.isCurrent())
                self->refreshServerPeriodTotal();
        });
}
