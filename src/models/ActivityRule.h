#pragma once

#include "models/ActivityWorkType.h"
#include "models/ServerBaseText.h"
#include "platform/store/Entity.h"
#include "platform/store/ModelObject.h"

#include <QDateTime>

#include <optional>

class ActivityCategory;
class TaskItem;

/// What part of a captured sample a rule's pattern is compared with.
enum class ActivityRuleMatchKind { BundleIdentifier, Domain, WindowTitle };

/// "bundleIdentifier", "domain", "windowTitle".
QString rawValue(ActivityRuleMatchKind kind);
/// Exact, case-sensitive: any other text gives nothing.
std::optional<ActivityRuleMatchKind> activityRuleMatchKindFromRaw(QStringView raw);

/// A remembered decision about an application, a web domain or a window title: it attributes
/// matching activity to a task, a category and a work type, or, with the global-ignore note, keeps
/// it from being recorded. Synced with the backend per field against the values last agreed on.
class ActivityRule : public Model<ActivityRule> {
public:
    /// The note that marks a global ignore rule, compared whole and exactly.
    static constexpr QStringView globalIgnoreMarker = u"velto:ignore-global";

    struct Values {
        QUuid id = QUuid::createUuid();
        std::optional<QUuid> userId = std::nullopt;
        std::optional<QUuid> workspaceId = std::nullopt;
        ActivityRuleMatchKind matchKind = ActivityRuleMatchKind::WindowTitle;
        QString pattern = {};
        std::optional<QString> note = std::nullopt;
        bool isEnabled = true;
        std::optional<ActivityWorkType> learnedWorkType = std::nullopt;
        std::optional<QDateTime> createdAt = std::nullopt; ///< now when left out
        std::optional<QDateTime> updatedAt = std::nullopt; ///< now when left out
        TaskItem *task = nullptr;
        ActivityCategory *category = nullptr;
        /// Left out: pending exactly when the rule was made here (no server base).
        std::optional<bool> needsSync = std::nullopt;
        QString serverBase = {};
    };

    static std::shared_ptr<ActivityRule> make(Values values);
    static const Entity &entity();

    const std::optional<QUuid> &userId() const { return m_userId; }
    void setUserId(const std::optional<QUuid> &id) { assign(m_userId, id); }
    const std::optional<QUuid> &workspaceId() const { return m_workspaceId; }
    void setWorkspaceId(const std::optional<QUuid> &id) { assign(m_workspaceId, id); }
    const QString &matchKindRaw() const { return m_matchKindRaw; }
    void setMatchKindRaw(const QString &raw) { assign(m_matchKindRaw, raw); }
    const QString &pattern() const { return m_pattern; }
    void setPattern(const QString &pattern) { assign(m_pattern, pattern); }
    const std::optional<QString> &note() const { return m_note; }
    void setNote(const std::optional<QString> &note) { assign(m_note, note); }
    bool isEnabled() const { return m_isEnabled; }
    void setEnabled(bool enabled) { assign(m_isEnabled, enabled); }
    const std::optional<QString> &learnedWorkTypeRaw() const { return m_learnedWorkTypeRaw; }
    void setLearnedWorkTypeRaw(const std::optional<QString> &raw) { assign(m_learnedWorkTypeRaw, raw); }
    const QDateTime &createdAt() const { return m_createdAt; }
    void setCreatedAt(const QDateTime &at) { assign(m_createdAt, at); }
    const QDateTime &updatedAt() const { return m_updatedAt; }
    void setUpdatedAt(const QDateTime &at) { assign(m_updatedAt, at); }
    TaskItem *task() const;
    void setTask(TaskItem *task);
    ActivityCategory *category() const;
    void setCategory(ActivityCategory *category);

    /// Local changes not yet written to the backend.
    bool needsSync() const { return m_needsSync; }
    void setNeedsSync(bool needsSync) { assign(m_needsSync, needsSync); }
    /// The server values last agreed on, as ServerBase text; empty for a rule never synced.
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

    /// `windowTitle` for any raw text that is none of the three.
    ActivityRuleMatchKind matchKind() const;
    /// None for an absent text or one that is no raw value; no fallback.
    std::optional<ActivityWorkType> learnedWorkType() const;
    bool isGlobalIgnore() const { return m_note && *m_note == globalIgnoreMarker; }

    /// Both ids given and both the rule's own.
    bool isInScope(const std::optional<QUuid> &workspaceId, const std::optional<QUuid> &userId) const;

private:
    std::optional<QUuid> m_userId;
    std::optional<QUuid> m_workspaceId;
    QString m_matchKindRaw;
    QString m_pattern;
    std::optional<QString> m_note;
    bool m_isEnabled = true;
    std::optional<QString> m_learnedWorkTypeRaw;
    QDateTime m_createdAt;
    QDateTime m_updatedAt;
    bool m_needsSync = false;
    ServerBaseText m_serverBase;
    QString m_fieldChangeTimes;
    ToOne<TaskItem> m_task;
    ToOne<ActivityCategory> m_category;
};
