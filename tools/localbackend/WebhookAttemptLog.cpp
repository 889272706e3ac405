#include "localbackend/WebhookAttemptLog.h"

#include "localbackend/Database.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace localbackend {

namespace {

QVariant attemptSqlValue(const QVariant &value)
{
    return value.isValid() && !value.isNull() ? value : QVariant();
}

QSet<QString> existingIds(Database &db, const QString &table, const QSet<QString> &ids)
{
    const QJsonArray asked = QJsonArray::fromStringList(QStringList(ids.cbegin(), ids.cend()));
    // The table is one of two names of our own.
    const SqlRows rows
        = db.query(u"SELECT id FROM "_s + table + u" WHERE id IN (SELECT value FROM json_each(?))"_s,
            {QString::fromUtf8(QJsonDocument(asked).toJson(QJsonDocument::Compact))});
    QSet<QString> found;
    for (const QVariantList &row : rows.rows)
        found.insert(row.at(0).toString());
    return found;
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

qsizetype WebhookAttemptLog::writeOldest(
    Database &db, qsizetype count, const std::function<bool()> &stop) const
{
    count = std::min(count, m_attempts.size());
    QSet<QString> hookIds;
    QSet<QString> workspaceIds;
    for (qsizetype i = 0; i < count; ++i) {
        hookIds.insert(m_attempts.at(i).webhookId);
        workspaceIds.insert(m_attempts.at(i).workspaceId);
    }
    // Which hooks and workspaces are still there, asked once for the lot rather than by each row's
    // foreign keys: the caller's transaction holds the write lock, so none goes before the rows are in.
    const QSet<QString> hooks = existingIds(db, u"webhook_subscriptions"_s, hookIds);
    const QSet<QString> workspaces = existingIds(db, u"workspaces"_s, workspaceIds);
    // One prepared row at a time: cheaper than handing SQLite the rows as JSON to take apart.
    for (qsizetype i = 0; i < count; ++i) {
        if (i > 0 && stop())
            return i;
        const Attempt &a = m_attempts.at(i);
        if (!workspaces.contains(a.workspaceId))
            continue;
        db.query(
            u"INSERT INTO webhook_delivery_logs (id, webhook_subscription_id, workspace_id, event, status,"
            u" response_status_code, error_message, attempted_at, completed_at)"
            u" VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
            {a.id, hooks.contains(a.webhookId) ? QVariant(a.webhookId) : QVariant(), a.workspaceId, a.event,
                a.status, attemptSqlValue(a.code), attemptSqlValue(a.error), a.attemptedAt,
                a.completedAt.isEmpty() ? QVariant() : QVariant(a.completedAt)});
    }
    return count;
}

} // namespace localbackend
