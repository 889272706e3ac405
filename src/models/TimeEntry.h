#pragma once

#include "models/BillingStatus.h"
#include "models/TimeEntryCategorySnapshot.h"
#include "platform/foundation/Decimal.h"
#include "platform/store/CompactOptional.h"
#include "platform/store/Entity.h"
#include "platform/store/ModelObject.h"
#include "platform/store/SharedValue.h"

#include <QDateTime>

#include <functional>
#include <memory>
#include <optional>
#include <tuple>

class Settings;
class ModelContext;
class TaskItem;

/// How an entry keeps its base: the values' text only while it has local changes, and the date of
/// the agreement always. The text sits behind a pointer set only while there is one, as most of the
/// entries held at once have none.
class TimeEntryServerBase {
public:
    TimeEntryServerBase() = default;
    TimeEntryServerBase(const QString &text, const QDateTime &agreedAt);
    TimeEntryServerBase(const TimeEntryServerBase &other);
    TimeEntryServerBase &operator=(const TimeEntryServerBase &other);
    TimeEntryServerBase(TimeEntryServerBase &&) noexcept = default;
    TimeEntryServerBase &operator=(TimeEntryServerBase &&) noexcept = default;
    ~TimeEntryServerBase() = default;

    const QString &text() const;
    void clearText() { m_text.reset(); }
    bool operator==(const TimeEntryServerBase &other) const
    {
        return agreedAt == other.agreedAt && text() == other.text();
    }

    QDateTime agreedAt;

private:
    std::unique_ptr<const QString> m_text;
};

/// The fields most entries leave empty: the entry's own rate, the category snapshot and the traces of
/// failed uploads and alerts. An entry holds them apart, and only while one is set.
struct TimeEntrySparseFields {
    std::optional<Decimal> hourlyRate;
    std::optional<QUuid> categoryId;
    std::optional<QString> categoryName;
    std::optional<QString> categoryColorHex;
    std::optional<QString> categorySystemKeyRaw;
    std::optional<double> categoryConfidence;
    std::optional<QString> categorySource;
    std::optional<QString> lastSyncError;
    std::optional<QDateTime> guessedEndedAt;
    std::optional<int> longRunningAlertThresholdHours;
    std::optional<QString> fieldChangeTimes;
    std::optional<QString> lostUpload;
    std::optional<QString> billingSent;
    bool operator==(const TimeEntrySparseFields &) const = default;
};

/// The values most entries hold alike, held once for all the entries that share them.
struct TimeEntrySharedFields {
    std::optional<QString> billingStatusRaw;
    std::optional<QUuid> userId;
    std::optional<QUuid> workspaceId;
    bool operator==(const TimeEntrySharedFields &) const = default;
    bool operator<(const TimeEntrySharedFields &other) const
    {
        return std::tie(billingStatusRaw, userId, workspaceId)
            < std::tie(other.billingStatusRaw, other.userId, other.workspaceId);
    }
};

/// One tracked interval of work: running while it has no end. Identified in lists by `id`, which is
/// also the id of its backend row.
class TimeEntry : public Model<TimeEntry> {
public:
    /// The values of a new entry. The sync state is not among them: a new entry does not need sync,
    /// has no sync time, error or alert threshold, and 0 attempts; a creator that wants it uploaded
    /// sets needsSync itself.
    struct Values {
        QUuid id = QUuid::createUuid();
        QDateTime startedAt = {};
        std::optional<QDateTime> endedAt = std::nullopt;
        QString note = {};
        bool isBillable = true;
        /// Raw text of a BillingStatus: rawValue(BillingStatus::Unbilled).
        std::optional<QString> billingStatusRaw = std::nullopt;
        std::optional<Decimal> hourlyRate = std::nullopt;
        std::optional<QDateTime> createdAt = std::nullopt; ///< now when left out
        std::optional<QDateTime> updatedAt = std::nullopt; ///< now when left out
        std::optional<double> durationSeconds = std::nullopt;
        std::optional<int> roundingMinutes = std::nullopt;
        std::optional<QUuid> categoryId = std::nullopt;
        std::optional<QString> categoryName = std::nullopt;
        std::optional<QString> categoryColorHex = std::nullopt;
        std::optional<QString> categorySystemKeyRaw = std::nullopt;
        std::optional<double> categoryConfidence = std::nullopt;
        std::optional<QString> categorySource = std::nullopt;
        TaskItem *task = nullptr;
        std::optional<QUuid> taskSupabaseId = std::nullopt;
        std::optional<QUuid> userId = std::nullopt;
        std::optional<QUuid> workspaceId = std::nullopt;
    };

