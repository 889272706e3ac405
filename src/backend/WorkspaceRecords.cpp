#include "backend/WorkspaceRecords.h"

#include "platform/foundation/Iso8601.h"
#include "platform/foundation/UuidText.h"
#include "platform/supabase/SupabaseError.h"

using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void fail(const QString &what)
{
    throw SupabaseError(SupabaseError::Kind::Decoding, what);
}

QUuid requiredUuid(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (!value.isString())
        fail(u"Missing or invalid \"%1\""_s.arg(key));
    const std::optional<QUuid> id = UuidText::parse(value.toString());
    if (!id)
        fail(u"\"%1\" is not a UUID"_s.arg(key));
    return *id;
}

QString requiredText(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (!value.isString())
        fail(u"Missing or invalid \"%1\""_s.arg(key));
    return value.toString();
}

UserRole requiredRole(const QJsonObject &json)
{
    const QString text = requiredText(json, u"role"_s);
    const std::optional<UserRole> role = UserRoles::fromRawValue(text);
    if (!role)
        fail(u"Cannot initialize UserRole from invalid String value %1"_s.arg(text));
    return *role;
}

QDateTime requiredDate(const QJsonObject &json, const QString &key)
{
    const std::optional<QDateTime> date = Iso8601::parse(requiredText(json, key));
    if (!date)
        fail(u"\"%1\" is not a date"_s.arg(key));
    return *date;
}

template <typename Row> QList<Row> decodeRows(const QJsonValue &rows)
{
    if (!rows.isArray())
        fail(u"Expected a list of rows"_s);
    QList<Row> result;
    for (const QJsonValue &row : rows.toArray()) {
        if (!row.isObject())
            fail(u"Expected a row object"_s);
        result.append(Row::fromJson(row.toObject()));
    }
    return result;
}

} // namespace

QString WorkspaceOption::idText() const
{
    return UuidText::lower(id);
}

WorkspaceRecord WorkspaceRecord::fromJson(const QJsonObject &json)
{
    WorkspaceRecord record;
    record.id = requiredUuid(json, u"id"_s);
    record.name = requiredText(json, u"name"_s);
    const QJsonValue logo = json.value("logo_url"_L1);
    if (logo.isString())
        record.logoURL = logo.toString();
    else if (!logo.isNull() && !logo.isUndefined())
        fail(u"\"logo_url\" is not text"_s);
    return record;
}

WorkspaceMembership WorkspaceMembership::fromJson(const QJsonObject &json)
{
    WorkspaceMembership membership;
    membership.workspaceId = requiredUuid(json, u"workspace_id"_s);
    membership.role = requiredRole(json);
    membership.joinedAt = requiredDate(json, u"joined_at"_s);
    return membership;
}

AcceptedWorkspaceInvite AcceptedWorkspaceInvite::fromJson(const QJsonObject &json)
{
    AcceptedWorkspaceInvite invite;
    invite.workspaceId = requiredUuid(json, u"workspace_id"_s);
    invite.inviteId = requiredUuid(json, u"invite_id"_s);
    invite.role = requiredRole(json);
    return invite;
}

namespace WorkspaceRows {

QList<WorkspaceRecord> records(const QJsonValue &rows)
{
    return decodeRows<WorkspaceRecord>(rows);
}

QList<WorkspaceMembership> memberships(const QJsonValue &rows)
{
    return decodeRows<WorkspaceMembership>(rows);
}

QList<AcceptedWorkspaceInvite> acceptedInvites(const QJsonValue &rows)
{
    return decodeRows<AcceptedWorkspaceInvite>(rows);
}

} // namespace WorkspaceRows
