#include "ai/views/screen/sheets/ReportShareLink.h"

#include "platform/supabase/SupabaseError.h"

#include <QJsonArray>
#include <QUrlQuery>
#include <QUuid>

using namespace Qt::StringLiterals;

QList<SharingTokenResponse> SharingTokenResponse::listFromJson(const QJsonValue &json)
{
    if (!json.isArray())
        throw SupabaseError(SupabaseError::Kind::Decoding, u"The share link answer is not a list."_s);
    QList<SharingTokenResponse> rows;
    for (const QJsonValue &value : json.toArray()) {
        const QJsonObject row = value.toObject();
        const QJsonValue token = row.value(u"token"_s);
        const QJsonValue expiresAt = row.value(u"expires_at"_s);
        const QJsonValue reportId = row.value(u"report_id"_s);
        if (!value.isObject() || !token.isString() || !expiresAt.isString() || !reportId.isString())
            throw SupabaseError(SupabaseError::Kind::Decoding, u"The share link answer lacks a field."_s);
        rows.append({token.toString(), expiresAt.toString(), reportId.toString()});
    }
    return rows;
}

namespace ReportShareLink {

namespace {

QString upperCaseId(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

struct ShareFailureRow {
    QStringList needles;
    const char *message;
};

} // namespace

QJsonObject parameters(const QUuid &reportId, const QUuid &workspaceId, ShareExpiration expiration)
{
    return {{u"p_report_id"_s, upperCaseId(reportId)},
        {u"p_expires_hours"_s, QString::number(ShareExpirations::hours(expiration))},
        {u"p_workspace_id"_s, upperCaseId(workspaceId)}};
}

QUrl link(const QUrl &base, const QString &token)
{
    QByteArray start = base.toEncoded(QUrl::RemoveQuery | QUrl::RemoveFragment);
    // StripTrailingSlash keeps the slash of a bare host ("http://h:1/"), which would make "//functions".
    while (start.endsWith('/'))
        start.chop(1);
    return QUrl::fromEncoded(
        start + "/functions/v1/shared-report?token=" + QUrl::toPercentEncoding(token), QUrl::StrictMode);
}

QUrl mailto(const QUrl &link, const QString &summary)
{
    const QString address = link.toString(QUrl::FullyEncoded);
    const QString body = summary.trimmed().isEmpty() ? address : summary.trimmed() + u"\n\n"_s + address;
    QUrl url(u"mailto:"_s);
    url.setQuery(u"body="_s + QString::fromLatin1(QUrl::toPercentEncoding(body)), QUrl::StrictMode);
    return url;
}

QString failureMessage(const SupabaseError &error)
{
    const QString network = u"Network error. Please check your connection and try again."_s;
    const QString signIn = u"You need to be signed in to share reports. Please sign in and try again."_s;
    if (error.kind() == SupabaseError::Kind::Network || error.kind() == SupabaseError::Kind::Timeout)
        return network;
    if (error.kind() == SupabaseError::Kind::NotAuthenticated || error.status() == 401)
        return signIn;
    // The URL is left out: a report id or an address could hold any of the texts.
    const QString said = error.message() + u' ' + error.code();
    static const ShareFailureRow rows[] = {
        {{u"not authenticated"_s, u"JWT"_s, u"401"_s},
            "You need to be signed in to share reports. Please sign in and try again."},
        {{u"not a member"_s, u"42501"_s, u"authorized"_s},
            "You are not authorized to share reports from this workspace."},
        {{u"not found"_s, u"42703"_s}, "Report not found. It may have been deleted."},
        {{u"network"_s, u"offline"_s, u"internet"_s},
            "Network error. Please check your connection and try again."},
    };
    for (const ShareFailureRow &row : rows) {
        for (const QString &needle : row.needles) {
            if (said.contains(needle, Qt::CaseSensitive))
                return QString::fromUtf8(row.message);
        }
    }
    return u"Could not create share link. Please try again."_s;
}

} // namespace ReportShareLink
