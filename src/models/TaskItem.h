#pragma once

#include "models/AgreedServerBase.h"
#include "platform/foundation/Decimal.h"
#include "platform/store/Entity.h"
#include "platform/store/ModelObject.h"
#include "platform/store/SharedValue.h"

#include <QDateTime>

#include <memory>
#include <optional>
#include <tuple>

class Project;
class TimeEntry;

/// The fields most tasks leave empty, held apart and only while one is set: an agency holds tens of
/// thousands of tasks.
struct TaskItemSparseFields {
    std::optional<QString> note;
    std::optional<double> estimatedHours;
    std::optional<QString> stageName;
    QString fieldChangeTimes;
    bool operator==(const TaskItemSparseFields &) const = default;
};

/// The owner and workspace, which every task of an account holds alike: held once for all.
struct TaskItemSharedFields {
    std::optional<QUuid> workspaceId;
    std::optional<QUuid> userId;
    bool operator==(const TaskItemSharedFields &) const = default;
    bool operator<(const TaskItemSharedFields &other) const
    {
        return std::tie(workspaceId, userId) < std::tie(other.workspaceId, other.userId);
    }
};

/// A task, the thing time is tracked against. Deleting it deletes its time entries, running and
/// unsynced ones included.
class TaskItem : public Model<TaskItem>, public AgreedBaseRecord<TaskItem> {
public:
    /// The colour of a task that has none of its own and no project.
    static constexpr QStringView defaultColorHex = u"#007AFF";

    /// The values of a new task; what is left out takes the default shown.
    struct Values {
        QUuid id = QUuid::createUuid();
        std::optional<QUuid> supabaseId = std::nullopt;
        std::optional<QUuid> workspaceId = std::nullopt;
        std::optional<QUuid> userId = std::nullopt;
        QString name = {};
        std::optional<QString> note = std::nullopt;
        std::optional<QString> colorHex = std::nullopt;
        std::optional<Decimal> hourlyRate = std::nullopt;
        bool isBillable = true;
        bool isArchived = false;
        std::optional<double> estimatedHours = std::nullopt;
        std::optional<QString> stageName = std::nullopt;
        std::optional<QDateTime> lastUsedAt = std::nullopt; ///< now when left out
        std::optional<QDateTime> createdAt = std::nullopt; ///< now when left out
        std::optional<QDateTime> updatedAt = std::nullopt; ///< now when left out
        Project *project = nullptr;
        /// The server values last agreed on (ServerBase text); empty for a record never synced.
        QString serverBase = {};
        /// Left out: pending exactly when the record has no backend row yet.
        std::optional<bool> needsSync = std::nullopt;
    };

    /// A new task, not yet in any context; a project given must already be in the context it goes into.
    static std::shared_ptr<TaskItem> make(Values values);
    static const Entity &entity();

    /// The backend row's id (the task's own `id` once written); absent until written to the backend.
    const std::optional<QUuid> &supabaseId() const { return m_supabaseId; }
    void setSupabaseId(const std::optional<QUuid> &id) { assign(m_supabaseId, id); }
    const std::optional<QUuid> &workspaceId() const { return m_shared.get().workspaceId; }
    void setWorkspaceId(const std::optional<QUuid> &id)
    {
        assignShared(&TaskItemSharedFields::workspaceId, id);
    }
    /// The user who owns the task.
    const std::optional<QUuid> &userId() const { return m_shared.get().userId; }
    void setUserId(const std::optional<QUuid> &id) { assignShared(&TaskItemSharedFields::userId, id, true); }
    const QString &name() const { return m_name; }
    void setName(const QString &name) { assignSynced(m_name, name); }
    /// The task's own colour; see displayColorHex() for the one it is drawn in.
    const std::optional<QString> &colorHex() const { return m_colorHex.get(); }
    void setColorHex(const std::optional<QString> &colorHex)
    {
        if (m_colorHex.get() != colorHex)
            assignSynced(m_colorHex, SharedValue<std::optional<QString>>(colorHex));
    }
    const std::optional<Decimal> &hourlyRate() const { return m_hourlyRate; }
    void setHourlyRate(const std::optional<Decimal> &rate) { assignSynced(m_hourlyRate, rate); }
    bool isBillable() const { return m_isBillable; }
    void setBillable(bool billable) { assignSynced(m_isBillable, billable); }
    bool isArchived() const { return m_isArchived; }
    void setArchived(bool archived) { assignSynced(m_isArchived, archived); }
    /// Moved by every timer start on the task; task lists sort by it, latest first.
    const QDateTime &lastUsedAt() const { return m_lastUsedAt; }
    void setLastUsedAt(const QDateTime &at) { assign(m_lastUsedAt, at); }
    const QDateTime &createdAt() const { return m_createdAt; }
    void setCreatedAt(const QDateTime &at) { assign(m_createdAt, at); }
    const QDateTime &updatedAt() const { return m_updatedAt; }
    void setUpdatedAt(const QDateTime &at) { assign(m_updatedAt, at); }
    const std::optional<QString> &note() const { return sparse().note; }
    void setNote(const std::optional<QString> &note)
    {
        assignSparse(&TaskItemSparseFields::note, note, true);
    }
    const std::optional<double> &estimatedHours() const { return sparse().estimatedHours; }
    void setEstimatedHours(const std::optional<double> &hours)
    {
        assignSparse(&TaskItemSparseFields::estimatedHours, hours, true);
    }
    /// The project stage the task maps to.
    const std::optional<QString> &stageName() const { return sparse().stageName; }
    void setStageName(const std::optional<QString> &stageName)
    {
        assignSparse(&TaskItemSparseFields::stageName, stageName);
    }

