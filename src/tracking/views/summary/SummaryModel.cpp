#include "tracking/views/summary/SummaryModel.h"

#include "backend/AuthController.h"
#include "models/DurationFormat.h"
#include "models/TimeEntry.h"
#include "models/WorkspaceInvoiceSettings.h"
#include "money/WorkspaceCurrency.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/Settings.h"
#include "platform/store/ModelContext.h"
#include "timer/PendingAttention.h"
#include "timer/TimerEngine.h"
#include "timer/TimerSettings.h"
#include "tracking/views/summary/SummaryLabels.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace {

constexpr double totalsRefreshInterval = 10;
constexpr int retryUploadLimit = 50;
// The month's comparison window never starts more than about 62 days back.
constexpr int entryHorizonDays = 70;

QString trendName(SummaryTrend trend)
{
    switch (trend) {
    case SummaryTrend::Up:
        return u"up"_s;
    case SummaryTrend::Down:
        return u"down"_s;
    case SummaryTrend::Flat:
        break;
    }
    return u"flat"_s;
}

QVariantMap card(const QString &title, double total, const Decimal &amount, const QString &currency,
    double delta, SummaryTrend trend)
{
    return {{u"title"_s, title}, {u"totalText"_s, formatDurationHM(total)},
        {u"amountText"_s, SummaryLabels::amountText(amount, currency)},
        {u"changeText"_s, SummaryLabels::changeText(delta, trend)}, {u"trend"_s, trendName(trend)}};
}

} // namespace

SummaryModel::SummaryModel(TimerEngine *engine, AuthController *auth, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
    , m_auth(auth)
{
    connect(&engine->modelContext(), &ModelContext::changed, this, [this](const ModelChange &change) {
        if (change.touches<TimeEntry>() || change.touches<TaskItem>()
            || change.touches<WorkspaceInvoiceSettings>())
            refresh();
    });
    connect(engine, &TimerEngine::currentEntryChanged, this, &SummaryModel::refresh);
    connect(engine, &TimerEngine::pendingStartSyncTasksChanged, this, &SummaryModel::refresh);
    connect(engine, &TimerEngine::serverTotalsChanged, this, &SummaryModel::refresh);
    connect(auth, &AuthController::workspaceIdChanged, this, &SummaryModel::refresh);
    connect(auth, &AuthController::userRoleChanged, this, &SummaryModel::refresh);
    connect(auth, &AuthController::authStateChanged, this, &SummaryModel::refresh);
    if (Settings *settings = engine->environment().settings) {
        connect(settings, &Settings::valueChanged, this, [this](const QString &key) {
            if (key == TimerSettings::weekStartDayKey)
                refresh();
        });
    }
    refresh();
}

SummaryInputs SummaryModel::inputs() const
{
    SummaryInputs inputs;
    if (!m_engine)
        return inputs;
    if (const Settings *settings = m_engine->environment().settings) {
        inputs.weekStartDay = settings->integer(TimerSettings::weekStartDayKey).value_or(1);
        inputs.settings = settings;
    }
    if (m_auth) {
        inputs.workspaceId = m_auth->workspaceId();
        inputs.userId = m_auth->authState().userId();
        inputs.isManager = m_auth->isOwnerOrAdmin();
    }
    inputs.currentEntry = m_engine->currentEntry();
    inputs.isRunning = m_engine->isRunning();
    inputs.elapsed = m_engine->elapsed();
    inputs.serverTodayTotal = m_engine->serverTodayTotal();
    inputs.serverWeekTotal = m_engine->serverWeekTotal();
    inputs.serverMonthTotal = m_engine->serverMonthTotal();
    inputs.serverTotalsRefreshedAt = m_engine->serverTotalsRefreshedAt();
    return inputs;
}

void SummaryModel::refresh()
{
    // Hidden, the strip only notes that its figures are old: they are computed when it shows again
    // or when someone reads them.
    if (!m_engine)
        return;
    if (!m_shown && m_computed) {
        m_stale = true;
        return;
    }
    compute();
    Q_EMIT changed();
}

void SummaryModel::compute() const
{
    m_computed = true;
    m_stale = false;
    const QDateTime now = m_engine->now();
    const SummaryInputs current = inputs();
    const QDateTime cutoff = now.toTimeZone(current.zone).addDays(-entryHorizonDays).toUTC();
    m_figures = SummaryAggregation::aggregate(
        TimeEntry::fetchStartedSince(m_engine->modelContext(), cutoff, {}), current, now);
    m_pendingCount = int(PendingAttention::entries(*m_engine).size());
    m_pendingError = m_engine->firstPendingSyncError().value_or(QString());
}

void SummaryModel::ensureFresh() const
{
    if (m_stale && m_engine)
        compute();
}

QVariantList SummaryModel::cards() const
{
    ensureFresh();
    const SummaryFigures &f = m_figures;
    // Rates are in the workspace's currency, so is what they earn.
    const QString currency = m_engine
        ? WorkspaceCurrency::code(m_engine->modelContext(), m_auth ? m_auth->workspaceId() : std::nullopt)
        : WorkspaceCurrency::fallbackCode;
    return {card(u"TODAY"_s, f.todayTotal, f.todayAmount, currency, f.todayDelta, f.todayTrend),
        card(u"THIS WEEK"_s, f.weekTotal, f.weekAmount, currency, f.weekDelta, f.weekTrend),
        card(u"THIS MONTH"_s, f.monthTotal, f.monthAmount, currency, f.monthDelta, f.monthTrend)};
}

bool SummaryModel::showsAmounts() const
{
    return m_auth && m_auth->isOwnerOrAdmin();
}

QString SummaryModel::pendingText() const
{
    ensureFresh();
    return SummaryLabels::pendingCountText(m_pendingCount);
}

void SummaryModel::appeared()
{
    m_shown = true;
    if (m_stale || !m_computed)
        refresh();
    if (m_showingTask)
        m_showingTask->cancel();
    m_showingTask
        = BackgroundTask::start(this, [](QPointer<SummaryModel> self, CancellationToken) -> QCoro::Task<> {
              if (self && self->m_engine)
                  co_await self->m_engine->refreshServerTotals(true, totalsRefreshInterval);
          });
}

void SummaryModel::disappeared()
{
    m_shown = false;
    if (m_showingTask)
        m_showingTask->cancel();
}

void SummaryModel::retryPendingSync()
{
    if (!m_engine)
        return;
    // Owned by the engine, so closing the popover does not cut the uploads short.
    BackgroundTask::start(
        m_engine.data(), [](QPointer<TimerEngine> engine, CancellationToken) -> QCoro::Task<> {
            if (!engine)
                co_return;
            co_await engine->refreshRemoteRunningEntry();
            if (!engine)
                co_return;
            co_await engine->pushUnsyncedEntries(retryUploadLimit);
            if (!engine)
                co_return;
            co_await engine->refreshServerTotals(true, totalsRefreshInterval);
        });
}
