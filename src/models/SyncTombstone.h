#pragma once

#include "platform/store/Entity.h"
#include "platform/store/ModelObject.h"

#include <QDateTime>

#include <optional>

/// A record deleted here. Its id is the deleted record's id, so a server row is checked against the
/// tombstones through the id index. Until the server confirms the delete, the upload pass retries
/// it and rows of the record are ignored. Once confirmed, it keeps the record's values for a while:
/// a row that comes back after all (another device uploaded changes it made before it heard of the
/// delete) merges against what this device had, so a stop made here is not undone by it.
class SyncTombstone : public Model<SyncTombstone> {
public:
    struct Values {
        QUuid recordId;
        /// The model type of the deleted record: u"TimeEntry"_s, u"TaskItem"_s, …
        QString entityType = {};
        std::optional<QUuid> userId = std::nullopt;
        std::optional<QUuid> workspaceId = std::nullopt;
        std::optional<QDateTime> createdAt = std::nullopt; ///< now when left out
        /// The record's values here and the server values it had agreed on, as base texts.
        std::optional<QString> values = std::nullopt;
        std::optional<QString> serverBase = std::nullopt;
    };

    static std::shared_ptr<SyncTombstone> make(Values values);
    static const Entity &entity();

    QUuid recordId() const { return id(); }
    const QString &entityType() const { return m_entityType; }
    const std::optional<QUuid> &userId() const { return m_userId; }
    const std::optional<QUuid> &workspaceId() const { return m_workspaceId; }
    const QDateTime &createdAt() const { return m_createdAt; }
    /// Failed remote deletes so far.
    int attempts() const { return m_attempts; }
    void setAttempts(int attempts) { assign(m_attempts, attempts); }
    const std::optional<QString> &lastError() const { return m_lastError; }
    void setLastError(const std::optional<QString> &error) { assign(m_lastError, error); }

    const std::optional<QString> &values() const { return m_values; }
    void setValues(const std::optional<QString> &values) { assign(m_values, values); }
    const std::optional<QString> &serverBase() const { return m_serverBase; }
    void setServerBase(const std::optional<QString> &base) { assign(m_serverBase, base); }
    /// When the server confirmed the delete; none while it is to be retried.
    const std::optional<QDateTime> &confirmedAt() const { return m_confirmedAt; }
    void setConfirmedAt(const std::optional<QDateTime> &at) { assign(m_confirmedAt, at); }

private:
    QString m_entityType;
    std::optional<QUuid> m_userId;
    std::optional<QUuid> m_workspaceId;
    QDateTime m_createdAt;
    int m_attempts = 0;
    std::optional<QString> m_lastError;
    std::optional<QString> m_values;
    std::optional<QString> m_serverBase;
    std::optional<QDateTime> m_confirmedAt;
};
