#pragma once

#include "platform/foundation/Decimal.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QUuid>

#include <optional>

/// A row of the `tasks` table.
struct RemoteTask {
    QUuid id;
    QUuid workspaceId;
    QUuid projectId;
    std::optional<QUuid> userId;
    QString name;
    std::optional<QString> note;
    std::optional<QString> colorHex;
    std::optional<Decimal> hourlyRate;
    bool isBillable = true;
    bool isArchived = false;
    std::optional<double> estimatedHours;
    QDateTime createdAt;
    QDateTime updatedAt;
    /// When the change the row holds was made, on the server's clock.
    std::optional<QDateTime> changedAt;
    /// When each field last changed, where the row's writers dated it.
    QHash<QString, QDateTime> fieldChangedAt;

    /// Throws RemoteDecodingError.
    static RemoteTask fromJson(const QJsonValue &json);
};

/// The body of a task insert, under the task's own id.
struct RemoteTaskInsertPayload {
    QUuid id;
    QUuid workspaceId;
    QUuid projectId;
    QUuid userId;
    QString name;
    std::optional<QString> note;
    std::optional<QString> colorHex;
    std::optional<Decimal> hourlyRate;
    bool isBillable = true;
    std::optional<double> estimatedHours;

    /// Throws RemoteEncodingError for estimated hours that are not a finite number.
    QJsonObject toJson() const;
};

/// The body of a task update. Note, colour, hourly rate and estimate that are none are sent as null, so
/// clearing them clears the columns; an unknown owner is left out, so the backend keeps it.
struct RemoteTaskUpdatePayload {
    QUuid workspaceId;
    QUuid projectId;
    std::optional<QUuid> userId;
    QString name;
    std::optional<QString> note;
    std::optional<QString> colorHex;
    std::optional<Decimal> hourlyRate;
    bool isBillable = true;
    bool isArchived = false;
    std::optional<double> estimatedHours;

    /// Throws RemoteEncodingError for estimated hours that are not a finite number.
    QJsonObject toJson() const;
};
