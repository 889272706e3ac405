#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

/// One row of `user_preferences` as read: every field required.
struct RemoteUserPreferences {
    QUuid userId;
    qint64 weekStartDay = 1;
    qint64 timeRoundingMinutes = 0;
    QDateTime createdAt;
    QDateTime updatedAt;
    /// `updated_at` exactly as the server wrote it: the condition of the next write compares it as text.
    QString updatedAtText;
    /// When the change the row holds was made, on the server's clock.
    std::optional<QDateTime> changedAt;
    /// When each field last changed, where the row's writers dated it.
    QHash<QString, QDateTime> fieldChangedAt;

    /// Throws RemoteDecodingError for a missing, null or mistyped field.
    static RemoteUserPreferences fromJson(const QJsonValue &row);
};

/// The body of a write of the person's row: all three keys, always, and the time of its change.
struct RemoteUserPreferencesPayload {
    QUuid userId;
    int weekStartDay = 1;
    int timeRoundingMinutes = 0;
    /// When the change it carries was made, on the server's clock; left out when none waits.
    std::optional<QDateTime> changedAt;
    /// When each field changed here was changed, on the server's clock (`field_changed_at`).
    QHash<QString, QDateTime> fieldChangedAt;

    QJsonObject toJson() const;
};
