#include "workmanagement/WorkManagementSyncStatus.h"

#include <cmath>

using namespace Qt::StringLiterals;

QString workManagementSyncResourceRawValue(WorkManagementSyncResource resource)
{
    return resource == WorkManagementSyncResource::Projects ? u"projects"_s : u"issues"_s;
}

QJsonObject WorkManagementProviderSyncStatus::started(
    WorkManagementSyncResource resource, const QDateTime &at)
{
    lastResource = resource;
    lastStartedAt = at;
    return {{u"phase"_s, u"start"_s}, {u"provider"_s, workManagementProviderRawValue(provider)},
        {u"resource"_s, workManagementSyncResourceRawValue(resource)}};
}

QJsonObject WorkManagementProviderSyncStatus::finished(WorkManagementSyncResource resource,
    const QDateTime &startedAt, const QDateTime &finishedAt, std::optional<int> itemCount,
    const std::optional<QString> &error)
{
    lastResource = resource;
    lastStartedAt = startedAt;
    lastFinishedAt = finishedAt;
    lastDuration = double(startedAt.msecsTo(finishedAt)) / 1000.0;
    QJsonObject data {{u"duration_ms"_s, qint64(std::llround(*lastDuration * 1000.0))},
        {u"provider"_s, workManagementProviderRawValue(provider)},
        {u"resource"_s, workManagementSyncResourceRawValue(resource)}};
    if (error) {
        lastErrorMessage = error;
        ++consecutiveFailureCount;
        data.insert(u"phase"_s, u"failure"_s);
        data.insert(u"failure_count"_s, consecutiveFailureCount);
        data.insert(u"error"_s, *error);
    } else {
        lastItemCount = itemCount;
        lastErrorMessage.reset();
        consecutiveFailureCount = 0;
        data.insert(u"phase"_s, u"success"_s);
        data.insert(u"item_count"_s, itemCount.value_or(0));
    }
    return data;
}
