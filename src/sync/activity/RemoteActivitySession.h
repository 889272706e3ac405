#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QSet>
#include <QUuid>

#include <optional>

class ActivitySession;

/// What the session upload sends of this computer's records: rows of `activity_sessions` and
/// `activity_category_summaries`. The program never reads either table back.
namespace RemoteActivitySession {

/// The row of one session for the given identity; none when its app name or desktop id is blank.
/// Links to entries or tasks no longer in the store (by id) are left out, as is a task without a
/// backend id; an absent value is left out, never null.
std::optional<QJsonObject> makePayload(const ActivitySession &session, const QUuid &userId,
    const QUuid &workspaceId, const QSet<QUuid> &timeEntryIds, const QSet<QUuid> &taskIds);

} // namespace RemoteActivitySession

/// One category's seconds in one week.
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
