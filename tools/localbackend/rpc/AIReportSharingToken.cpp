#include "localbackend/ApiError.h"
#include "localbackend/ColumnCodec.h"
#include "localbackend/Database.h"
#include "localbackend/RowAccessPolicy.h"
#include "localbackend/RpcRegistry.h"
#include "localbackend/ServerClock.h"
#include "localbackend/rpc/AIReportSharingTokens.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace localbackend {

namespace {

constexpr qint64 longestShareHours = 876000;

[[noreturn]] void refuseShareParameter(const QString &message)
{
    throw ApiError::postgrest(400, u"22023"_s, message);
}

/// A uuid parameter as stored (lower case); the program sends upper case.
QString shareIdParameter(const RpcCall &call, const QString &key)
{
    static const QRegularExpression form(
        u"^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"_s);
    const QString text = call.params.value(key).toString();
    if (!form.match(text).hasMatch())
        refuseShareParameter(u"invalid %1"_s.arg(key));
    return text.toLower();
}

/// Whole hours as the program sends them, a text of digits (a JSON number is taken too).
qint64 shareHoursParameter(const RpcCall &call)
{
    const QJsonValue value = call.params.value(u"p_expires_hours"_s);
    static const QRegularExpression digits(u"^[0-9]{1,7}$"_s);
    qint64 hours = 0;
    if (value.isString() && digits.match(value.toString()).hasMatch())
        hours = value.toString().toLongLong();
    else if (value.isDouble() && value.toDouble() == double(value.toInteger()))
        hours = value.toInteger();
    if (hours < 1 || hours > longestShareHours)
        refuseShareParameter(u"p_expires_hours must be between 1 and 876000"_s);
    return hours;
}

QString newShareToken()
{
    QByteArray bytes(32, Qt::Uninitialized);
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

} // namespace

QString sharingTokenHash(const QString &token)
{
    return QString::fromLatin1(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// ai_report_create_sharing_token(p_report_id, p_expires_hours, p_workspace_id): the author of a
// report that is not archived gets a link token for it. The token is answered once and kept only
// as its hash.
QJsonValue createAIReportSharingToken(RpcCall &call)
{
    if (!call.context.isUser())
        throw ApiError::postgrest(401, u"42501"_s, u"not authenticated"_s);
    const QString reportId = shareIdParameter(call, u"p_report_id"_s);
    const QString workspaceId = shareIdParameter(call, u"p_workspace_id"_s);
    const qint64 hours = shareHoursParameter(call);
    if (!RowAccessPolicy::isMember(call.db, workspaceId, call.context.userId))
        throw ApiError::postgrest(403, u"42501"_s, u"not a member of this workspace"_s);
    const SqlRows report
        = call.db.query(u"SELECT user_id FROM ai_reports"
                        u" WHERE lower(id) = ? AND lower(workspace_id) = ? AND NOT is_archived"_s,
            {reportId, workspaceId});
    if (report.rows.isEmpty())
        throw ApiError::postgrest(404, u"P0002"_s, u"report not found"_s);
    // Only the author may archive the report; sharing it is theirs alone too.
    if (report.rows.first().value(0).toString().toLower() != call.context.userId.toLower())
        throw ApiError::postgrest(403, u"42501"_s, u"not authorized to share this report"_s);

    const QString token = newShareToken();
    const QDateTime expiresAt = ServerClock::now().toUTC().addSecs(hours * 3600);
    const QString expiresText = expiresAt.toString(u"yyyy-MM-ddTHH:mm:ss.zzz'Z'"_s);
    const QString now = ServerClock::now().toUTC().toString(u"yyyy-MM-ddTHH:mm:ss.zzz'Z'"_s);
    call.db.query(
        u"INSERT INTO ai_report_sharing_tokens (id, token_hash, report_id, workspace_id, created_by,"
        u" expires_at, created_at) VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
        {QUuid::createUuid().toString(QUuid::WithoutBraces), sharingTokenHash(token), reportId, workspaceId,
            call.context.userId.toLower(), ColumnCodec::normalizeTimestamp(expiresText),
            ColumnCodec::normalizeTimestamp(now)});
    return QJsonArray {
        QJsonObject {{u"token"_s, token}, {u"expires_at"_s, expiresText}, {u"report_id"_s, reportId}}};
}

} // namespace localbackend
