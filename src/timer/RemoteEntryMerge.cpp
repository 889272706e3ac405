#include "timer/RemoteEntryMerge.h"

#include "sync/FieldChangeTimes.h"

#include "models/BillingStatus.h"
#include "models/Invoice.h"
#include "models/InvoiceLineItem.h"
#include "models/InvoicePayment.h"
#include "models/InvoiceStatus.h"
#include "models/Project.h"
#include "models/SyncTombstone.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "models/TimeEntryServerForm.h"
#include "platform/foundation/Iso8601.h"
#include "platform/store/ModelContext.h"
#include "sync/ChangeTime.h"
#include "sync/ServerBase.h"
#include "sync/ServerClockOffset.h"
#include "sync/timeentries/EndCorrection.h"
#include "sync/timeentries/TimeEntryServerValues.h"
#include "sync/timeentries/TimeEntryUpsertParameters.h"
#include "timer/TimerLogging.h"
#include "timer/TimerRounding.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

using Field = TimeEntryServerValues::Field;

/// A field's position among TimeEntryServerValues::fields(): a pull decides every field of every
/// row, so fields go by position rather than by name.
int fieldIndex(const QString &key)
{
    const std::vector<Field> &fields = TimeEntryServerValues::fields();
    for (size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].key == key)
            return int(i);
    }
    Q_UNREACHABLE();
}

const QString billableKey = u"is_billable"_s;
const QString billingStatusKey = u"billing_status"_s;
const int startedAtField = fieldIndex(u"started_at"_s);
const int endedAtField = fieldIndex(u"ended_at"_s);
const int durationField = fieldIndex(u"duration_seconds"_s);
const int roundingField = fieldIndex(u"rounding_minutes"_s);
const int noteField = fieldIndex(u"note"_s);
const int billableField = fieldIndex(billableKey);
const int billingStatusField = fieldIndex(billingStatusKey);
const int hourlyRateField = fieldIndex(u"hourly_rate"_s);
const int taskField = fieldIndex(u"task_id"_s);
const int workspaceField = fieldIndex(u"workspace_id"_s);
const int categoryIdField = fieldIndex(u"category_id"_s);
const int categoryNameField = fieldIndex(u"category_name"_s);
const int categoryColorField = fieldIndex(u"category_color_hex"_s);
const int categorySystemKeyField = fieldIndex(u"category_system_key"_s);
const int categoryConfidenceField = fieldIndex(u"category_confidence"_s);
const int categorySourceField = fieldIndex(u"category_source"_s);

BillingStatus billingStatusOf(const RemoteTimeEntryRow &row)
{
    if (!row.isBillable)
        return BillingStatus::NonBillable;
    if (row.billingStatus) {
        if (const std::optional<BillingStatus> status = billingStatusFromRaw(*row.billingStatus))
            return *status;
    }
    return BillingStatus::Unbilled;
}

/// The row's status column for billable time, whatever the row's flag says.
BillingStatus billedStateOf(const RemoteTimeEntryRow &row)
{
    if (row.billingStatus) {
        if (const std::optional<BillingStatus> status = billingStatusFromRaw(*row.billingStatus);
            status && *status != BillingStatus::NonBillable)
            return *status;
    }
    return BillingStatus::Unbilled;
}

std::optional<QUuid> workspaceOf(const RemoteTimeEntryRow &row, const TaskItem *task)
{
    if (row.workspaceId)
        return row.workspaceId;
    if (task && task->project())
        return task->project()->workspaceId();
    return std::nullopt;
}

/// The fields whose row value replaces the local one, by position.
class RemoteFields {
public:
    void insert(int field) { m_fields |= quint32(1) << field; }
    void remove(int field) { m_fields &= ~(quint32(1) << field); }
    bool contains(int field) const { return m_fields & (quint32(1) << field); }

private:
    quint32 m_fields = 0;
};

/// Decides, field by field, which side's value an entry keeps for one row.
class FieldDecision {
public:
    FieldDecision(const TimeEntry &entry, const RemoteTimeEntryRow &row, const TaskItem *task,
        qint64 serverOffsetMs, const QString &baseText, std::function<bool()> billedByLineHere,
        std::function<bool(const QUuid &)> billedHereApartFrom,
        std::function<std::optional<QDateTime>()> paidOnLinesHereAt, QList<QJsonValue> ownSentEnds)
        : m_entry(entry)
        , m_row(row)
        , m_task(task)
        , m_localIsAgreed(!entry.needsSync() && !entry.holdsServerValues())
        , m_base(m_localIsAgreed ? ServerBase() : ServerBase::fromText(baseText))
        // The local change is dated by the entry's updatedAt, on this device's clock.
        , m_remoteIsLater(remoteChangeTime(row) > changeTimeOnServer(entry.updatedAt(), serverOffsetMs))
        , m_serverOffsetMs(serverOffsetMs)
        // A base of what this device sent: the row's field times are that upload's own.
        , m_baseIsAgreement(baseText == entry.serverBase())
        , m_billedByLineHere(std::move(billedByLineHere))
        , m_billedHereApartFrom(std::move(billedHereApartFrom))
        , m_paidOnLinesHereAt(std::move(paidOnLinesHereAt))
        , m_ownSentEnds(std::move(ownSentEnds))
    {
    }

    RemoteFields remoteFields() const
    {
        const std::vector<Field> &all = TimeEntryServerValues::fields();
        Q_ASSERT(all.size() <= 32);
        RemoteFields fields;
        for (int i = 0; i < int(all.size()); ++i) {
            const Field &f = all[size_t(i)];
            if (!f.same(m_entry, m_row, m_task) && decide(i) == FieldWinner::Remote)
                fields.insert(i);
        }
        settleBilling(fields);
        keepLineBilling(fields);
        followRowInvoice(fields);
        return fields;
    }

private:
    /// An entry without pending changes holds the values it last agreed on (so the row's
    /// differences are the server's changes). A pending one reads its stored base, and so does one
    /// not marked pending that still keeps agreed values apart from its own (an entry rescued from a
    /// broken store, held until its tasks arrive); without one (an older store) the row counts as
    /// the base, so its differences stay and are uploaded.
    std::optional<QJsonValue> base(const Field &f) const
    {
        if (m_localIsAgreed)
            return f.local(m_entry);
        return TimeEntryServerValues::baseValue(m_base, f.key);
    }

