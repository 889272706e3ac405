#pragma once

#include "workmanagement/WorkManagementService.h"

#include <optional>

/// The real work-management service, keeping the answer of its last import for the model's side.
class ImportRecordingService : public WorkManagementService {
public:
    using WorkManagementService::WorkManagementService;
    std::optional<WorkManagementImportTaskResponse> imported;

    QCoro::Task<WorkManagementImportTaskResponse> importTask(
        WorkManagementProvider provider, WorkManagementExternalIssue issue, QUuid projectBackendId) override
    {
        WorkManagementImportTaskResponse response
            = co_await WorkManagementService::importTask(provider, issue, projectBackendId);
        imported = response;
        co_return response;
    }
};
