#pragma once

#include "models/ServerBaseText.h"
#include "platform/foundation/Decimal.h"
#include "platform/store/Entity.h"
#include "platform/store/ModelObject.h"

#include <QDateTime>

#include <optional>

class Project;

/// A client of a workspace. Deleting it deletes its projects, and with them their tasks and time entries.
class Client : public Model<Client> {
public:
    /// The values of a new client; what is left out takes the default shown.
    struct Values {
        QUuid id = QUuid::createUuid();
        std::optional<QUuid> supabaseId = std::nullopt;
        std::optional<QUuid> workspaceId = std::nullopt;
        QString name = {};
        std::optional<QString> email = std::nullopt;
        std::optional<QString> colorHex = std::nullopt;
        std::optional<Decimal> defaultRate = std::nullopt;
        bool isArchived = false;
        std::optional<QDateTime> createdAt = std::nullopt; ///< now when left out
        std::optional<QDateTime> updatedAt = std::nullopt; ///< now when left out
        /// The server values last agreed on (ServerBase text); empty for a record never synced.
        QString serverBase = {};
        /// Left out: pending exactly when the record has no backend row yet.
        std::optional<bool> needsSync = std::nullopt;
    };

    /// A new client, not yet in any context: `context.insert(Client::make({.name = u"Acme"_s}))`.
    static std::shared_ptr<Client> make(Values values);
    static const Entity &entity();

    /// The backend row's id; absent until the client has been written to the backend.
    const std::optional<QUuid> &supabaseId() const { return m_supabaseId; }
    void setSupabaseId(const std::optional<QUuid> &id) { assign(m_supabaseId, id); }
    const std::optional<QUuid> &workspaceId() const { return m_workspaceId; }
    void setWorkspaceId(const std::optional<QUuid> &id) { assign(m_workspaceId, id); }
    const QString &name() const { return m_name; }
    void setName(const QString &name) { assign(m_name, name); }
    const std::optional<QString> &email() const { return m_email; }
    void setEmail(const std::optional<QString> &email) { assign(m_email, email); }
    /// Kept locally only: the backend has no client colour.
    const std::optional<QString> &colorHex() const { return m_colorHex; }
    void setColorHex(const std::optional<QString> &colorHex) { assign(m_colorHex, colorHex); }
    /// The hourly rate of the client's projects that have none of their own.
    const std::optional<Decimal> &defaultRate() const { return m_defaultRate; }
    void setDefaultRate(const std::optional<Decimal> &rate) { assign(m_defaultRate, rate); }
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

    /// Kept in step with each project's `client`; set a project's client to move it.
    const ToMany<Project> &projects() const { return m_projects; }

    /// The workspace id is given and is the client's own.
    bool belongsToWorkspace(const std::optional<QUuid> &workspaceId) const;

private:
    std::optional<QUuid> m_supabaseId;
    std::optional<QUuid> m_workspaceId;
    QString m_name;
    std::optional<QString> m_email;
    std::optional<QString> m_colorHex;
    std::optional<Decimal> m_defaultRate;
    bool m_isArchived = false;
    QDateTime m_createdAt;
    QDateTime m_updatedAt;
    ServerBaseText m_serverBase;
    QString m_fieldChangeTimes;
    bool m_needsSync = false;
    ToMany<Project> m_projects;
};