    FieldWinner resolve(const Field &f) const
    {
        // The local value is built once: it is also the base of an agreed entry.
        const QJsonValue local = f.local(m_entry);
        const std::optional<QJsonValue> agreed
            = m_localIsAgreed ? std::optional(local) : TimeEntryServerValues::baseValue(m_base, f.key);
        // A change back to the agreed value counts only against values this device agreed on (a base
        // of what it sent is that upload's, and the row's field times are its own), and is read only
        // where one side holds the agreed value and the other does not.
        const QJsonValue remote = f.remote(m_row, m_task);
        const bool againstAgreement = !m_localIsAgreed && m_baseIsAgreement && agreed && local != remote
            && (local == *agreed || remote == *agreed);
        const std::optional<QDateTime> writtenAt
            = againstAgreement ? ownFieldChangeTime(m_row, f.key) : std::nullopt;
        return resolveField({.agreed = agreed,
            .local = local,
            .remote = remote,
            .changedHere = againstAgreement
                && FieldChangeTimes::localTime(m_entry.fieldChangeTimes(), f.key, local).has_value(),
            .writtenThere
            = againstAgreement && writtenAt && m_base.writtenSince(f.key, *writtenAt, m_row.updatedAt),
            .remoteIsLater = remoteIsLater(f, local)});
    }

    /// The row's change of the field is later than this device's, each dated for the field itself
    /// where both sides keep that (a later change of another field does not date this one).
    bool remoteIsLater(const Field &f, const QJsonValue &local) const
    {
        const std::optional<QDateTime> mine
            = FieldChangeTimes::localTime(m_entry.fieldChangeTimes(), f.key, local);
        if (!mine && !m_row.fieldChangedAt.contains(f.key))
            return m_remoteIsLater;
        return remoteFieldChangeTime(m_row, f.key)
            > changeTimeOnServer(mine.value_or(m_entry.updatedAt()), m_serverOffsetMs);
    }

    static const Field &field(int index) { return TimeEntryServerValues::fields()[size_t(index)]; }

    /// Invoiced or paid time is billable: a status of invoiced or paid taken from one side and "not
    /// billable" from the other are two choices of the billing state, and the later one stands for
    /// both fields. Each field alone would keep the other's earlier value.
    void settleBilling(RemoteFields &fields) const
    {
        const bool statusFromRow = fields.contains(billingStatusField);
        if (statusFromRow == fields.contains(billableField))
            return;
        const Field &status = field(billingStatusField);
        const Field &billable = field(billableField);
        const QJsonValue statusValue = statusFromRow ? status.remote(m_row, m_task) : status.local(m_entry);
        const QJsonValue billableValue
            = statusFromRow ? billable.local(m_entry) : billable.remote(m_row, m_task);
        if (!TimeEntryServerForm::isBilledStatus(statusValue) || billableValue != QJsonValue(false))
            return;
        const Field &rowField = statusFromRow ? status : billable;
        const Field &localField = statusFromRow ? billable : status;
        const std::optional<QDateTime> mine = FieldChangeTimes::localTime(
            m_entry.fieldChangeTimes(), localField.key, localField.local(m_entry));
        const bool rowIsLater = remoteFieldChangeTime(m_row, rowField.key)
            > changeTimeOnServer(mine.value_or(m_entry.updatedAt()), m_serverOffsetMs);
        if (statusFromRow && rowIsLater)
            fields.insert(billableField);
        else if (!statusFromRow && !rowIsLater)
            fields.remove(billableField);
    }

    /// A line of an invoice here bills the time, and only deleting the line or the invoice frees it:
    /// of billed on one side and not billable on the other, both changed since the agreement, the
    /// billing stands, as the not billable was chosen without that line. Except a row's not billable
    /// made after this device invoiced the time (its draft, on the server's clock): the person's later
    /// choice stands under the line, as it does once the line is written. Where no line here holds the
    /// time, the later choice stands (settleBilling).
    void keepLineBilling(RemoteFields &fields) const
    {
        const Field &status = field(billingStatusField);
        const Field &billable = field(billableField);
        const auto billed = [](const QJsonValue &statusValue, const QJsonValue &billableValue) {
            return billableValue == QJsonValue(true) && TimeEntryServerForm::isBilledStatus(statusValue);
        };
        const QJsonValue localBillable = billable.local(m_entry);
        const QJsonValue rowBillable = billable.remote(m_row, m_task);
        const bool localBilled = billed(status.local(m_entry), localBillable);
        const bool rowBilled = billed(status.remote(m_row, m_task), rowBillable);
        const bool localTakesRow = fields.contains(billableField);
        const bool rowWouldFree = localBilled && rowBillable == QJsonValue(false) && localTakesRow;
        const bool localWouldFree = rowBilled && localBillable == QJsonValue(false) && !localTakesRow;
        if ((!rowWouldFree && !localWouldFree) || !changedOnBothSides(status, billable)
            || !m_billedByLineHere())
            return;
        if (rowWouldFree && rowNotBillableSinceBilledHere(status))
            return;
        if (rowWouldFree) {
            fields.remove(billableField);
            fields.remove(billingStatusField);
        } else {
            fields.insert(billableField);
            fields.insert(billingStatusField);
        }
    }

    /// The row made the time not billable later than this device invoiced it. A paid mark stands
    /// whatever the dates: the payment is that line's.
    bool rowNotBillableSinceBilledHere(const Field &status) const
    {
        if (m_entry.billingStatus() != BillingStatus::Invoiced)
            return false;
        const std::optional<QDateTime> billedAt
            = FieldChangeTimes::localTime(m_entry.fieldChangeTimes(), status.key, status.local(m_entry));
        return remoteFieldChangeTime(m_row, billableKey)
            > changeTimeOnServer(billedAt.value_or(m_entry.updatedAt()), m_serverOffsetMs);
    }

