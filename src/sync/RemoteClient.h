#pragma once

#include "platform/foundation/Decimal.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QUuid>

#include <optional>

/// A row of the `clients` table. The backend has no client colour.
struct RemoteClient {
    QUuid id;
    QUuid workspaceId;
    QString name;
    std::optional<QString> email;
    std::optional<Decimal> defaultRate;
    bool isArchived = false;
    QDateTime createdAt;
    QDateTime updatedAt;
    /// When the change the row holds was made, on the server's clock.
    std::optional<QDateTime> changedAt;
    /// When each field last changed, where the row's writers dated it.
    QHash<QString, QDateTime> fieldChangedAt;

    /// Throws RemoteDecodingError.
    static RemoteClient fromJson(const QJsonValue &json);
};

/// The body of a client insert, under the client's own id: a retried first write finds its own row.
struct RemoteClientInsertPayload {
    QUuid id;
    QUuid workspaceId;
    QString name;
    std::optional<QString> email;
    std::optional<Decimal> defaultRate;
    bool isArchived = false;

    QJsonObject toJson() const;
};

/// The body of a client update. A field that is none is sent as null, so clearing it clears the column.
struct RemoteClientUpdatePayload {
    QString name;
    std::optional<QString> email;
    std::optional<Decimal> defaultRate;
    bool isArchived = false;

    QJsonObject toJson() const;
};
