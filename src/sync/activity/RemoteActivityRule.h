#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QUuid>

#include <optional>

class ActivityRule;

/// A row of `activity_rules`. The rule's category stays on this computer.
struct RemoteActivityRule {
    QUuid id;
    QUuid userId;
    QUuid workspaceId;
    std::optional<QUuid> taskId;
    QString matchKind;
    QString pattern;
    std::optional<QString> note;
    std::optional<QString> learnedWorkType;
    bool isEnabled = true;
    QDateTime createdAt;
    QDateTime updatedAt;
    /// When the latest change the row holds was made, on the server's clock.
    std::optional<QDateTime> changedAt;
    /// When each field last changed, where the row's writers dated it.
    QHash<QString, QDateTime> fieldChangedAt;

    /// Throws RemoteDecodingError.
    static RemoteActivityRule fromJson(const QJsonValue &json);
};

/// One element of `upsert_activity_rules`' "p_rules": the whole rule as this computer holds it
/// (pattern trimmed and lower-cased, an unknown kind sent as a window-title rule, an invalid work
/// type left out), "base_updated_at", the server's time of the values it was changed from (left out
/// for a rule the server never had), and "changed_at", when it was changed here, on the server's clock
/// (`serverOffsetMs`, the server's clock minus this computer's). The server stamps "created_at" and
/// "updated_at" itself.
QJsonObject activityRulePayload(
    const ActivityRule &rule, const QUuid &userId, const QUuid &workspaceId, qint64 serverOffsetMs);

/// The pattern as it is sent and compared: trimmed and lower-cased.
QString normalisedRulePattern(const QString &pattern);
