#include "sync/aireports/AIReportSyncService.h"

#include "models/AIReport.h"
#include "models/SyncTombstone.h"
#include "platform/foundation/UuidText.h"
#include "platform/store/ModelContext.h"
#include "platform/supabase/SupabaseAuth.h"
#include "platform/supabase/SupabaseClient.h"
#include "platform/supabase/SupabaseError.h"
#include "sync/ConditionalRowWrite.h"
#include "sync/RemoteJson.h"
#include "sync/ServerBase.h"
#include "sync/aireports/AIReportFields.h"
#include "sync/aireports/AIReportSyncLogging.h"
#include "sync/aireports/RemoteAIReport.h"

Q_LOGGING_CATEGORY(lcAIReportSync, "com.fernlake.Velto.AIReportSync")

using namespace Qt::StringLiterals;

namespace {

/// A failure that says nothing about the report: no answer, a time-out, a server fault.
bool isPassingFailure(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const SupabaseError &e) {
        return e.kind() == SupabaseError::Kind::Network || e.kind() == SupabaseError::Kind::Timeout
            || (e.kind() == SupabaseError::Kind::Http && e.status() >= 500);
    } catch (...) {
        return false;
    }
}

QString reportEntityName()
{
    return AIReport::entity().name();
}

} // namespace

AIReportSyncService::AIReportSyncService(SupabaseClient &client, ModelContext &context, QObject *parent)
    : QObject(parent)
    , m_client(client)
    , m_context(context)
    // Measured from the first answer on: a report's write is dated on the server's clock through it.
    , m_clock(client)
{
    // Every save dates the fields it changed, whichever screen or pass made the change.
    m_context.setBeforeSave(AIReport::entity(), [](ModelObject &object) {
        AIReportRecord record {static_cast<AIReport &>(object)};
        dateFieldChanges(record, AIReportFields::fields());
    });
}

AIReportSyncService::~AIReportSyncService() = default;

void AIReportSyncService::setClock(const Clock *clock)
{
    m_clock.setClock(clock);
}

void AIReportSyncService::setSessionScope(SessionScope scope)
{
    m_scope = std::move(scope);
    refreshPendingSyncCount();
}

bool AIReportSyncService::isPendingFor(const AIReport &report, const std::optional<QUuid> &userId)
{
    return report.syncPending() && userId && report.userId() == *userId;
}

void AIReportSyncService::refreshPendingSyncCount()
{
    const std::optional<QUuid> userId = m_scope.userId();
    const int count = int(m_context.fetchCount<AIReport>(
        {[&](const AIReport &report) { return isPendingFor(report, userId); }, {}, {}, 0}));
    if (count == m_pendingSyncCount)
        return;
    m_pendingSyncCount = count;
    Q_EMIT pendingSyncCountChanged();
}

qsizetype AIReportSyncService::waitingCount() const
{
    const std::optional<QUuid> userId = m_scope.userId();
    if (!userId)
        return 0;
    const QString entity = reportEntityName();
    return m_context.fetchCount<AIReport>(
               {[&](const AIReport &report) { return isPendingFor(report, userId); }, {}, {}, 0})
        + m_context.fetchCount<SyncTombstone>({[&](const SyncTombstone &t) {
                                                   return t.entityType() == entity && !t.confirmedAt()
                                                       && t.userId() == userId;
                                               },
            {}, {}, 0});
}

