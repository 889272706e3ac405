#include "settings/IntegrationPreviewSettingsModel.h"

#include "backend/AuthController.h"
#include "backend/ReleaseFlagService.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/DateText.h"
#include "platform/foundation/UuidText.h"
#include "settings/SettingsEnvironment.h"
#include "workmanagement/WorkManagementService.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace {

const QString unavailable = u"Unavailable"_s;

} // namespace

void IntegrationPreviewSettingsModel::wire()
{
    const SettingsEnvironment::Services &services = environment()->services();
    if (ReleaseFlagService *flags = services.releaseFlags) {
        for (const auto signal : {&ReleaseFlagService::flagsChanged, &ReleaseFlagService::isLoadingChanged,
                 &ReleaseFlagService::lastErrorChanged, &ReleaseFlagService::lastRefreshedAtChanged})
            connect(flags, signal, this, &IntegrationPreviewSettingsModel::contextChanged);
    }
    if (AuthController *auth = services.auth) {
        connect(
            auth, &AuthController::authStateChanged, this, &IntegrationPreviewSettingsModel::contextChanged);
        connect(auth, &AuthController::workspaceIdChanged, this,
            &IntegrationPreviewSettingsModel::contextChanged);
    }
    connect(this, &IntegrationPreviewSettingsModel::contextChanged, this, [this] {
        if (isShown() && contextKey() != m_runningKey)
            restartIntegrations();
    });
    connect(this, &SettingsTabModel::shownChanged, this, [this] {
        if (!isShown() && m_integrations)
            m_integrations->cancel();
    });
}

void IntegrationPreviewSettingsModel::appeared()
{
    restartIntegrations();
}

void IntegrationPreviewSettingsModel::restartIntegrations()
{
    if (m_integrations)
        m_integrations->cancel();
    m_runningKey = contextKey();
    m_integrations = BackgroundTask::start(
        this, [](QPointer<IntegrationPreviewSettingsModel> self, CancellationToken token) -> QCoro::Task<> {
            if (self && !token.isCancelled())
                co_await self->refreshIntegrations();
        });
}

bool IntegrationPreviewSettingsModel::flagOn(const QString &key) const
{
    const ReleaseFlagService *flags = environment()->services().releaseFlags;
    // Only a stored false turns a flag off.
    return !flags || flags->flags().value(key, true);
}

QString IntegrationPreviewSettingsModel::contextKey() const
{
    if (!environment())
        return {};
    const AuthController *auth = environment()->services().auth;
    const std::optional<QUuid> workspace = auth ? auth->workspaceId() : std::nullopt;
    const std::optional<QUuid> user = environment()->signedInUserId();
    return QStringList {workspace ? UuidText::upper(*workspace) : u"no-workspace"_s,
        user ? UuidText::upper(*user) : u"no-user"_s,
        flagOn(u"linear_integration"_s) ? u"linear-on"_s : u"linear-off"_s,
        flagOn(u"asana_integration"_s) ? u"asana-on"_s : u"asana-off"_s}
        .join(u'|');
}

QCoro::Task<> IntegrationPreviewSettingsModel::refreshIntegrations()
{
    const bool linking = flagOn(u"external_project_linking"_s);
    std::optional<WorkManagementProvider> provider;
    if (flagOn(u"linear_integration"_s))
        provider = WorkManagementProvider::Linear;
    else if (flagOn(u"asana_integration"_s))
        provider = WorkManagementProvider::Asana;
    if (!provider)
        co_return;
    if (linking)
        co_await refreshProjectLinking(*provider);
    else
        co_await refreshIntegrationState();
}

QCoro::Task<> IntegrationPreviewSettingsModel::refreshProjectLinking(WorkManagementProvider provider)
{
    QPointer<WorkManagementService> work(environment()->services().workManagement);
    if (!work)
        co_return;
    co_await work->refreshState();
    if (!work)
        co_return;
    if (work->state(provider) && work->state(provider)->externalProjectLinkingEnabled)
        co_await work->loadProjectLinks(provider);
    if (work && work->state(provider) && work->state(provider)->connected)
        co_await work->loadProjects(provider);
}

QCoro::Task<> IntegrationPreviewSettingsModel::refreshIntegrationState()
{
    const AuthController *auth = environment()->services().auth;
    QPointer<WorkManagementService> work(environment()->services().workManagement);
    if (!work || !auth || !auth->workspaceId() || !environment()->signedInUserId())
        co_return;
    co_await work->refreshState();
}

void IntegrationPreviewSettingsModel::refreshFlags()
{
    const AuthController *auth = environment()->services().auth;
    ReleaseFlagService *flags = environment()->services().releaseFlags;
    const std::optional<QUuid> user = environment()->signedInUserId();
    if (!flags || !auth || !auth->workspaceId() || !user)
        return;
    BackgroundTask::start(flags,
        [workspace = *auth->workspaceId(), user = *user](
            QPointer<ReleaseFlagService> service, CancellationToken) -> QCoro::Task<> {
            if (service)
                co_await service->refresh(workspace, user);
        });
}

QString IntegrationPreviewSettingsModel::workspaceText() const
{
    const AuthController *auth = environment() ? environment()->services().auth : nullptr;
    return auth && auth->workspaceId() ? UuidText::upper(*auth->workspaceId()) : unavailable;
}

QString IntegrationPreviewSettingsModel::userText() const
{
    const std::optional<QUuid> user = environment() ? environment()->signedInUserId() : std::nullopt;
    return user ? UuidText::upper(*user) : unavailable;
}

QString IntegrationPreviewSettingsModel::lastRefreshText() const
{
    const ReleaseFlagService *flags = environment() ? environment()->services().releaseFlags : nullptr;
    if (!flags || !flags->lastRefreshedAt())
        return u"Not yet"_s;
    return DateText::dateAndTime(flags->lastRefreshedAt()->toLocalTime(), DateText::Style::Short);
}

QString IntegrationPreviewSettingsModel::lastError() const
{
    const ReleaseFlagService *flags = environment() ? environment()->services().releaseFlags : nullptr;
    return flags ? flags->lastError().value_or(QString()) : QString();
}

bool IntegrationPreviewSettingsModel::isLoading() const
{
    const ReleaseFlagService *flags = environment() ? environment()->services().releaseFlags : nullptr;
    return flags && flags->isLoading();
}

bool IntegrationPreviewSettingsModel::canRefreshFlags() const
{
    const AuthController *auth = environment() ? environment()->services().auth : nullptr;
    return auth && auth->workspaceId() && environment()->signedInUserId() && !isLoading();
}
