#include "sync/TaxonomySyncService.h"

#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/store/ModelContext.h"
#include "platform/supabase/SupabaseAuth.h"
#include "platform/supabase/SupabaseClient.h"
#include "sync/RemoteJson.h"
#include "sync/TaxonomyMerge.h"
#include "sync/TaxonomySyncLogging.h"

Q_LOGGING_CATEGORY(lcTaxonomySync, "com.fernlake.Velto.TaxonomySync")

using namespace Qt::StringLiterals;

TaxonomySyncService::TaxonomySyncService(SupabaseClient &client, ModelContext &context,
    NotificationCenter &notifications, const Clock &clock, QObject *parent)
    : QObject(parent)
    , m_client(client)
    , m_context(context)
    , m_notifications(notifications)
    , m_clock(clock)
{
}

TaxonomySyncService::~TaxonomySyncService() = default;

void TaxonomySyncService::setWorkspaceId(const std::optional<QUuid> &workspaceId)
{
    if (m_workspaceId == workspaceId)
        return;
    m_workspaceId = workspaceId;
    Q_EMIT workspaceIdChanged();
}

void TaxonomySyncService::setErrorReporter(ErrorReporter reporter)
{
    m_errorReporter = std::move(reporter);
    Q_EMIT errorReporterChanged();
}

void TaxonomySyncService::setLastError(std::optional<TaxonomySyncError> error)
{
    m_lastError = std::move(error);
    Q_EMIT lastErrorChanged();
}

void TaxonomySyncService::setIsSyncing(bool syncing)
{
    if (m_isSyncing == syncing)
        return;
    m_isSyncing = syncing;
    Q_EMIT isSyncingChanged();
}

void TaxonomySyncService::setNeedsFollowUpSync(bool needed)
{
    if (m_needsFollowUpSync == needed)
        return;
    m_needsFollowUpSync = needed;
    Q_EMIT needsFollowUpSyncChanged();
}

void TaxonomySyncService::setLastSyncedAt(const QDateTime &at)
{
    if (m_lastSyncedAt == at)
        return;
    m_lastSyncedAt = at;
    Q_EMIT lastSyncedAtChanged();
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
    if (m_isSyncing) {
        setNeedsFollowUpSync(true);
        taxonomyLog() << "⚠️  Sync already in progress — queued follow-up sync";
        co_return TaxonomySyncResult {};
    }
    setIsSyncing(true);
    setLastError(std::nullopt);
    taxonomyLog() << "🔄 Starting taxonomy sync";

    std::optional<TaxonomySyncError> failure;
    TaxonomySyncResult result;
    try {
        result = co_await pull();
    } catch (const TaxonomySyncError &error) {
        failure = error;
    }
    finishPull();
    if (failure)
        throw *failure;
    co_return result;
}

void TaxonomySyncService::failPull(const TaxonomySyncError &error)
{
    setLastError(error);
    taxonomyLog() << "❌ " << error.diagnosticText();
    throw error;
}

QCoro::Task<TaxonomySyncResult> TaxonomySyncService::pull()
{
    bool signedIn = true;
    try {
        co_await m_client.auth().session();
    } catch (...) {
        signedIn = false;
    }
    if (!signedIn)
        failPull(TaxonomySyncError::notAuthenticated());

    if (!m_workspaceId)
        failPull(
            TaxonomySyncError::fetchFailed(std::make_exception_ptr(TaxonomySyncError::notAuthenticated())));
    const QUuid workspaceId = *m_workspaceId;

    PulledTaxonomy rows;
    std::exception_ptr fetchFailure;
    try {
        const auto read = [&](const QString &table) {
            return m_client.from(table).select(u"*"_s).eq(u"workspace_id"_s, workspaceId).executeArray();
        };
        rows.clients = RemoteRowReader::rows<RemoteClient>(co_await read(u"clients"_s));
        rows.projects = RemoteRowReader::rows<RemoteProject>(co_await read(u"projects"_s));
        rows.tasks = RemoteRowReader::rows<RemoteTask>(co_await read(u"tasks"_s));
    } catch (...) {
        fetchFailure = std::current_exception();
    }
    if (fetchFailure)
        failPull(TaxonomySyncError::fetchFailed(fetchFailure));
    taxonomyLog() << "📥 Fetched " << rows.clients.size() << " clients, " << rows.projects.size()
                  << " projects, " << rows.tasks.size() << " tasks";

    TaxonomyMergeCounts counts;
    try {
        counts = TaxonomyMerge::mergePulledTaxonomy(m_context, rows, m_clock.now());
    } catch (...) {
        failPull(TaxonomySyncError::persistFailed(std::current_exception()));
    }
    setLastSyncedAt(m_clock.now());
    taxonomyLog() << "✅ Sync complete — upserted " << counts.clients << " clients, " << counts.projects
                  << " projects, " << counts.tasks << " tasks";
    m_notifications.post(AppNotificationName::taxonomyDidSync);
    co_return TaxonomySyncResult {counts.projects, counts.tasks};
}

void TaxonomySyncService::finishPull()
{
    setIsSyncing(false);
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

TaxonomySyncError TaxonomySyncService::writeFailure(
    const QString &operation, const std::exception_ptr &failure)
{
    const TaxonomySyncError error = TaxonomySyncError::writeFailed(failure);
    setLastError(error);
    taxonomyLog() << "❌ " << operation << " failed: " << error.carried()->description;
    return error;
}
