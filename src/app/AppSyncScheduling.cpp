// Every record kind that syncs joins the one scheduler that sends what waits, and the program's
// triggers ask it for a pass.
#include "app/AppSyncScheduling.h"

#include "app/AppServices.h"
#include "app/TaxonomyCatchUp.h"
#include "models/ActivitySession.h"
#include "models/Invoice.h"
#include "models/SyncTombstone.h"
#include "models/TimeEntry.h"
#include "platform/power/PowerEvents.h"
#include "platform/store/ModelContext.h"
#include "sync/SyncScheduler.h"
#include "sync/TaxonomySyncService.h"
#include "sync/activity/ActivityRuleSyncService.h"
#include "sync/activity/ActivitySessionSyncService.h"
#include "sync/aireports/AIReportSyncService.h"
#include "sync/invoices/InvoiceSyncService.h"
#include "sync/invoices/WorkspaceInvoiceSettingsSyncService.h"
#include "sync/preferences/UserPreferencesSyncService.h"
#include "sync/timeentries/TimeEntrySyncService.h"
#include "timer/PendingAttention.h"
#include "timer/TimerEngine.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

/// The entries one upload pass takes; the scheduler sends the next batch while the count falls.
constexpr int timeEntryBatch = 100;

} // namespace

void AppServices::createSyncScheduler(ModelContext &context, const Shared &shared)
{
    m_syncScheduler = new SyncScheduler(*shared.clock, this);
    // Nothing is sent before every row of the store is in: a launch's first pass waits for them.
    if (!context.isWhole()) {
        m_syncScheduler->hold();
        connect(&context, &ModelContext::becameWhole, m_syncScheduler, &SyncScheduler::release,
            Qt::SingleShotConnection);
    }
    scheduleAppSync(*m_syncScheduler, context,
        {m_timerEngine, m_timeEntrySync, m_taxonomySync, m_invoiceSync, m_invoiceSettingsSync,
            m_activityRuleSync, m_activitySessionSync, m_userPreferencesSync, m_powerEvents});
}

void scheduleAppSync(SyncScheduler &scheduler, ModelContext &context, const AppSyncServices &services)
{
    // Parents first: entries wait for their tasks, invoice lines for their entries. Every kind is
    // the signed-in person's: signed out, nothing counts and nothing goes.
    const QPointer<TimerEngine> engine(services.timer);
    const QPointer<TaxonomySyncService> taxonomy(services.taxonomy);
    scheduler.addKind({u"clients, projects and tasks"_s,
        [taxonomy]() -> qsizetype { return taxonomy ? taxonomy->pendingCount() : 0; },
        [taxonomy]() -> QCoro::Task<> {
            if (taxonomy)
                co_await taxonomy->pushPending();
        }});

    scheduler.addKind({u"time entries"_s,
        [engine, &context]() -> qsizetype {
            if (!engine || !engine->currentUserId())
                return 0;
            // An entry inside its first upload's waiting window is no change waiting yet.
            const std::optional<QUuid> userId = engine->currentUserId();
            const QString entity = TimeEntry::entity().name();
            return qsizetype(PendingAttention::entries(*engine).size())
                + context.fetchCount<SyncTombstone>({[&](const SyncTombstone &t) {
                                                         return t.entityType() == entity && !t.confirmedAt()
                                                             && (!t.userId() || t.userId() == userId);
                                                     },
                    {}, {}, 0});
        },
        [engine]() -> QCoro::Task<> {
            if (engine && engine->currentUserId())
                co_await engine->pushUnsyncedEntries(timeEntryBatch);
        }});

    const QPointer<InvoiceSyncService> invoices(services.invoices);
    // Counted once a launch has read them, as the sessions below.
    scheduler.addKind({u"invoice changes"_s,
        [invoices, &context]() -> qsizetype {
            return invoices && context.holdsAll(Invoice::entity()) ? invoices->pendingCount() : 0;
        },
        [invoices]() -> QCoro::Task<> {
            if (invoices)
                co_await invoices->pushPending();
        }});
    const QPointer<WorkspaceInvoiceSettingsSyncService> invoiceSettings(services.invoiceSettings);
    scheduler.addKind({u"invoice settings"_s,
        [invoiceSettings] { return invoiceSettings ? invoiceSettings->pendingCount() : 0; },
        [invoiceSettings]() -> QCoro::Task<> {
            if (invoiceSettings)
                co_await invoiceSettings->pushPending();
        }});

    const QPointer<ActivityRuleSyncService> rules(services.activityRules);
    scheduler.addKind({u"activity rules"_s, [rules] { return rules ? rules->pendingCount() : 0; },
        [rules]() -> QCoro::Task<> {
            if (rules)
                co_await rules->pushDeletes();
            if (rules)
                co_await rules->pushPending();
        }});
    // Sessions belong to the scope the rules sync works in, handed over with it.
    const QPointer<ActivitySessionSyncService> sessions(services.activitySessions);
    scheduler.addKind({u"activity sessions"_s,
        [sessions, rules, &context]() -> qsizetype {
            // Counted once a launch has read them: the change that brings them counts again.
            if (!sessions || !rules || !context.holdsAll(ActivitySession::entity()))
                return 0;
            return sessions->pendingCount(
                rules->sessionScope().userId(), rules->sessionScope().workspaceId());
        },
        [sessions, rules]() -> QCoro::Task<> {
            if (sessions && rules)
                co_await sessions->sync(rules->sessionScope().userId(), rules->sessionScope().workspaceId());
        }});

    const QPointer<UserPreferencesSyncService> preferences(services.preferences);
    scheduler.addKind(preferencesSyncKind([preferences] { return preferences.data(); },
        [engine] { return engine ? engine->currentUserId() : std::nullopt; }));

    if (TimeEntrySyncService *timeEntries = services.timeEntries) {
        scheduler.triggerOn(timeEntries, &TimeEntrySyncService::realtimeRejoined, u"realtime joined again"_s);
        const QPointer<TimeEntrySyncService> entries(timeEntries);
        QObject::connect(
            timeEntries, &TimeEntrySyncService::isOnlineChanged, &scheduler, [entries, &scheduler] {
                if (entries && entries->isOnline())
                    scheduler.request(u"the network is back"_s);
            });
    }
    if (services.power)
        scheduler.triggerOn(services.power, &PowerEvents::didWake, u"woke from sleep"_s);
    QObject::connect(&context, &ModelContext::changed, &scheduler, &SyncScheduler::recount);
    if (services.preferences)
        recountOnPreferenceWrites(scheduler, *services.preferences);
}

