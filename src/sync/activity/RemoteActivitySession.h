#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QUuid>

#include <optional>

class ActivitySession;

/// The rows of `activity_sessions` and `activity_category_summaries` the session sync sends and reads.
namespace RemoteActivitySession {

/// The row of one session for the given identity; none when its app name or desktop id is blank.
/// Links to entries or tasks no longer in the store (by id) are left out, as is a task without a
/// backend id; an absent value is left out, never null. The server stamps created_at and updated_at.
std::optional<QJsonObject> makePayload(const ActivitySession &session, const QUuid &userId,
    const QUuid &workspaceId, const QSet<QUuid> &timeEntryIds, const QSet<QUuid> &taskIds);

} // namespace RemoteActivitySession

/// One row of `activity_sessions` as the pull reads it.
struct RemoteActivitySessionRow {
    QUuid id;
    QUuid userId;
    QUuid workspaceId;
    std::optional<QUuid> timeEntryId;
    std::optional<QUuid> capturedTaskId;
    std::optional<QUuid> suggestedTaskId;
    std::optional<QUuid> acceptedTaskId;
    QDateTime startedAt;
    std::optional<QDateTime> endedAt;
    QString appName;
    QString bundleIdentifier;
    std::optional<QString> windowTitle;
    std::optional<QString> url;
    std::optional<QString> domain;
    QString reviewState;
    double confidence = 0;
    std::optional<QString> suggestionReason;
    QString workType;
    double workTypeConfidence = 0;
    std::optional<QUuid> deviceId;
    QDateTime createdAt;
    QDateTime updatedAt;
    /// When the change the row holds was made, on the server's clock.
    std::optional<QDateTime> changedAt;
    /// When each field last changed, where the row's writers dated it.
    QHash<QString, QDateTime> fieldChangedAt;

    /// Throws RemoteDecodingError.
    static RemoteActivitySessionRow fromJson(const QJsonValue &json);
};

/// One category's seconds in one week: a computer's share as it sends it, or the person's total over
/// every computer as the server answers it.
struct RemoteActivityCategorySummaryPayload {
    QUuid id;
    QUuid userId;
    QUuid workspaceId;
    QDateTime periodStart;
    QDateTime periodEnd;
    QString categoryKey;
    QString categoryName;
    QString colorHex;
    double durationSeconds = 0;
    QString source;
    QDateTime updatedAt;

    QJsonObject toJson() const;
    /// Throws RemoteDecodingError when any of the eleven keys is missing.
    static RemoteActivityCategorySummaryPayload fromJson(const QJsonValue &json);
};