    /// A new entry, not yet in any context; a task given must already be in the context it goes into.
    /// Inserting an entry whose id is already stored updates that entry instead of adding a second.
    static std::shared_ptr<TimeEntry> make(Values values);
    static const Entity &entity();

    const QDateTime &startedAt() const { return m_startedAt; }
    void setStartedAt(const QDateTime &at) { assignSynced(m_startedAt, at); }
    /// Absent while the timer runs. An invalid date is no end: it reads back absent, as it does from
    /// the store.
    std::optional<QDateTime> endedAt() const { return m_endedAt.get(); }
    void setEndedAt(const std::optional<QDateTime> &at) { assignSynced(m_endedAt, at); }
    /// The empty text means no note.
    const QString &note() const { return m_note; }
    void setNote(const QString &note) { assignSynced(m_note, note); }
    bool isBillable() const { return m_isBillable; }
    void setBillable(bool billable) { assignSynced(m_isBillable, billable); }
    /// As stored; billingStatus() is the typed reading.
    const std::optional<QString> &billingStatusRaw() const { return m_shared.get().billingStatusRaw; }
    void setBillingStatusRaw(const std::optional<QString> &raw)
    {
        assignShared(&TimeEntrySharedFields::billingStatusRaw, raw, true);
    }
    /// The rate stored on the entry itself; effectiveHourlyRate() is the one that applies.
    const std::optional<Decimal> &hourlyRate() const { return sparse().hourlyRate; }
    void setHourlyRate(const std::optional<Decimal> &rate)
    {
        assignSparse(&TimeEntrySparseFields::hourlyRate, rate, true);
    }
    const QDateTime &createdAt() const { return m_createdAt; }
    void setCreatedAt(const QDateTime &at) { assign(m_createdAt, at); }
    const QDateTime &updatedAt() const { return m_updatedAt; }
    void setUpdatedAt(const QDateTime &at) { assign(m_updatedAt, at); }
    /// The finalised length, set when the entry is stopped (after rounding).
    std::optional<double> durationSeconds() const { return m_durationSeconds.get(); }
    void setDurationSeconds(const std::optional<double> &seconds)
    {
        assignSynced(m_durationSeconds, seconds);
    }
    /// The rounding step applied at the stop.
    std::optional<int> roundingMinutes() const { return m_roundingMinutes.get(); }
    void setRoundingMinutes(const std::optional<int> &minutes) { assignSynced(m_roundingMinutes, minutes); }

    // The category snapshot, field by field; categorySnapshot() reads them as one value.
    const std::optional<QUuid> &categoryId() const { return sparse().categoryId; }
    void setCategoryId(const std::optional<QUuid> &id)
    {
        assignSparse(&TimeEntrySparseFields::categoryId, id, true);
    }
    const std::optional<QString> &categoryName() const { return sparse().categoryName; }
    void setCategoryName(const std::optional<QString> &name)
    {
        assignSparse(&TimeEntrySparseFields::categoryName, name, true);
    }
    const std::optional<QString> &categoryColorHex() const { return sparse().categoryColorHex; }
    void setCategoryColorHex(const std::optional<QString> &colorHex)
    {
        assignSparse(&TimeEntrySparseFields::categoryColorHex, colorHex, true);
    }
    const std::optional<QString> &categorySystemKeyRaw() const { return sparse().categorySystemKeyRaw; }
    void setCategorySystemKeyRaw(const std::optional<QString> &key)
    {
        assignSparse(&TimeEntrySparseFields::categorySystemKeyRaw, key, true);
    }
    const std::optional<double> &categoryConfidence() const { return sparse().categoryConfidence; }
    void setCategoryConfidence(const std::optional<double> &confidence)
    {
        assignSparse(&TimeEntrySparseFields::categoryConfidence, confidence, true);
    }
    const std::optional<QString> &categorySource() const { return sparse().categorySource; }
    void setCategorySource(const std::optional<QString> &source)
    {
        assignSparse(&TimeEntrySparseFields::categorySource, source, true);
    }

