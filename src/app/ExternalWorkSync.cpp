#include "app/ExternalWorkSync.h"

#include "backend/ReleaseFlagKey.h"
#include "backend/ReleaseFlagService.h"
#include "platform/foundation/BackgroundTask.h"
#include "sync/SessionScope.h"
#include "workmanagement/WorkManagementService.h"

void configureExternalWorkSync(
    WorkManagementService &service, const ReleaseFlagService *flags, const SessionScope &scope)
{
    service.setSessionScope(scope);
    if (!scope.userId() || !scope.workspaceId()) {
        service.stopAutomaticRefresh();
        return;
    }
    const QUuid workspaceId = *scope.workspaceId();
    const bool linear = !flags || flags->isEnabled(ReleaseFlagKey::LinearIntegration);
    const bool asana = !flags || flags->isEnabled(ReleaseFlagKey::AsanaIntegration);
    service.restartAutomaticRefresh(workspaceId, linear, asana);
    BackgroundTask::start(&service,
        [workspaceId, linear, asana, scope](
            QPointer<WorkManagementService> self, CancellationToken) -> QCoro::Task<> {
            if (!self || !scope.isCurrent())
                co_return;
            self->restoreIssueCache(workspaceId);
            co_await self->refreshExternalWorkData(workspaceId, linear, asana);
        });
}
