// The pull of AIReportSyncService: the workspace's newest reports, each report's text once, and
// which other held reports the backend has archived or no longer has.
#include "models/AIReport.h"
#include "models/SyncTombstone.h"
#include "platform/store/ModelContext.h"
#include "platform/supabase/SupabaseClient.h"
#include "sync/RemoteJson.h"
#include "sync/aireports/AIReportFields.h"
#include "sync/aireports/AIReportRemoteDates.h"
#include "sync/aireports/AIReportSyncLogging.h"
#include "sync/aireports/AIReportSyncService.h"
#include "sync/aireports/RemoteAIReport.h"

#include <QHash>
#include <QJsonObject>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

struct ReportText {
    QString content;
    std::optional<QString> summary;
};

bool isReportTombstone(const SyncTombstone *tombstone)
{
    return tombstone && tombstone->entityType() == AIReport::entity().name();
}

/// The local report of a row: the one that took its id as backend id, else the one whose own id
/// it is (a push whose answer was lost, or a report stored by its generation).
AIReport *counterpart(ModelContext &context, const QUuid &rowId)
{
    const std::vector<AIReport *> matched = context.fetch<AIReport>(
        {[&](const AIReport &report) { return report.supabaseId() == rowId; }, {}, 1, 0});
    if (!matched.empty())
        return matched.front();
    return context.find<AIReport>(rowId);
}

/// A row whose report is missing here, or held without its text.
bool needsText(ModelContext &context, const QUuid &rowId)
{
    if (isReportTombstone(context.find<SyncTombstone>(rowId)))
        return false;
    const AIReport *report = counterpart(context, rowId);
    return !report || report->content().isEmpty();
}

QDateTime dateOr(const QString &text, const QDateTime &fallback)
{
    return AIReportRemoteDates::parse(text).value_or(fallback);
}

} // namespace

struct AIReportSyncService::PullResult {
    QUuid workspaceId;
    QList<RemoteAIReportMetadata> rows;
    /// Whole rows read for their text, by id.
    QHash<QUuid, QJsonObject> texts;
    /// Held reports the backend has archived or no longer has; none without a complete answer.
    std::optional<QList<QUuid>> gone;
};

