#include "sync/activity/ActivitySessionSyncService.h"

#include "models/ActivitySession.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Logging.h"
#include "platform/foundation/Settings.h"
#include "platform/store/ModelContext.h"
#include "platform/store/StoreError.h"
#include "platform/supabase/SupabaseClient.h"
#include "platform/supabase/SupabaseError.h"
#include "sync/activity/ActivityCaptureSettings.h"
#include "sync/activity/ActivityQueries.h"
#include "sync/activity/RemoteActivitySession.h"

#include <QJsonArray>
#include <QTimeZone>

Q_LOGGING_CATEGORY(lcActivitySessionSync, "com.fernlake.Velto.ActivitySessionSyncService")

using namespace Qt::StringLiterals;

namespace {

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

// Built outside the coroutines: GCC 12 cannot keep braced lists of string literals in a coroutine frame.
QStringList sessionConflictColumns()
{
    return {u"id"_s};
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

QJsonArray singleRow(const QJsonObject &row)
{
    return QJsonArray {row};
}

QSet<QUuid> linkedTaskIds(const ActivitySession &session)
{
    QSet<QUuid> ids;
    for (const TaskItem *task : {session.capturedTask(), session.suggestedTask(), session.acceptedTask()}) {
        if (task)
            ids.insert(task->id());
    }
    return ids;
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
}

QString ActivitySessionSyncService::lastSyncedKey(const QUuid &userId, const QUuid &workspaceId)
{
    return u"activitySessionsLastSyncedAt."_s + upperUuid(userId) + u'.' + upperUuid(workspaceId);
}

bool ActivitySessionSyncService::mayUpload() const
{
    return !ActivityCaptureSettings(m_settings).localOnly();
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
        const bool completed = co_await uploadSessions(identity);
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

FetchDescriptor<ActivitySession> ActivitySessionSyncService::changedSince(const Identity &identity) const
{
    const QString key = lastSyncedKey(identity.userId, identity.workspaceId);
    const double lastMark = m_settings ? m_settings->real(key).value_or(0) : 0;
    const QDateTime since = QDateTime::fromMSecsSinceEpoch(qint64(lastMark * 1000.0), QTimeZone::utc());
    return activityWhere<ActivitySession>(
        [since, identity](const ActivitySession &s) {
            return s.updatedAt() > since && s.userId() == identity.userId
                && s.workspaceId() == identity.workspaceId;
        },
        {SortDescriptor<ActivitySession>::by(&ActivitySession::updatedAt)});
}

qsizetype ActivitySessionSyncService::pendingCount(
    std::optional<QUuid> userId, std::optional<QUuid> workspaceId) const
{
    if (!userId || !workspaceId || !mayUpload())
        return 0;
    return m_context.fetchCount(changedSince({*userId, *workspaceId}));
}

QCoro::Task<bool> ActivitySessionSyncService::uploadSessions(Identity identity)
{
    if (!m_isNetworkAvailable() || !mayUpload())
        co_return false;
    QPointer<ActivitySessionSyncService> self(this);
    const QString key = lastSyncedKey(identity.userId, identity.workspaceId);
    const QDateTime mark = m_clock.now();
    const std::vector<ActivitySession *> changed = m_context.fetch<ActivitySession>(changedSince(identity));
    QSet<QUuid> entryIds;
    for (const TimeEntry *entry : m_context.fetch<TimeEntry>())
        entryIds.insert(entry->id());
    QSet<QUuid> taskIds;
    for (const TaskItem *task : m_context.fetch<TaskItem>())
        taskIds.insert(task->id());
    QJsonArray rows;
    for (const ActivitySession *session : changed) {
        if (std::optional<QJsonObject> row = RemoteActivitySession::makePayload(
                *session, identity.userId, identity.workspaceId, entryIds, taskIds))
            rows.append(*row);
    }
    for (qsizetype start = 0; start < rows.size(); start += batchSize) {
        QJsonArray batch;
        for (qsizetype i = start; i < std::min(rows.size(), start + batchSize); ++i)
            batch.append(rows.at(i));
        std::exception_ptr failure;
        try {
            co_await m_client.from(QStringLiteral("activity_sessions"))
                .upsert(batch, sessionConflictColumns())
                .execute();
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return false;
        if (failure) {
            report(failure, batchFailureTags(batch.size(), identity.workspaceId));
            co_return false;
        }
        veltoLog(lcActivitySessionSync, "ActivitySessionSyncService")
            << "Synced " << batch.size() << " activity sessions";
    }
    if (m_settings)
        m_settings->setValue(key, double(mark.toMSecsSinceEpoch()) / 1000.0);
    co_await syncCategorySummaries(identity);
    co_return true;
}

QCoro::Task<> ActivitySessionSyncService::syncSession(
    QUuid sessionId, std::optional<QUuid> userId, std::optional<QUuid> workspaceId)
{
    if (!mayUpload() || !m_isNetworkAvailable() || !userId || !workspaceId)
        co_return;
    const ActivitySession *session = m_context.find<ActivitySession>(sessionId);
    if (!session || session->userId() != userId || session->workspaceId() != workspaceId)
        co_return;
    QSet<QUuid> entryIds;
    if (const TimeEntry *entry = session->timeEntry())
        entryIds.insert(entry->id());
    const QSet<QUuid> taskIds = linkedTaskIds(*session);
    const std::optional<QJsonObject> row
        = RemoteActivitySession::makePayload(*session, *userId, *workspaceId, entryIds, taskIds);
    if (!row)
        co_return;
    QPointer<ActivitySessionSyncService> self(this);
    std::exception_ptr failure;
    try {
        co_await m_client.from(QStringLiteral("activity_sessions"))
            .upsert(singleRow(*row), sessionConflictColumns())
            .execute();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        report(failure, singleFailureTags(sessionId, *workspaceId));
        co_return;
    }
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
