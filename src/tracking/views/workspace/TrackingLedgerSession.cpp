#include "tracking/views/workspace/TrackingLedgerSession.h"

#include "backend/AuthController.h"
#include "calendar/CalendarService.h"
#include "tracking/views/ledger/TrackingLedgerModel.h"
#include "tracking/views/ledger/TrackingLedgerViewModel.h"
#include "tracking/views/workspace/TrackingWorkspaceModel.h"

#include <QGuiApplication>

TrackingLedgerSession::TrackingLedgerSession(const Services &services, QObject *parent)
    : QObject(parent)
    , m_auth(services.auth)
    , m_calendar(services.calendar)
{
    m_model = new TrackingLedgerModel(
        {
            .engine = services.engine,
            .calendar = m_calendar,
            .settings = services.settings,
            .clock = services.clock,
            .notifications = services.notifications,
            .taxonomy = services.taxonomy,
            .timeZone = QTimeZone::systemTimeZone(),
            .isApplicationActive
            = [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; },
        },
        this);
    m_viewModel = new TrackingLedgerViewModel(*m_model, services.activity, services.associations, this);
    m_viewModel->dayEditor()->setReleaseFlags(services.releaseFlags);
    m_workspace = new TrackingWorkspaceModel(services.appNotifications, this);
    m_workspace->connectTaskList(services.taskList);
    if (m_auth) {
        connect(m_auth, &AuthController::authStateChanged, this, &TrackingLedgerSession::followAuthState);
        followAuthState();
    }
}

TrackingLedgerSession::~TrackingLedgerSession() = default;

QObject *TrackingLedgerSession::ledgerObject() const
{
    return m_viewModel;
}

QObject *TrackingLedgerSession::workspaceObject() const
{
    return m_workspace;
}

void TrackingLedgerSession::followAuthState()
{
    const AuthState &state = m_auth->authState();
    using Phase = TrackingLedgerModel::SessionPhase;
    m_model->setSessionPhase(state.isSignedIn()      ? Phase::SignedIn
            : state.isAuthenticating()               ? Phase::Authenticating
            : state.kind() == AuthState::Kind::Error ? Phase::Error
                                                     : Phase::SignedOut);
}
