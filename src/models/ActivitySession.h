#pragma once

#include "models/ActivityWorkType.h"
#include "models/ServerBaseText.h"
#include "platform/store/Entity.h"
#include "platform/store/ModelObject.h"
#include "platform/store/SharedValue.h"

#include <QDateTime>

#include <optional>

class ActivityCategory;
class TaskItem;
class TimeEntry;

/// Whether anybody decided about a captured session yet.
enum class ActivitySessionReviewState { Unreviewed, Accepted, Ignored };

/// "unreviewed", "accepted", "ignored".
QString rawValue(ActivitySessionReviewState state);
/// Exact, case-sensitive: any other text gives nothing.
std::optional<ActivitySessionReviewState> activitySessionReviewStateFromRaw(QStringView raw);

/// One unbroken span during which the same application, window title and address stayed in front
/// while a time entry was tracked. Its five references are one way: deleting a session deletes
/// nothing else, and deleting what it points to only clears the reference.
class ActivitySession : public Model<ActivitySession> {
public:
    struct Values {
        QUuid id = QUuid::createUuid();
        std::optional<QUuid> userId = std::nullopt;
        std::optional<QUuid> workspaceId = std::nullopt;
        QDateTime startedAt = {};
        std::optional<QDateTime> endedAt = std::nullopt;
        QString appName = {};
        QString bundleIdentifier = {};
        std::optional<QString> windowTitle = std::nullopt;
        std::optional<QString> urlString = std::nullopt;
        std::optional<QString> domain = std::nullopt;
        ActivityWorkType workType = ActivityWorkType::Other;
        double workTypeConfidence = 0;
        QDateTime createdAt = {};
        QDateTime updatedAt = {};
        TimeEntry *timeEntry = nullptr;
        TaskItem *capturedTask = nullptr;
        TaskItem *suggestedTask = nullptr;
        TaskItem *acceptedTask = nullptr;
        ActivityCategory *category = nullptr;
        /// The computer that captured it; none for one captured here.
        std::optional<QUuid> deviceId = std::nullopt;
        QString serverBase = {};
        bool needsSync = true;
    };

    /// A new, unreviewed session with confidence 0; references must already be in the target context.
    /// Until it is written it waits for the server, as does every later change of what the server keeps.
    static std::shared_ptr<ActivitySession> make(Values values);
    static const Entity &entity();

    /// `days` below 1 count as 30; calendar days back from `now` in local time, so the clock time
    /// stays across a daylight-saving change.
    static QDateTime retentionCutoff(qint64 days, const QDateTime &now);

    const std::optional<QUuid> &userId() const { return m_userId; }
    void setUserId(const std::optional<QUuid> &id) { change(m_userId, id); }
    const std::optional<QUuid> &workspaceId() const { return m_workspaceId; }
    void setWorkspaceId(const std::optional<QUuid> &id) { change(m_workspaceId, id); }
    const QDateTime &startedAt() const { return m_startedAt; }
    void setStartedAt(const QDateTime &at) { change(m_startedAt, at); }
    const std::optional<QDateTime> &endedAt() const { return m_endedAt; }
    void setEndedAt(const std::optional<QDateTime> &at) { change(m_endedAt, at); }
    const QString &appName() const { return m_appName.get(); }
    void setAppName(const QString &name) { change(m_appName, name); }
    const QString &bundleIdentifier() const { return m_bundleIdentifier.get(); }
    void setBundleIdentifier(const QString &id) { change(m_bundleIdentifier, id); }
    const std::optional<QString> &windowTitle() const { return m_windowTitle; }
    void setWindowTitle(const std::optional<QString> &title) { change(m_windowTitle, title); }
    const std::optional<QString> &urlString() const { return m_urlString; }
    void setUrlString(const std::optional<QString> &url) { change(m_urlString, url); }
    const std::optional<QString> &domain() const { return m_domain.get(); }
    void setDomain(const std::optional<QString> &domain) { change(m_domain, domain); }
    const QString &reviewStateRaw() const { return m_reviewStateRaw.get(); }
    void setReviewStateRaw(const QString &raw) { change(m_reviewStateRaw, raw); }
    /// The task suggestion's score, 0 to 1.
    double confidence() const { return m_confidence; }
    void setConfidence(double confidence) { change(m_confidence, confidence); }
    const std::optional<QString> &suggestionReason() const { return m_suggestionReason; }
    void setSuggestionReason(const std::optional<QString> &reason) { change(m_suggestionReason, reason); }
    const QString &workTypeRaw() const { return m_workTypeRaw.get(); }
    void setWorkTypeRaw(const QString &raw) { change(m_workTypeRaw, raw); }
    double workTypeConfidence() const { return m_workTypeConfidence; }
    void setWorkTypeConfidence(double confidence) { change(m_workTypeConfidence, confidence); }
    const QDateTime &createdAt() const { return m_createdAt; }
    const QDateTime &updatedAt() const { return m_updatedAt; }
    void setUpdatedAt(const QDateTime &at) { assign(m_updatedAt, at); }
    const std::optional<QUuid> &deviceId() const { return m_deviceId; }
    void setDeviceId(const std::optional<QUuid> &id) { change(m_deviceId, id); }
    /// The row's values last agreed with the server (ServerBase text); empty before the first.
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
    /// Something the server keeps changed here since the last agreement.
    bool needsSync() const { return m_needsSync; }
    void setNeedsSync(bool pending) { assign(m_needsSync, pending); }