    /// The members of the base the task does not make from its own values (its project as the row
    /// named it, the row's field change times) as UTF-8, beginning with a key; while the text is
    /// held, the whole base. For a reader of the project that would otherwise make every base.
    QByteArray serverBaseLinksUtf8() const { return m_serverBase.heldUtf8(); }
    /// Lets the base text a store's load kept go when the task's values make it; the base read is
    /// the same.
    void settleLoadedServerBase() { m_serverBase.settle(*this); }
    /// The members of its base the task makes from its own values: the synced fields before its
    /// project, in the form of a pulled row's base. The project is a link to another record, kept as
    /// the row named it.
    static QString baseMembers(const TaskItem &task);
    /// When this device last changed each synced field, kept by the sync layer (FieldChangeTimes);
    /// empty when nothing waits.
    const QString &fieldChangeTimes() const { return sparse().fieldChangeTimes; }
    void setFieldChangeTimes(const QString &times)
    {
        assignSparse(&TaskItemSparseFields::fieldChangeTimes, times);
    }
    /// Local values not yet written to the backend; the next sync pass writes them.
    bool needsSync() const { return m_needsSync; }
    void setNeedsSync(bool needsSync) { assign(m_needsSync, needsSync); }

    Project *project() const;
    /// Moves the task from its old project's `tasks` to the new one's.
    void setProject(Project *project);
    /// Kept in step with each entry's `task`; no order is promised. Every entry: the rest of a phased
    /// load is taken in first.
    const ToMany<TimeEntry> &timeEntries() const;

    /// The task's own colour when it has one (the empty text included), else its project's, else
    /// defaultColorHex.
    QString displayColorHex() const;

    /// The workspace id is given and is the task's own or its project's; the project's counts even
    /// when the task names another workspace.
    bool belongsToWorkspace(const std::optional<QUuid> &workspaceId) const;
    /// The user id is given and owns the task, and the task belongs to the workspace.
    bool isInScope(const std::optional<QUuid> &workspaceId, const std::optional<QUuid> &userId) const;

private:
    friend class AgreedBaseRecord<TaskItem>;

    /// For setters of the fields held apart: creates their part only for a value that is not empty.
    template <typename V>
    void assignSparse(
        V TaskItemSparseFields::*member, const std::type_identity_t<V> &value, bool synced = false)
    {
        if (sparse().*member == value)
            return;
        if (!m_sparse)
            m_sparse = std::make_unique<TaskItemSparseFields>();
        if (synced)
            assignSynced((*m_sparse).*member, value);
        else
            assign((*m_sparse).*member, value);
    }
    /// For setters of the shared fields: the task moves to the shared value with the new field.
    template <typename V>
    void assignShared(
        V TaskItemSharedFields::*member, const std::type_identity_t<V> &value, bool synced = false)
    {
        if (m_shared.get().*member == value)
            return;
        TaskItemSharedFields next = m_shared.get();
        next.*member = value;
        if (synced)
            assignSynced(m_shared, SharedValue<TaskItemSharedFields>(next));
        else
            assign(m_shared, SharedValue<TaskItemSharedFields>(next));
    }
    const TaskItemSparseFields &sparse() const { return m_sparse ? *m_sparse : noSparseFields(); }
    static const TaskItemSparseFields &noSparseFields();
    void didDecode() override;

    // The flags first, into the padding at the end of the base.
    bool m_isBillable = true;
    bool m_isArchived = false;
    bool m_needsSync = false;
    std::optional<QUuid> m_supabaseId;
    SharedValue<TaskItemSharedFields> m_shared;
    QString m_name;
    /// A few colours, each held once for all the tasks drawn in it.
    SharedValue<std::optional<QString>> m_colorHex;
    std::optional<Decimal> m_hourlyRate;
    QDateTime m_lastUsedAt;
    QDateTime m_createdAt;
    QDateTime m_updatedAt;
    AgreedServerBase<TaskItem> m_serverBase;
    std::unique_ptr<TaskItemSparseFields> m_sparse;
    ToOne<Project> m_project;
    ToMany<TimeEntry> m_timeEntries;
};
