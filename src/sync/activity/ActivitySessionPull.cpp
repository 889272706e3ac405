// The pull of ActivitySessionSyncService: the identity's rows changed on the server since the last
// pull (by the server's own stamps), within the days capture keeps.
#include "models/ActivitySession.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Iso8601.h"
#include "platform/foundation/Logging.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UuidText.h"
#include "platform/store/ModelContext.h"
#include "platform/supabase/SupabaseClient.h"
#include "sync/ServerClockOffset.h"
#include "sync/TaxonomyRecordMerge.h"
#include "sync/activity/ActivityCaptureSettings.h"
#include "sync/activity/ActivitySessionSyncService.h"

Q_DECLARE_LOGGING_CATEGORY(lcActivitySessionSync)

using namespace Qt::StringLiterals;

namespace {

ActivityWorkType workTypeOf(const RemoteActivitySessionRow &row)
{
    return activityWorkTypeOrOther(row.workType);
}

} // namespace

QString ActivitySessionSyncService::pulledThroughKey(const Identity &identity)
{
    return Settings::userKey(
        u"activitySessionsPulledThrough."_s + UuidText::lower(identity.workspaceId), identity.userId);
}

QCoro::Task<bool> ActivitySessionSyncService::pullSessions(Identity identity)
{
    QPointer<ActivitySessionSyncService> self(this);
    // The mark names the newest row pulled: a store that does not hold it (a fresh one after a break,
    // a backup restored) never saw the rows before it either, and reads them all again.
    const QStringList mark = m_settings
        ? m_settings->text(pulledThroughKey(identity)).value_or(QString()).split(u'|')
        : QStringList();
    std::optional<QDateTime> through = Iso8601::parse(mark.value(0));
    if (mark.size() > 1 && !m_context.find<ActivitySession>(QUuid::fromString(mark.value(1))))
        through.reset();
    const QDateTime cutoff = ActivitySession::retentionCutoff(
        ActivityCaptureSettings(m_settings).retentionDays(), m_clock.now());
    QJsonArray rows;
    std::exception_ptr failure;
    try {
        for (int offset = 0;; offset += pageSize) {
            PostgrestQuery query = m_client.from(u"activity_sessions"_s)
                                       .select(u"*"_s)
                                       .eq(u"user_id"_s, identity.userId)
                                       .eq(u"workspace_id"_s, identity.workspaceId)
                                       .gte(u"started_at"_s, Iso8601::withMilliseconds(cutoff));
            if (through)
                query = query.gte(
                    u"updated_at"_s, Iso8601::withMilliseconds(through->addMSecs(-pullOverlapMs)));
            const QJsonArray page
                = co_await query.order(u"id"_s).range(offset, offset + pageSize - 1).executeArray();
            if (!self)
                co_return false;
            for (const QJsonValue &row : page)
                rows.append(row);
            if (page.size() < pageSize)
                break;
        }
        mergePulled(rows, identity);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return false;
    if (failure) {
        report(failure,
            {{u"operation"_s, u"pull"_s}, {u"workspace_id"_s, UuidText::upper(identity.workspaceId)}});
        co_return false;
    }
    co_return true;
}

void ActivitySessionSyncService::mergePulled(const QJsonArray &rows, const Identity &identity)
{
    const auto fields = sessionFields();
    const QDateTime cutoff = ActivitySession::retentionCutoff(
        ActivityCaptureSettings(m_settings).retentionDays(), m_clock.now());
    std::optional<QDateTime> newest;
    QUuid newestId;
    int merged = 0;
    int added = 0;
    for (const QJsonValue &value : rows) {
        const RemoteActivitySessionRow row = RemoteActivitySessionRow::fromJson(value);
        if (row.userId != identity.userId || row.workspaceId != identity.workspaceId)
            continue;
        // The mark names a row this store keeps: one gone by the kept days is never held.
        const auto held = [&] {
            if (!newest || row.updatedAt > *newest) {
                newest = row.updatedAt;
                newestId = row.id;
            }
        };
        if (ActivitySession *local = m_context.find<ActivitySession>(row.id)) {
            if (mergeRecord(*local, row, fields, TaxonomyRowSource::Pulled,
                    ServerClockOffset::of(m_client, &m_clock).offsetMs())
                == RecordMergeOutcome::Merged) {
                ++merged;
                // Reviewed or recategorised elsewhere: this computer's share of its week moves.
                oweTotalsOf(*local, identity);
            }
            held();
            continue;
        }
        // Gone from here by the days capture keeps: it stays gone.
        if (row.startedAt < cutoff)
            continue;
        ActivitySession *made = m_context.insert(ActivitySession::make({.id = row.id,
            .userId = row.userId,
            .workspaceId = row.workspaceId,
            .startedAt = row.startedAt,
            .endedAt = row.endedAt,
            .appName = row.appName,
            .bundleIdentifier = row.bundleIdentifier,
            .windowTitle = row.windowTitle,
            .urlString = row.url,
            .domain = row.domain,
            .workType = workTypeOf(row),
            .workTypeConfidence = row.workTypeConfidence,
            .createdAt = row.createdAt,
            .updatedAt = row.updatedAt,
            .deviceId = row.deviceId.value_or(QUuid()),
            .serverBase = baseOfRow(row, fields),
            .needsSync = false}));
        // The rest as the row holds it, without counting as a change made here.
        for (const auto &field : fields)
            field.take(*made, row);
        made->setNeedsSync(false);
        // One of this computer's own, back in a fresh store: its week is counted from it again.
        oweTotalsOf(*made, identity);
        held();
        ++added;
    }
    if (m_context.hasChanges())
        m_context.save(u"pull activity sessions"_s);
    if (newest && m_settings)
        m_settings->setValue(pulledThroughKey(identity),
            Iso8601::withMilliseconds(*newest) + u'|' + UuidText::lower(newestId));
    veltoLog(lcActivitySessionSync, "ActivitySessionSyncService")
        << "Pulled " << rows.size() << " activity sessions: " << added << " new, " << merged << " merged";
}