    /// Billed time belongs to the invoice the row names: the time's invoice id goes to the first
    /// invoice to claim it, and a line here of another invoice gives way once written. The billing
    /// chosen for that line (invoiced, or paid with it) is void, whatever its date; the row's billing,
    /// that invoice's, stands. A paid mark made a while after every payment of those invoices here was
    /// chosen for the time itself, not with the line: the later change stands, as for any field.
    void followRowInvoice(RemoteFields &fields) const
    {
        if (!billingGivesWayToRowInvoice())
            return;
        fields.insert(billableField);
        fields.insert(billingStatusField);
    }

public:
    /// Both sides bill the time, the row for its invoice and a line here for another one: the line
    /// gives way, and the billing chosen with it is void.
    bool billingGivesWayToRowInvoice() const
    {
        const Field &status = field(billingStatusField);
        const Field &billable = field(billableField);
        const bool localBilled = billable.local(m_entry) == QJsonValue(true)
            && TimeEntryServerForm::isBilledStatus(status.local(m_entry));
        const bool rowBilled = billable.remote(m_row, m_task) == QJsonValue(true)
            && TimeEntryServerForm::isBilledStatus(status.remote(m_row, m_task));
        return localBilled && rowBilled && m_row.invoiceId && m_billedHereApartFrom(*m_row.invoiceId)
            && !paidApartFromTheLines();
    }

private:
    bool paidApartFromTheLines() const
    {
        if (m_entry.billingStatus() != BillingStatus::Paid)
            return false;
        const std::optional<QDateTime> marked = FieldChangeTimes::localTime(
            m_entry.fieldChangeTimes(), billingStatusKey, field(billingStatusField).local(m_entry));
        if (!marked)
            return false;
        const std::optional<QDateTime> paid = m_paidOnLinesHereAt();
        return !paid || *marked > paid->addMSecs(ServerClockOffset::precisionMs);
    }

    /// Whether both sides changed the billing state (either of its two fields) since the agreement.
    bool changedOnBothSides(const Field &status, const Field &billable) const
    {
        if (m_localIsAgreed)
            return false;
        const auto changed = [this](const Field &f, const QJsonValue &value) {
            const std::optional<QJsonValue> agreed = base(f);
            return !agreed || *agreed != value;
        };
        const bool local
            = changed(status, status.local(m_entry)) || changed(billable, billable.local(m_entry));
        const bool remote = changed(status, status.remote(m_row, m_task))
            || changed(billable, billable.remote(m_row, m_task)) || writtenSinceAgreed(status)
            || writtenSinceAgreed(billable);
        return local && remote;
    }

    /// The row wrote the field since this device's agreement, back to the agreed value or not.
    bool writtenSinceAgreed(const Field &f) const
    {
        const std::optional<QDateTime> writtenAt = ownFieldChangeTime(m_row, f.key);
        return m_baseIsAgreement && writtenAt && m_base.writtenSince(f.key, *writtenAt, m_row.updatedAt);
    }

    FieldWinner decide(int index) const
    {
        if (index == endedAtField)
            return stopWinner();
        // The length and rounding belong to the stop they were finalised with.
        if ((index == durationField || index == roundingField) && m_entry.endedAt() != m_row.endedAt)
            return stopWinner();
        if (index == startedAtField)
            return startWinner(field(index));
        return resolve(field(index));
    }

    /// A stop is never undone: an end on either side is not cleared by the other side's none.
    FieldWinner stopWinner() const
    {
        const bool localEnded = m_entry.endedAt().has_value();
        // A device closed the copy it saw running at its newer timer's start; on the other side idle
        // time discarded moved the start past that end: that timer is the newer one now and runs on.
        if (!localEnded && m_row.endGuessed && m_row.endedAt && m_entry.startedAt() > *m_row.endedAt)
            return FieldWinner::Local;
        if (localEnded && !m_row.endedAt && m_entry.guessedEndedAt() == m_entry.endedAt()
            && m_row.startedAt > *m_entry.endedAt())
            return FieldWinner::Remote;
        if (localEnded != m_row.endedAt.has_value())
            return localEnded ? FieldWinner::Local : FieldWinner::Remote;
        // Stopped on both sides since it last ran: one side may only have closed a copy it still
        // saw running, at a newer timer's start. A stop the person made wins over an end a device
        // guessed, whichever came first; of two alike, nothing was tracked past the earlier.
        if (localEnded && *m_entry.endedAt() != *m_row.endedAt) {
            const std::optional<QJsonValue> agreed = base(field(endedAtField));
            // The row's end is the one this device sent in an upload without an answer: its own
            // stop reached the server, and the end here is a later correction of it, not a second stop.
            if (agreed && agreed->isNull()
                && m_ownSentEnds.contains(field(endedAtField).remote(m_row, m_task)))
                return FieldWinner::Local;
            if (agreed && agreed->isNull()) {
                const bool localGuessed = m_entry.guessedEndedAt() == m_entry.endedAt();
                if (localGuessed != m_row.endGuessed)
                    return localGuessed ? FieldWinner::Remote : FieldWinner::Local;
                // Not a second stop: the row's end corrects one the server held (this device's stop
                // that never heard back, or another's), and the correction was made later.
                if (rowCorrectedEndLater())
                    return FieldWinner::Remote;
                return *m_entry.endedAt() < *m_row.endedAt ? FieldWinner::Local : FieldWinner::Remote;
            }
        }
        return resolve(field(endedAtField));
    }

    /// The row's end is a correction of an end the server held, made later than this device's end.
    bool rowCorrectedEndLater() const
    {
        const std::optional<QDateTime> corrected = EndCorrection::of(m_row);
        if (!corrected)
            return false;
        const Field &end = field(endedAtField);
        const std::optional<QDateTime> mine
            = FieldChangeTimes::localTime(m_entry.fieldChangeTimes(), end.key, end.local(m_entry));
        return *corrected > changeTimeOnServer(mine.value_or(m_entry.updatedAt()), m_serverOffsetMs);
    }

