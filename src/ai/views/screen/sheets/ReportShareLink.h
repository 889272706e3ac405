#pragma once

#include "ai/views/screen/sheets/ShareExpiration.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUrl>

class AIReport;
class SupabaseError;

/// One row of the token procedure's answer; every field a required text.
struct SharingTokenResponse {
    QString token;
    QString expiresAt;
    QString reportId;

    /// Throws SupabaseError (Decoding) for an answer that is not an array of complete rows.
    static QList<SharingTokenResponse> listFromJson(const QJsonValue &json);
};

/// The request for a share link, the link built from its token, and what a failure tells the person.
namespace ReportShareLink {

inline const QString procedure = QStringLiteral("ai_report_create_sharing_token");

/// The three parameters as strings: both ids in upper case, the hours in plain digits.
QJsonObject parameters(const QUuid &reportId, const QUuid &workspaceId, ShareExpiration expiration);
/// The "shared-report" function's address on `base`, as the client builds function addresses
/// (a trailing slash of the base does not double), with the token percent-encoded.
QUrl link(const QUrl &base, const QString &token);
/// The desktop's mail program with the link as the message body, after the report's summary
/// when one is given.
QUrl mailto(const QUrl &link, const QString &summary = {});
/// The sentence the sheet shows for a failed request: the client's own kinds first, then the
/// backend's message and code searched for known texts, case-sensitively.
QString failureMessage(const SupabaseError &error);

} // namespace ReportShareLink
