#include "localbackend/ApiError.h"
#include "localbackend/Database.h"
#include "localbackend/RowAccessPolicy.h"
#include "localbackend/RpcRegistry.h"

#include <QJsonArray>
#include <QMap>
#include <QUuid>

namespace localbackend {

using namespace Qt::StringLiterals;

namespace {

QString canonicalUuid(const QJsonValue &value, const QString &name)
{
    const QUuid id = QUuid::fromString(value.toString());
    if (id.isNull())
        throw ApiError::postgrest(400, u"22P02"_s, u"invalid input syntax for type uuid: \"%1\""_s.arg(name));
    return QString::fromLatin1(id.toByteArray(QUuid::WithoutBraces));
}

QString sourceOf(bool hasWorkspace, bool hasUser)
{
    if (hasWorkspace && hasUser)
        return u"workspace_user"_s;
    if (hasUser)
        return u"user"_s;
    if (hasWorkspace)
        return u"workspace"_s;
    return u"default"_s;
}

} // namespace

/// One row per feature that has a rule for this context: the most specific rule decides
/// (workspace and user, then user, then workspace, then the default), and default_state
/// tells what the default rule alone would give.
QJsonValue getEnabledFeaturesForContext(RpcCall &call)
{
    const QString workspaceId = canonicalUuid(call.params.value(u"p_workspace_id"_s), u"p_workspace_id"_s);
    const QString userId = canonicalUuid(call.params.value(u"p_user_id"_s), u"p_user_id"_s);
    if (!RowAccessPolicy::isMember(call.db, workspaceId, userId))
        throw ApiError::postgrest(403, u"42501"_s, u"permission denied: not a member of this workspace"_s);

    const SqlRows rules = call.db.query(
        u"SELECT feature_key, workspace_id IS NOT NULL, user_id IS NOT NULL, enabled, reason "
        u"FROM release_flag_rules "
        u"WHERE (workspace_id IS NULL OR workspace_id = ?1) AND (user_id IS NULL OR user_id = ?2) "
        u"ORDER BY feature_key"_s,
        {workspaceId, userId});

    struct Decision {
        int rank = -1;
        QJsonObject row;
        std::optional<bool> defaultEnabled;
    };
    QMap<QString, Decision> byKey;
    for (const QVariantList &rule : rules.rows) {
        const QString key = rule.at(0).toString();
        const bool hasWorkspace = rule.at(1).toBool();
        const bool hasUser = rule.at(2).toBool();
        const bool enabled = rule.at(3).toBool();
        const int rank = (hasUser ? 2 : 0) + (hasWorkspace ? 1 : 0);
        Decision &decision = byKey[key];
        if (!hasWorkspace && !hasUser)
            decision.defaultEnabled = enabled;
        if (rank <= decision.rank)
            continue;
        decision.rank = rank;
        decision.row = QJsonObject {
            {u"feature_key"_s, key},
            {u"enabled"_s, enabled},
            {u"source"_s, sourceOf(hasWorkspace, hasUser)},
            {u"reason"_s,
                rule.at(4).isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(rule.at(4).toString())},
        };
    }

    QJsonArray answer;
    for (auto it = byKey.begin(); it != byKey.end(); ++it) {
        QJsonObject row = it->row;
        row.insert(u"default_state"_s,
            it->defaultEnabled ? QJsonValue(*it->defaultEnabled ? u"on"_s : u"off"_s)
                               : QJsonValue(QJsonValue::Null));
        answer.append(row);
    }
    return answer;
}

} // namespace localbackend
