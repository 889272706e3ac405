#include "tracking/views/palette/CommandPaletteImportFlow.h"

#include "backend/AuthController.h"
#include "backend/SessionFollowUps.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/store/ModelContext.h"
#include "timer/TimerEngine.h"
#include "workmanagement/LocalTaskImport.h"
#include "workmanagement/WorkManagementService.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcPaletteImport, "com.fernlake.Velto.CommandPalette")

namespace CommandPaletteImportFlow {

namespace {

Project *projectWithBackendId(ModelContext &context, const QUuid &backendId)
{
    FetchDescriptor<Project> descriptor;
    descriptor.predicate = [&](const Project &project) { return project.supabaseId() == backendId; };
    descriptor.limit = 1;
    const std::vector<Project *> found = context.fetch(descriptor);
    return found.empty() ? nullptr : found.front();
}

QCoro::Task<> run(QPointer<WorkManagementService> service, CommandPaletteServices services, Request request)
{
    const auto fail = [&](const char *what) {
        qCInfo(lcPaletteImport) << "external work import stopped:" << what;
        request.showSection(SidebarItem::ExternalWork);
    };
    Project *project = request.project.get();
    const std::optional<QUuid> backendId = project ? project->supabaseId() : std::nullopt;
    if (!backendId) {
        // The project is not on the backend yet: nothing can be imported into it.
        fail("linked project has no backend id");
        co_return;
    }
    QPointer<AuthController> auth(services.auth);
    QPointer<TimerEngine> timer(services.timer);
    QPointer<ModelContext> context(services.context);
    TaxonomyPuller *taxonomy = auth ? auth->taxonomySyncService() : nullptr;
    const std::optional<QUuid> workspaceId = auth ? auth->workspaceId() : std::nullopt;
    const std::optional<QUuid> userId
        = auth && auth->isSignedIn() ? auth->authState().userId() : std::optional<QUuid>();

    if (!service) {
        fail("work management gone");
        co_return;
    }
    WorkManagementImportTaskResponse response;
    try {
        response = co_await service->importTask(request.item.provider, request.item.issue, *backendId);
    } catch (const std::exception &) {
        fail("import failed");
        co_return;
    }
    if (taxonomy) {
        try {
            co_await taxonomy->sync();
        } catch (const std::exception &) {
            // The import stands; the pulled taxonomy only catches up later.
        }
    }
    if (!request.startTimer) {
        request.showSection(SidebarItem::Tracking);
        co_return;
    }
    if (!context || !timer) {
        fail("store closed");
        co_return;
    }
    TaskItem *task = nullptr;
    try {
        task = upsertLocalTaskFromImport(
            response.task, workspaceId, userId, *context, [&](const QUuid &id) -> Project * {
                if (Project *found = projectWithBackendId(*context, id))
                    return found;
                return request.project.get();
            });
    } catch (const std::exception &) {
        fail("imported task has no local project");
        co_return;
    }
    timer->start(*task, QString());
}

} // namespace

void start(const CommandPaletteServices &services, Request request)
{
    WorkManagementService *service = services.workManagement;
    BackgroundTask::start(service,
        [services, request = std::move(request)](QPointer<WorkManagementService> self, CancellationToken) {
            return run(self, services, request);
        });
}

} // namespace CommandPaletteImportFlow
