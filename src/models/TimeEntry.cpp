#include "models/TimeEntry.h"

#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntryServerForm.h"
#include "platform/foundation/Settings.h"
#include "platform/store/EntityBuilder.h"
#include "platform/store/ModelContext.h"

#include <QJsonValue>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr double effectiveEndToleranceSeconds = 90;

double secondsBetween(const QDateTime &from, const QDateTime &to)
{
    return double(from.msecsTo(to)) / 1000.0;
}

} // namespace

// An entry and its shared-pointer block fill one 224-byte heap chunk: a field more moves each of the
// tens of thousands held a size up.
static_assert(sizeof(TimeEntry) <= 192);

// One text column: the values' text while held, else the date alone, so the date survives a restart.
template <> struct ColumnTraits<TimeEntryServerBase> {
    static constexpr const char *sqlType = "TEXT";
    static SqlValue encode(const TimeEntryServerBase &base)
    {
        if (!base.text().isEmpty())
            return base.text();
        if (base.agreedAt.isValid())
            return TimeEntryServerForm::datedText(base.agreedAt);
        return QString();
    }
    static std::optional<TimeEntryServerBase> decode(SqlValue &&value)
    {
        auto *text = std::get_if<QString>(&value);
        if (!text)
            return std::nullopt;
        // Most entries hold only the date: read once.
        if (const std::optional<QDateTime> only = TimeEntryServerForm::onlyDateOf(*text))
            return TimeEntryServerBase({}, *only);
        return TimeEntryServerBase(*text, TimeEntryServerForm::datePrefixOf(*text).value_or(QDateTime()));
    }
};

TimeEntryServerBase::TimeEntryServerBase(const QString &text, const QDateTime &agreedAt)
    : agreedAt(agreedAt)
    , m_text(text.isEmpty() ? nullptr : std::make_unique<const QString>(text))
{
}

TimeEntryServerBase::TimeEntryServerBase(const TimeEntryServerBase &other)
    : TimeEntryServerBase(other.text(), other.agreedAt)
{
}

TimeEntryServerBase &TimeEntryServerBase::operator=(const TimeEntryServerBase &other)
{
    if (this != &other)
        *this = TimeEntryServerBase(other);
    return *this;
}

const QString &TimeEntryServerBase::text() const
{
    static const QString none;
    return m_text ? *m_text : none;
}

const Entity &TimeEntry::entity()
{
    // Stores written before the rename keep the billing state in "billingStatus"; it is read and written
    // there.
    static const Entity entity
        = EntityBuilder<TimeEntry>(u"TimeEntry"_s)
              .attribute(u"startedAt"_s, &TimeEntry::m_startedAt)
              .attribute(u"endedAt"_s, &TimeEntry::m_endedAt)
              .attribute(u"note"_s, &TimeEntry::m_note)
              .attribute(u"isBillable"_s, &TimeEntry::m_isBillable)
              .attribute(u"billingStatusRaw"_s, &TimeEntry::m_shared,
                  &TimeEntrySharedFields::billingStatusRaw, {.formerName = u"billingStatus"_s})
              .attribute(u"hourlyRate"_s, &TimeEntry::m_sparse, &TimeEntrySparseFields::hourlyRate)
              .attribute(u"createdAt"_s, &TimeEntry::m_createdAt)
              .attribute(u"updatedAt"_s, &TimeEntry::m_updatedAt)
              .attribute(u"durationSeconds"_s, &TimeEntry::m_durationSeconds)
              .attribute(u"roundingMinutes"_s, &TimeEntry::m_roundingMinutes)
              .attribute(u"categoryId"_s, &TimeEntry::m_sparse, &TimeEntrySparseFields::categoryId)
              .attribute(u"categoryName"_s, &TimeEntry::m_sparse, &TimeEntrySparseFields::categoryName)
              .attribute(
                  u"categoryColorHex"_s, &TimeEntry::m_sparse, &TimeEntrySparseFields::categoryColorHex)
              .attribute(u"categorySystemKeyRaw"_s, &TimeEntry::m_sparse,
                  &TimeEntrySparseFields::categorySystemKeyRaw)
              .attribute(
                  u"categoryConfidence"_s, &TimeEntry::m_sparse, &TimeEntrySparseFields::categoryConfidence)
              .attribute(u"categorySource"_s, &TimeEntry::m_sparse, &TimeEntrySparseFields::categorySource)
              .toOne(u"task"_s, &TimeEntry::m_task)
              .attribute(u"taskSupabaseId"_s, &TimeEntry::m_taskSupabaseId)
              .attribute(u"userId"_s, &TimeEntry::m_shared, &TimeEntrySharedFields::userId)
              .attribute(u"workspaceId"_s, &TimeEntry::m_shared, &TimeEntrySharedFields::workspaceId)
              .attribute(u"needsSync"_s, &TimeEntry::m_needsSync, {.defaultValue = false})
              .attribute(u"lastSyncedAt"_s, &TimeEntry::m_lastSyncedAt)
              .attribute(u"lastSyncError"_s, &TimeEntry::m_sparse, &TimeEntrySparseFields::lastSyncError)
              .attribute(
                  u"fieldChangeTimes"_s, &TimeEntry::m_sparse, &TimeEntrySparseFields::fieldChangeTimes)
              .attribute(u"syncAttempts"_s, &TimeEntry::m_syncAttempts, {.defaultValue = 0})
              .attribute(u"longRunningAlertThresholdHours"_s, &TimeEntry::m_sparse,
                  &TimeEntrySparseFields::longRunningAlertThresholdHours)
              .attribute(u"serverBase"_s, &TimeEntry::m_serverBase)
              .attribute(u"guessedEndedAt"_s, &TimeEntry::m_sparse, &TimeEntrySparseFields::guessedEndedAt)
              .attribute(u"lostUpload"_s, &TimeEntry::m_sparse, &TimeEntrySparseFields::lostUpload)
              .attribute(u"billingSent"_s, &TimeEntry::m_sparse, &TimeEntrySparseFields::billingSent)
              .build();
    return entity;
}

