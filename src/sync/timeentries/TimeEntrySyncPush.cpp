// The upload of one entry and the remote delete.
#include "sync/timeentries/TimeEntrySyncService.h"

#include "models/BillingStatus.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "models/TimeEntryServerForm.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Iso8601.h"
#include "platform/foundation/UuidText.h"
#include "platform/foundation/Waits.h"
#include "platform/supabase/NextEmission.h"
#include "platform/supabase/SupabaseClient.h"
#include "platform/supabase/SupabaseError.h"
#include "sync/ChangeTime.h"
#include "sync/FieldChangeTimes.h"
#include "sync/ServerBase.h"
#include "sync/ServerClockOffset.h"
#include "sync/timeentries/EndCorrection.h"
#include "sync/timeentries/TimeEntryServerValues.h"
#include "sync/timeentries/TimeEntrySyncLogging.h"
#include "sync/timeentries/TimeEntryUpsertParameters.h"

#include <QScopeGuard>
#include <QTimeZone>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString skippedZeroDurationText = u"Skipped zero-duration time entry"_s;
constexpr auto firstBackoff = std::chrono::milliseconds(500);
// The server's answer to an upload over a row that changed since it was read.
const QString changedOnServerCode = u"PT409"_s;

/// The date of values this device sent without an answer: older than any row, so the row's
/// differences count as changes made on the server.
QDateTime unagreedDate()
{
    return QDateTime::fromMSecsSinceEpoch(0, QTimeZone::utc());
}

QString defaultDateText(const QDateTime &instant)
{
    return instant.toUTC().toString(u"yyyy-MM-dd HH:mm:ss"_s) + u" +0000"_s;
}

/// The entry while it is still in its store: a push suspends at every call, and the entry may be
/// deleted meanwhile.
class EntryGuard {
public:
    explicit EntryGuard(TimeEntry &entry)
        : m_entry(&entry)
        , m_weak(entry.weak_from_this())
        , m_tracked(!m_weak.expired())
    {
    }

    TimeEntry *get() const
    {
        if (m_tracked && m_weak.expired())
            return nullptr;
        return m_entry->isDeleted() ? nullptr : m_entry;
    }

private:
    TimeEntry *m_entry;
    std::weak_ptr<ModelObject> m_weak;
    bool m_tracked;
};

} // namespace

bool TimeEntrySyncService::isTaskForeignKeyViolation(const UnderlyingError &error)
{
    const QString text = error.description.toLower() + u' ' + error.localizedDescription.toLower();
    return text.contains(u"time_entries_task_id_fkey"_s)
        || (text.contains(u"foreign key"_s) && text.contains(u"task_id"_s));
}

std::optional<QJsonObject> TimeEntrySyncService::withoutRefusedTask(
    const UpsertAnswer &answer, QJsonObject parameters)
{
    if (!answer.failure || !parameters.contains(u"p_task_id"_s)
        || !isTaskForeignKeyViolation(*answer.failure))
        return std::nullopt;
    parameters.remove(u"p_task_id"_s);
    parameters.remove(u"p_project_id"_s);
    return parameters;
}

bool TimeEntrySyncService::isChangedOnServer(const UnderlyingError &error)
{
    return error.description.contains(changedOnServerCode);
}

QCoro::Task<TimeEntrySyncService::UpsertAnswer> TimeEntrySyncService::callUpsert(
    const QJsonObject &parameters)
{
    UpsertAnswer answer;
    try {
        if (!m_client)
            throw SupabaseError(SupabaseError::Kind::InvalidRequest, u"The backend client is gone"_s);
        const QJsonValue stamp = co_await m_client->rpc(u"upsert_time_entry"_s, parameters);
        if (stamp.isString())
            answer.updatedAt = Iso8601::parse(stamp.toString());
    } catch (...) {
        answer.failure = UnderlyingError::from(std::current_exception());
    }
    co_return answer;
}

QDateTime TimeEntrySyncService::serverNow() const
{
    const QDateTime device = m_clock ? m_clock->now() : QDateTime::currentDateTimeUtc();
    return m_client ? ServerClockOffset::of(*m_client, m_clock).toServerTime(device) : device;
}

QDateTime TimeEntrySyncService::lastAnswerServerTime() const
{
    return lastAnswerDate().value_or(serverNow());
}

std::optional<QDateTime> TimeEntrySyncService::lastAnswerDate() const
{
    return m_client ? ServerClockOffset::of(*m_client, m_clock).lastServerDate() : std::nullopt;
}

