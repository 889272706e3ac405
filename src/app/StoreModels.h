#pragma once

#include "models/AIChatMessage.h"
#include "models/AIReport.h"
#include "models/AIReportTemplate.h"
#include "models/ActivityCategory.h"
#include "models/ActivityCategorySummary.h"
#include "models/ActivityRule.h"
#include "models/ActivitySession.h"
#include "models/Client.h"
#include "models/Invoice.h"
#include "models/InvoiceLineItem.h"
#include "models/InvoicePayment.h"
#include "models/Project.h"
#include "models/ProjectEstimate.h"
#include "models/SyncTombstone.h"
#include "models/TaskItem.h"
#include "models/TaskSuggestionSignal.h"
#include "models/TimeEntry.h"
#include "models/WorkspaceInvoiceSettings.h"
#include "platform/store/Entity.h"
#include "platform/store/ModelContainer.h"

#include <QDateTime>

#include <vector>

/// The model types of the local store, in store order. Each area adds its types here, in
/// this order, as it lands: Client, Project, TaskItem, TimeEntry, SyncTombstone, AIReport, AIReportTemplate,
/// Invoice, InvoiceLineItem, InvoicePayment, WorkspaceInvoiceSettings, ProjectEstimate,
/// AIChatMessage, ActivityCategory, ActivityCategorySummary, ActivitySession, ActivityRule,
/// TaskSuggestionSignal.
inline std::vector<const Entity *> storeModelTypes()
{
    return modelTypes<Client, Project, TaskItem, TimeEntry, SyncTombstone, AIReport, AIReportTemplate,
        Invoice, InvoiceLineItem, InvoicePayment, WorkspaceInvoiceSettings, ProjectEstimate, AIChatMessage,
        ActivityCategory, ActivityCategorySummary, ActivitySession, ActivityRule, TaskSuggestionSignal>();
}

/// What a launch reads before its first screen and what it reads afterwards: first every type but
/// the activity sessions and the invoices with their lines and payments, with the entries the launch's
/// own work reads (TimeEntry::readFirstWhere) from the last eleven weeks (the longest span a first
/// screen or the popover sums: the tracking summary's ten), afterwards the older entries, the sessions
/// and the invoices (no first screen, the popover or the launch's own work reads an invoice).
inline StoreLoadPhases launchLoadPhases(const QDateTime &now)
{
    constexpr int recentDays = 77;
    StoreLoadPhases phases;
    phases.recent = &TimeEntry::entity();
    phases.recentWhere = TimeEntry::readFirstWhere();
    phases.since = now.addDays(-recentDays).toMSecsSinceEpoch();
    phases.later = {&ActivitySession::entity(), &Invoice::entity()};
    return phases;
}
