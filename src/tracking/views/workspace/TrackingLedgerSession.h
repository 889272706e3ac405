#pragma once

#include "tracking/views/ledger/rows/RunningEntryTaskAttach.h"

#include <QObject>
#include <QPointer>

#include <optional>

class ActivitySessionSource;
class AuthController;
class CalendarService;
class Clock;
class NotificationService;
class ReleaseFlagService;
class Settings;
class TaskListModel;
class TaxonomySyncService;
class TimerEngine;
class TrackingLedgerModel;
class TrackingLedgerViewModel;
class TrackingWorkspaceModel;
class NotificationCenter;

/// The Tracking screen's ledger for the running program: one calendar service for the process,
/// the ledger following the signed-in state, and the view model its view binds to.
class TrackingLedgerSession : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject *ledger READ ledgerObject CONSTANT)
    Q_PROPERTY(QObject *workspace READ workspaceObject CONSTANT)

public:
    struct Services {
        AuthController *auth = nullptr;
        TimerEngine *engine = nullptr;
        TaxonomySyncService *taxonomy = nullptr;
        NotificationService *notifications = nullptr;
        Settings *settings = nullptr;
        Clock *clock = nullptr;
        NotificationCenter *appNotifications = nullptr;
        /// The application's one calendar service, shared with the command palette.
        CalendarService *calendar = nullptr;
        /// Captured activity for the rows' timelines; none: nothing captured.
        ActivitySessionSource *activity = nullptr;
        /// The running row's associations pane; none: no associations tab.
        std::optional<TaskAssociationServices> associations = std::nullopt;
        /// The task list beside the ledger, which filters by the screen's search.
        TaskListModel *taskList = nullptr;
        /// Decides whether the ledger offers "Edit day".
        ReleaseFlagService *releaseFlags = nullptr;
    };

    explicit TrackingLedgerSession(const Services &services, QObject *parent = nullptr);
    ~TrackingLedgerSession() override;

    TrackingLedgerViewModel *viewModel() const { return m_viewModel; }
    TrackingLedgerModel *model() const { return m_model; }
    TrackingWorkspaceModel *workspace() const { return m_workspace; }

private:
    QObject *ledgerObject() const;
    QObject *workspaceObject() const;
    void followAuthState();

    QPointer<AuthController> m_auth;
    CalendarService *m_calendar = nullptr;
    TrackingLedgerModel *m_model = nullptr;
    TrackingLedgerViewModel *m_viewModel = nullptr;
    TrackingWorkspaceModel *m_workspace = nullptr;
};