    TimeEntry *timeEntry() const;
    void setTimeEntry(TimeEntry *entry);
    TaskItem *capturedTask() const;
    void setCapturedTask(TaskItem *task);
    TaskItem *suggestedTask() const;
    void setSuggestedTask(TaskItem *task);
    TaskItem *acceptedTask() const;
    void setAcceptedTask(TaskItem *task);
    ActivityCategory *category() const;
    void setCategory(ActivityCategory *category);

    /// Seconds from start to end (or `now` while open), never below 0.
    double duration(const QDateTime &now) const;
    bool isRunning() const { return !m_endedAt.has_value(); }
    /// `other` for a raw text that is none of the ten.
    ActivityWorkType workType() const { return activityWorkTypeOrOther(m_workTypeRaw.get()); }
    /// `unreviewed` for a raw text that is none of the three.
    ActivitySessionReviewState reviewState() const;
    /// The category's name, else the work type's title.
    QString categoryDisplayName() const;

    /// Both ids given and the session's own, or else its time entry is in that scope.
    bool isInScope(const std::optional<QUuid> &workspaceId, const std::optional<QUuid> &userId) const;

private:
    /// A change of what the server keeps leaves the session waiting to be written.
    template <typename V> void change(V &field, const std::type_identity_t<V> &value)
    {
        if (field == value)
            return;
        assign(field, value);
        assign(m_needsSync, true);
    }
    /// The same for a reference.
    template <typename Slot, typename Target> void changeLink(Slot &slot, Target *target)
    {
        if (slot.get() == target)
            return;
        setToOne(slot, target);
        assign(m_needsSync, true);
    }

    std::optional<QUuid> m_userId;
    std::optional<QUuid> m_workspaceId;
    QDateTime m_startedAt;
    std::optional<QDateTime> m_endedAt;
    // Held once for all the sessions that share them: a few apps and sites, tens of thousands of
    // sessions.
    SharedValue<QString> m_appName;
    SharedValue<QString> m_bundleIdentifier;
    std::optional<QString> m_windowTitle;
    std::optional<QString> m_urlString;
    SharedValue<std::optional<QString>> m_domain;
    SharedValue<QString> m_reviewStateRaw;
    double m_confidence = 0;
    std::optional<QString> m_suggestionReason;
    SharedValue<QString> m_workTypeRaw;
    double m_workTypeConfidence = 0;
    QDateTime m_createdAt;
    QDateTime m_updatedAt;
    ToOne<TimeEntry> m_timeEntry;
    ToOne<TaskItem> m_capturedTask;
    ToOne<TaskItem> m_suggestedTask;
    ToOne<TaskItem> m_acceptedTask;
    ToOne<ActivityCategory> m_category;
    std::optional<QUuid> m_deviceId;
    ServerBaseText m_serverBase;
    QString m_fieldChangeTimes;
    bool m_needsSync = true;
};