    /// A start moved later on either side (idle time discarded) is not moved back by the other.
    FieldWinner startWinner(const Field &f) const
    {
        const std::optional<QJsonValue> agreed = base(f);
        const QString l = f.local(m_entry).toString();
        const QString r = f.remote(m_row, m_task).toString();
        // Equal-width UTC texts sort as instants.
        if (agreed && agreed->isString() && l != agreed->toString() && r != agreed->toString()) {
            const QString later = std::max(l, r);
            if (later > agreed->toString())
                return later == l ? FieldWinner::Local : FieldWinner::Remote;
        }
        return resolve(f);
    }

    const TimeEntry &m_entry;
    const RemoteTimeEntryRow &m_row;
    const TaskItem *m_task;
    bool m_localIsAgreed;
    ServerBase m_base;
    bool m_remoteIsLater;
    qint64 m_serverOffsetMs;
    bool m_baseIsAgreement;
    std::function<bool()> m_billedByLineHere;
    std::function<bool(const QUuid &)> m_billedHereApartFrom;
    std::function<std::optional<QDateTime>()> m_paidOnLinesHereAt;
    /// The ends this device sent in uploads of the entry that have no answer.
    QList<QJsonValue> m_ownSentEnds;
};

void writeBilling(TimeEntry &entry, const RemoteTimeEntryRow &row, const RemoteFields &fields)
{
    const bool billableFromRow = fields.contains(billableField);
    const bool statusFromRow = fields.contains(billingStatusField);
    if (!billableFromRow && !statusFromRow)
        return;
    const bool billable
        = billableFromRow ? row.isBillable : TimeEntryUpsertParameters::isBillableForServer(entry);
    entry.setBillable(billable);
    if (!billable)
        entry.setBillingStatus(BillingStatus::NonBillable);
    else if (statusFromRow)
        // The flag that stands may be this device's: the row's own flag must not undo it.
        entry.setBillingStatus(billableFromRow ? billingStatusOf(row) : billedStateOf(row));
    else if (entry.billingStatus() == BillingStatus::NonBillable)
        entry.setBillingStatus(BillingStatus::Unbilled);
}

/// Writes the row's value of every field in `fields`; the task is the row's task found here.
void writeRemoteFields(
    TimeEntry &entry, const RemoteTimeEntryRow &row, TaskItem *task, const RemoteFields &fields)
{
    const auto take = [&fields](int field) { return fields.contains(field); };
    if (take(startedAtField))
        entry.setStartedAt(row.startedAt);
    if (take(endedAtField)) {
        entry.setEndedAt(row.endedAt);
        entry.setGuessedEndedAt(row.endGuessed ? row.endedAt : std::nullopt);
    }
    if (take(durationField))
        entry.setDurationSeconds(row.durationSeconds);
    if (take(roundingField))
        entry.setRoundingMinutes(row.roundingMinutes);
    if (take(noteField))
        entry.setNote(row.note.value_or(QString()));
    writeBilling(entry, row, fields);
    if (take(hourlyRateField))
        entry.setHourlyRate(row.hourlyRate);
    if (take(taskField)) {
        // A task not here yet leaves the entry without one, its id kept for the relink.
        entry.setTaskSupabaseId(row.taskId);
        entry.setTask(task);
    }
    if (take(workspaceField))
        entry.setWorkspaceId(workspaceOf(row, entry.task()));
    if (take(categoryIdField))
        entry.setCategoryId(row.categoryId);
    if (take(categoryNameField))
        entry.setCategoryName(row.categoryName);
    if (take(categoryColorField))
        entry.setCategoryColorHex(row.categoryColorHex);
    if (take(categorySystemKeyField))
        entry.setCategorySystemKeyRaw(row.categorySystemKey);
    if (take(categoryConfidenceField))
        entry.setCategoryConfidence(row.categoryConfidence);
    if (take(categorySourceField))
        entry.setCategorySource(row.categorySource);
}

/// The length belongs to the interval it was finalised for: when the merged start and stop are not
/// those of a side whose length the entry holds, the length is worked out again from the merged
/// interval, so time removed on one side does not come back through the other's length.
void refinalizeMixedInterval(TimeEntry &entry, const RemoteTimeEntryRow &row, const QDateTime &localStart,
    const std::optional<QDateTime> &localEnd, const RemoteFields &fields)
{
    if (!entry.endedAt())
        return;
    const bool rowLength = fields.contains(durationField) || entry.durationSeconds() == row.durationSeconds;
    const bool localLength = !fields.contains(durationField);
    const bool rowInterval = entry.startedAt() == row.startedAt && entry.endedAt() == row.endedAt;
    const bool localInterval = entry.startedAt() == localStart && entry.endedAt() == localEnd;
    if ((rowLength && rowInterval) || (localLength && localInterval))
        return;
    const double raw = double(entry.startedAt().msecsTo(*entry.endedAt())) / 1000.0;
    entry.setDurationSeconds(TimerRounding::finalizedDuration(raw, entry.roundingMinutes().value_or(0)));
}

/// Idle time discarded on one side can move the start past a stop made on the other: the whole
/// interval up to that stop was idle, so the entry stays stopped where it now starts and holds no
/// time.
void collapsePassedStart(TimeEntry &entry)
{
    if (!entry.endedAt() || *entry.endedAt() >= entry.startedAt())
        return;
    entry.setEndedAt(entry.startedAt());
    entry.setDurationSeconds(TimerRounding::finalizedDuration(0, entry.roundingMinutes().value_or(0)));
}

