#include "workmanagement/views/ExternalWorkAssociationActions.h"

#include "backend/AuthController.h"
#include "backend/SessionFollowUps.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "platform/store/ModelContext.h"
#include "timer/TimerEngine.h"
#include "workmanagement/ExternalProjectMatching.h"
#include "workmanagement/LocalTaskImport.h"
#include "workmanagement/WorkManagementError.h"
#include "workmanagement/WorkManagementService.h"
#include "workmanagement/views/ExternalWorkAssociationChoices.h"
#include "workmanagement/views/ExternalWorkAssociationTexts.h"

#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcAssociation, "com.fernlake.Velto.ExternalWorkAssociation")

namespace ExternalWorkAssociationActions {

namespace {

using Scope = std::pair<std::optional<QUuid>, std::optional<QUuid>>;

/// The person and workspace an action started for; its results are dropped once they change.
Scope scopeOf(const QPointer<AuthController> &auth)
{
    if (!auth)
        return {};
    return {auth->isSignedIn() ? auth->authState().userId() : std::nullopt, auth->workspaceId()};
}

Outcome failure(const QString &text)
{
    return {text, ExternalWorkProjectAssociationResult {std::nullopt, text}, false};
}

Outcome success(const QString &text)
{
    return {std::nullopt, ExternalWorkProjectAssociationResult {text, std::nullopt}, true};
}

bool hasTaskWithBackendId(ModelContext &context, const QUuid &backendId)
{
    FetchDescriptor<TaskItem> descriptor;
    descriptor.predicate = [&backendId](const TaskItem &task) { return task.supabaseId() == backendId; };
    descriptor.limit = 1;
    return !context.fetch(descriptor).empty();
}

Project *firstWithBackendId(const std::vector<Project *> &projects, const QUuid &backendId)
{
    for (Project *project : projects) {
        if (project->supabaseId() == backendId)
            return project;
    }
    return nullptr;
}

/// The project of the imported task in the view's context. The chosen project stands in only for a
/// task new here: a task this device already has stays in its project, as it does on the server.
ImportProjectResolver sheetResolver(ModelContext &context, const std::optional<QUuid> &workspaceId,
    const QUuid &taskBackendId, const ModelRef<Project> &chosen)
{
    return [&context, workspaceId, taskBackendId, chosen](const QUuid &projectBackendId) -> Project * {
        const std::vector<Project *> synced
            = ExternalWorkAssociationChoices::syncedProjects(context, workspaceId);
        if (Project *found = firstWithBackendId(synced, projectBackendId))
            return found;
        return hasTaskWithBackendId(context, taskBackendId) ? nullptr : chosen.get();
    };
}

/// The same in the timer engine's own context, where the chosen project is found by its local id.
ImportProjectResolver timerResolver(ModelContext &context, const QUuid &taskBackendId, const QUuid &chosenId)
{
    return [&context, taskBackendId, chosenId](const QUuid &projectBackendId) -> Project * {
        const std::vector<Project *> projects = context.fetch<Project>();
        if (Project *found = firstWithBackendId(projects, projectBackendId))
            return found;
        if (hasTaskWithBackendId(context, taskBackendId))
            return nullptr;
        for (Project *project : projects) {
            if (project->id() == chosenId)
                return project;
        }
        return nullptr;
    };
}

} // namespace

QCoro::Task<Outcome> saveMap(Request request)
{
    QPointer<WorkManagementService> service(request.services.workManagement);
    Project *chosen = request.chosen.get();
    const std::optional<WorkManagementExternalProject> external = request.item.externalProject();
    if (!chosen || !chosen->supabaseId() || !external || !service)
        co_return Outcome {ExternalWorkAssociationTexts::mapNeedsSyncedProject(), std::nullopt, false};
    const QString label = ExternalProjectMatching::projectLabel(*chosen);
    const QPointer<AuthController> auth(request.services.auth);
    const Scope started = scopeOf(auth);

    co_await service->saveProjectLink(request.item.provider, *chosen->supabaseId(), *external);
    if (!service || scopeOf(auth) != started)
        co_return Outcome {};
    const std::optional<QString> saveError = service->lastError();
    co_await service->loadProjectLinks(request.item.provider);
    if (!service || scopeOf(auth) != started)
        co_return Outcome {};
    const std::optional<QString> error = saveError ? saveError : service->lastError();
    if (error) {
        service->clearLastError();
        co_return failure(*error);
    }
    co_return success(ExternalWorkAssociationTexts::mapped(external->name, label));
}

QCoro::Task<Outcome> importItem(Request request)
{
    QPointer<WorkManagementService> service(request.services.workManagement);
    QPointer<AuthController> auth(request.services.auth);
    QPointer<ModelContext> context(request.services.context);
    QPointer<TimerEngine> timer(request.services.timer);
    const WorkManagementProvider provider = request.item.provider;
    Project *chosen = request.chosen.get();
    if (!chosen || !chosen->supabaseId() || !service || !context)
        co_return Outcome {
            ExternalWorkAssociationTexts::importNeedsSyncedProject(provider), std::nullopt, false};
    const QUuid projectBackendId = *chosen->supabaseId();
    const QUuid chosenId = chosen->id();
    const Scope started = scopeOf(auth);
    const auto dropped = [&] { return !service || !context || scopeOf(auth) != started; };

    bool savedMap = false;
    if (const std::optional<WorkManagementExternalProject> external = request.item.externalProject();
        request.saveMapRequested && external) {
        co_await service->saveProjectLink(provider, projectBackendId, *external);
        if (dropped())
            co_return Outcome {};
        savedMap = !service->lastError();
        co_await service->loadProjectLinks(provider);
        if (dropped())
            co_return Outcome {};
    }

    WorkManagementImportTaskResponse response;
    try {
        response = co_await service->importTask(provider, request.item.issue, projectBackendId);
    } catch (const std::exception &error) {
        if (dropped())
            co_return Outcome {};
        service->clearLastError();
        co_return failure(WorkManagementError::messageFor(error));
    }
    if (dropped())
        co_return Outcome {};

    if (TaxonomyPuller *taxonomy = auth ? auth->taxonomySyncService() : nullptr) {
        try {
            co_await taxonomy->sync();
        } catch (const std::exception &error) {
            // The imported row is attached below either way; the next pull brings the rest.
            qCInfo(lcAssociation) << "taxonomy sync after import failed:" << error.what();
        }
        if (dropped())
            co_return Outcome {};
    }

    const Scope current = scopeOf(auth);
    const std::optional<QUuid> userId = current.first;
    const std::optional<QUuid> workspaceId = current.second;
    try {
        upsertLocalTaskFromImport(response.task, workspaceId, userId, *context,
            sheetResolver(*context, workspaceId, response.task.id, request.chosen));
        if (request.startTimer && timer && (!request.stillShown || request.stillShown())) {
            ModelContext &timerContext = timer->modelContext();
            TaskItem *task = upsertLocalTaskFromImport(response.task, workspaceId, userId, timerContext,
                timerResolver(timerContext, response.task.id, chosenId));
            timer->start(*task, QString());
        }
    } catch (const std::exception &error) {
        service->clearLastError();
        co_return failure(WorkManagementError::messageFor(error));
    }
    qCInfo(lcAssociation) << "imported external item into project" << projectBackendId << "reused"
                          << response.reused;
    service->clearLastError();
    co_return success(
        ExternalWorkAssociationTexts::imported(provider, response.reused, request.startTimer, savedMap));
}

} // namespace ExternalWorkAssociationActions
