#include "team/views/TeamModel.h"

#include "backend/AuthController.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/NotificationCenter.h"
#include "team/views/TeamIntegrationsModel.h"
#include "team/views/TeamMembersModel.h"

using namespace Qt::StringLiterals;

TeamModel::TeamModel(TeamContext context, TeamMembersModel *members, TeamIntegrationsModel *integrations,
    NotificationCenter *notifications, QObject *parent)
    : QObject(parent)
    , m_context(std::move(context))
    , m_members(members)
    , m_integrations(integrations)
{
    m_members->setParent(this);
    m_integrations->setParent(this);
    if (AuthController *auth = m_context.auth) {
        for (auto signal : {&AuthController::workspaceNameChanged, &AuthController::userRoleChanged})
            connect(auth, signal, this, &TeamModel::headerChanged);
        connect(auth, &AuthController::workspaceIdChanged, this, &TeamModel::headerChanged);
        for (auto signal :
            {&AuthController::isSettingUpWorkspaceChanged, &AuthController::workspaceSetupErrorChanged})
            connect(auth, signal, this, &TeamModel::setupChanged);
    }
    if (notifications) {
        m_inviteRequests = std::make_unique<NotificationObservation>(notifications->observe(
            AppNotificationName::requestTeamInvite, this, [this](const AppNotification &) {
                if (m_shown && m_section == u"members"_s)
                    m_members->requestInvite();
            }));
    }
}

TeamModel::~TeamModel() = default;

QString TeamModel::workspaceName() const
{
    return m_context.auth ? m_context.auth->workspaceDisplayName() : u"Workspace"_s;
}

QString TeamModel::headerSubtitle() const
{
    const std::optional<UserRole> role = m_context.auth ? m_context.auth->userRole() : std::nullopt;
    if (!role)
        return u"Workspace settings"_s;
    const QString raw = UserRoles::rawValue(*role);
    return raw.left(1).toUpper() + raw.mid(1) + u" workspace"_s;
}

QVariantList TeamModel::sections()
{
    return {QVariantMap {{u"key"_s, u"members"_s}, {u"title"_s, u"Members"_s}, {u"icon"_s, u"users"_s}},
        QVariantMap {
            {u"key"_s, u"integrations"_s}, {u"title"_s, u"Integrations"_s}, {u"icon"_s, u"puzzle-piece"_s}},
        QVariantMap {
            {u"key"_s, u"externalWork"_s}, {u"title"_s, u"External Work"_s}, {u"icon"_s, u"tray"_s}}};
}

bool TeamModel::isSettingUpWorkspace() const
{
    return m_context.auth && m_context.auth->isSettingUpWorkspace();
}

QString TeamModel::workspaceSetupError() const
{
    return m_context.auth ? m_context.auth->workspaceSetupErrorText() : QString();
}

QCoro::Task<> TeamModel::appear(QString section)
{
    m_section = section;
    Q_EMIT selectedSectionChanged();
    QPointer<TeamModel> self = this;
    co_await m_members->loadRoster();
    if (self && m_section == u"integrations"_s)
        co_await m_integrations->loadIntegrations();
    if (self)
        Q_EMIT appearanceLoaded();
}

void TeamModel::startAppearance()
{
    BackgroundTask::start(
        this, [section = m_section](QPointer<TeamModel> self, CancellationToken) -> QCoro::Task<> {
            co_await self->appear(section);
        });
}

void TeamModel::appeared(const QString &section)
{
    m_shown = true;
    m_section = section;
    startAppearance();
}

void TeamModel::disappeared()
{
    m_shown = false;
    // Panels, sheets and confirmations belong to the screen, which a new showing makes afresh.
    m_integrations->closeWebhookDetails();
    m_integrations->cancelSetup();
    m_integrations->closeManageSheet();
    m_members->dismissInviteSheet();
    m_members->dismissConfirmation();
}

void TeamModel::changeSection(const QString &section)
{
    if (m_section == section)
        return;
    m_section = section;
    Q_EMIT selectedSectionChanged();
    if (section == u"integrations"_s) {
        BackgroundTask::start(m_integrations,
            [](QPointer<TeamIntegrationsModel> integrations, CancellationToken) -> QCoro::Task<> {
                co_await integrations->loadIntegrations();
            });
    } else {
        m_integrations->closeWebhookDetails();
    }
}

void TeamModel::setUpWorkspace()
{
    if (!m_context.auth || m_context.auth->isSettingUpWorkspace())
        return;
    BackgroundTask::start(
        m_context.auth, [](QPointer<AuthController> auth, CancellationToken) -> QCoro::Task<> {
            co_await auth->retryWorkspaceSetup();
        });
}

void TeamModel::sessionChanged()
{
    m_members->reset();
    m_integrations->reset();
    Q_EMIT headerChanged();
    if (m_shown && hasWorkspace())
        startAppearance();
}