QCoro::Task<> AIReportSyncService::requireSession(bool passingThrough)
{
    std::exception_ptr failure;
    try {
        co_await m_client.auth().session();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    if (passingThrough && isPassingFailure(failure))
        std::rethrow_exception(failure);
    throw AIReportSyncError::notAuthenticated();
}

// Push

QCoro::Task<> AIReportSyncService::pushPendingReports()
{
    const SessionScope scope = m_scope;
    const std::optional<QUuid> userId = scope.userId();
    QList<QUuid> pending;
    for (const AIReport *report :
        m_context.fetch<AIReport>({[&](const AIReport &r) { return isPendingFor(r, userId); }, {}, {}, 0}))
        pending.append(report->id());
    QList<QUuid> archives;
    const QString entity = reportEntityName();
    for (const SyncTombstone *tombstone : m_context.fetch<SyncTombstone>()) {
        if (tombstone->entityType() == entity && !tombstone->confirmedAt() && userId
            && tombstone->userId() == userId)
            archives.append(tombstone->recordId());
    }
    if (pending.isEmpty() && archives.isEmpty())
        co_return;

    QPointer<AIReportSyncService> self(this);
    co_await requireSession();
    for (const QUuid &id : std::as_const(pending)) {
        if (!self || !scope.isCurrent())
            co_return;
        co_await pushReport(id, scope);
    }
    for (const QUuid &id : std::as_const(archives)) {
        if (!self || !scope.isCurrent())
            co_return;
        co_await retryArchive(id, scope);
    }
    if (!self || !scope.isCurrent())
        co_return;
    m_context.save(u"push AI reports"_s);
    refreshPendingSyncCount();
}

QCoro::Task<> AIReportSyncService::pushReport(QUuid id, SessionScope scope)
{
    QPointer<AIReportSyncService> self(this);
    AIReport *report = m_context.find<AIReport>(id);
    if (!report || !report->syncPending())
        co_return;
    // The report may go (a delete, a sign-out) while a request is out.
    const auto held = [this, id, &self, &scope]() -> AIReport & {
        AIReport *current = self && scope.isCurrent() ? m_context.find<AIReport>(id) : nullptr;
        if (!current)
            throw ConditionalRowWrite::RowWriteError("the report went while it was written");
        return *current;
    };
    std::exception_ptr failure;
    try {
        if (!report->supabaseId()) {
            const QJsonObject row = co_await ConditionalRowWrite::insertOrFind(
                m_client, u"ai_reports"_s,
                [this, &held] {
                    AIReport &current = held();
                    return AIReportFields::dated(
                        RemoteAIReportInsertPayload::fromReport(current), current, serverOffsetMs());
                },
                id);
            AIReport &inserted = held();
            inserted.setSupabaseId(inserted.id());
            inserted.setSyncedToCloud(true);
            // A row found under the report's id (an earlier insert whose answer was lost) is merged: what
            // this device holds over it goes in a write over that row.
            AIReportFields::merge(inserted, RemoteAIReportMetadata::fromJson(row),
                TaxonomyRowSource::Acknowledged, serverOffsetMs());
        }
        if (held().syncPending()) {
            ConditionalRowWrite::RecordWrite write {
                .table = u"ai_reports"_s,
                .id = id,
                .changes =
                    [this, &held] {
                        AIReport &current = held();
                        return AIReportFields::dated(
                            AIReportFields::changes(current), current, serverOffsetMs());
                    },
                .agreedAt = [&held] { return ServerBase::fromText(held().serverBase()).updatedAt(); },
                .merge =
                    [this, &held](const QJsonObject &json, bool acknowledged) {
                        AIReport &current = held();
                        AIReportFields::merge(current, RemoteAIReportMetadata::fromJson(json),
                            acknowledged ? TaxonomyRowSource::Acknowledged : TaxonomyRowSource::Pulled,
                            serverOffsetMs());
                        return current.syncPending();
                    },
            };
            co_await ConditionalRowWrite::writeOver(m_client, std::move(write));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !scope.isCurrent())
        co_return;
    report = m_context.find<AIReport>(id);
    if (!report)
        co_return;
    if (failure) {
        const AIReportSyncError error = AIReportSyncError::pushFailed(failure);
        report->setSyncError(error.underlying());
        m_pass.setError(error);
        aiReportSyncLog() << "❌ " << error.message();
        co_return;
    }
    report->setSyncError(std::nullopt);
}

// Delete

QCoro::Task<bool> AIReportSyncService::archive(QUuid id)
{
    const QJsonObject archived {{u"is_archived"_s, true}};
    const QJsonArray changed = co_await m_client.from(u"ai_reports"_s)
                                   .update(archived)
                                   .eq(u"id"_s, id)
                                   .select(u"id,is_archived"_s)
                                   .executeArray();
    if (!changed.isEmpty())
        co_return true;
    // Nothing changed: a refusal shows the row still live; a row gone or already archived
    // (another device got there first) is the delete done.
    const QJsonArray held
        = co_await m_client.from(u"ai_reports"_s).select(u"id,is_archived"_s).eq(u"id"_s, id).executeArray();
    co_return held.isEmpty() || held.first().toObject().value(u"is_archived"_s).toBool();
}

QCoro::Task<> AIReportSyncService::deleteReport(AIReport &report)
{
    const QUuid id = report.id();
    const std::optional<QUuid> supabaseId = report.supabaseId();
    if (!supabaseId) {
        removeReportLocally(id, u"delete AI report"_s);
        co_return;
    }
    const SessionScope scope = m_scope;
    QPointer<AIReportSyncService> self(this);
    std::exception_ptr failure;
    bool archived = false;
    try {
        co_await requireSession(true);
        archived = co_await archive(*supabaseId);
    } catch (const AIReportSyncError &) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !scope.isCurrent())
        co_return;
    AIReport *held = m_context.find<AIReport>(id);
    if (!held)
        co_return;
    if (failure && isPassingFailure(failure)) {
        // The delete stands here; the push archives the row once the backend answers.
        m_pass.setError(AIReportSyncError::deleteFailed(failure));
        aiReportSyncLog() << "⚠️  " << m_pass.lastError()->message() << "; the archive is retried";
        // The person who deleted it retries the archive, also for a teammate's report (which the
        // backend then refuses, and the pull brings back).
        m_context.insert(SyncTombstone::make({.recordId = *supabaseId,
            .entityType = reportEntityName(),
            .userId = scope.userId().value_or(held->userId()),
            .workspaceId = held->workspaceId()}));
        removeReportLocally(id, u"delete AI report offline"_s);
        co_return;
    }
    if (!failure && !archived)
        failure = std::make_exception_ptr(SupabaseError(SupabaseError::Kind::Http,
            u"The backend did not archive the report."_s, m_client.restUrl(), 403));
    if (failure) {
        const AIReportSyncError error = AIReportSyncError::deleteFailed(failure);
        m_pass.setError(error);
        throw error;
    }
    removeReportLocally(id, u"delete AI report"_s);
}

QCoro::Task<> AIReportSyncService::retryArchive(QUuid id, SessionScope scope)
{
    QPointer<AIReportSyncService> self(this);
    std::exception_ptr failure;
    bool archived = false;
    try {
        archived = co_await archive(id);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !scope.isCurrent())
        co_return;
    SyncTombstone *tombstone = m_context.find<SyncTombstone>(id);
    if (!tombstone)
        co_return;
    if (failure) {
        tombstone->setAttempts(tombstone->attempts() + 1);
        tombstone->setLastError(AIReportSyncError::describe(failure));
        m_pass.setError(AIReportSyncError::deleteFailed(failure));
        if (isPassingFailure(failure))
            co_return;
    } else if (!archived) {
        // Refused: the report was never deleted on the server, so the pull may bring it back.
        m_pass.setError(
            AIReportSyncError::deleteFailed(std::make_exception_ptr(SupabaseError(SupabaseError::Kind::Http,
                u"The backend did not archive the report."_s, m_client.restUrl(), 403))));
        m_context.remove(tombstone);
        co_return;
    }
    if (failure) {
        m_context.remove(tombstone);
        co_return;
    }
    tombstone->setConfirmedAt(now());
}

void AIReportSyncService::removeReportLocally(const QUuid &id, const QString &reason)
{
    if (AIReport *report = m_context.find<AIReport>(id))
        m_context.remove(report);
    m_context.save(reason);
    refreshPendingSyncCount();
}