/// A row uploaded while its task was not on the uploading device yet has the task but not its
/// project, and one uploaded before its task moved names the project the task left: the entry here
/// knows the task's project and uploads it again.
bool lacksProject(const TimeEntry &entry, const RemoteTimeEntryRow &row)
{
    const TaskItem *task = entry.task();
    const Project *project = task ? task->project() : nullptr;
    return row.projectId != (project ? project->supabaseId() : std::nullopt) && row.taskId && project
        && project->supabaseId() && task->supabaseId() == row.taskId;
}

/// A task made here and not written yet has no backend id, so the entry reads no task, as its
/// row uploaded without one does: the entry stays pending for the task to follow once written.
bool awaitsTask(const TimeEntry &entry)
{
    const TaskItem *task = entry.task();
    return task && task->needsSync() && !task->supabaseId();
}

QString dateText(const QDateTime &at)
{
    return at.toString(Qt::ISODateWithMs);
}

} // namespace

RemoteEntryMerge::RemoteEntryMerge(
    ModelContext &context, std::optional<QUuid> signedInUser, qint64 serverOffsetMs)
    : m_context(context)
    , m_signedInUser(std::move(signedInUser))
    , m_serverOffsetMs(serverOffsetMs)
{
}

RemoteEntryMerge::~RemoteEntryMerge()
{
    if (m_missingTasks.isEmpty())
        return;
    const QString firstTask = TimerLogText::shortId(m_missingTasks.constBegin().key());
    if (m_rowsWithoutTask == 1) {
        qCCritical(lcTimerEngine).noquote()
            << u"[upsertLocalEntry] ⚠️ NO TASK FOUND for taskId=%1 - entry will be unlinked (taskSupabaseId stored for later relink)"_s
                   .arg(firstTask);
        return;
    }
    qCCritical(lcTimerEngine).noquote()
        << u"[upsertLocalEntry] ⚠️ NO TASK FOUND for %1 rows of %2 tasks (first taskId=%3) - entries will be unlinked (taskSupabaseId stored for later relink)"_s
               .arg(m_rowsWithoutTask)
               .arg(m_missingTasks.size())
               .arg(firstTask);
}

TaskItem *RemoteEntryMerge::findTaskBySupabaseId(const std::optional<QUuid> &supabaseId)
{
    if (!supabaseId)
        return nullptr;
    if (!m_tasksByBackendId) {
        m_tasksByBackendId.emplace();
        for (TaskItem *task : m_context.fetch<TaskItem>()) {
            if (task->supabaseId() && !m_tasksByBackendId->contains(*task->supabaseId()))
                m_tasksByBackendId->insert(*task->supabaseId(), task);
        }
    }
    TaskItem *task = m_tasksByBackendId->value(*supabaseId);
    return task && !task->isDeleted() ? task : nullptr;
}

TaskItem *RemoteEntryMerge::taskOf(const RemoteTimeEntryRow &row)
{
    TaskItem *task = findTaskBySupabaseId(row.taskId);
    if (task) {
        qCDebug(lcTimerEngine).noquote() << u"[upsertLocalEntry] 🔗 Task found: %1 (supabaseId: %2)"_s.arg(
            task->name(), task->supabaseId() ? TimerLogText::shortId(*task->supabaseId()) : u"nil"_s);
        if (row.startedAt > task->lastUsedAt())
            task->setLastUsedAt(row.startedAt);
    } else if (row.taskId) {
        ++m_rowsWithoutTask;
        ++m_missingTasks[*row.taskId];
    }
    return task;
}

RemoteEntryMerge::Result RemoteEntryMerge::merge(const RemoteTimeEntryRow &row)
{
    if (row.endedAt && *row.endedAt < row.startedAt) {
        qCCritical(lcTimerEngine).noquote()
            << u"upsertLocalEntry: refused negative-duration endedAt=%1 < startedAt=%2 for entry %3, skipping row"_s
                   .arg(dateText(*row.endedAt), dateText(row.startedAt), TimerLogText::id(row.id));
        return {nullptr, Outcome::Refused};
    }
    TimeEntry *entry = nullptr;
    bool revived = false;
    std::optional<QDateTime> freedAt;
    if (SyncTombstone *tombstone = m_context.find<SyncTombstone>(row.id)) {
        if (!tombstone->confirmedAt()) {
            qCInfo(lcTimerEngine).noquote()
                << u"[upsertLocalEntry] 🪦 Ignoring row of entry %1 deleted here (delete not confirmed yet)"_s
                       .arg(TimerLogText::shortId(row.id));
            return {nullptr, Outcome::Deleted};
        }
        // Only a row written after the delete brings the entry back; one as old as what the delete
        // removed arrived late.
        const std::optional<QDateTime> deletedAfter
            = TimeEntryServerValues::agreedAt(tombstone->serverBase().value_or(QString()));
        if (deletedAfter && row.updatedAt <= *deletedAfter) {
            qCInfo(lcTimerEngine).noquote()
                << u"[upsertLocalEntry] 🪦 Ignoring row of entry %1 from before its delete here"_s.arg(
                       TimerLogText::shortId(row.id));
            return {nullptr, Outcome::Deleted};
        }
        // Written after the delete, yet every change it holds was made before it (an offline edit
        // uploaded late): the person deleted the entry after that change, so the delete goes again.
        if (!changedSinceDelete(*tombstone, row)) {
            qCInfo(lcTimerEngine).noquote()
                << u"[upsertLocalEntry] 🪦 Row of entry %1 holds only changes made before its delete here; deleting it again"_s
                       .arg(TimerLogText::shortId(row.id));
            tombstone->setConfirmedAt(std::nullopt);
            m_deletesToSend = true;
            return {nullptr, Outcome::Deleted};
        }
        freedAt = TimeEntryServerForm::billingFreedAt(tombstone->values().value_or(QString()));
        entry = revive(*tombstone, row);
        revived = entry != nullptr;
    } else {
        entry = m_context.find<TimeEntry>(row.id);
    }
    const bool otherUser = (m_signedInUser && row.userId != *m_signedInUser)
        || (entry && entry->userId() && *entry->userId() != row.userId);
    if (otherUser) {
        qCCritical(lcTimerEngine).noquote()
            << u"[upsertLocalEntry] ⚠️ Ignoring row of entry %1 owned by user %2, not the entry's or the signed-in user"_s
                   .arg(TimerLogText::shortId(row.id), TimerLogText::shortId(row.userId));
        return {nullptr, Outcome::OtherUser};
    }
    if (entry) {
        const std::optional<QDateTime> agreedAt = TimeEntryServerValues::agreedAt(entry->serverBase());
        if (agreedAt && row.updatedAt < *agreedAt) {
            qCDebug(lcTimerEngine).noquote()
                << u"[upsertLocalEntry] Ignoring stale row of entry %1 (row updatedAt=%2, agreed updatedAt=%3)"_s
                       .arg(TimerLogText::shortId(row.id), dateText(row.updatedAt), dateText(*agreedAt));
            return {nullptr, Outcome::Stale};
        }
    }
    TaskItem *task = taskOf(row);
    if (!entry) {
        TimeEntry *created = create(row, task);
        if (notesProjectBehindTask(*created, row))
            created->setNeedsSync(true);
        return {created, Outcome::Created, created->needsSync()};
    }
    Result merged = mergeInto(*entry, row, task);
    if (revived && freedAt && freeRevived(*entry, row, *freedAt))
        merged.pending = true;
    // What this device changed before its delete stands beside the other device's change and goes
    // up; nothing else would send it before the next upload.
    if (revived && merged.pending)
        m_revivedWithChanges = true;
    return merged;
}

