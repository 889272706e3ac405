#include "sync/activity/ActivityRuleSyncService.h"
#include "sync/activity/ActivityQueries.h"

#include "models/ActivityRule.h"
#include "models/SyncTombstone.h"
#include "platform/foundation/Clock.h"
#include "platform/store/ModelContext.h"
#include "platform/store/StoreError.h"
#include "platform/supabase/SupabaseClient.h"
#include "platform/supabase/SupabaseError.h"
#include "sync/RemoteJson.h"
#include "sync/ServerClockOffset.h"
#include "sync/TaxonomyRecordMerge.h"
#include "sync/activity/ActivityCaptureSettings.h"
#include "sync/activity/ActivityRuleFields.h"
#include "sync/activity/ActivityRuleSyncLogging.h"
#include "sync/activity/RemoteActivityRule.h"

Q_LOGGING_CATEGORY(lcActivityRuleSync, "com.fernlake.Velto.ActivityRuleSyncService")

using namespace Qt::StringLiterals;

namespace {

const QString ruleEntityType = u"ActivityRule"_s;

// What a failure may say in a log line or on screen: the kind and code, never the failing row.
QString ruleSyncErrorText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const SupabaseError &e) {
        return e.code().isEmpty() ? e.message() : u"%1 (%2)"_s.arg(e.message(), e.code());
    } catch (const RemoteDecodingError &) {
        return u"a rule row could not be read"_s;
    } catch (const StoreError &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}

/// The fields as far as their local values go: what dating a change needs, without lookups.
const TaxonomyFieldList<ActivityRule, RemoteActivityRule> &ruleValueFields()
{
    static const auto fields = ActivityRuleFields::fields({});
    return fields;
}

} // namespace

ActivityRuleSyncService::ActivityRuleSyncService(SupabaseClient &client, ModelContext &context,
    const Clock &clock, const Settings *settings, QObject *parent)
    : QObject(parent)
    , m_client(client)
    , m_context(context)
    , m_clock(clock)
    , m_settings(settings)
{
    // Measured from the first answer on: a change is put on the server's clock through it.
    ServerClockOffset::of(m_client, &m_clock);
    // Every save dates the fields it changed, whichever screen or pass made the change.
    m_context.setBeforeSave(ActivityRule::entity(), [](ModelObject &object) {
        dateFieldChanges(static_cast<ActivityRule &>(object), ruleValueFields());
    });
}

qint64 ActivityRuleSyncService::serverOffsetMs() const
{
    return ServerClockOffset::of(m_client, &m_clock).offsetMs();
}

qsizetype ActivityRuleSyncService::pendingCount() const
{
    const SessionScope scope = m_scope;
    if (!scope.userId() || !scope.workspaceId() || ActivityCaptureSettings(m_settings).localOnly())
        return 0;
    return m_context.fetchCount<ActivityRule>(activityWhere<ActivityRule>([&](const ActivityRule &rule) {
        return rule.needsSync() && rule.isInScope(scope.workspaceId(), scope.userId());
    })) + m_context.fetchCount<SyncTombstone>(activityWhere<SyncTombstone>([&](const SyncTombstone &t) {
        return t.entityType() == ruleEntityType && !t.confirmedAt() && t.userId() == scope.userId();
    }));
}

QCoro::Task<> ActivityRuleSyncService::sync()
{
    const SessionScope scope = m_scope;
    if (!scope.userId() || !scope.workspaceId() || m_isSyncing)
        co_return;
    setSyncing(true);
    setLastError({});
    QPointer<ActivityRuleSyncService> self(this);
    const bool sharing = !ActivityCaptureSettings(m_settings).localOnly();
    bool ok = !sharing || co_await sendDeletes(scope);
    if (!self)
        co_return;
    if (ok) {
        const std::optional<QJsonArray> rows = co_await pullRows(scope);
        if (!self)
            co_return;
        ok = rows.has_value();
        if (ok && scope.isCurrent()) {
            try {
                mergeRows(*rows, scope, true);
            } catch (...) {
                fail(u"sync"_s, std::current_exception());
                ok = false;
            }
        }
    }
    if (ok && sharing)
        ok = co_await sendPending(scope);
    if (!self)
        co_return;
    if (ok && scope.isCurrent())
        succeed();
    setSyncing(false);
}

