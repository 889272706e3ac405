#pragma once

#include "workmanagement/WorkManagementProvider.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

enum class WorkManagementSyncResource { Projects, Issues };

/// "projects" or "issues".
QString workManagementSyncResourceRawValue(WorkManagementSyncResource resource);

/// The outcome of the latest loads of one provider.
struct WorkManagementProviderSyncStatus {
    WorkManagementProvider provider = WorkManagementProvider::Asana;
    std::optional<WorkManagementSyncResource> lastResource;
    std::optional<QDateTime> lastStartedAt;
    std::optional<QDateTime> lastFinishedAt;
    std::optional<double> lastDuration; ///< seconds
    std::optional<int> lastItemCount;
    std::optional<QString> lastErrorMessage;
    int consecutiveFailureCount = 0;

    bool operator==(const WorkManagementProviderSyncStatus &) const = default;

    /// A load began; returns the breadcrumb's data.
    QJsonObject started(WorkManagementSyncResource resource, const QDateTime &at);
    /// A load ended with `itemCount` records, or with the error; returns the breadcrumb's data.
    QJsonObject finished(WorkManagementSyncResource resource, const QDateTime &startedAt,
        const QDateTime &finishedAt, std::optional<int> itemCount, const std::optional<QString> &error);
};
