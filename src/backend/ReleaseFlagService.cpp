#include "backend/ReleaseFlagService.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Logging.h"
#include "platform/foundation/UuidText.h"
#include "platform/supabase/SupabaseClient.h"
#include "platform/supabase/SupabaseError.h"

#include <QPointer>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcReleaseFlags, "com.fernlake.Velto.ReleaseFlagService")

ReleaseFlagService::ReleaseFlagService(SupabaseClient *client, const Clock *clock, QObject *parent)
    : QObject(parent)
    , m_client(client)
    , m_clock(clock)
{
}

QCoro::Task<> ReleaseFlagService::refresh(QUuid workspaceId, QUuid userId)
{
    QPointer<ReleaseFlagService> self(this);
    const Context context {workspaceId, userId};
    const quint64 generation = m_resetGeneration;
    m_latestContext = context;
    setLoading(true);
    setLastError(std::nullopt);

    QList<RemoteReleaseFlagState> rows;
    std::optional<QString> failure;
    try {
        const QJsonObject params {
            {u"p_workspace_id"_s, UuidText::upper(workspaceId)},
            {u"p_user_id"_s, UuidText::upper(userId)},
        };
        // Made before co_await: g++ 12 destroys a co_await expression's temporaries twice
        // when it throws.
        auto call = m_client->rpc(rpcName, params);
        const QJsonValue answer = co_await std::move(call);
        rows = RemoteReleaseFlagState::listFromJson(answer);
    } catch (const SupabaseError &error) {
        failure = error.message();
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!self)
        co_return;
    // Flags of a user who has since signed out, or of a context since replaced, must not
    // become the current user's flags.
    if (!answerStillWanted(generation, context)) {
        veltoLog(lcReleaseFlags, "ReleaseFlagService")
            << "Dropped the answer for workspace " << UuidText::upper(workspaceId) << ": the context changed";
        co_return;
    }
    if (failure)
        storeFailure(*failure, context);
    else
        storeSuccess(rows, context);
    setLoading(false);
}

bool ReleaseFlagService::answerStillWanted(quint64 generation, const Context &context) const
{
    return generation == m_resetGeneration && m_latestContext == context;
}

void ReleaseFlagService::storeSuccess(const QList<RemoteReleaseFlagState> &rows, const Context &context)
{
    QHash<QString, bool> flags;
    QHash<QString, ReleaseFlagDecision> decisions;
    for (const RemoteReleaseFlagState &row : rows) {
        flags.insert(row.featureKey, row.enabled);
        if (const auto decision = ReleaseFlagDecision::fromRemote(row))
            decisions.insert(row.featureKey, *decision);
    }
    const qsizetype count = flags.size();
    setFlags(std::move(flags));
    setDecisions(std::move(decisions));
    setLastWorkspaceId(context.workspaceId);
    setLastUserId(context.userId);
    setLastRefreshedAt(m_clock ? m_clock->now() : QDateTime::currentDateTimeUtc());
    veltoLog(lcReleaseFlags, "ReleaseFlagService")
        << "✅ Fetched " << count << " flags for workspace " << UuidText::upper(context.workspaceId);
}

void ReleaseFlagService::storeFailure(const QString &description, const Context &context)
{
    setFlags({});
    setDecisions({});
    setLastWorkspaceId(context.workspaceId);
    setLastUserId(context.userId);
    setLastError(u"Failed to fetch release flags: "_s + description);
    veltoWarning(lcReleaseFlags, "ReleaseFlagService") << "❌ " << m_lastError.value_or(u"Unknown error"_s);
}

void ReleaseFlagService::reset()
{
    ++m_resetGeneration;
    m_latestContext.reset();
    setFlags({});
    setDecisions({});
    setLastWorkspaceId(std::nullopt);
    setLastUserId(std::nullopt);
    setLastRefreshedAt(std::nullopt);
    setLastError(std::nullopt);
    setLoading(false);
}

bool ReleaseFlagService::isEnabled(ReleaseFlagKey key) const
{
    return isEnabled(ReleaseFlagKeys::rawValue(key));
}

bool ReleaseFlagService::isEnabled(const QString &featureKey) const
{
    return m_flags.value(featureKey, true);
}

bool ReleaseFlagService::anyDecisionMatches() const
{
    return false;
}

QVariantMap ReleaseFlagService::flagsMap() const
{
    QVariantMap map;
    for (auto it = m_flags.cbegin(); it != m_flags.cend(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

QString ReleaseFlagService::lastWorkspaceIdText() const
{
    return m_lastWorkspaceId ? UuidText::upper(*m_lastWorkspaceId) : QString();
}

void ReleaseFlagService::setFlags(QHash<QString, bool> flags)
{
    if (m_flags == flags)
        return;
    m_flags = std::move(flags);
    Q_EMIT flagsChanged();
}

void ReleaseFlagService::setDecisions(QHash<QString, ReleaseFlagDecision> decisions)
{
    if (m_decisions == decisions)
        return;
    m_decisions = std::move(decisions);
    Q_EMIT decisionsChanged();
}

void ReleaseFlagService::setLoading(bool loading)
{
    if (m_isLoading == loading)
        return;
    m_isLoading = loading;
    Q_EMIT isLoadingChanged();
}

void ReleaseFlagService::setLastError(std::optional<QString> error)
{
    if (m_lastError == error)
        return;
    m_lastError = std::move(error);
    Q_EMIT lastErrorChanged();
}

void ReleaseFlagService::setLastWorkspaceId(std::optional<QUuid> id)
{
    if (m_lastWorkspaceId == id)
        return;
    m_lastWorkspaceId = id;
    Q_EMIT lastWorkspaceIdChanged();
}

void ReleaseFlagService::setLastUserId(std::optional<QUuid> id)
{
    if (m_lastUserId == id)
        return;
    m_lastUserId = id;
    Q_EMIT lastUserIdChanged();
}

void ReleaseFlagService::setLastRefreshedAt(std::optional<QDateTime> at)
{
    if (m_lastRefreshedAt == at)
        return;
    m_lastRefreshedAt = std::move(at);
    Q_EMIT lastRefreshedAtChanged();
}
