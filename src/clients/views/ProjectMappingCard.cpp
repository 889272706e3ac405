#include "clients/views/ProjectMappingCard.h"

#include "backend/AuthController.h"
#include "backend/ReleaseFlagService.h"
#include "models/Project.h"
#include "platform/foundation/BackgroundTask.h"
#include "workmanagement/WorkManagementService.h"

using namespace Qt::StringLiterals;

ProjectMappingCard::ProjectMappingCard(
    WorkManagementProvider provider, Project &project, Services services, QObject *parent)
    : QObject(parent)
    , m_provider(provider)
    , m_project(&project)
    , m_services(services)
{
    WorkManagementService *service = m_services.service;
    for (auto signal : {&WorkManagementService::statesChanged, &WorkManagementService::projectsChanged,
             &WorkManagementService::loadingChanged, &WorkManagementService::lastErrorChanged})
        connect(service, signal, this, &ProjectMappingCard::changed);
    connect(service, &WorkManagementService::projectLinksChanged, this, &ProjectMappingCard::followLink);
    connect(m_services.auth, &AuthController::userRoleChanged, this, &ProjectMappingCard::changed);
    if (m_services.flags)
        connect(m_services.flags, &ReleaseFlagService::flagsChanged, this, &ProjectMappingCard::changed);
    if (const auto link = projectLink())
        m_lastLinkedId = link->externalProjectId;
}

QString ProjectMappingCard::externalProjectLabel(const WorkManagementExternalProject &project)
{
    return project.optionLabel();
}

std::optional<QString> ProjectMappingCard::providerErrorMessage(
    const std::optional<QString> &error, WorkManagementProvider provider)
{
    if (!error)
        return std::nullopt;
    const QString lower = error->toLower();
    if (lower.contains(u"asana"_s))
        return provider == WorkManagementProvider::Asana ? error : std::nullopt;
    if (lower.contains(u"linear"_s))
        return provider == WorkManagementProvider::Linear ? error : std::nullopt;
    return error;
}

QString ProjectMappingCard::providerName() const
{
    return m_provider == WorkManagementProvider::Asana ? u"Asana"_s : u"Linear"_s;
}

QString ProjectMappingCard::title() const
{
    return providerName() + u" project"_s;
}

QString ProjectMappingCard::description() const
{
    if (m_provider == WorkManagementProvider::Asana)
        return u"Map this Velto project to an Asana project so Asana tasks can preselect this project when "
               u"starting timers."_s;
    return u"Map this Velto project to a Linear project so Linear issues can preselect this project when "
           u"starting timers."_s;
}

bool ProjectMappingCard::isShown() const
{
    // A key the fetched flags lack, and every key before they arrive, counts as on.
    const QHash<QString, bool> flags = m_services.flags ? m_services.flags->flags() : QHash<QString, bool> {};
    const QString key
        = m_provider == WorkManagementProvider::Asana ? u"asana_integration"_s : u"linear_integration"_s;
    if (!flags.value(key, true) || !flags.value(u"external_project_linking"_s, true))
        return false;
    const Project *project = m_project.get();
    return project && project->supabaseId();
}

std::optional<WorkManagementProjectLink> ProjectMappingCard::projectLink() const
{
    const Project *project = m_project.get();
    if (!project || !project->supabaseId())
        return std::nullopt;
    for (const WorkManagementProjectLink &link : m_services.service->projectLinks(m_provider)) {
        if (link.veltoProjectId == *project->supabaseId())
            return link;
    }
    return std::nullopt;
}

bool ProjectMappingCard::isConnected() const
{
    const auto &state = m_services.service->state(m_provider);
    return state && state->connected;
}

QVariantList ProjectMappingCard::options() const
{
    const std::optional<WorkManagementProjectLink> link = projectLink();
    const QString first = link && link->externalProjectName ? *link->externalProjectName
                                                            : u"Choose "_s + providerName() + u" project"_s;
    QVariantList options {QVariantMap {{u"value"_s, QString()}, {u"label"_s, first}}};
    for (const WorkManagementExternalProject &project : m_services.service->projects(m_provider))
        options.append(QVariantMap {{u"value"_s, project.id}, {u"label"_s, externalProjectLabel(project)}});
    return options;
}

void ProjectMappingCard::setSelectedId(const QString &id)
{
    if (m_selectedId == id)
        return;
    m_selectedId = id;
    Q_EMIT changed();
}

