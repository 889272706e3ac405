#include "localbackend/WebhookAttemptLog.h"

#include "localbackend/Database.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace localbackend {

namespace {

QJsonValue attemptJsonValue(const QVariant &value)
{
    return value.isValid() && !value.isNull() ? QJsonValue::fromVariant(value) : QJsonValue(QJsonValue::Null);
}

} // namespace

void WebhookAttemptLog::add(Attempt attempt)
{
    m_index.insert(attempt.id, m_attempts.size());
    m_attempts.append(std::move(attempt));
}

bool WebhookAttemptLog::settle(const QString &id, const QString &status, const QVariant &code,
    const QVariant &error, const QString &completedAt)
{
    const auto found = m_index.constFind(id);
    if (found == m_index.cend())
        return false;
    Attempt &attempt = m_attempts[*found];
    if (attempt.status == u"pending"_s) {
        attempt.status = status;
        attempt.code = code;
        attempt.error = error;
        attempt.completedAt = completedAt;
    }
    return true;
}

QStringList WebhookAttemptLog::write(Database &db)
{
    if (m_attempts.isEmpty())
        return {};
    QJsonArray rows;
    QStringList settled;
    for (const Attempt &a : std::as_const(m_attempts)) {
        rows.append(QJsonArray {a.id, a.webhookId, a.workspaceId, a.event, a.status, attemptJsonValue(a.code),
            attemptJsonValue(a.error), a.attemptedAt,
            a.completedAt.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(a.completedAt)});
        if (a.status != u"pending"_s)
            settled.append(a.id);
    }
    m_attempts.clear();
    m_index.clear();
    db.query(u"INSERT INTO webhook_delivery_logs (id, webhook_subscription_id, workspace_id, event, status,"
             u" response_status_code, error_message, attempted_at, completed_at)"
             u" SELECT value->>0,"
             u" (SELECT hook.id FROM webhook_subscriptions hook WHERE hook.id = value->>1),"
             u" value->>2, value->>3, value->>4, value->>5, value->>6, value->>7, value->>8"
             u" FROM json_each(?) WHERE EXISTS (SELECT 1 FROM workspaces WHERE id = value->>2)"_s,
        {QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact))});
    return settled;
}

} // namespace localbackend
