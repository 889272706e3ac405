#pragma once

#include "models/ProjectDeliveryMode.h"
#include "models/ServerBaseText.h"
#include "platform/foundation/Decimal.h"
#include "platform/store/Entity.h"
#include "platform/store/ModelObject.h"

#include <QDateTime>

#include <optional>

class Client;
class TaskItem;

/// A project, optionally under a client. Deleting it deletes its tasks and their time entries.
class Project : public Model<Project> {
public:
    /// The values of a new project; what is left out takes the default shown.
    struct Values {
        QUuid id = QUuid::createUuid();
        std::optional<QUuid> supabaseId = std::nullopt;
        std::optional<QUuid> workspaceId = std::nullopt;
        QString name = {};
        QString colorHex = {};
        std::optional<Decimal> defaultRate = std::nullopt;
        ProjectDeliveryMode deliveryMode = ProjectDeliveryMode::Ongoing;
        bool isArchived = false;
        std::optional<QDateTime> createdAt = std::nullopt; ///< now when left out
        std::optional<QDateTime> updatedAt = std::nullopt; ///< now when left out
        Client *client = nullptr;
        /// The server values last agreed on (ServerBase text); empty for a record never synced.
        QString serverBase = {};
        /// Left out: pending exactly when the record has no backend row yet.
        std::optional<bool> needsSync = std::nullopt;
    };

    /// A new project, not yet in any context; a client given must already be in the context it goes into.
    static std::shared_ptr<Project> make(Values values);
    static const Entity &entity();

    /// The backend row's id (the project's own `id` once written); absent until written to the backend.
    const std::optional<QUuid> &supabaseId() const { return m_supabaseId; }
    void setSupabaseId(const std::optional<QUuid> &id) { assign(m_supabaseId, id); }
    const std::optional<QUuid> &workspaceId() const { return m_workspaceId; }
    void setWorkspaceId(const std::optional<QUuid> &id) { assign(m_workspaceId, id); }
    const QString &name() const { return m_name; }
    void setName(const QString &name) { assign(m_name, name); }
    const QString &colorHex() const { return m_colorHex; }
    void setColorHex(const QString &colorHex) { assign(m_colorHex, colorHex); }
    /// Used before the client's rate and the workspace fallback.
    const std::optional<Decimal> &defaultRate() const { return m_defaultRate; }
    void setDefaultRate(const std::optional<Decimal> &rate) { assign(m_defaultRate, rate); }
    /// As stored: a pull keeps the backend's text even when it is neither raw value.
    const QString &deliveryModeRaw() const { return m_deliveryModeRaw; }
    void setDeliveryModeRaw(const QString &raw) { assign(m_deliveryModeRaw, raw); }
    /// Fixed scope only for exactly "fixed_scope"; every other text reads as ongoing.
    ProjectDeliveryMode deliveryMode() const;
    void setDeliveryMode(ProjectDeliveryMode mode) { setDeliveryModeRaw(rawValue(mode)); }
    bool isArchived() const { return m_isArchived; }
    void setArchived(bool archived) { assign(m_isArchived, archived); }
    const QDateTime &createdAt() const { return m_createdAt; }
    void setCreatedAt(const QDateTime &at) { assign(m_createdAt, at); }
    const QDateTime &updatedAt() const { return m_updatedAt; }
    void setUpdatedAt(const QDateTime &at) { assign(m_updatedAt, at); }

    /// The server values last agreed on, as ServerBase text: what per-field merges compare against.
    QString serverBase() const { return m_serverBase.text(); }
    bool hasServerBase() const { return !m_serverBase.isEmpty(); }
    void setServerBase(const QString &base) { assign(m_serverBase, base); }
    /// The base as held, for a merge that compares and replaces it without making its text.
    const ServerBaseText &heldServerBase() const { return m_serverBase; }
    void setHeldServerBase(const ServerBaseText &base) { assign(m_serverBase, base); }
    /// When this device last changed each synced field, kept by the sync layer (FieldChangeTimes);
    /// empty when nothing waits.
    const QString &fieldChangeTimes() const { return m_fieldChangeTimes; }
    void setFieldChangeTimes(const QString &times) { assign(m_fieldChangeTimes, times); }
    /// Local values not yet written to the backend; the next sync pass writes them.
    bool needsSync() const { return m_needsSync; }
    void setNeedsSync(bool needsSync) { assign(m_needsSync, needsSync); }

    Client *client() const;
    /// Moves the project from its old client's `projects` to the new one's.
    void setClient(Client *client);
    /// Kept in step with each task's `project`.
    const ToMany<TaskItem> &tasks() const { return m_tasks; }

    /// The workspace id is given and is the project's own.
    bool belongsToWorkspace(const std::optional<QUuid> &workspaceId) const;

private:
    std::optional<QUuid> m_supabaseId;
    std::optional<QUuid> m_workspaceId;
    QString m_name;
    QString m_colorHex;
    std::optional<Decimal> m_defaultRate;
    QString m_deliveryModeRaw = rawValue(ProjectDeliveryMode::Ongoing);
    bool m_isArchived = false;
    QDateTime m_createdAt;
    QDateTime m_updatedAt;
    ServerBaseText m_serverBase;
    QString m_fieldChangeTimes;
    bool m_needsSync = false;
    ToOne<Client> m_client;
    ToMany<TaskItem> m_tasks;
};