QCoro::Task<> ActivityRuleSyncService::pushPending()
{
    const SessionScope scope = m_scope;
    if (!scope.userId() || !scope.workspaceId() || ActivityCaptureSettings(m_settings).localOnly())
        co_return;
    QPointer<ActivityRuleSyncService> self(this);
    const bool ok = co_await sendPending(scope);
    if (self && ok && scope.isCurrent())
        succeed();
}

QCoro::Task<> ActivityRuleSyncService::deleteRule(QUuid ruleId)
{
    if (!m_context.find<ActivityRule>(ruleId))
        co_return;
    if (const std::optional<QString> failure = removeLocally(ruleId)) {
        setLastError(*failure);
        co_return;
    }
    co_await pushDeletes();
}

std::optional<QString> ActivityRuleSyncService::removeLocally(QUuid ruleId)
{
    ActivityRule *rule = m_context.find<ActivityRule>(ruleId);
    if (!rule)
        return std::nullopt;
    // A rule the server never had leaves no tombstone behind.
    if (rule->hasServerBase()) {
        m_context.insert(SyncTombstone::make({.recordId = ruleId,
            .entityType = ruleEntityType,
            .userId = rule->userId(),
            .workspaceId = rule->workspaceId(),
            .createdAt = m_clock.now()}));
    }
    m_context.remove(rule);
    try {
        m_context.save(u"delete activity rule"_s);
    } catch (...) {
        const QString text = ruleSyncErrorText(std::current_exception());
        ruleSyncLog() << "delete failed: " << text;
        return text;
    }
    return std::nullopt;
}

QCoro::Task<> ActivityRuleSyncService::pushDeletes()
{
    const SessionScope scope = m_scope;
    if (!scope.userId() || !scope.workspaceId() || ActivityCaptureSettings(m_settings).localOnly())
        co_return;
    QPointer<ActivityRuleSyncService> self(this);
    const bool ok = co_await sendDeletes(scope);
    if (self && ok && scope.isCurrent())
        succeed();
}

QCoro::Task<bool> ActivityRuleSyncService::sendDeletes(SessionScope scope)
{
    QPointer<ActivityRuleSyncService> self(this);
    const std::vector<SyncTombstone *> tombstones
        = m_context.fetch<SyncTombstone>(activityWhere<SyncTombstone>([&](const SyncTombstone &t) {
              return t.entityType() == ruleEntityType && !t.confirmedAt() && t.userId() == scope.userId();
          }));
    QList<QUuid> ids;
    for (const SyncTombstone *tombstone : tombstones)
        ids << tombstone->recordId();
    for (const QUuid &id : std::as_const(ids)) {
        std::exception_ptr failure;
        try {
            co_await m_client.from(u"activity_rules"_s).remove().eq(u"id"_s, id).execute();
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self || !scope.isCurrent())
            co_return false;
        SyncTombstone *tombstone = m_context.find<SyncTombstone>(id);
        if (!tombstone)
            continue;
        if (failure) {
            tombstone->setAttempts(tombstone->attempts() + 1);
            tombstone->setLastError(ruleSyncErrorText(failure));
            try {
                m_context.save(u"activity rule delete failed"_s);
            } catch (...) {
            }
            fail(u"delete"_s, failure);
            co_return false;
        }
        tombstone->setConfirmedAt(m_clock.now());
        try {
            m_context.save(u"activity rule delete confirmed"_s);
        } catch (...) {
            fail(u"delete"_s, std::current_exception());
            co_return false;
        }
    }
    co_return true;
}

QCoro::Task<std::optional<QJsonArray>> ActivityRuleSyncService::pullRows(SessionScope scope)
{
    QPointer<ActivityRuleSyncService> self(this);
    QJsonArray rows;
    try {
        // Ordered by id, so no row moves between pages.
        for (int offset = 0;; offset += pageSize) {
            const QJsonArray page = co_await m_client.from(u"activity_rules"_s)
                                        .select(u"*"_s)
                                        .eq(u"user_id"_s, *scope.userId())
                                        .eq(u"workspace_id"_s, *scope.workspaceId())
                                        .order(u"id"_s)
                                        .range(offset, offset + pageSize - 1)
                                        .executeArray();
            if (!self || !scope.isCurrent())
                co_return std::nullopt;
            for (const QJsonValue &row : page)
                rows.append(row);
            if (page.size() < pageSize)
                break;
        }
    } catch (...) {
        if (self)
            fail(u"sync"_s, std::current_exception());
        co_return std::nullopt;
    }
    co_return rows;
}