void TimeEntrySyncService::recordPushSuccess(TimeEntry *entry, const QDateTime &now, bool changedMeanwhile)
{
    setLastPushedAt(now);
    if (!entry)
        return;
    // The server has what was sent; an edit made during the call has not been sent yet. A server row
    // merged during the call that matched the entry (our own echo) already cleared the flag: the
    // server then holds the entry as it is now, so nothing is left to send.
    changedMeanwhile = changedMeanwhile && entry->needsSync();
    entry->setNeedsSync(changedMeanwhile);
    entry->setLastSyncedAt(now);
    entry->setLastSyncError(std::nullopt);
    entry->setSyncAttempts(0);
    if (changedMeanwhile) {
        veltoLog(lcTimeEntrySync, "TimeEntrySyncService")
            << "⏳ Entry " << UuidText::upper(entry->id()) << " changed while it was pushed; it stays queued";
    }
}

QCoro::Task<> TimeEntrySyncService::push(TimeEntry &entryRef, std::optional<QDateTime> readUpdatedAt)
{
    setLastError(std::nullopt);
    const EntryGuard guard(entryRef);
    const QUuid entryId = entryRef.id();
    const QString entryText = UuidText::upper(entryId);

    if (!entryRef.userId()) {
        setLastError(TimeEntrySyncError::missingUserId());
        veltoLog(lcTimeEntrySync, "TimeEntrySyncService")
            << "⚠️  Skipping entry " << entryText << " — no userId";
        throw TimeEntrySyncError::missingUserId();
    }
    const QUuid userId = *entryRef.userId();
    QPointer<TimeEntrySyncService> self = this;

    // One upload of an entry at a time. A second one beside the first would be conditional on what
    // was agreed before the first, and the first one's echo, merged while both are out, would be
    // taken for a change made elsewhere: the edit going up in the second would be undone.
    bool waited = false;
    while (m_entriesUploading.contains(entryId)) {
        waited = true;
        if (!co_await NextEmission(this, &TimeEntrySyncService::entryUploadEnded) || !self)
            co_return;
    }
    if (!guard.get())
        co_return;
    TimeEntry &current = *guard.get();
    // The upload before sent it all, or its answer moved the row this one writes over.
    if (waited && !current.needsSync())
        co_return;
    if (const std::optional<QDateTime> agreed = TimeEntryServerValues::agreedAt(current.serverBase());
        waited && readUpdatedAt && agreed && *agreed > *readUpdatedAt)
        readUpdatedAt = agreed;
    m_entriesUploading.insert(entryId);
    const auto ended = qScopeGuard([self, entryId] {
        if (!self)
            return;
        self->m_entriesUploading.remove(entryId);
        Q_EMIT self->entryUploadEnded(entryId);
    });

    // An empty entry the server already has is uploaded: it emptied by merging, and the server's
    // copy would keep the time.
    const bool onServer = current.lastSyncedAt() || current.hasServerBase();
    if (current.endedAt()
        && (*current.endedAt() < current.startedAt()
            || (*current.endedAt() == current.startedAt() && !onServer))) {
        veltoLog(lcTimeEntrySync, "TimeEntrySync")
            << "⚠️ Skipping zero/negative entry " << entryText << " — endedAt ("
            << defaultDateText(*current.endedAt()) << ") <= startedAt ("
            << defaultDateText(current.startedAt()) << ")";
        current.setNeedsSync(false);
        current.setLastSyncError(skippedZeroDurationText);
        co_return;
    }

    const SessionScope scope = m_scope;
    const int maxAttempts = m_isOnline ? 2 : 1;
    // Not known to be on the server: written only if the server has neither it nor its delete. An
    // earlier upload may have reached it with its answer lost, and a change made elsewhere since
    // must be merged before this one goes over it.
    const bool ifAbsent = !onServer && !readUpdatedAt;
    // Not read for this upload (another upload of it may have taken the read): it writes over the
    // row last agreed on only, never over a change made elsewhere since.
    const std::optional<QDateTime> expectedUpdatedAt
        = readUpdatedAt || !onServer ? readUpdatedAt : TimeEntryServerValues::agreedAt(current.serverBase());
    UnderlyingError lastFailure;
    for (int attempt = 1;; ++attempt) {
        if (!scope.isCurrent()) {
            // The entry belongs to a session that ended: what the server said is not this one's.
            veltoLog(lcTimeEntrySync, "TimeEntrySyncService")
                << "Dropping the upload of entry " << entryText << ": its signed-in scope ended";
            co_return;
        }
        // Its change times go up on the server's clock, which this client may not have heard yet.
        const std::optional<UnderlyingError> unmeasured = co_await serverClockMeasured();
        if (!self)
            co_return;
        if (!scope.isCurrent())
            continue; // dropped at the top of the loop
        TimeEntry *entry = guard.get();
        if (!entry) {
            lastFailure = {u"The time entry was deleted before it was pushed"_s,
                u"The time entry was deleted before it was pushed"_s};
            break;
        }
        // Built from the entry's values now; kept to see afterwards whether it changed meanwhile.
        const TimeEntryUpsertParameters::Map sent = TimeEntryUpsertParameters::build(*entry, userId);
        const QDateTime sentUpdatedAt = entry->updatedAt();
        const std::optional<QUuid> taskId = TimeEntryUpsertParameters::taskId(*entry);
        const bool running = !entry->endedAt().has_value();
        // What goes up, as a base: once answered, the values the server agreed on are these, not
        // the entry's then, which may have changed meanwhile (a task written during the call).
        const QString sentEntryBase = TimeEntryServerValues::acknowledgedText(*entry, unagreedDate());
        const QString sentWithoutTaskBase
            = TimeEntryServerValues::acknowledgedText(*entry, unagreedDate(), false);

        // Dated when the change was made, not when it arrives: a field another device changed too
        // goes to the later change.
        const qint64 offsetMs = m_client ? ServerClockOffset::of(*m_client, m_clock).offsetMs() : 0;
        const QDateTime changedAt = changeTimeOnServer(sentUpdatedAt, offsetMs);
        const QJsonObject localValues = TimeEntryServerValues::localValues(*entry);
        QJsonObject fieldTimes = FieldChangeTimes::onServer(entry->fieldChangeTimes(), localValues, offsetMs);
        // The billing chosen here that goes up, dated on this device's clock.
        const QJsonValue sentBilling = localValues.value(u"billing_status"_s);
        const std::optional<QDateTime> billingChosenAt = TimeEntryServerValues::billingStatusChosenAt(*entry);
        EndCorrection::date(fieldTimes, *entry);
        const auto withCondition = [&expectedUpdatedAt, ifAbsent, changedAt, fieldTimes](
                                       const TimeEntryUpsertParameters::Map &parameters) {
            QJsonObject json = TimeEntryUpsertParameters::toJson(parameters);
            json.insert(u"p_changed_at"_s, Iso8601::withMilliseconds(changedAt));
            if (!fieldTimes.isEmpty())
                json.insert(u"p_field_changed_at"_s, fieldTimes);
            if (expectedUpdatedAt)
                json.insert(u"p_expected_updated_at"_s, Iso8601::withMilliseconds(*expectedUpdatedAt));
            else if (ifAbsent)
                json.insert(u"p_if_absent"_s, u"true"_s);
            return json;
        };
        UpsertAnswer answer {.failure = unmeasured};
        if (!unmeasured) {
            m_uploadsInFlight.insert(entryId, sentEntryBase);
            answer = co_await callUpsert(withCondition(sent));
            if (!self)
                co_return;
        }
        bool viaFallback = false;
        if (const std::optional<QJsonObject> withoutTask
            = unmeasured ? std::nullopt : withoutRefusedTask(answer, withCondition(sent))) {
            // The entry keeps its task, so the next push sends it again.
            m_uploadsInFlight.insert(entryId, sentWithoutTaskBase);
            answer = co_await callUpsert(*withoutTask);
            viaFallback = true;
        }
        const std::optional<UnderlyingError> &failure = answer.failure;
        if (!self)
            co_return;
        // What the call that may have reached the server sent.
        const QString sentBase = viaFallback ? sentWithoutTaskBase : sentEntryBase;
        m_uploadsInFlight.remove(entryId);
        entry = guard.get();
        if (!scope.isCurrent())
            continue; // dropped at the top of the loop

        if (!failure) {
            if (entry)
                entry->setLostUpload({});
            if (const std::optional<QDateTime> chosenAt
                = entry ? TimeEntryServerValues::billingStatusChosenAt(*entry) : std::nullopt)
                TimeEntryServerValues::keepBillingChosenAfterDeletes(
                    *entry, rawValue(entry->billingStatus()), *chosenAt);
            const bool changedMeanwhile = entry
                && (TimeEntryUpsertParameters::build(*entry, userId) != sent
                    || entry->updatedAt() != sentUpdatedAt);
            recordPushSuccess(
                entry, m_clock ? m_clock->now() : QDateTime::currentDateTimeUtc(), changedMeanwhile);
            // Dated by the server's stamp of the row: a row it stamped later is never taken for stale,
            // whatever this device's clock says. A server that does not answer it gets the estimate.
            const QDateTime agreedAt = answer.updatedAt.value_or(serverNow());
            if (entry)
                entry->setServerBase(TimeEntryServerForm::redated(
                    viaFallback ? sentWithoutTaskBase : sentEntryBase, agreedAt));
            if (entry && billingChosenAt && sentBilling.isString())
                entry->setBillingSent(TimeEntryServerForm::billingSentText(
                    {sentBilling.toString(), *billingChosenAt, agreedAt}));
            if (entry && entry->task() && entry->task()->needsSync() && !sent.contains(u"p_task_id"_s)) {
                // A task made offline is not on the server yet: the row went up without it, and
                // the entry stays queued so the task follows once it is written.
                entry->setNeedsSync(true);
                veltoLog(lcTimeEntrySync, "TimeEntrySyncService")
                    << "⏳ Entry " << entryText << " stays queued until its task is on the server";
            }
            if (viaFallback) {
                veltoLog(lcTimeEntrySync, "TimeEntrySyncService")
                    << "✅ Pushed entry " << entryText << " via RPC without deleted remote task reference";
            } else {
                veltoLog(lcTimeEntrySync, "TimeEntrySyncService")
                    << "✅ Pushed " << (running ? "running" : "stopped") << " entry " << entryText
                    << " via RPC on attempt " << attempt
                    << " (task: " << (taskId ? UuidText::upper(*taskId) : u"nil"_s) << ")";
            }
            co_return;
        }

        if (isChangedOnServer(*failure)) {
            // Nothing was written: the caller merges the newer row and uploads again.
            if (entry)
                entry->setNeedsSync(true);
            if (entry && ifAbsent) {
                // An earlier upload reached the server: what it sent is what the server agreed on, so
                // the row's differences are changes made elsewhere. Without the memory of it (the
                // program ended before it saved the failure), the entry as it was saved is what went
                // up. A base agreed meanwhile (that upload's answer arrived during this call) stands:
                // it is what the server holds.
                const QString unanswered = entry->lostUpload();
                entry->setLostUpload({});
                if (!entry->hasServerBase())
                    entry->setServerBase(unanswered.isEmpty() ? sentEntryBase : unanswered);
                veltoLog(lcTimeEntrySync, "TimeEntrySyncService")
                    << "↩️ Entry " << entryText << " is already on the server; merging its row first";
            }
            veltoLog(lcTimeEntrySync, "TimeEntrySyncService")
                << "↩️ Entry " << entryText << " changed on the server since it was read; not written";
            throw TimeEntrySyncError::changedOnServer();
        }
        lastFailure = *failure;
        // The answer may be lost after the server wrote: this is what it would have agreed on. Of
        // first uploads the earliest reached the server first; a later upload sent newer values.
        if (entry && !unmeasured && (!ifAbsent || entry->lostUpload().isEmpty()))
            entry->setLostUpload(sentBase);
        if (entry) {
            entry->setSyncAttempts(entry->syncAttempts() + 1);
            entry->setLastSyncError(failure->localizedDescription);
        }
        veltoLog(lcTimeEntrySync, "TimeEntrySyncService")
            << "❌ Push failed for entry " << entryText << " (attempt " << attempt << "/" << maxAttempts
            << "): " << failure->description;
        if (attempt >= maxAttempts || !m_isOnline)
            break;
        // A wait cut short still leads to the next attempt.
        co_await Waits::sleepFor(firstBackoff * (1 << (attempt - 1)), CancellationToken());
        if (!self)
            co_return;
    }

    if (TimeEntry *entry = guard.get())
        entry->setNeedsSync(true);
    setLastError(TimeEntrySyncError::pushFailed(lastFailure));
    throw TimeEntrySyncError::pushFailed(lastFailure);
}