void recountOnPreferenceWrites(SyncScheduler &scheduler, UserPreferencesSyncService &preferences)
{
    // Preferences wait in the settings, not the store: their own writes tell of a change.
    for (auto signal :
        {&UserPreferencesSyncService::isSyncingChanged, &UserPreferencesSyncService::lastErrorChanged})
        QObject::connect(&preferences, signal, &scheduler, &SyncScheduler::recount);
}

SyncScheduler::Kind preferencesSyncKind(
    std::function<UserPreferencesSyncService *()> service, std::function<std::optional<QUuid>()> signedInUser)
{
    return {u"preferences"_s,
        [service, signedInUser]() -> qsizetype {
            const UserPreferencesSyncService *preferences = service();
            const std::optional<QUuid> userId = signedInUser();
            return preferences && userId && preferences->hasPendingChanges(*userId) ? 1 : 0;
        },
        [service, signedInUser]() -> QCoro::Task<> {
            UserPreferencesSyncService *preferences = service();
            const std::optional<QUuid> userId = signedInUser();
            if (!preferences || !userId)
                co_return;
            try {
                // A fetch sends what changed here over the row it reads.
                co_await preferences->fetchPreferences(userId);
            } catch (const UserPreferencesSyncError &) {
                // Kept in the service's lastError; the change stays pending.
            }
        }};
}

SyncScheduler::Kind aiReportSyncKind(std::function<AIReportSyncService *()> service)
{
    return {u"AI reports"_s,
        [service]() -> qsizetype {
            const AIReportSyncService *reports = service();
            return reports ? reports->waitingCount() : 0;
        },
        [service]() -> QCoro::Task<> {
            AIReportSyncService *reports = service();
            if (!reports)
                co_return;
            try {
                co_await reports->pushPendingReports();
            } catch (const AIReportSyncError &) {
                // Signed out or the store refused: the reports stay pending.
            }
        }};
}

void followActivitySessions(
    TaxonomyCatchUp &catchUp, ActivitySessionSyncService &sessions, ActivityRuleSyncService &rules)
{
    catchUp.alsoPull([sessions = QPointer(&sessions), rules = QPointer(&rules)]() -> QCoro::Task<> {
        if (sessions && rules)
            co_await sessions->sync(rules->sessionScope().userId(), rules->sessionScope().workspaceId());
    });
}
