#pragma once

#include "sync/SyncScheduler.h"

#include <QUuid>

#include <functional>
#include <optional>

class ActivityRuleSyncService;
class ActivitySessionSyncService;
class AIReportSyncService;
class InvoiceSyncService;
class ModelContext;
class PowerEvents;
class TaxonomyCatchUp;
class TaxonomySyncService;
class TimeEntrySyncService;
class TimerEngine;
class UserPreferencesSyncService;
class WorkspaceInvoiceSettingsSyncService;

/// The program's sync services whose pending changes the one scheduler sends; any may be absent.
struct AppSyncServices {
    TimerEngine *timer = nullptr;
    TimeEntrySyncService *timeEntries = nullptr;
    TaxonomySyncService *taxonomy = nullptr;
    InvoiceSyncService *invoices = nullptr;
    WorkspaceInvoiceSettingsSyncService *invoiceSettings = nullptr;
    ActivityRuleSyncService *activityRules = nullptr;
    ActivitySessionSyncService *activitySessions = nullptr;
    UserPreferencesSyncService *preferences = nullptr;
    PowerEvents *power = nullptr;
};

/// Adds every record kind of `services` to `scheduler`, parents first, makes their triggers (realtime
/// joining again, the network's return, a wake from sleep) its requests and recounts on each change
/// of `context`.
void scheduleAppSync(SyncScheduler &scheduler, ModelContext &context, const AppSyncServices &services);

/// The preferences' kind: the signed-in person's changes, sent by a fetch over the row it reads.
SyncScheduler::Kind preferencesSyncKind(std::function<UserPreferencesSyncService *()> service,
    std::function<std::optional<QUuid>()> signedInUser);

/// Counts what waits again after each write of `preferences`, which keeps its changes outside the store.
void recountOnPreferenceWrites(SyncScheduler &scheduler, UserPreferencesSyncService &preferences);

/// The AI reports' kind: their sync service belongs to the reports screen, which may not exist yet.
SyncScheduler::Kind aiReportSyncKind(std::function<AIReportSyncService *()> service);

/// The other computer's activity sessions, which no realtime channel brings: each catch-up pulls the
/// sessions of the scope the rules sync works in.
void followActivitySessions(
    TaxonomyCatchUp &catchUp, ActivitySessionSyncService &sessions, ActivityRuleSyncService &rules);