std::shared_ptr<TimeEntry> TimeEntry::make(Values values)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    auto entry = std::make_shared<TimeEntry>();
    entry->setId(values.id);
    entry->m_startedAt = std::move(values.startedAt);
    entry->m_endedAt = std::move(values.endedAt);
    entry->m_note = std::move(values.note);
    entry->m_isBillable = values.isBillable;
    entry->m_createdAt = values.createdAt.value_or(now);
    entry->m_updatedAt = values.updatedAt.value_or(now);
    entry->m_durationSeconds = values.durationSeconds;
    entry->m_roundingMinutes = values.roundingMinutes;
    TimeEntrySparseFields sparse;
    sparse.hourlyRate = std::move(values.hourlyRate);
    sparse.categoryId = std::move(values.categoryId);
    sparse.categoryName = std::move(values.categoryName);
    sparse.categoryColorHex = std::move(values.categoryColorHex);
    sparse.categorySystemKeyRaw = std::move(values.categorySystemKeyRaw);
    sparse.categoryConfidence = values.categoryConfidence;
    sparse.categorySource = std::move(values.categorySource);
    if (sparse != noSparseFields())
        entry->m_sparse = std::make_unique<TimeEntrySparseFields>(std::move(sparse));
    entry->setTask(values.task);
    entry->m_taskSupabaseId = std::move(values.taskSupabaseId);
    entry->m_shared = SharedValue<TimeEntrySharedFields>(TimeEntrySharedFields {
        std::move(values.billingStatusRaw), std::move(values.userId), std::move(values.workspaceId)});
    return entry;
}

TaskItem *TimeEntry::task() const
{
    return m_task.get();
}

namespace {

/// The task and workspace an entry's row names while the entry is linked to `task`.
std::pair<std::optional<QUuid>, std::optional<QUuid>> rowTask(const TimeEntry &entry, const TaskItem *task)
{
    std::optional<QUuid> workspace = entry.workspaceId();
    if (!workspace && task && task->project())
        workspace = task->project()->workspaceId();
    return {task ? task->supabaseId() : entry.taskSupabaseId(), workspace};
}

} // namespace

void TimeEntry::setTask(TaskItem *task)
{
    // Linking a pulled entry to the task its row names changes nothing the server holds: the base
    // stays as agreed, without its values written down.
    if (task != m_task.get() && rowTask(*this, task) != rowTask(*this, m_task.get()))
        captureServerBase();
    setToOne(m_task, task);
}

