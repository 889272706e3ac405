#include "sync/TaxonomySyncService.h"

#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UuidText.h"
#include "platform/foundation/Waits.h"
#include "platform/store/ModelContext.h"
#include "platform/store/StoreBulk.h"
#include "platform/supabase/SupabaseAuth.h"
#include "platform/supabase/SupabaseClient.h"
#include "sync/ConditionalRowWrite.h"
#include "sync/RemoteJson.h"
#include "sync/ServerClockOffset.h"
#include "sync/TaxonomyDeletes.h"
#include "sync/TaxonomyMerge.h"
#include "sync/TaxonomyRecordMerge.h"
#include "sync/TaxonomySyncLogging.h"

Q_LOGGING_CATEGORY(lcTaxonomySync, "com.fernlake.Velto.TaxonomySync")

using namespace Qt::StringLiterals;

namespace {

/// Of `ids`, those the table still holds, read by id in chunks short enough for one URL.
QCoro::Task<QSet<QUuid>> stillHeld(SupabaseClient &client, QString table, QSet<QUuid> ids)
{
    constexpr qsizetype chunk = 100;
    const QList<QUuid> all(ids.cbegin(), ids.cend());
    QSet<QUuid> held;
    for (qsizetype from = 0; from < all.size(); from += chunk) {
        QList<PostgrestValue> values;
        for (const QUuid &id : all.mid(from, chunk))
            values.append(PostgrestValue(id));
        const QJsonArray rows
            = co_await client.from(table).select(u"id"_s).in(u"id"_s, values).executeArray();
        for (const QJsonValue &row : rows)
            held.insert(QUuid::fromString(row.toObject().value(u"id"_s).toString()));
    }
    co_return held;
}

} // namespace

TaxonomySyncService::TaxonomySyncService(SupabaseClient &client, ModelContext &context,
    NotificationCenter &notifications, const Clock &clock, QObject *parent)
    : QObject(parent)
    , m_client(client)
    , m_context(context)
    , m_notifications(notifications)
    , m_clock(clock)
{
    // Measured from the first answer on: a change is dated on the server's clock through it.
    ServerClockOffset::of(m_client, &m_clock);
    // Every save dates the fields it changed, whichever screen or pass made the change.
    m_context.setBeforeSave(Client::entity(), [](ModelObject &object) {
        dateFieldChanges(static_cast<Client &>(object), TaxonomyFields::clients());
    });
    m_context.setBeforeSave(Project::entity(), [](ModelObject &object) {
        static const auto fields = TaxonomyFields::projects({});
        dateFieldChanges(static_cast<Project &>(object), fields);
    });
    m_context.setBeforeSave(TaskItem::entity(), [](ModelObject &object) {
        static const auto fields = TaxonomyFields::tasks({});
        dateFieldChanges(static_cast<TaskItem &>(object), fields);
    });
}

TaxonomySyncService::~TaxonomySyncService() = default;

void TaxonomySyncService::setWorkspaceId(const std::optional<QUuid> &workspaceId)
{
    if (m_workspaceId == workspaceId)
        return;
    m_workspaceId = workspaceId;
    Q_EMIT workspaceIdChanged();
}

void TaxonomySyncService::setSessionScope(SessionScope scope)
{
    m_scope = std::move(scope);
}

bool TaxonomySyncService::keepsScope(const WorkScope &scope, const QString &work) const
{
    // Compared by token as well, so a scope replaced without being retired still counts as changed.
    if (scope.session.isCurrent() && scope.session.token().signal() == m_scope.token().signal()
        && scope.workspaceId == m_workspaceId)
        return true;
    taxonomyLog() << "⚠️  " << work
                  << " was started for another session or workspace — dropping its result";
    return false;
}

void TaxonomySyncService::setErrorReporter(ErrorReporter reporter)
{
    m_errorReporter = std::move(reporter);
    Q_EMIT errorReporterChanged();
}

void TaxonomySyncService::setNeedsFollowUpSync(bool needed)
{
    if (m_needsFollowUpSync == needed)
        return;
    m_needsFollowUpSync = needed;
    Q_EMIT needsFollowUpSyncChanged();
}

QCoro::Task<AuthSession> TaxonomySyncService::requireSession()
{
    std::optional<AuthSession> session;
    try {
        session = co_await m_client.auth().session();
    } catch (...) {
        // Whatever the reason, there is no session to write with.
    }
    if (!session)
        throw TaxonomySyncError::notAuthenticated();
    co_return *session;
}