    TaskItem *task() const;
    /// Moves the entry from its old task's `timeEntries` to the new one's.
    void setTask(TaskItem *task);
    /// The backend id of the entry's task, kept so the entry matches it while `task` is empty.
    const std::optional<QUuid> &taskSupabaseId() const { return m_taskSupabaseId.get(); }
    void setTaskSupabaseId(const std::optional<QUuid> &id) { assignSynced(m_taskSupabaseId, id); }
    const std::optional<QUuid> &userId() const { return m_shared.get().userId; }
    void setUserId(const std::optional<QUuid> &id)
    {
        assignShared(&TimeEntrySharedFields::userId, id, false);
    }
    const std::optional<QUuid> &workspaceId() const { return m_shared.get().workspaceId; }
    void setWorkspaceId(const std::optional<QUuid> &id)
    {
        assignShared(&TimeEntrySharedFields::workspaceId, id, true);
    }

    // Sync state, written by the upload and the long-running alert.
    /// The backend does not have the entry's latest local changes yet. Marking an agreed entry writes
    /// down its base first; clearing the mark lets the base go.
    bool needsSync() const { return m_needsSync; }
    void setNeedsSync(bool needsSync);
    std::optional<QDateTime> lastSyncedAt() const { return m_lastSyncedAt.get(); }
    void setLastSyncedAt(const std::optional<QDateTime> &at) { assign(m_lastSyncedAt, at); }
    /// Why the last upload failed or did not happen.
    const std::optional<QString> &lastSyncError() const { return sparse().lastSyncError; }
    /// When this device last changed each synced field, kept by the sync layer (FieldChangeTimes);
    /// empty when nothing waits.
    QString fieldChangeTimes() const { return sparse().fieldChangeTimes.value_or(QString()); }
    void setFieldChangeTimes(const QString &times)
    {
        assignSparse(&TimeEntrySparseFields::fieldChangeTimes,
            times.isEmpty() ? std::nullopt : std::optional(times), false);
    }
    void setLastSyncError(const std::optional<QString> &error)
    {
        assignSparse(&TimeEntrySparseFields::lastSyncError, error, false);
    }
    /// What an upload whose answer never came sent, as the text of a ServerBase: the server may have
    /// written it, so a row holding it carries this device's own values, after a relaunch too.
    QString lostUpload() const { return sparse().lostUpload.value_or(QString()); }
    void setLostUpload(const QString &sent)
    {
        assignSparse(
            &TimeEntrySparseFields::lostUpload, sent.isEmpty() ? std::nullopt : std::optional(sent), false);
    }
    /// The billing state this device chose and its upload took to the server, as JSON text: the state
    /// ("v"), when it was chosen on this device's clock ("at") and the server's stamp of that write
    /// ("agreed_at"). Once sent the choice is no longer dated here; this still tells it apart from the
    /// same state chosen elsewhere, without converting its date to the server's clock again.
    QString billingSent() const { return sparse().billingSent.value_or(QString()); }
    void setBillingSent(const QString &sent)
    {
        assignSparse(
            &TimeEntrySparseFields::billingSent, sent.isEmpty() ? std::nullopt : std::optional(sent), false);
    }
    /// Failed uploads since the last success.
    int syncAttempts() const { return m_syncAttempts; }
    void setSyncAttempts(int attempts) { assign(m_syncAttempts, attempts); }
    /// The end this device gave a copy it still saw running when a newer timer showed it had
    /// stopped: a guess, not the person's change, so it does not outweigh a delete made elsewhere.
    const std::optional<QDateTime> &guessedEndedAt() const { return sparse().guessedEndedAt; }
    void setGuessedEndedAt(const std::optional<QDateTime> &at)
    {
        assignSparse(&TimeEntrySparseFields::guessedEndedAt, at, false);
    }
    /// The threshold of the long-running alert last scheduled for this entry.
    const std::optional<int> &longRunningAlertThresholdHours() const
    {
        return sparse().longRunningAlertThresholdHours;
    }
    void setLongRunningAlertThresholdHours(const std::optional<int> &hours)
    {
        assignSparse(&TimeEntrySparseFields::longRunningAlertThresholdHours, hours, false);
    }
    /// The server values last agreed on, as the text of a ServerBase; empty until a row was received
    /// or an upload acknowledged (and in stores written before it existed). An entry without local
    /// changes holds only the date: its own values are the agreed ones. The values are written down
    /// at its first local edit and let go once it is agreed again, so 10^5 synced entries do not
    /// carry a second copy of themselves.
    QString serverBase() const;
    void setServerBase(const QString &base);
    /// Whether a base was agreed at all: `!serverBase().isEmpty()` without making its text.
    bool hasServerBase() const
    {
        return !m_serverBase.text().isEmpty() || (!m_needsSync && m_serverBase.agreedAt.isValid());
    }
    /// Whether the agreed values are written down, not only their date: they differ from the entry's.
    bool holdsServerValues() const { return !m_serverBase.text().isEmpty(); }
    /// Runs `write`, whose setters leave the base as it is: for a merge, which sets the base itself
    /// afterwards, so an agreed entry's values are not written down only to be let go again.
    template <typename F> void writeBeforeSettingBase(F &&write)
    {
        const bool outer = m_baseSetAfterwards;
        m_baseSetAfterwards = true;
        try {
            write();
        } catch (...) {
            m_baseSetAfterwards = outer;
            throw;
        }
        m_baseSetAfterwards = outer;
    }

