#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>

/// One row of `user_preferences` as read: every field required.
struct RemoteUserPreferences {
    QUuid userId;
    qint64 weekStartDay = 1;
    qint64 timeRoundingMinutes = 0;
    QDateTime createdAt;
    QDateTime updatedAt;
    /// `updated_at` exactly as the server wrote it: the condition of the next write compares it as text.
    QString updatedAtText;

    /// Throws RemoteDecodingError for a missing, null or mistyped field.
    static RemoteUserPreferences fromJson(const QJsonValue &row);
};

/// The body of a write of the person's row: all three keys, always.
struct RemoteUserPreferencesPayload {
    QUuid userId;
    int weekStartDay = 1;
    int timeRoundingMinutes = 0;

    QJsonObject toJson() const;
};
