#include "localbackend/WebhookAttemptLog.h"

#include "localbackend/Database.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace localbackend {

namespace {

QVariant attemptSqlValue(const QVariant &value)
{
    return value.isValid() && !value.isNull() ? value : QVariant();
}

} // namespace

void WebhookAttemptLog::add(Attempt attempt)
{
    m_sequence.insert(attempt.id, m_oldest + m_attempts.size());
    m_attempts.append(std::move(attempt));
}

bool WebhookAttemptLog::settle(const QString &id, const QString &status, const QVariant &code,
    const QVariant &error, const QString &completedAt)
{
    const auto found = m_sequence.constFind(id);
    if (found == m_sequence.cend())
        return false;
    Attempt &attempt = m_attempts[*found - m_oldest];
    if (attempt.status == u"pending"_s) {
        attempt.status = status;
        attempt.code = code;
        attempt.error = error;
        attempt.completedAt = completedAt;
    }
    return true;
}

void WebhookAttemptLog::clear()
{
    m_oldest += m_attempts.size();
    m_attempts.clear();
    m_sequence.clear();
}

void WebhookAttemptLog::dropOldest(qsizetype count)
{
    count = std::min(count, m_attempts.size());
    for (qsizetype i = 0; i < count; ++i)
        m_sequence.remove(m_attempts.at(i).id);
    m_attempts.remove(0, count);
    m_oldest += count;
}

void WebhookAttemptLog::writeOldest(Database &db, qsizetype count) const
{
    // One prepared row at a time: cheaper than handing SQLite the rows as JSON to take apart.
    for (qsizetype i = 0; i < std::min(count, m_attempts.size()); ++i) {
        const Attempt &a = m_attempts.at(i);
        db.query(
            u"INSERT INTO webhook_delivery_logs (id, webhook_subscription_id, workspace_id, event, status,"
            u" response_status_code, error_message, attempted_at, completed_at)"
            u" SELECT ?1, (SELECT hook.id FROM webhook_subscriptions hook WHERE hook.id = ?2), ?3, ?4, ?5,"
            u" ?6, ?7, ?8, ?9 WHERE EXISTS (SELECT 1 FROM workspaces WHERE id = ?3)"_s,
            {a.id, a.webhookId, a.workspaceId, a.event, a.status, attemptSqlValue(a.code),
                attemptSqlValue(a.error), a.attemptedAt,
                a.completedAt.isEmpty() ? QVariant() : QVariant(a.completedAt)});
    }
}

} // namespace localbackend