void TimeEntry::setNeedsSync(bool needsSync)
{
    if (needsSync)
        captureServerBase();
    assign(m_needsSync, needsSync);
    if (!needsSync && m_serverBase.agreedAt.isValid() && !m_serverBase.text().isEmpty())
        assign(m_serverBase, TimeEntryServerBase {{}, m_serverBase.agreedAt});
}

QString TimeEntry::serverBase() const
{
    if (!m_serverBase.text().isEmpty())
        return m_serverBase.text();
    if (!m_needsSync && m_serverBase.agreedAt.isValid())
        return TimeEntryServerForm::datedText(m_serverBase.agreedAt);
    return {};
}

void TimeEntry::setServerBase(const QString &base)
{
    TimeEntryServerBase next {base, TimeEntryServerForm::datePrefixOf(base).value_or(QDateTime())};
    // Only the date is kept when that loses nothing: the entry's own values are the agreed ones. A
    // base that differs from them is kept whatever the order of the setters, so an entry marked
    // pending after its base was set still knows which fields changed here.
    if (next.agreedAt.isValid()
        && (TimeEntryServerForm::isOnlyDated(base)
            || (!m_needsSync && base == TimeEntryServerForm::baseText(*this, next.agreedAt))))
        next.clearText();
    assign(m_serverBase, next);
}

void TimeEntry::captureServerBase()
{
    if (m_baseSetAfterwards || m_needsSync || !m_serverBase.text().isEmpty()
        || !m_serverBase.agreedAt.isValid())
        return;
    assign(m_serverBase,
        TimeEntryServerBase {
            TimeEntryServerForm::baseText(*this, m_serverBase.agreedAt), m_serverBase.agreedAt});
}

const TimeEntrySparseFields &TimeEntry::noSparseFields()
{
    static const TimeEntrySparseFields none;
    return none;
}

void TimeEntry::didDecode()
{
    if (m_sparse && *m_sparse == noSparseFields())
        m_sparse.reset();
    // Stores written before bases were let go hold the values of agreed entries too. Values apart
    // from the entry's own stay: a rescued entry held back from upload still has changes to merge.
    if (!m_needsSync && m_serverBase.agreedAt.isValid() && !m_serverBase.text().isEmpty()
        && m_serverBase.text() == TimeEntryServerForm::baseText(*this, m_serverBase.agreedAt))
        m_serverBase.clearText();
}

double TimeEntry::effectiveDuration(const QDateTime &now) const
{
    if (!m_endedAt)
        return std::max(0.0, secondsBetween(m_startedAt, now));
    if (m_durationSeconds) {
        // Written this way round so a value that is not a number also gives 0.
        return *m_durationSeconds >= 0 ? *m_durationSeconds : 0.0;
    }
    return std::max(0.0, secondsBetween(m_startedAt, *m_endedAt));
}

std::optional<QDateTime> TimeEntry::effectiveEndedAt(const QDateTime &now) const
{
    if (!m_endedAt)
        return std::nullopt;
    const double stored = secondsBetween(m_startedAt, *m_endedAt);
    const double effective = effectiveDuration(now);
    if (std::abs(stored - effective) > effectiveEndToleranceSeconds)
        return m_startedAt.addMSecs(qint64(std::llround(effective * 1000.0)));
    return m_endedAt.get();
}

std::optional<Decimal> TimeEntry::effectiveHourlyRate(const Settings &settings) const
{
    // The setting is read only when no record holds a rate.
    if (std::optional<Decimal> rate = effectiveHourlyRate(std::optional<Decimal>()))
        return rate;
    return defaultHourlyRate(settings);
}

std::optional<Decimal> TimeEntry::effectiveHourlyRate(const std::optional<Decimal> &defaultRate) const
{
    return heldHourlyRate(defaultRate);
}

const std::optional<Decimal> &TimeEntry::heldHourlyRate(const std::optional<Decimal> &defaultRate) const
{
    if (const std::optional<Decimal> &own = hourlyRate())
        return own;
    if (const TaskItem *owner = task()) {
        if (const Project *project = owner->project()) {
            if (project->defaultRate())
                return project->defaultRate();
            if (const Client *client = project->client(); client && client->defaultRate())
                return client->defaultRate();
        }
    }
    return defaultRate;
}

