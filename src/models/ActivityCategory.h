#pragma once

#include "models/ActivityWorkType.h"
#include "platform/store/Entity.h"
#include "platform/store/ModelObject.h"

#include <QDateTime>

#include <optional>

/// A category captured activity is sorted into: one built in per work type (marked by its
/// `systemKeyRaw`) and any the user adds. Sessions and rules point to it one way.
class ActivityCategory : public Model<ActivityCategory> {
public:
    struct Values {
        QUuid id = QUuid::createUuid();
        std::optional<QUuid> userId = std::nullopt;
        std::optional<QUuid> workspaceId = std::nullopt;
        QString name = {};
        QString colorHex = {};
        int sortOrder = 0;
        std::optional<QString> systemKeyRaw = std::nullopt;
        bool isArchived = false;
        QDateTime createdAt = {};
        QDateTime updatedAt = {};
    };

    static std::shared_ptr<ActivityCategory> make(Values values);
    static const Entity &entity();

    const std::optional<QUuid> &userId() const { return m_userId; }
    void setUserId(const std::optional<QUuid> &id) { assign(m_userId, id); }
    const std::optional<QUuid> &workspaceId() const { return m_workspaceId; }
    void setWorkspaceId(const std::optional<QUuid> &id) { assign(m_workspaceId, id); }
    const QString &name() const { return m_name; }
    void setName(const QString &name) { assign(m_name, name); }
    const QString &colorHex() const { return m_colorHex; }
    void setColorHex(const QString &colorHex) { assign(m_colorHex, colorHex); }
    int sortOrder() const { return m_sortOrder; }
    void setSortOrder(int sortOrder) { assign(m_sortOrder, sortOrder); }
    const std::optional<QString> &systemKeyRaw() const { return m_systemKeyRaw; }
    void setSystemKeyRaw(const std::optional<QString> &key) { assign(m_systemKeyRaw, key); }
    bool isArchived() const { return m_isArchived; }
    void setArchived(bool archived) { assign(m_isArchived, archived); }
    const QDateTime &createdAt() const { return m_createdAt; }
    void setCreatedAt(const QDateTime &at) { assign(m_createdAt, at); }
    const QDateTime &updatedAt() const { return m_updatedAt; }
    void setUpdatedAt(const QDateTime &at) { assign(m_updatedAt, at); }

    /// The work type named by the system key; none for a user category or a key that is no raw value.
    std::optional<ActivityWorkType> workType() const;

private:
    std::optional<QUuid> m_userId;
    std::optional<QUuid> m_workspaceId;
    QString m_name;
    QString m_colorHex;
    int m_sortOrder = 0;
    std::optional<QString> m_systemKeyRaw;
    bool m_isArchived = false;
    QDateTime m_createdAt;
    QDateTime m_updatedAt;
};