int ProjectMappingCard::selectedIndex() const
{
    const QList<WorkManagementExternalProject> &projects = m_services.service->projects(m_provider);
    for (qsizetype index = 0; index < projects.size(); ++index) {
        if (projects[index].id == m_selectedId)
            return int(index) + 1;
    }
    return 0;
}

QString ProjectMappingCard::saveLabel() const
{
    return isMapped() ? u"Update"_s : u"Connect"_s;
}

bool ProjectMappingCard::isOwnerOrAdmin() const
{
    return m_services.auth->isOwnerOrAdmin();
}

bool ProjectMappingCard::canSave() const
{
    return isOwnerOrAdmin() && isShown() && isConnected() && !m_selectedId.isEmpty() && !m_saving
        && !m_services.service->isSavingProjectLink();
}

bool ProjectMappingCard::canRemove() const
{
    const std::optional<WorkManagementProjectLink> link = projectLink();
    return link && isOwnerOrAdmin() && !m_services.service->deletingProjectLinkIds().contains(link->id);
}

QString ProjectMappingCard::removeDisabledReason() const
{
    return isOwnerOrAdmin() ? QString() : u"Only owners and admins can remove a mapping."_s;
}

QString ProjectMappingCard::mappedCaption() const
{
    const std::optional<WorkManagementProjectLink> link = projectLink();
    if (!link)
        return QString();
    QString caption = u"Mapped to "_s + link->externalProjectName.value_or(link->externalProjectId);
    if (link->externalParentName)
        caption += u" · "_s + *link->externalParentName;
    return caption + u"."_s;
}

QString ProjectMappingCard::connectHint() const
{
    return u"Connect "_s + providerName() + u" from Workspace → Integrations before mapping this project."_s;
}

QString ProjectMappingCard::errorText() const
{
    return providerErrorMessage(m_services.service->lastError(), m_provider).value_or(QString());
}

void ProjectMappingCard::followLink()
{
    // A link that changes while the card shows moves the picker with it; a removed one leaves the
    // picker where it was, so one click maps it again.
    if (const std::optional<WorkManagementProjectLink> link = projectLink()) {
        if (link->externalProjectId != m_lastLinkedId) {
            m_lastLinkedId = link->externalProjectId;
            m_selectedId = link->externalProjectId;
        }
    } else {
        m_lastLinkedId.reset();
    }
    Q_EMIT changed();
}

void ProjectMappingCard::load()
{
    if (!isShown())
        return;
    BackgroundTask::start(
        this, [](QPointer<ProjectMappingCard> self, CancellationToken token) -> QCoro::Task<> {
            co_await self->m_services.service->refreshState();
            if (!self || token.isCancelled())
                co_return;
            const auto &state = self->m_services.service->state(self->m_provider);
            if (!state || !state->externalProjectLinkingEnabled)
                co_return;
            co_await self->m_services.service->loadProjectLinks(self->m_provider);
            if (!self || token.isCancelled())
                co_return;
            if (self->isConnected()) {
                co_await self->m_services.service->loadProjects(self->m_provider);
                if (!self || token.isCancelled())
                    co_return;
            }
            if (const std::optional<WorkManagementProjectLink> link = self->projectLink())
                self->setSelectedId(link->externalProjectId);
        });
}

void ProjectMappingCard::save()
{
    const Project *project = m_project.get();
    if (!canSave() || !project || !project->supabaseId())
        return;
    std::optional<WorkManagementExternalProject> chosen;
    for (const WorkManagementExternalProject &candidate : m_services.service->projects(m_provider)) {
        if (candidate.id == m_selectedId) {
            chosen = candidate;
            break;
        }
    }
    if (!chosen)
        return;
    m_saving = true;
    Q_EMIT changed();
    BackgroundTask::start(this,
        [backendId = *project->supabaseId(), external = *chosen](
            QPointer<ProjectMappingCard> self, CancellationToken) -> QCoro::Task<> {
            QPointer<WorkManagementService> service = self->m_services.service;
            co_await service->saveProjectLink(self->m_provider, backendId, external);
            if (!self)
                co_return;
            self->m_saving = false;
            Q_EMIT self->changed();
        });
}

void ProjectMappingCard::remove()
{
    const std::optional<WorkManagementProjectLink> link = projectLink();
    if (!link || !canRemove())
        return;
    BackgroundTask::start(
        this, [linkId = link->id](QPointer<ProjectMappingCard> self, CancellationToken) -> QCoro::Task<> {
            co_await self->m_services.service->deleteProjectLink(self->m_provider, linkId);
        });
}
