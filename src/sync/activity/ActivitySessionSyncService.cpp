#include "sync/activity/ActivitySessionSyncService.h"

#include "models/ActivitySession.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Logging.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UuidText.h"
#include "platform/store/ModelContext.h"
#include "platform/store/StoreError.h"
#include "platform/supabase/SupabaseClient.h"
#include "platform/supabase/SupabaseError.h"
#include "sync/ConditionalRowWrite.h"
#include "sync/ServerBase.h"
#include "sync/ServerClockOffset.h"
#include "sync/TaxonomyRecordMerge.h"
#include "sync/activity/ActivityCaptureSettings.h"
#include "sync/activity/ActivityQueries.h"
#include "sync/activity/ActivitySessionFields.h"
#include "sync/activity/RemoteActivitySession.h"

#include <QJsonArray>
#include <QSet>

Q_LOGGING_CATEGORY(lcActivitySessionSync, "com.fernlake.Velto.ActivitySessionSyncService")

using namespace Qt::StringLiterals;

namespace {

const QString sessionsTable = u"activity_sessions"_s;

QString upperUuid(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

bool isTransientSessionError(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const SupabaseError &e) {
        return e.kind() == SupabaseError::Kind::Network || e.kind() == SupabaseError::Kind::Timeout;
    } catch (...) {
        return false;
    }
}

// The kind and code of a failure; an error's details hold the failing row and never leave here.
QString sessionErrorText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const SupabaseError &e) {
        return e.code().isEmpty() ? e.message() : u"%1 (%2)"_s.arg(e.message(), e.code());
    } catch (const StoreError &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}

QMap<QString, QString> batchFailureTags(qsizetype size, const QUuid &workspaceId)
{
    return {{u"batch_size"_s, QString::number(size)}, {u"operation"_s, u"batch_upsert"_s},
        {u"workspace_id"_s, upperUuid(workspaceId)}};
}

QMap<QString, QString> singleFailureTags(const QUuid &sessionId, const QUuid &workspaceId)
{
    return {{u"session_id"_s, upperUuid(sessionId)}, {u"operation"_s, u"single_upsert"_s},
        {u"workspace_id"_s, upperUuid(workspaceId)}};
}

/// The fields as far as their local values go: what dating a change needs, without lookups.
const TaxonomyFieldList<ActivitySession, RemoteActivitySessionRow> &valueFields()
{
    static const auto fields = ActivitySessionFields::fields({}, {});
    return fields;
}

ActivitySessionFields::EntryLookup entriesIn(ModelContext &context)
{
    return [&context](const QUuid &id) { return context.find<TimeEntry>(id); };
}

/// Tasks by backend id, the latest change among several holding one.
ActivitySessionFields::TaskLookup tasksIn(ModelContext &context)
{
    auto byId = std::make_shared<QHash<QUuid, TaskItem *>>();
    for (TaskItem *task : context.fetch<TaskItem>()) {
        if (!task->supabaseId())
            continue;
        TaskItem *&slot = (*byId)[*task->supabaseId()];
        if (!slot || task->updatedAt() >= slot->updatedAt())
            slot = task;
    }
    return [byId](const QUuid &id) { return byId->value(id); };
}

} // namespace

