#pragma once

#include <QJsonObject>
#include <QString>

#include <chrono>
#include <optional>

struct RealtimeOptions {
    std::chrono::milliseconds heartbeatInterval {25000};
    std::chrono::milliseconds reconnectDelay {7000};
    /// How long a join or leave waits for the server's reply.
    std::chrono::milliseconds timeout {10000};
    /// Joins attempted before a subscription that keeps timing out fails.
    int maxRetryAttempts = 5;
    /// Never opens the socket (a build with no backend configured contacts no host).
    bool refuseConnections = false;
};

/// Which row changes a channel listens to: schema, table, event and an optional filter.
struct PostgresChangeFilter {
    enum class Event { All, Insert, Update, Delete };
    enum class Operator { Eq, Neq, Lt, Lte, Gt, Gte, In };

    Event event = Event::All;
    QString schema = QStringLiteral("public");
    QString table;
    /// "column=op.value", built by where(); empty for every row the user may see.
    QString filter;

    /// Throws SupabaseError (InvalidRequest) for a column name that is not a plain identifier
    /// or a value holding a comma, which the server would split.
    PostgresChangeFilter where(const QString &column, Operator op, const QString &value) const;
    QJsonObject toJson() const;
    bool matches(const QString &eventType, const QString &schema, const QString &table) const;
};

/// One change of a row, as the server reports it.
struct PostgresChange {
    enum class Kind { Insert, Update, Delete };

    Kind kind = Kind::Insert;
    QString schema;
    QString table;
    QString commitTimestamp;
    QJsonObject record; ///< the new row (insert, update)
    QJsonObject oldRecord; ///< the old row's identity (update, delete)

    static std::optional<PostgresChange> fromJson(const QJsonObject &data);
};