QCoro::Task<std::optional<UnderlyingError>> TimeEntrySyncService::serverClockMeasured()
{
    if (!m_client)
        co_return std::nullopt;
    try {
        co_await ServerClockOffset::of(*m_client, m_clock).measured();
    } catch (...) {
        co_return UnderlyingError::from(std::current_exception());
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> TimeEntrySyncService::writeLastValues(
    QUuid entryId, QUuid userId, QString values, QDateTime agreedAt, std::optional<QUuid> projectId)
{
    QPointer<TimeEntrySyncService> self = this;
    const std::optional<UnderlyingError> unmeasured = co_await serverClockMeasured();
    if (!self)
        co_return std::nullopt;
    if (unmeasured)
        throw TimeEntrySyncError::pushFailed(*unmeasured);
    const ServerBase last = ServerBase::fromText(values);
    QJsonObject parameters {
        {u"p_id"_s, UuidText::upper(entryId)},
        {u"p_user_id"_s, UuidText::upper(userId)},
        {u"p_expected_updated_at"_s, Iso8601::withMilliseconds(agreedAt)},
    };
    // Only the synced fields: a base text may keep marks of this device's own beside them.
    for (const TimeEntryServerValues::Field &field : TimeEntryServerValues::fields()) {
        const QJsonValue value = last.value(field.key);
        const QString key = u"p_"_s + field.key;
        if (value.isBool())
            parameters.insert(key, value.toBool() ? u"true"_s : u"false"_s);
        else if (value.isDouble() && field.key == u"rounding_minutes"_s)
            parameters.insert(key, QString::number(qint64(value.toDouble())));
        else if (value.isDouble())
            parameters.insert(key, TimeEntryUpsertParameters::realNumberText(value.toDouble()));
        else if (value.isString())
            parameters.insert(key, value.toString());
    }
    // An end guessed here for a copy seen running stays a guess, as its upload would have sent it.
    if (last.value(u"end_guessed"_s).toBool() && parameters.contains(u"p_ended_at"_s))
        parameters.insert(u"p_end_guessed"_s, u"true"_s);
    // The project goes with the task it follows from, as an upload sends it.
    if (projectId && parameters.contains(u"p_task_id"_s))
        parameters.insert(u"p_project_id"_s, UuidText::upper(*projectId));
    // Dated when they were changed here, as their own upload would have been.
    if (const std::optional<QDateTime> changed = last.updatedAt()) {
        const qint64 offsetMs = m_client ? ServerClockOffset::of(*m_client, m_clock).offsetMs() : 0;
        parameters.insert(
            u"p_changed_at"_s, Iso8601::withMilliseconds(changeTimeOnServer(*changed, offsetMs)));
    }
    UpsertAnswer answer = co_await callUpsert(parameters);
    if (!self)
        co_return std::nullopt;
    bool withTask = true;
    if (const std::optional<QJsonObject> withoutTask = withoutRefusedTask(answer, parameters)) {
        withTask = false;
        answer = co_await callUpsert(*withoutTask);
        if (!self)
            co_return std::nullopt;
    }
    if (!answer.failure) {
        veltoLog(lcTimeEntrySync, "TimeEntrySyncService")
            << "✅ Wrote the last values of deleted entry " << UuidText::upper(entryId);
        co_return TimeEntryServerForm::syncedText(values, answer.updatedAt.value_or(serverNow()), withTask);
    }
    if (isChangedOnServer(*answer.failure))
        co_return std::nullopt;
    veltoLog(lcTimeEntrySync, "TimeEntrySyncService")
        << "❌ Could not write the last values of deleted entry " << UuidText::upper(entryId) << ": "
        << answer.failure->description;
    throw TimeEntrySyncError::pushFailed(*answer.failure);
}

QCoro::Task<std::optional<RemoteTimeEntryRow>> TimeEntrySyncService::deleteRemoteEntry(const QUuid &entryId)
{
    setLastError(std::nullopt);
    QPointer<TimeEntrySyncService> self = this;
    const SessionScope scope = m_scope;
    std::optional<UnderlyingError> failure;
    std::optional<RemoteTimeEntryRow> removed;
    try {
        if (!m_client)
            throw SupabaseError(SupabaseError::Kind::InvalidRequest, u"The backend client is gone"_s);
        const QJsonArray rows = co_await m_client->from(u"time_entries"_s)
                                    .eq(u"id"_s, entryId)
                                    .remove()
                                    .returning(PostgrestQuery::Returning::Representation)
                                    .executeArray();
        if (!rows.isEmpty())
            removed = RemoteTimeEntryRow::fromJson(rows.first().toObject());
    } catch (...) {
        failure = UnderlyingError::from(std::current_exception());
    }
    if (!failure) {
        veltoLog(lcTimeEntrySync, "TimeEntrySyncService")
            << "✅ Deleted remote entry " << UuidText::upper(entryId);
        co_return removed;
    }
    if (self)
        setLastErrorFor(scope, TimeEntrySyncError::deleteFailed(*failure));
    veltoLog(lcTimeEntrySync, "TimeEntrySyncService")
        << "❌ Delete failed for entry " << UuidText::upper(entryId) << ": " << failure->description;
    throw TimeEntrySyncError::deleteFailed(*failure);
}
