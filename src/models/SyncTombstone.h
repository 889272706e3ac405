#pragma once

#include "platform/store/Entity.h"
#include "platform/store/ModelObject.h"

#include <QDateTime>

#include <optional>

/// A record deleted here whose delete the server has not confirmed yet. Its id is the deleted
/// record's id, so a server row is checked against the tombstones through the id index; the upload
/// pass retries the remote delete until it succeeds and then removes the tombstone.
class SyncTombstone : public Model<SyncTombstone> {
public:
    struct Values {
        QUuid recordId;
        /// The model type of the deleted record: u"TimeEntry"_s, u"TaskItem"_s, …
        QString entityType = {};
        std::optional<QUuid> userId = std::nullopt;
        std::optional<QUuid> workspaceId = std::nullopt;
        std::optional<QDateTime> createdAt = std::nullopt; ///< now when left out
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

private:
    QString m_entityType;
    std::optional<QUuid> m_userId;
    std::optional<QUuid> m_workspaceId;
    QDateTime m_createdAt;
    int m_attempts = 0;
    std::optional<QString> m_lastError;
};
