#pragma once

#include "platform/foundation/Decimal.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QUuid>

#include <optional>

/// A row of the `projects` table; every project names its client and colour.
struct RemoteProject {
    QUuid id;
    QUuid workspaceId;
    QString name;
    QString colorHex;
    std::optional<Decimal> defaultRate;
    /// Kept as the backend sends it, also when it is neither delivery mode.
    std::optional<QString> deliveryModeRaw;
    QUuid clientId;
    bool isArchived = false;
    QDateTime createdAt;
    QDateTime updatedAt;
    /// When the change the row holds was made, on the server's clock.
    std::optional<QDateTime> changedAt;
    /// When each field last changed, where the row's writers dated it.
    QHash<QString, QDateTime> fieldChangedAt;

    /// Throws RemoteDecodingError.
    static RemoteProject fromJson(const QJsonValue &json);
};

/// The body of a project insert, under the project's own id.
struct RemoteProjectInsertPayload {
    QUuid id;
    QUuid workspaceId;
    QUuid clientId;
    QString name;
    QString colorHex;
    std::optional<Decimal> defaultRate;
    QString deliveryModeRaw;
    bool isArchived = false;

    QJsonObject toJson() const;
};

/// The body of a project update. A rate that is none is sent as null, so clearing it clears the column.
struct RemoteProjectUpdatePayload {
    QUuid clientId;
    QString name;
    QString colorHex;
    std::optional<Decimal> defaultRate;
    QString deliveryModeRaw;
    bool isArchived = false;

    QJsonObject toJson() const;
};
