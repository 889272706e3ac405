#include "app/TaxonomyCatchUp.h"

#include "models/TaskItem.h"
#include "platform/store/FetchDescriptor.h"
#include "platform/store/ModelContext.h"

#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/Waits.h"
#include "sync/TaxonomySyncLogging.h"
#include "sync/TaxonomySyncService.h"
#include "sync/timeentries/TimeEntrySyncService.h"
#include "timer/TimerEngine.h"

namespace {
/// As many entries as one pull's new tasks can hold back.
constexpr int waitingEntriesUploadLimit = 100;
} // namespace

TaxonomyCatchUp::TaxonomyCatchUp(TaxonomySyncService &taxonomy, TimeEntrySyncService &entries,
    TimerEngine &engine, const Clock &clock, QObject *parent)
    : QObject(parent)
    , m_taxonomy(&taxonomy)
    , m_entries(&entries)
    , m_engine(&engine)
    , m_clock(clock)
    , m_wasOnline(entries.isOnline())
{
    connect(&entries, &TimeEntrySyncService::isOnlineChanged, this, [this] {
        const bool online = m_entries && m_entries->isOnline();
        if (online && !m_wasOnline)
            schedule("the network is back");
        m_wasOnline = online;
    });
    connect(&entries, &TimeEntrySyncService::realtimeRejoined, this,
        [this] { schedule("realtime joined again"); });
    startPeriodicPulls();
}

TaxonomyCatchUp::~TaxonomyCatchUp() = default;

void TaxonomyCatchUp::schedule(const char *reason)
{
    // The next periodic pull comes a whole period after this one.
    startPeriodicPulls();
    if (m_scheduled)
        m_scheduled->cancel();
    m_scheduled = BackgroundTask::start(
        this, [reason](QPointer<TaxonomyCatchUp> self, CancellationToken token) -> QCoro::Task<> {
            if (!self)
                co_return;
            const bool waited = co_await Waits::sleepFor(&self->m_clock, debounce, token);
            if (!waited || !self)
                co_return;
            co_await self->pull(reason);
        });
}

void TaxonomyCatchUp::startPeriodicPulls()
{
    if (m_periodic)
        m_periodic->cancel();
    m_periodic = BackgroundTask::start(
        this, [](QPointer<TaxonomyCatchUp> self, CancellationToken token) -> QCoro::Task<> {
            // Each wait its own statement: GCC 12 evaluates a co_await in a loop's condition, or amid
            // && and ||, even where the operands before it decided, here on an owner already gone.
            while (self) {
                const bool waited = co_await Waits::sleepFor(&self->m_clock, period, token);
                if (!waited || !self)
                    co_return;
                co_await self->pull("five minutes passed");
            }
        });
}

QCoro::Task<> TaxonomyCatchUp::pull(const char *reason)
{
    const QPointer<TaxonomyCatchUp> self(this);
    if (!m_taxonomy || !m_entries || !m_entries->isOnline() || !m_taxonomy->workspaceId()
        || !m_taxonomy->sessionScope().userId())
        co_return;
    taxonomyLog() << "🔄 Catching up on clients, projects and tasks: " << reason;
    // Only a task written now can hold entries back; otherwise the engine's own passes send them, and
    // a pass of ours beside theirs is not wanted.
    FetchDescriptor<TaskItem> pendingTasks;
    pendingTasks.predicate = [](const TaskItem &task) { return task.needsSync(); };
    const bool tasksPending = m_engine && m_engine->modelContext().fetchCount(pendingTasks) > 0;
    bool pulled = true;
    try {
        co_await m_taxonomy->sync();
    } catch (const TaxonomySyncError &) {
        // Recorded in lastError and logged; the next trigger tries again.
        pulled = false;
    }
    // Entries made for a task written just now wait for it on the server.
    if (pulled && self && m_engine && tasksPending)
        co_await m_engine->pushUnsyncedEntries(waitingEntriesUploadLimit);
    if (!self)
        co_return;
    // A copy: a pull added meanwhile must not move the one running.
    const std::vector<std::function<QCoro::Task<>()>> others = m_otherPulls;
    for (const auto &other : others) {
        co_await other();
        if (!self)
            co_return;
    }
}

void TaxonomyCatchUp::alsoPull(std::function<QCoro::Task<>()> pull)
{
    m_otherPulls.push_back(std::move(pull));
}