    // Derived values: what the rest of the program reads instead of the raw fields.
    bool isRunning() const { return !m_endedAt; }
    /// Seconds, never negative: up to `now` while running (a stored duration is ignored then), else the
    /// finalised duration when there is one, else the stored interval.
    double effectiveDuration(const QDateTime &now = QDateTime::currentDateTimeUtc()) const;
    /// Absent while running; else the start plus the effective duration when that is more than 90 s
    /// away from the stored end (as after rounding up), else the stored end.
    std::optional<QDateTime> effectiveEndedAt(const QDateTime &now = QDateTime::currentDateTimeUtc()) const;
    /// The entry's own rate, else its task's project's, else that project's client's, else the
    /// "defaultHourlyRate" setting when above 0, else none. Rates found on the records count whatever their
    /// value.
    std::optional<Decimal> effectiveHourlyRate(const Settings &settings) const;
    /// The same with the setting's rate read once by the caller: for loops over many entries.
    std::optional<Decimal> effectiveHourlyRate(const std::optional<Decimal> &defaultRate) const;
    /// That rate where it is held (the entry, its project or client, or `defaultRate` itself), not
    /// copied: valid while those live and are not changed.
    const std::optional<Decimal> &heldHourlyRate(const std::optional<Decimal> &defaultRate) const;
    /// The "defaultHourlyRate" setting as the fallback rate: present only when above 0.
    static std::optional<Decimal> defaultHourlyRate(const Settings &settings);

    /// The entries a launch reads before the rest (see ModelContext::isWhole): every entry running,
    /// waiting for upload, without a finalised duration or a workspace, or started or ended at or after
    /// its one parameter, ?1. A reader whose predicate matches only such entries reads them with
    /// ModelContext::fetchLoaded.
    static QString readFirstWhere();
    /// The entries `predicate` matches, each of them started at or after `since`: without waiting for
    /// the rest of a phased load when its first phase holds every entry since then.
    static std::vector<TimeEntry *> fetchStartedSince(const ModelContext &context, const QDateTime &since,
        const std::function<bool(const TimeEntry &)> &predicate);
    /// Unbilled when the stored text is absent or not one of the raw values.
    BillingStatus billingStatus() const;
    /// Stores the raw text only: neither updatedAt nor needsSync moves.
    void setBillingStatus(BillingStatus status) { setBillingStatusRaw(rawValue(status)); }
    /// Present only when both a category name and colour are stored; a missing confidence reads 0 and a
    /// missing source "unknown".
    std::optional<TimeEntryCategorySnapshot> categorySnapshot() const;
    /// Writes the six category fields (none clears them), then sets updatedAt to `now` and marks the
    /// entry for upload. Does not save.
    void setCategorySnapshot(const std::optional<TimeEntryCategorySnapshot> &snapshot,
        const QDateTime &now = QDateTime::currentDateTimeUtc());

