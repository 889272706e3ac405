#pragma once

#include "platform/store/ModelRef.h"
#include "tracking/views/ledger/rows/RunningEntryExternalSuggestion.h"

#include <QPointer>

#include <functional>

#include <QCoro/QCoroTask>

class AuthController;
class Clock;
class ModelContext;
class ReleaseFlagService;
class TimeEntry;
class TimeEntrySyncService;
class TimerEngine;
class WorkManagementService;

/// What the associations pane works with; any but the work-management service and the context may
/// be absent (signed out, or a host that has none).
struct TaskAssociationServices {
    QPointer<WorkManagementService> workManagement;
    QPointer<ReleaseFlagService> releaseFlags;
    QPointer<AuthController> auth;
    QPointer<TimerEngine> timer;
    QPointer<TimeEntrySyncService> timeEntrySync;
    QPointer<ModelContext> context;
    const Clock *clock = nullptr;
    /// Opens a web link; the default browser when not set.
    std::function<void(const QUrl &)> openUrl;
};

/// Imports an external item as a local task and moves a running entry onto it: task, billable
/// flag and rate, saved, the timer's own copy kept in step when it lives in another context, then
/// pushed. A failed save puts the entry's fields back as they were, so no later save commits half
/// an attach.
class RunningEntryTaskAttach {
public:
    struct Outcome {
        enum class Kind {
            Attached,
            Failed, ///< `error` says why; the entry is as before
            Dropped, ///< the entry or the services went away meanwhile; nothing to show
        };
        Kind kind;
        QString error = {};
    };

    static QCoro::Task<Outcome> run(TaskAssociationServices services, ModelRef<TimeEntry> entry,
        RunningEntryExternalSuggestion suggestion, QUuid projectBackendId);
};