RemoteEntryMerge::Result RemoteEntryMerge::mergeInto(
    TimeEntry &entry, const RemoteTimeEntryRow &row, TaskItem *task)
{
    const QString baseText = baseTextFor(entry, row, task);
    const FieldDecision decision(
        entry, row, task, m_serverOffsetMs, baseText,
        [this, id = entry.id()] { return billedByLineHere(id); },
        [this, id = entry.id()](const QUuid &invoiceId) { return billedHereApartFrom(id, invoiceId); },
        [this, id = entry.id()] { return paidOnLinesHereAt(id); }, ownSentEnds(entry));
    // Against the base this device agreed on, and only for an entry with changes of its own (not the
    // echo of an upload, whose values and times are that upload's).
    const bool againstAgreement
        = baseText == entry.serverBase() && (entry.needsSync() || entry.holdsServerValues());
    const ServerBase agreedBase = againstAgreement ? ServerBase::fromText(baseText) : ServerBase();
    const RemoteFields fields = decision.remoteFields();
    const bool billingVoid = decision.billingGivesWayToRowInvoice();
    const QString chosenStatus = rawValue(entry.billingStatus());
    const std::optional<QDateTime> billingChosenAt = TimeEntryServerValues::billingStatusChosenAt(entry);
    const QDateTime localStart = entry.startedAt();
    const std::optional<QDateTime> localEnd = entry.endedAt();
    const bool hadTask = entry.task() != nullptr;
    // The base is set below, from the row.
    entry.writeBeforeSettingBase([&] {
        writeRemoteFields(entry, row, task, fields);
        refinalizeMixedInterval(entry, row, localStart, localEnd, fields);
        collapsePassedStart(entry);
        // A task that arrived after the entry joins it once the entry stands for the row's task.
        if (task && !entry.task() && entry.taskSupabaseId() == row.taskId)
            entry.setTask(task);
    });
    // A field that holds the row's value now owes no change time: the row dates it. Unless this device
    // changed it, against the base it agreed on, later than the row dates it: back to the agreed value
    // the row holds, or to the value another device chose earlier. That change still goes up, or a
    // change of the field made between the two and arriving from elsewhere would win there. A choice
    // of the row's value within the clock's precision of the row's may be that row's own echo. A
    // billing chosen with a line that gives way to the row's invoice is no choice: the row's stands.
    bool owed = false;
    if (!entry.fieldChangeTimes().isEmpty()) {
        QStringList settled;
        for (const Field &f : TimeEntryServerValues::fields()) {
            if (!f.same(entry, row, task))
                continue;
            if (billingVoid && (f.key == billingStatusKey || f.key == billableKey)) {
                settled.append(f.key);
                continue;
            }
            const std::optional<QDateTime> at
                = FieldChangeTimes::localTime(entry.fieldChangeTimes(), f.key, f.local(entry));
            const std::optional<QJsonValue> agreedValue
                = agreedBase.isEmpty() ? std::nullopt : TimeEntryServerValues::baseValue(agreedBase, f.key);
            const bool changedBack = agreedValue == std::optional(f.local(entry));
            const QDateTime rowAt = remoteFieldChangeTime(row, f.key);
            const QDateTime chosenAt = at ? changeTimeOnServer(*at, m_serverOffsetMs) : QDateTime();
            const bool later = at
                && (changedBack ? chosenAt > rowAt
                                : agreedValue && chosenAt > rowAt.addMSecs(ServerClockOffset::precisionMs));
            if (later)
                owed = true;
            else
                settled.append(f.key);
        }
        entry.setFieldChangeTimes(FieldChangeTimes::without(entry.fieldChangeTimes(), settled));
        if (billingChosenAt && !billingVoid && settled.contains(billingStatusKey))
            TimeEntryServerValues::keepBillingChosenAfterDeletes(entry, chosenStatus, *billingChosenAt);
    }
    if (!hadTask && entry.task())
        qCInfo(lcTimerEngine).noquote()
            << u"[upsertLocalEntry] ✅ LINKED task to existing entry: %1"_s.arg(entry.task()->name());

    entry.setCreatedAt(row.createdAt);
    if (!entry.userId())
        entry.setUserId(row.userId);

    const bool pending = owed || !TimeEntryServerValues::sameValues(entry, row, task)
        || notesProjectBehindTask(entry, row) || awaitsTask(entry);
    if (pending) {
        qCInfo(lcTimerEngine).noquote()
            << u"[upsertLocalEntry] ⏸️ Preserving local pending edits for entry %1 (remote updatedAt=%2, local updatedAt=%3)"_s
                   .arg(TimerLogText::shortId(entry.id()), dateText(row.updatedAt),
                       dateText(entry.updatedAt()));
        entry.setNeedsSync(true);
    } else {
        entry.setUpdatedAt(row.updatedAt);
        entry.setNeedsSync(false);
        entry.setLastSyncedAt(row.updatedAt);
        entry.setLastSyncError(std::nullopt);
        entry.setSyncAttempts(0);
    }
    // After the mark: an agreed entry's own values are its base, so only the date is kept.
    entry.setServerBase(pending ? TimeEntryServerValues::baseTextOf(row, task)
                                : TimeEntryServerForm::datedText(row.updatedAt));
    return {&entry, Outcome::Merged, pending};
}