QCoro::Task<TaxonomySyncResult> TaxonomySyncService::sync()
{
    if (m_pass.isSyncing()) {
        setNeedsFollowUpSync(true);
        taxonomyLog() << "⚠️  Sync already in progress — queued follow-up sync";
        co_return TaxonomySyncResult {};
    }
    const WorkScope scope = currentScope();
    m_pass.setSyncing(true);
    m_pass.setError(std::nullopt);
    taxonomyLog() << "🔄 Starting taxonomy sync";

    QPointer<TaxonomySyncService> self(this);
    std::optional<TaxonomySyncError> failure;
    std::optional<TaxonomySyncResult> result;
    try {
        result = co_await pull(scope);
        // After the merge, so a field both sides changed is settled before anything is written.
        if (self && result)
            co_await writePending(scope);
    } catch (const TaxonomySyncError &error) {
        failure = error;
    }
    if (!self)
        co_return TaxonomySyncResult {};
    finishPull();
    if (failure)
        throw *failure;
    co_return result.value_or(TaxonomySyncResult {});
}

void TaxonomySyncService::failPull(const TaxonomySyncError &error)
{
    m_pass.setError(error);
    taxonomyLog() << "❌ " << error.diagnosticText();
    throw error;
}

template <typename Row>
QCoro::Task<std::optional<QList<Row>>> TaxonomySyncService::readAllRows(QString table, WorkScope scope)
{
    QPointer<TaxonomySyncService> self(this);
    QList<Row> rows;
    // Ordered by id: without an order the backend may hand out a row of one page again in the next.
    for (int offset = 0;; offset += pageSize) {
        const QJsonArray page = co_await m_client.from(table)
                                    .select(u"*"_s)
                                    .eq(u"workspace_id"_s, *scope.workspaceId)
                                    .order(u"id"_s)
                                    .range(offset, offset + pageSize - 1)
                                    .executeArray();
        if (!self || !keepsScope(scope, u"pull"_s))
            co_return std::nullopt;
        rows.append(RemoteRowReader::rows<Row>(page));
        if (page.size() < pageSize)
            co_return rows;
    }
}

QCoro::Task<std::optional<TaxonomySyncResult>> TaxonomySyncService::pull(WorkScope scope)
{
    QPointer<TaxonomySyncService> self(this);
    bool signedIn = true;
    try {
        co_await m_client.auth().session();
    } catch (...) {
        signedIn = false;
    }
    if (!self || !keepsScope(scope, u"pull"_s))
        co_return std::nullopt;
    if (!signedIn)
        failPull(TaxonomySyncError::notAuthenticated());

    if (!scope.workspaceId)
        failPull(
            TaxonomySyncError::fetchFailed(std::make_exception_ptr(TaxonomySyncError::notAuthenticated())));

    // Agreed before the read: what a complete read then misses was deleted on the server.
    const TaxonomyDeletes::Agreed agreed = TaxonomyDeletes::agreedIn(m_context, *scope.workspaceId);
    TaxonomyDeletes::Agreed gone;
    PulledTaxonomy rows;
    std::exception_ptr fetchFailure;
    try {
        auto clients = co_await readAllRows<RemoteClient>(u"clients"_s, scope);
        if (!clients)
            co_return std::nullopt;
        auto projects = co_await readAllRows<RemoteProject>(u"projects"_s, scope);
        if (!projects)
            co_return std::nullopt;
        auto tasks = co_await readAllRows<RemoteTask>(u"tasks"_s, scope);
        if (!tasks)
            co_return std::nullopt;
        rows = {std::move(*clients), std::move(*projects), std::move(*tasks)};
        gone = TaxonomyDeletes::unlisted(rows, agreed);
        for (const auto &[table, ids] : {std::pair {u"clients"_s, &gone.clients},
                 std::pair {u"projects"_s, &gone.projects}, std::pair {u"tasks"_s, &gone.tasks}}) {
            if (ids->isEmpty())
                continue;
            const QSet<QUuid> held = co_await stillHeld(m_client, table, *ids);
            if (!self || !keepsScope(scope, u"pull"_s))
                co_return std::nullopt;
            ids->subtract(held);
        }
    } catch (...) {
        fetchFailure = std::current_exception();
    }
    if (!self)
        co_return std::nullopt;
    if (fetchFailure)
        failPull(TaxonomySyncError::fetchFailed(fetchFailure));
    taxonomyLog() << "📥 Fetched " << rows.clients.size() << " clients, " << rows.projects.size()
                  << " projects, " << rows.tasks.size() << " tasks";

    // The views that read every task build their lists once, after the last slice and the deletes.
    StoreBulk bulk(m_context);
    const std::optional<TaxonomyMergeCounts> counts = co_await mergeInSlices(std::move(rows), scope);
    if (!self || !counts)
        co_return std::nullopt;
    try {
        if (TaxonomyDeletes::follow(m_context, gone).removed > 0)
            m_context.save(u"taxonomy sync: deleted on the server"_s);
    } catch (...) {
        failPull(TaxonomySyncError::persistFailed(std::current_exception()));
    }
    bulk.end();
    m_pass.setSyncedAt(m_clock.now());
    taxonomyLog() << "✅ Sync complete — upserted " << counts->clients << " clients, " << counts->projects
                  << " projects, " << counts->tasks << " tasks";
    m_notifications.post(AppNotificationName::taxonomyDidSync);
    co_return TaxonomySyncResult {counts->projects, counts->tasks};
}