ActivitySessionSyncService::ActivitySessionSyncService(
    ModelContext &context, SupabaseClient &client, Settings *settings, const Clock &clock, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_client(client)
    , m_settings(settings)
    , m_clock(clock)
{
    // Measured from the first answer on: a change is put on the server's clock through it.
    ServerClockOffset::of(m_client, &m_clock);
    // Every save dates the fields it changed, whichever screen or pass made the change.
    m_context.setBeforeSave(ActivitySession::entity(),
        [](ModelObject &object) { dateFieldChanges(static_cast<ActivitySession &>(object), valueFields()); });
}

QUuid ActivitySessionSyncService::deviceId() const
{
    if (!m_deviceId.isNull())
        return m_deviceId;
    const QString key = deviceIdKey.toString();
    const QUuid stored = m_settings ? QUuid::fromString(m_settings->text(key).value_or(QString())) : QUuid();
    m_deviceId = stored.isNull() ? QUuid::createUuid() : stored;
    if (m_settings && stored.isNull())
        m_settings->setValue(key, UuidText::lower(m_deviceId));
    return m_deviceId;
}

bool ActivitySessionSyncService::capturedHere(const ActivitySession &session) const
{
    return !session.deviceId() || *session.deviceId() == deviceId();
}

bool ActivitySessionSyncService::mayUpload() const
{
    return !ActivityCaptureSettings(m_settings).localOnly();
}

qsizetype ActivitySessionSyncService::pendingCount(
    std::optional<QUuid> userId, std::optional<QUuid> workspaceId) const
{
    if (!userId || !workspaceId || !mayUpload())
        return 0;
    const Identity identity {*userId, *workspaceId};
    return m_context.fetchCount<ActivitySession>(
               activityWhere<ActivitySession>([&](const ActivitySession &s) {
                   return s.needsSync() && s.userId() == identity.userId
                       && s.workspaceId() == identity.workspaceId;
               }))
        + (!owedWeeks(identity).isEmpty() && ActivityCaptureSettings(m_settings).shareSummaries() ? 1 : 0);
}

QCoro::Task<> ActivitySessionSyncService::sync(std::optional<QUuid> userId, std::optional<QUuid> workspaceId)
{
    if (!userId || !workspaceId || !mayUpload())
        co_return;
    Identity identity {*userId, *workspaceId};
    if (m_isSyncing) {
        if (m_active != identity)
            m_pending = identity;
        co_return;
    }
    const qint64 monotonic = m_clock.monotonicMs();
    if (m_lastCompleted == identity && m_lastCompletedMonotonicMs
        && monotonic - *m_lastCompletedMonotonicMs < minimumSyncIntervalMs)
        co_return;
    QPointer<ActivitySessionSyncService> self(this);
    m_isSyncing = true;
    m_active = identity;
    m_pending.reset();
    for (;;) {
        const bool completed = co_await syncIdentity(identity);
        if (!self)
            co_return;
        if (completed) {
            m_lastCompleted = identity;
            m_lastCompletedMonotonicMs = m_clock.monotonicMs();
        }
        if (!m_pending)
            break;
        identity = *m_pending;
        m_active = identity;
        m_pending.reset();
    }
    m_active.reset();
    m_isSyncing = false;
}

QCoro::Task<bool> ActivitySessionSyncService::syncIdentity(Identity identity)
{
    if (!m_isNetworkAvailable() || !mayUpload())
        co_return false;
    QPointer<ActivitySessionSyncService> self(this);
    // What changed on the server is merged first, so a field both sides changed is settled before
    // anything is written.
    if (!co_await pullSessions(identity) || !self)
        co_return false;
    if (!co_await uploadSessions(identity) || !self)
        co_return false;
    co_await syncCategorySummaries(identity);
    co_return true;
}

QJsonObject ActivitySessionSyncService::payloadOf(ActivitySession &session, const Identity &identity) const
{
    QSet<QUuid> entryIds;
    if (const TimeEntry *entry = session.timeEntry())
        entryIds.insert(entry->id());
    QSet<QUuid> taskIds;
    for (const TaskItem *task : {session.capturedTask(), session.suggestedTask(), session.acceptedTask()}) {
        if (task)
            taskIds.insert(task->id());
    }
    // Dated by when each change was made, on the server's clock: the later of two changes stays.
    const qint64 offsetMs = ServerClockOffset::of(m_client, &m_clock).offsetMs();
    const std::optional<QJsonObject> payload = RemoteActivitySession::makePayload(
        session, identity.userId, identity.workspaceId, entryIds, taskIds);
    if (!payload)
        return {};
    return ConditionalRowWrite::dated(
        withFieldChangeTimes(*payload, session, valueFields(), offsetMs), session.updatedAt(), offsetMs);
}

TaxonomyFieldList<ActivitySession, RemoteActivitySessionRow> ActivitySessionSyncService::sessionFields() const
{
    return ActivitySessionFields::fields(entriesIn(m_context), tasksIn(m_context));
}

void ActivitySessionSyncService::mergeRow(ActivitySession &session, const QJsonObject &json,
    bool acknowledged, const TaxonomyFieldList<ActivitySession, RemoteActivitySessionRow> &fields)
{
    mergeRecord(session, RemoteActivitySessionRow::fromJson(json), fields,
        acknowledged ? TaxonomyRowSource::Acknowledged : TaxonomyRowSource::Pulled,
        ServerClockOffset::of(m_client, &m_clock).offsetMs());
}

int ActivitySessionSyncService::mergeWritten(const QJsonArray &rows)
{
    const auto fields = sessionFields();
    int merged = 0;
    for (const QJsonValue &row : rows) {
        ActivitySession *session
            = m_context.find<ActivitySession>(QUuid::fromString(row.toObject().value(u"id"_s).toString()));
        if (!session)
            continue;
        mergeRow(*session, row.toObject(), true, fields);
        ++merged;
    }
    return merged;
}

QCoro::Task<bool> ActivitySessionSyncService::uploadSessions(Identity identity)
{
    QPointer<ActivitySessionSyncService> self(this);
    const QUuid device = deviceId();
    QList<QUuid> fresh;
    QList<QUuid> agreed;
    for (ActivitySession *session : m_context.fetch<ActivitySession>(activityWhere<ActivitySession>(
             [&](const ActivitySession &s) {
                 return s.needsSync() && s.userId() == identity.userId
                     && s.workspaceId() == identity.workspaceId;
             },
             {SortDescriptor<ActivitySession>::by(&ActivitySession::updatedAt)}))) {
        // One the row could not hold (no application named) never goes.
        if (session->appName().trimmed().isEmpty() || session->bundleIdentifier().trimmed().isEmpty()) {
            session->setNeedsSync(false);
            continue;
        }
        // Captured here: the server learns which computer's share of the week it is.
        if (!session->deviceId())
            session->setDeviceId(device);
        oweTotalsOf(*session, identity);
        (!session->hasServerBase() ? fresh : agreed).append(session->id());
    }
    if (m_context.hasChanges())
        m_context.save(u"activity sessions to send"_s);
    if (fresh.isEmpty() && agreed.isEmpty())
        co_return true;

    for (qsizetype start = 0; start < fresh.size(); start += batchSize) {
        if (!co_await insertFresh(fresh.mid(start, batchSize), identity) || !self)
            co_return false;
    }
    // Written before, or found on the server with values this computer changed: over the agreed row.
    for (const QUuid &id : agreed + fresh) {
        const ActivitySession *session = m_context.find<ActivitySession>(id);
        if (!session || !session->needsSync() || !session->hasServerBase())
            continue;
        if (!co_await writeOver(id, identity) || !self)
            co_return false;
    }
    co_return true;
}

QCoro::Task<bool> ActivitySessionSyncService::insertFresh(QList<QUuid> ids, Identity identity)
{
    QPointer<ActivitySessionSyncService> self(this);
    std::exception_ptr failure;
    // Dated on the server's clock, which this client may not have heard yet.
    try {
        co_await ServerClockOffset::of(m_client, &m_clock).measured();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return false;
    if (failure) {
        report(failure, batchFailureTags(ids.size(), identity.workspaceId));
        co_return false;
    }
    QJsonArray rows;
    for (const QUuid &id : std::as_const(ids)) {
        if (ActivitySession *session = m_context.find<ActivitySession>(id))
            rows.append(payloadOf(*session, identity));
    }
    QJsonArray written;
    QJsonArray found;
    try {
        written = co_await ConditionalRowWrite::insertAllIfAbsent(m_client, sessionsTable, rows);
        QSet<QUuid> inserted;
        for (const QJsonValue &row : std::as_const(written))
            inserted.insert(QUuid::fromString(row.toObject().value(u"id"_s).toString()));
        QList<QUuid> taken;
        for (const QUuid &id : std::as_const(ids)) {
            if (!inserted.contains(id))
                taken.append(id);
        }
        // An id already there is an earlier write of this computer whose answer was lost.
        if (!taken.isEmpty())
            found = co_await ConditionalRowWrite::readAll(m_client, sessionsTable, taken);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return false;
    if (failure) {
        report(failure, batchFailureTags(rows.size(), identity.workspaceId));
        co_return false;
    }
    int merged = 0;
    try {
        merged = mergeWritten(written) + mergeWritten(found);
        m_context.save(u"activity sessions written"_s);
    } catch (...) {
        report(std::current_exception(), batchFailureTags(rows.size(), identity.workspaceId));
        co_return false;
    }
    veltoLog(lcActivitySessionSync, "ActivitySessionSyncService")
        << "Synced " << written.size() << " activity sessions";
    // Held under another person's row: refused, and left waiting, but not in the way of the others.
    if (merged < ids.size())
        report(std::make_exception_ptr(
                   ConditionalRowWrite::RowWriteError("the session's id is taken on the backend")),
            batchFailureTags(ids.size() - merged, identity.workspaceId));
    co_return true;
}

QCoro::Task<bool> ActivitySessionSyncService::writeOver(QUuid id, Identity identity)
{
    QPointer<ActivitySessionSyncService> self(this);
    // The session may go (retention) while a request is out.
    const auto held = [this, id, &self]() -> ActivitySession & {
        ActivitySession *session = self ? m_context.find<ActivitySession>(id) : nullptr;
        if (!session)
            throw ConditionalRowWrite::RowWriteError("the session went while it was written");
        return *session;
    };
    std::exception_ptr failure;
    try {
        const auto fields = sessionFields();
        ConditionalRowWrite::RecordWrite write {
            .table = sessionsTable,
            .id = id,
            .changes =
                [this, &held, &identity, &fields] {
                    ActivitySession &session = held();
                    return ActivitySessionFields::changes(session, payloadOf(session, identity), fields);
                },
            .agreedAt = [&held] { return ServerBase::fromText(held().serverBase()).updatedAt(); },
            .merge =
                [this, &held, &fields](const QJsonObject &row, bool acknowledged) {
                    ActivitySession &session = held();
                    mergeRow(session, row, acknowledged, fields);
                    m_context.save(u"activity session written"_s);
                    return session.needsSync();
                },
        };
        co_await ConditionalRowWrite::writeOver(m_client, std::move(write));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return false;
    if (failure) {
        report(failure, singleFailureTags(id, identity.workspaceId));
        // A refusal of this one session leaves the others to go; no answer at all ends the pass.
        co_return !isTransientSessionError(failure);
    }
    co_return true;
}

QCoro::Task<> ActivitySessionSyncService::syncSession(
    QUuid sessionId, std::optional<QUuid> userId, std::optional<QUuid> workspaceId)
{
    if (!mayUpload() || !m_isNetworkAvailable() || !userId || !workspaceId)
        co_return;
    ActivitySession *session = m_context.find<ActivitySession>(sessionId);
    if (!session || session->userId() != userId || session->workspaceId() != workspaceId
        || !session->needsSync())
        co_return;
    const Identity identity {*userId, *workspaceId};
    if (session->appName().trimmed().isEmpty() || session->bundleIdentifier().trimmed().isEmpty())
        co_return;
    if (!session->deviceId())
        session->setDeviceId(deviceId());
    oweTotalsOf(*session, identity);
    QPointer<ActivitySessionSyncService> self(this);
    if (!session->hasServerBase()) {
        QList<QUuid> one;
        one.append(sessionId);
        if (!co_await insertFresh(one, identity) || !self)
            co_return;
        session = m_context.find<ActivitySession>(sessionId);
        if (!session || !session->needsSync() || !session->hasServerBase())
            co_return;
    }
    if (co_await writeOver(sessionId, identity) && self)
        veltoLog(lcActivitySessionSync, "ActivitySessionSyncService")
            << "Synced activity session " << upperUuid(sessionId);
}

void ActivitySessionSyncService::report(const std::exception_ptr &error, QMap<QString, QString> tags)
{
    if (isTransientSessionError(error))
        return;
    const QString text = sessionErrorText(error);
    veltoLog(lcActivitySessionSync, "ActivitySessionSyncService")
        << tags.value(u"operation"_s) << " failed: " << text;
    if (m_errorReporter)
        m_errorReporter(text, tags);
}
