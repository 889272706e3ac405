#include "app/shell/sidebar/WorkspaceSelectorModel.h"

#include "app/shell/sidebar/SidebarImageRules.h"
#include "backend/AuthController.h"
#include "backend/ReleaseFlagService.h"
#include "navigation/SidebarItem.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/UuidText.h"

using namespace Qt::StringLiterals;

WorkspaceSelectorModel::WorkspaceSelectorModel(QObject *parent)
    : SidebarModel(parent)
{
    connect(this, &SidebarModel::environmentChanged, this, &WorkspaceSelectorModel::workspaceChanged);
}

void WorkspaceSelectorModel::followEnvironment(SidebarEnvironment &environment)
{
    if (AuthController *controller = environment.authController()) {
        for (auto signal : {&AuthController::userRoleChanged, &AuthController::workspaceIdChanged,
                 &AuthController::workspaceNameChanged, &AuthController::workspaceLogoURLChanged,
                 &AuthController::workspaceOptionsChanged})
            follow(connect(controller, signal, this, &WorkspaceSelectorModel::workspaceChanged));
    }
    if (ReleaseFlagService *flags = environment.releaseFlagService())
        follow(connect(
            flags, &ReleaseFlagService::flagsChanged, this, &WorkspaceSelectorModel::workspaceChanged));
}

QString WorkspaceSelectorModel::displayName() const
{
    return auth() ? auth()->workspaceDisplayName() : u"Workspace"_s;
}

QString WorkspaceSelectorModel::initial() const
{
    return SidebarImageRules::avatarInitial(displayName());
}

QString WorkspaceSelectorModel::roleTitle() const
{
    const std::optional<UserRole> role = auth() ? auth()->userRole() : std::nullopt;
    if (!role)
        return {};
    const QString raw = UserRoles::rawValue(*role);
    return raw.left(1).toUpper() + raw.mid(1);
}

QString WorkspaceSelectorModel::roleSubtitle() const
{
    const QString role = roleTitle();
    return role.isEmpty() ? u"Current workspace"_s : role + u" workspace"_s;
}

QUrl WorkspaceSelectorModel::logoSource() const
{
    const std::optional<QUrl> logo = auth() ? auth()->workspaceLogoURL() : std::nullopt;
    return logo ? SidebarImageRules::displayableImageUrl(environment()->backendUrl(), *logo) : QUrl();
}

QVariantList WorkspaceSelectorModel::workspaceRows() const
{
    QVariantList rows;
    if (!auth() || auth()->workspaceOptions().size() < 2)
        return rows;
    const std::optional<QUuid> current = auth()->workspaceId();
    for (const WorkspaceOption &option : auth()->workspaceOptions()) {
        rows.append(QVariantMap {{u"id"_s, UuidText::upper(option.id)}, {u"name"_s, option.name},
            {u"isCurrent"_s, current == option.id}});
    }
    return rows;
}

bool WorkspaceSelectorModel::showsSetUpWorkspace() const
{
    return !auth() || !auth()->workspaceId();
}

bool WorkspaceSelectorModel::showsManagementEntries() const
{
    return auth() && auth()->isOwnerOrAdmin();
}

bool WorkspaceSelectorModel::showsRemoveLogo() const
{
    return showsManagementEntries() && auth()->workspaceLogoURL().has_value();
}

bool WorkspaceSelectorModel::showsExternalWork() const
{
    // Hidden only by an answer that names the flag as off.
    const ReleaseFlagService *flags = environment() ? environment()->releaseFlagService() : nullptr;
    return showsManagementEntries() && (!flags || flags->isEnabled(ReleaseFlagKey::ExternalTaskPicker));
}

void WorkspaceSelectorModel::setWorkspaceSelectorPresented(bool presented)
{
    if (m_isPresented == presented)
        return;
    m_isPresented = presented;
    Q_EMIT isWorkspaceSelectorPresentedChanged();
}

void WorkspaceSelectorModel::switchToWorkspace(const QString &workspaceId)
{
    setWorkspaceSelectorPresented(false);
    AuthController *controller = auth();
    const std::optional<QUuid> id = UuidText::parse(workspaceId);
    if (!controller || !id)
        return;
    WorkspaceOption option;
    option.id = *id;
    BackgroundTask::start(this,
        [controller = QPointer(controller), option](
            QPointer<WorkspaceSelectorModel> self, CancellationToken) -> QCoro::Task<> {
            if (!controller)
                co_return;
            co_await controller->switchWorkspace(option);
            if (self)
                Q_EMIT self->selectionRequested(SidebarItems::rawValue(SidebarItem::Tracking));
        });
}

void WorkspaceSelectorModel::refreshWorkspaces()
{
    if (AuthController *controller = auth())
        controller->requestReloadWorkspaceAccess();
}

void WorkspaceSelectorModel::setUpWorkspace()
{
    if (AuthController *controller = auth())
        controller->requestRetryWorkspaceSetup();
}

void WorkspaceSelectorModel::openWorkspaceSection(const QString &section)
{
    setWorkspaceSelectorPresented(false);
    Q_EMIT workspaceSectionRequested(section);
    Q_EMIT selectionRequested(SidebarItems::rawValue(SidebarItem::Team));
}

void WorkspaceSelectorModel::openClients()
{
    setWorkspaceSelectorPresented(false);
    Q_EMIT selectionRequested(SidebarItems::rawValue(SidebarItem::Clients));
}