QCoro::Task<std::optional<TaxonomyMergeCounts>> TaxonomySyncService::mergeInSlices(
    PulledTaxonomy rows, WorkScope scope)
{
    QPointer<TaxonomySyncService> self(this);
    const qint64 offsetMs = ServerClockOffset::of(m_client, &m_clock).offsetMs();
    TaxonomyMergeCounts counts;
    // The clients, then the projects and the tasks a slice at a time, each merged and saved in a turn
    // of the event loop of its own, so a pull of thousands never holds the window still.
    const auto slicesOf = [](qsizetype rows) { return (rows + mergeSliceRows - 1) / mergeSliceRows; };
    const qsizetype projectSlices = slicesOf(rows.projects.size());
    const qsizetype slices = 1 + projectSlices + slicesOf(rows.tasks.size());
    for (qsizetype slice = 0; slice < slices; ++slice) {
        if (slice > 0) {
            co_await Waits::nextTurn();
            if (!self || !keepsScope(scope, u"pull"_s))
                co_return std::nullopt;
        }
        try {
            // Built again for each slice: a record may have been deleted while the loop turned.
            TaxonomyIndex index = TaxonomyIndex::build(m_context);
            index.serverOffsetMs = offsetMs;
            if (slice == 0) {
                counts.clients = TaxonomyMerge::upsertClients(m_context, index, rows.clients);
            } else if (slice <= projectSlices) {
                counts.projects += TaxonomyMerge::upsertProjects(
                    m_context, index, rows.projects.mid((slice - 1) * mergeSliceRows, mergeSliceRows));
            } else {
                counts.tasks += TaxonomyMerge::upsertTasks(m_context, index,
                    rows.tasks.mid((slice - 1 - projectSlices) * mergeSliceRows, mergeSliceRows),
                    m_clock.now());
            }
        } catch (...) {
            failPull(TaxonomySyncError::persistFailed(std::current_exception()));
        }
    }
    co_return counts;
}

void TaxonomySyncService::finishPull()
{
    m_pass.setSyncing(false);
    if (!m_needsFollowUpSync)
        return;
    setNeedsFollowUpSync(false);
    // Started once the current call has returned, so its caller sees this pull's outcome first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            BackgroundTask::start(
                this, [](QPointer<TaxonomySyncService> self, CancellationToken) -> QCoro::Task<> {
                    if (!self)
                        co_return;
                    try {
                        co_await self->sync();
                    } catch (const TaxonomySyncError &) {
                        // Recorded in lastError already.
                    }
                });
        },
        Qt::QueuedConnection);
}

qint64 TaxonomySyncService::serverOffsetMs() const
{
    return ServerClockOffset::of(m_client, &m_clock).offsetMs();
}

TaxonomySyncError TaxonomySyncService::writeFailure(
    const QString &operation, const std::exception_ptr &failure)
{
    const TaxonomySyncError error = TaxonomySyncError::writeFailed(failure);
    m_pass.setError(error);
    taxonomyLog() << "❌ " << operation << " failed: " << error.carried()->description;
    return error;
}