std::optional<Decimal> TimeEntry::defaultHourlyRate(const Settings &settings)
{
    const double fallback = settings.real(u"defaultHourlyRate"_s).value_or(0.0);
    if (fallback > 0) {
        // Through the shortest text that reads back as the same double, so 85.5 is exactly 85.5.
        return Decimal::fromJson(QJsonValue(fallback));
    }
    return std::nullopt;
}

BillingStatus TimeEntry::billingStatus() const
{
    const std::optional<QString> &raw = billingStatusRaw();
    if (!raw)
        return BillingStatus::Unbilled;
    return billingStatusFromRaw(*raw).value_or(BillingStatus::Unbilled);
}

std::optional<TimeEntryCategorySnapshot> TimeEntry::categorySnapshot() const
{
    const TimeEntrySparseFields &fields = sparse();
    if (!fields.categoryName || !fields.categoryColorHex)
        return std::nullopt;
    return TimeEntryCategorySnapshot {
        .categoryId = fields.categoryId,
        .categoryName = *fields.categoryName,
        .colorHex = *fields.categoryColorHex,
        .systemKeyRaw = fields.categorySystemKeyRaw,
        .confidence = fields.categoryConfidence.value_or(0.0),
        .source = fields.categorySource.value_or(u"unknown"_s),
    };
}

void TimeEntry::setCategorySnapshot(
    const std::optional<TimeEntryCategorySnapshot> &snapshot, const QDateTime &now)
{
    setCategoryId(snapshot ? snapshot->categoryId : std::nullopt);
    setCategoryName(snapshot ? std::optional(snapshot->categoryName) : std::nullopt);
    setCategoryColorHex(snapshot ? std::optional(snapshot->colorHex) : std::nullopt);
    setCategorySystemKeyRaw(snapshot ? snapshot->systemKeyRaw : std::nullopt);
    setCategoryConfidence(snapshot ? std::optional(snapshot->confidence) : std::nullopt);
    setCategorySource(snapshot ? std::optional(snapshot->source) : std::nullopt);
    setUpdatedAt(now);
    setNeedsSync(true);
}

std::function<bool(const TimeEntry &)> TimeEntry::startedWithinPredicate(
    const QDateTime &lower, const QDateTime &upper)
{
    return [lower, upper](
               const TimeEntry &entry) { return entry.startedAt() >= lower && entry.startedAt() <= upper; };
}

QString TimeEntry::readFirstWhere()
{
    // Each test holds wherever the loaded value would: a cell of another storage class reads as absent.
    return u"\"startedAt\" >= ?1 OR \"endedAt\" >= ?1 OR typeof(\"endedAt\") <> 'integer'"
           u" OR \"needsSync\" <> 0 OR typeof(\"durationSeconds\") NOT IN ('real', 'integer')"
           u" OR typeof(\"workspaceId\") <> 'blob' OR length(\"workspaceId\") <> 16"_s;
}

std::vector<TimeEntry *> TimeEntry::fetchStartedSince(const ModelContext &context, const QDateTime &since,
    const std::function<bool(const TimeEntry &)> &predicate)
{
    const FetchDescriptor<TimeEntry> descriptor {[&](const TimeEntry &entry) {
        return entry.startedAt() >= since && (!predicate || predicate(entry));
    }};
    const std::optional<qint64> held = context.recentSince(entity());
    if (held && since.isValid() && since.toMSecsSinceEpoch() >= *held)
        return context.fetchLoaded(descriptor);
    return context.fetch(descriptor);
}

bool TimeEntry::matchesCalendarEvent(
    const std::optional<QUuid> &userId, const TaskItem *task, const QString &note) const
{
    if (userId && this->userId() != userId)
        return false;
    if (task && task->supabaseId()) {
        std::optional<QUuid> entryTaskId = m_taskSupabaseId.get();
        if (!entryTaskId) {
            if (const TaskItem *own = this->task())
                entryTaskId = own->supabaseId();
        }
        if (entryTaskId == task->supabaseId())
            return true;
    }
    if (note.isEmpty())
        return false;
    return m_note == note;
}