QString RemoteEntryMerge::baseTextFor(
    const TimeEntry &entry, const RemoteTimeEntryRow &row, const TaskItem *task) const
{
    if (!m_unansweredUploads)
        return entry.serverBase();
    const UnansweredUpload sent = m_unansweredUploads(entry);
    const auto isEcho = [&row, task](const QString &text) {
        QJsonObject values = ServerBase::fromText(text).values();
        values.remove(u"updated_at"_s);
        return !values.isEmpty() && values == TimeEntryServerValues::ofRow(row, task);
    };
    // The echo of the upload on its way, read before its answer: the row holds what this device
    // sent, so what changed here since (a task written during the call) is no change made elsewhere.
    if (!sent.inFlight.isEmpty() && entry.hasServerBase() && isEcho(sent.inFlight)) {
        qCInfo(lcTimerEngine).noquote()
            << u"[upsertLocalEntry] Row of entry %1 is the echo of its upload on its way"_s.arg(
                   TimerLogText::shortId(entry.id()));
        return sent.inFlight;
    }
    // The row of an upload whose answer was lost holds what this device sent: a stop that reached
    // the server and an edit of its end made since are one device's changes, not two stops.
    if (!sent.lost.isEmpty() && entry.hasServerBase() && isEcho(sent.lost)) {
        qCInfo(lcTimerEngine).noquote()
            << u"[upsertLocalEntry] Row of entry %1 holds what its unanswered upload sent"_s.arg(
                   TimerLogText::shortId(entry.id()));
        return sent.lost;
    }
    if (entry.hasServerBase() || sent.isEmpty())
        return entry.serverBase();
    // The call on its way when the row is its echo; else the lost one, which reached the server
    // first and which another device may have changed since.
    QString chosen = !sent.inFlight.isEmpty() && (sent.lost.isEmpty() || isEcho(sent.inFlight))
        ? sent.inFlight
        : sent.lost;
    qCInfo(lcTimerEngine).noquote()
        << u"[upsertLocalEntry] Row of entry %1 merged against what its unanswered first upload sent"_s.arg(
               TimerLogText::shortId(entry.id()));
    return chosen;
}

QList<QJsonValue> RemoteEntryMerge::ownSentEnds(const TimeEntry &entry) const
{
    if (!m_unansweredUploads)
        return {};
    const UnansweredUpload sent = m_unansweredUploads(entry);
    QList<QJsonValue> ends;
    for (const QString &text : {sent.inFlight, sent.lost}) {
        if (text.isEmpty())
            continue;
        const std::optional<QJsonValue> end
            = TimeEntryServerValues::baseValue(ServerBase::fromText(text), u"ended_at"_s);
        if (end && !end->isNull())
            ends.append(*end);
    }
    return ends;
}

bool RemoteEntryMerge::billedByLineHere(const QUuid &entryId)
{
    if (!m_billedByLines) {
        m_billedByLines.emplace();
        // A deleted invoice or line leaves the store at once (behind its tombstone): every line held
        // belongs to an invoice that stands here.
        for (const InvoiceLineItem *line : m_context.fetch<InvoiceLineItem>()) {
            const Invoice *invoice = line->invoice();
            if (!invoice)
                continue;
            for (const QUuid &id : line->billedTimeEntryIds()) {
                QSet<QUuid> &invoices = (*m_billedByLines)[id];
                invoices.insert(invoice->id());
                if (invoice->supabaseId())
                    invoices.insert(*invoice->supabaseId());
            }
        }
    }
    return m_billedByLines->contains(entryId);
}

bool RemoteEntryMerge::billedHereApartFrom(const QUuid &entryId, const QUuid &invoiceId)
{
    return billedByLineHere(entryId) && !m_billedByLines->value(entryId).contains(invoiceId);
}

std::optional<QDateTime> RemoteEntryMerge::paidOnLinesHereAt(const QUuid &entryId)
{
    std::optional<QDateTime> at;
    const auto later = [&at](const QDateTime &t) {
        if (t.isValid() && (!at || t > *at))
            at = t;
    };
    // The lines' invoices, from the index the merge already keeps (their backend ids find none).
    QSet<const Invoice *> invoices;
    if (billedByLineHere(entryId)) {
        for (const QUuid &id : m_billedByLines->value(entryId)) {
            if (const Invoice *invoice = m_context.find<Invoice>(id))
                invoices.insert(invoice);
        }
    }
    for (const Invoice *invoice : std::as_const(invoices)) {
        // Sent or not: time marked paid with a payment that went up since is still that payment's.
        for (const InvoicePayment *payment : invoice->payments())
            later(payment->updatedAt());
        if (invoice->status() == rawValue(InvoiceStatus::Paid)) {
            if (const std::optional<QDateTime> marked = FieldChangeTimes::localTime(
                    invoice->fieldChangeTimes(), u"status"_s, QJsonValue(invoice->status())))
                later(*marked);
        }
    }
    return at;
}

