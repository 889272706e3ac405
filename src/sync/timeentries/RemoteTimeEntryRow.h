#pragma once

#include "platform/foundation/Decimal.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

/// One row of the backend table "time_entries", as the program reads it.
struct RemoteTimeEntryRow {
    QUuid id;
    QUuid userId;
    std::optional<QUuid> workspaceId;
    /// The backend id of the project of the entry's task.
    std::optional<QUuid> projectId;
    /// The backend id of the entry's task.
    std::optional<QUuid> taskId;
    QDateTime startedAt;
    /// Absent while the entry runs.
    std::optional<QDateTime> endedAt;
    /// The end is one a device guessed for a copy it saw running, not a stop the person made.
    bool endGuessed = false;
    std::optional<double> durationSeconds;
    std::optional<int> roundingMinutes;
    std::optional<QString> note;
    bool isBillable = true;
    std::optional<Decimal> hourlyRate;
    /// A BillingStatus raw text, as the server stores it.
    std::optional<QString> billingStatus;
    /// The invoice whose line holds the billed time.
    std::optional<QUuid> invoiceId;
    std::optional<QUuid> categoryId;
    std::optional<QString> categoryName;
    std::optional<QString> categoryColorHex;
    std::optional<QString> categorySystemKey;
    std::optional<double> categoryConfidence;
    std::optional<QString> categorySource;
    QDateTime createdAt;
    QDateTime updatedAt;
    /// When the latest change the row holds was made, on the server's clock; absent from a server
    /// that does not keep it.
    std::optional<QDateTime> changedAt;
    /// When each field last changed, where the row's writers dated it.
    QHash<QString, QDateTime> fieldChangedAt;
    /// When the entry was deleted: only on the last values the server keeps of a deleted entry.
    std::optional<QDateTime> deletedAt;

    /// Throws TimeEntryDecodingError for a required key that is missing or null, or a value of the
    /// wrong type; keys it does not know are ignored.
    static RemoteTimeEntryRow fromJson(const QJsonObject &json);
    /// Every row, or the first failure: one bad row fails the whole list.
    static QList<RemoteTimeEntryRow> listFromJson(const QJsonValue &json);
};