QCoro::Task<bool> ActivityRuleSyncService::sendPending(SessionScope scope)
{
    if (m_isPushing) {
        // The push under way goes round again once it ends: a rule saved meanwhile is not left
        // waiting for the next save.
        m_pushAgain = true;
        co_return true;
    }
    QPointer<ActivityRuleSyncService> self(this);
    m_isPushing = true;
    bool ok = true;
    do {
        m_pushAgain = false;
        ok = co_await sendPendingOnce(scope);
        if (!self)
            co_return false;
    } while (ok && m_pushAgain);
    m_isPushing = false;
    co_return ok;
}

QCoro::Task<bool> ActivityRuleSyncService::sendPendingOnce(SessionScope scope)
{
    QPointer<ActivityRuleSyncService> self(this);
    bool ok = true;
    // A rule without an owner or workspace applies everywhere and stays on this computer.
    const auto pendingRules = [this, &scope] {
        return m_context.fetch<ActivityRule>(activityWhere<ActivityRule>([&](const ActivityRule &rule) {
            return rule.needsSync() && rule.isInScope(scope.workspaceId(), scope.userId());
        }));
    };
    if (pendingRules().empty())
        co_return true;
    // Dated on the server's clock, which this client may not have heard yet.
    std::exception_ptr unmeasured;
    try {
        co_await ServerClockOffset::of(m_client, &m_clock).measured();
    } catch (...) {
        unmeasured = std::current_exception();
    }
    if (!self || !scope.isCurrent())
        co_return false;
    if (unmeasured) {
        fail(u"upsert"_s, unmeasured);
        co_return false;
    }
    const std::vector<ActivityRule *> pending = pendingRules();
    QJsonArray batch;
    QList<QUuid> sent;
    QList<QPair<QJsonArray, QList<QUuid>>> batches;
    for (const ActivityRule *rule : pending) {
        batch.append(withFieldChangeTimes(
            activityRulePayload(*rule, *scope.userId(), *scope.workspaceId(), serverOffsetMs()), *rule,
            ruleValueFields(), serverOffsetMs()));
        sent << rule->id();
        if (batch.size() == pushBatchSize) {
            batches.append({batch, sent});
            batch = {};
            sent.clear();
        }
    }
    if (!batch.isEmpty())
        batches.append({batch, sent});
    for (const auto &pair : std::as_const(batches)) {
        const QJsonArray &rules = pair.first;
        const QList<QUuid> &ids = pair.second;
        QJsonValue answer;
        std::exception_ptr failure;
        QJsonObject params;
        params.insert(QStringLiteral("p_rules"), rules);
        const QString procedure = QStringLiteral("upsert_activity_rules");
        try {
            answer = co_await m_client.rpc(procedure, params);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return false;
        if (!scope.isCurrent()) {
            ok = false;
            break;
        }
        if (failure) {
            fail(u"upsert"_s, failure);
            ok = false;
            break;
        }
        try {
            mergeAnswer(answer.toArray(), ids, scope);
            ruleSyncLog() << "Pushed " << ids.size() << " rules";
        } catch (...) {
            fail(u"upsert"_s, std::current_exception());
            ok = false;
            break;
        }
    }
    co_return ok;
}

void ActivityRuleSyncService::fail(const QString &operation, const std::exception_ptr &error)
{
    const QString text = ruleSyncErrorText(error);
    setLastError(text);
    ruleSyncLog() << operation << " failed: " << text;
}

void ActivityRuleSyncService::succeed()
{
    const QDateTime now = m_clock.now();
    if (m_lastSyncedAt != now) {
        m_lastSyncedAt = now;
        Q_EMIT lastSyncedAtChanged();
    }
    setLastError({});
}

void ActivityRuleSyncService::setSyncing(bool syncing)
{
    if (m_isSyncing == syncing)
        return;
    m_isSyncing = syncing;
    Q_EMIT isSyncingChanged();
}

void ActivityRuleSyncService::setLastError(const QString &message)
{
    if (m_lastErrorMessage == message)
        return;
    m_lastErrorMessage = message;
    Q_EMIT lastErrorMessageChanged();
}