bool RemoteEntryMerge::notesProjectBehindTask(const TimeEntry &entry, const RemoteTimeEntryRow &row)
{
    if (!lacksProject(entry, row))
        return false;
    // A row naming the task and no project is surely behind: every task on the server has one, so
    // only a device that did not have the task yet writes it so. Another project is surely behind
    // only when the row is older than the task known here: a newer one may come from a device that
    // knows a later move, and answering it at once could bounce the two back and forth.
    const std::optional<QDateTime> taskAgreedAt
        = ServerBase::fromText(entry.task()->serverBase()).updatedAt();
    if (!row.projectId || (taskAgreedAt && row.updatedAt < *taskAgreedAt))
        m_projectsBehindTasks = true;
    return true;
}

bool RemoteEntryMerge::changedSinceDelete(const SyncTombstone &tombstone, const RemoteTimeEntryRow &row)
{
    if (!tombstone.values())
        return true;
    // The delete reached the server before this row did: it was made no later than the row's stamp.
    const QDateTime deletedOnServer
        = std::min(changeTimeOnServer(tombstone.createdAt(), m_serverOffsetMs), row.updatedAt);
    // Only a field that differs from what the delete removed here is a change the row brings; it is
    // dated by its own time (the row's whole-row time can be later than the edit it carries).
    const ServerBase removed = ServerBase::fromText(*tombstone.values());
    const QJsonObject values = TimeEntryServerValues::ofRow(row, findTaskBySupabaseId(row.taskId));
    for (const Field &f : TimeEntryServerValues::fields()) {
        const QJsonValue value = values.contains(f.key) ? values.value(f.key) : QJsonValue();
        if (TimeEntryServerValues::baseValue(removed, f.key).value_or(QJsonValue()) != value
            && remoteFieldChangeTime(row, f.key) >= deletedOnServer)
            return true;
    }
    return false;
}

TimeEntry *RemoteEntryMerge::revive(SyncTombstone &tombstone, const RemoteTimeEntryRow &row)
{
    // Deleted here and on the server, yet uploaded again by a device that had changed it before it
    // heard of the delete: the changes there are kept, and so is what this device had.
    std::optional<RemoteTimeEntryRow> had;
    if (tombstone.values()) {
        QJsonObject values = ServerBase::fromText(*tombstone.values()).values();
        values.insert(u"id"_s, row.id.toString(QUuid::WithoutBraces));
        values.insert(u"user_id"_s, row.userId.toString(QUuid::WithoutBraces));
        values.insert(u"created_at"_s, Iso8601::withMilliseconds(row.createdAt));
        if (!values.contains(billableKey))
            values.insert(billableKey, row.isBillable);
        try {
            had = RemoteTimeEntryRow::fromJson(values);
        } catch (const std::exception &) {
            had.reset();
        }
    }
    const QString agreed = tombstone.serverBase().value_or(QString());
    m_context.remove(&tombstone);
    qCInfo(lcTimerEngine).noquote()
        << u"[upsertLocalEntry] 🪦 Entry %1 deleted here came back from another device; merged with the values it had here"_s
               .arg(TimerLogText::shortId(row.id));
    if (!had)
        return nullptr;
    TimeEntry *entry = create(*had, taskOf(*had));
    entry->setServerBase(agreed);
    if (agreed.isEmpty())
        entry->setLastSyncedAt(std::nullopt);
    entry->setNeedsSync(!TimeEntryServerValues::holdsBase(*entry, agreed));
    return entry;
}

bool RemoteEntryMerge::freeRevived(TimeEntry &entry, const RemoteTimeEntryRow &row, const QDateTime &freedAt)
{
    if (entry.billingStatus() != BillingStatus::Invoiced && entry.billingStatus() != BillingStatus::Paid)
        return false;
    // The row carries the billing it had before the delete unless it dates a choice of its own; one
    // made after this device's delete of the invoice is the later change and stands.
    const QDateTime freedOnServer = changeTimeOnServer(freedAt, m_serverOffsetMs);
    for (const QString &key : {billingStatusKey, billableKey}) {
        const std::optional<QDateTime> chosen = ownFieldChangeTime(row, key);
        if (chosen && *chosen > freedOnServer)
            return false;
    }
    entry.setBillingStatus(BillingStatus::Unbilled);
    entry.setFieldChangeTimes(FieldChangeTimes::refreshed(entry.fieldChangeTimes(),
        {{billingStatusKey, rawValue(BillingStatus::Unbilled)}}, ServerBase::fromText(entry.serverBase()),
        freedAt));
    entry.setUpdatedAt(std::max(entry.updatedAt(), freedAt));
    entry.setNeedsSync(true);
    qCInfo(lcTimerEngine).noquote()
        << u"[upsertLocalEntry] Entry %1 came back billed by an invoice deleted here since; freed"_s.arg(
               TimerLogText::shortId(entry.id()));
    return true;
}

TimeEntry *RemoteEntryMerge::create(const RemoteTimeEntryRow &row, TaskItem *task)
{
    TimeEntry::Values values;
    values.id = row.id;
    values.startedAt = row.startedAt;
    values.endedAt = row.endedAt;
    values.note = row.note.value_or(QString());
    values.isBillable = row.isBillable;
    values.billingStatusRaw = rawValue(billingStatusOf(row));
    values.hourlyRate = row.hourlyRate;
    values.createdAt = row.createdAt;
    values.updatedAt = row.updatedAt;
    values.durationSeconds = row.durationSeconds;
    values.roundingMinutes = row.roundingMinutes;
    values.categoryId = row.categoryId;
    values.categoryName = row.categoryName;
    values.categoryColorHex = row.categoryColorHex;
    values.categorySystemKeyRaw = row.categorySystemKey;
    values.categoryConfidence = row.categoryConfidence;
    values.categorySource = row.categorySource;
    values.task = task;
    values.taskSupabaseId = row.taskId;
    values.userId = row.userId;
    values.workspaceId = workspaceOf(row, task);
    TimeEntry *entry = m_context.insert(TimeEntry::make(values));
    if (row.endGuessed)
        entry->setGuessedEndedAt(row.endedAt);
    entry->setLastSyncedAt(row.updatedAt);
    entry->setServerBase(TimeEntryServerForm::datedText(row.updatedAt));
    return entry;
}