QCoro::Task<> AIReportSyncService::syncReports(QUuid workspaceId)
{
    if (m_pass.isSyncing())
        co_return;
    QPointer<AIReportSyncService> self(this);
    m_pass.setSyncing(true);
    m_pass.setError(std::nullopt);
    std::exception_ptr failure;
    try {
        co_await pull(workspaceId, m_scope);
    } catch (...) {
        failure = std::current_exception();
    }
    if (self)
        m_pass.setSyncing(false);
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> AIReportSyncService::pull(QUuid workspaceId, SessionScope scope)
{
    QPointer<AIReportSyncService> self(this);
    try {
        co_await requireSession();
    } catch (const AIReportSyncError &error) {
        if (self)
            m_pass.setError(error);
        throw;
    }
    if (!self)
        co_return;
    std::optional<PullResult> result;
    try {
        result = co_await fetchPull(workspaceId, scope);
    } catch (const AIReportSyncError &error) {
        if (self && scope.isCurrent())
            m_pass.setError(error);
        throw;
    }
    if (!self)
        co_return;
    if (!scope.isCurrent()) {
        aiReportSyncLog() << "⚠️  Pull dropped: the session changed while it ran";
        co_return;
    }
    applyPull(*result);
    m_context.save(u"pull AI reports"_s);
    m_pass.setSyncedAt(now());
    refreshPendingSyncCount();
}

QCoro::Task<AIReportSyncService::PullResult> AIReportSyncService::fetchPull(
    QUuid workspaceId, SessionScope scope)
{
    QPointer<AIReportSyncService> self(this);
    PullResult result;
    result.workspaceId = workspaceId;
    try {
        const QJsonArray rows
            = co_await m_client.from(u"ai_reports"_s)
                  .select(RemoteAIReportMetadata::columns())
                  .eq(u"workspace_id"_s, workspaceId)
                  .eq(u"is_archived"_s, false)
                  .order(u"created_at"_s, PostgrestQuery::Order::Descending, PostgrestQuery::Nulls::Last)
                  .limit(pullLimit)
                  .executeArray();
        result.rows = RemoteRowReader::rows<RemoteAIReportMetadata>(rows);
    } catch (...) {
        throw AIReportSyncError::fetchFailed(std::current_exception());
    }
    QSet<QUuid> listed;
    for (const RemoteAIReportMetadata &row : std::as_const(result.rows)) {
        listed.insert(row.id);
        if (!self || !scope.isCurrent())
            co_return result;
        if (!needsText(m_context, row.id))
            continue;
        if (std::optional<QJsonObject> whole = co_await fetchContent(row.id))
            result.texts.insert(row.id, *whole);
    }
    if (!self || !scope.isCurrent())
        co_return result;
    QList<QUuid> held;
    for (const AIReport *report : m_context.fetch<AIReport>()) {
        if (report->workspaceId() == workspaceId && report->supabaseId()
            && !listed.contains(*report->supabaseId()))
            held.append(*report->supabaseId());
    }
    result.gone = co_await archivedOrGone(held);
    co_return result;
}

QCoro::Task<std::optional<QJsonObject>> AIReportSyncService::fetchContent(QUuid id)
{
    // A failed read leaves the report without its text; the next pull reads it again.
    try {
        co_return co_await m_client.from(u"ai_reports"_s)
            .select(u"*"_s)
            .eq(u"id"_s, id)
            .single()
            .executeObject();
    } catch (...) {
        aiReportSyncLog() << "⚠️  Could not read the text of report "
                          << id.toString(QUuid::WithoutBraces);
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QList<QUuid>>> AIReportSyncService::archivedOrGone(QList<QUuid> held)
{
    QPointer<AIReportSyncService> self(this);
    QList<QUuid> gone;
    for (qsizetype from = 0; from < held.size(); from += archiveCheckChunk) {
        const QList<QUuid> chunk = held.mid(from, archiveCheckChunk);
        QList<PostgrestValue> ids;
        for (const QUuid &id : chunk)
            ids.append(PostgrestValue(id));
        QSet<QUuid> live;
        try {
            const QJsonArray rows = co_await m_client.from(u"ai_reports"_s)
                                        .select(u"id,is_archived"_s)
                                        .in(u"id"_s, ids)
                                        .executeArray();
            for (const QJsonValue &row : rows) {
                const QJsonObject object = row.toObject();
                if (!object.value(u"is_archived"_s).toBool())
                    live.insert(QUuid::fromString(object.value(u"id"_s).toString()));
            }
        } catch (...) {
            co_return std::nullopt;
        }
        if (!self)
            co_return std::nullopt;
        for (const QUuid &id : chunk) {
            if (!live.contains(id))
                gone.append(id);
        }
    }
    co_return gone;
}

void AIReportSyncService::applyPull(const PullResult &result)
{
    const QString tombstoneType = AIReport::entity().name();
    // A confirmed archive is done with once a pull no longer lists its row; one that still does
    // was sent before the archive, and the tombstone keeps that stale row out.
    QSet<QUuid> listed;
    for (const RemoteAIReportMetadata &row : result.rows)
        listed.insert(row.id);
    for (SyncTombstone *tombstone : m_context.fetch<SyncTombstone>()) {
        if (tombstone->entityType() == tombstoneType && tombstone->confirmedAt()
            && !listed.contains(tombstone->recordId()))
            m_context.remove(tombstone);
    }
    const QDateTime now = this->now();
    const qint64 offsetMs = serverOffsetMs();
    int added = 0;
    int refreshed = 0;
    for (const RemoteAIReportMetadata &row : result.rows) {
        if (isReportTombstone(m_context.find<SyncTombstone>(row.id)))
            continue;
        std::optional<ReportText> text;
        if (const auto found = result.texts.constFind(row.id); found != result.texts.cend()) {
            const QJsonValue summary = found->value(u"summary"_s);
            text = ReportText {found->value(u"content"_s).toString(),
                summary.isString() ? std::optional(summary.toString()) : std::nullopt};
        }
        if (AIReport *report = counterpart(m_context, row.id)) {
            if (!report->supabaseId()) {
                report->setSupabaseId(row.id);
                report->setSyncedToCloud(true);
                report->setSyncError(std::nullopt);
            }
            if (text && report->content().isEmpty() && !text->content.isEmpty()) {
                report->setContent(text->content);
                report->setSummary(text->summary);
            }
            // A row whose stamp does not read cannot be ordered against what is held.
            if (AIReportRow::of(row)
                && AIReportFields::merge(*report, row, TaxonomyRowSource::Pulled, offsetMs)
                    == RecordMergeOutcome::Merged)
                ++refreshed;
            continue;
        }
        const int kind = row.templateVersion ? int(*row.templateVersion) : 1;
        const QDateTime start = dateOr(row.dateStart, now);
        const QDateTime end = dateOr(row.dateEnd, now);
        m_context.insert(AIReport::make({.id = row.id,
            .supabaseId = row.id,
            .workspaceId = row.workspaceId,
            .userId = row.userId,
            .reportType = row.reportType == u"workspace"_s ? u"workspace"_s : u"user"_s,
            .title = AIReport::titleFor(kind, row.clientName, row.projectName, start, end),
            .content = text ? text->content : QString(),
            .summary = text ? text->summary : std::nullopt,
            .dateStart = start,
            .dateEnd = end,
            .clientId = row.clientId,
            .clientName = row.clientName,
            .projectId = row.projectId,
            .projectName = row.projectName,
            .modelUsed = row.modelUsed,
            .generationMs = row.generationMs,
            .inputTokens = row.inputTokens,
            .outputTokens = row.outputTokens,
            .estimatedCost = row.estimatedCost,
            .isDeepAnalysis = row.isDeepAnalysis.value_or(false),
            .privacyMode = row.privacyMode.value_or(false),
            .templateVersion = kind,
            .isArchived = false,
            .createdAt = dateOr(row.createdAt, now),
            .updatedAt = dateOr(row.updatedAt, now),
            .isSyncedToCloud = true,
            .syncPending = false,
            .serverBase = AIReportFields::baseOf(row)}));
        ++added;
    }
    int removed = 0;
    if (result.gone) {
        for (const QUuid &id : *result.gone) {
            const std::vector<AIReport *> held = m_context.fetch<AIReport>(
                {[&](const AIReport &report) { return report.supabaseId() == id; }, {}, {}, 0});
            for (AIReport *report : held) {
                m_context.remove(report);
                ++removed;
            }
        }
    }
    aiReportSyncLog() << "✅ Pulled " << result.rows.size() << " reports: " << added << " new, " << refreshed
                      << " refreshed, " << removed << " archived elsewhere";
}