    /// For a fetch: entries whose start lies within [lower, upper], both ends included.
    static std::function<bool(const TimeEntry &)> startedWithinPredicate(
        const QDateTime &lower, const QDateTime &upper);
    /// Whether this entry already logs a calendar event: never for a given user who is not the entry's;
    /// then a match of the given task's backend id wins; else the non-empty `note` must equal the entry's
    /// exactly.
    bool matchesCalendarEvent(
        const std::optional<QUuid> &userId, const TaskItem *task, const QString &note) const;

    /// The workspace id is given and is the entry's own or that of its task's project (the task's own
    /// workspace is not consulted).
    bool belongsToWorkspace(const std::optional<QUuid> &workspaceId) const;
    /// The user id is given and owns the entry, and the entry belongs to the workspace.
    bool isInScope(const std::optional<QUuid> &workspaceId, const std::optional<QUuid> &userId) const;

private:
    /// For setters of synced fields: the first local edit of an agreed entry writes its base down.
    template <typename V> void assignSynced(V &field, const std::type_identity_t<V> &value)
    {
        if (field == value)
            return;
        captureServerBase();
        assign(field, value);
    }
    /// For setters of the fields held apart: creates their part only for a value that is not empty.
    template <typename V>
    void assignSparse(V TimeEntrySparseFields::*member, const std::type_identity_t<V> &value, bool synced)
    {
        if (sparse().*member == value)
            return;
        if (!m_sparse)
            m_sparse = std::make_unique<TimeEntrySparseFields>();
        if (synced)
            assignSynced((*m_sparse).*member, value);
        else
            assign((*m_sparse).*member, value);
    }
    /// For setters of the shared fields: the entry moves to the shared value with the new field.
    template <typename V>
    void assignShared(V TimeEntrySharedFields::*member, const std::type_identity_t<V> &value, bool synced)
    {
        if (m_shared.get().*member == value)
            return;
        TimeEntrySharedFields next = m_shared.get();
        next.*member = value;
        if (synced)
            assignSynced(m_shared, SharedValue<TimeEntrySharedFields>(next));
        else
            assign(m_shared, SharedValue<TimeEntrySharedFields>(next));
    }
    const TimeEntrySparseFields &sparse() const { return m_sparse ? *m_sparse : noSparseFields(); }
    static const TimeEntrySparseFields &noSparseFields();
    void captureServerBase();
    void didDecode() override;

    // Ordered to leave no padding: tens of thousands of entries are held at once. The small fields
    // come first, into the padding at the end of the base. Optional values are compact ones, the size
    // of the value.
    bool m_isBillable = true;
    bool m_needsSync = false;
    /// Not stored: set while a merge writes values before it sets the base.
    bool m_baseSetAfterwards = false;
    int m_syncAttempts = 0;
    CompactOptional<int> m_roundingMinutes;
    QDateTime m_startedAt;
    QDateTime m_createdAt;
    QDateTime m_updatedAt;
    CompactOptional<QDateTime> m_endedAt;
    CompactOptional<QDateTime> m_lastSyncedAt;
    QString m_note;
    // Held once for all the entries that share them. The task's id is apart: its values are as many
    // as the tasks, and held with the others each would be kept once for every other value it met.
    SharedValue<TimeEntrySharedFields> m_shared;
    SharedValue<std::optional<QUuid>> m_taskSupabaseId;
    CompactOptional<double> m_durationSeconds;
    ToOne<TaskItem> m_task;
    TimeEntryServerBase m_serverBase;
    std::unique_ptr<TimeEntrySparseFields> m_sparse;
};
