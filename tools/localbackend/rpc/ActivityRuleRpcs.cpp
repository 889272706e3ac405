// upsert_activity_rules: the caller's whole rules by id, in one transaction. Each rule carries the
// server time of the values it was changed from ("base_updated_at"): a rule the server holds is
// written only over that row, one it does not hold only when it never had it (no base). The answer
// is the stored row of every rule sent, written or not, so the caller merges what it missed.
#include "localbackend/ApiError.h"
#include "localbackend/AuthService.h"
#include "localbackend/ColumnCodec.h"
#include "localbackend/Database.h"
#include "localbackend/RpcRegistry.h"
#include "localbackend/TableReader.h"
#include "localbackend/TableWriter.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

namespace localbackend {

using namespace Qt::StringLiterals;

namespace {

const QStringList activityRuleColumns {u"id"_s, u"user_id"_s, u"workspace_id"_s, u"task_id"_s,
    u"match_kind"_s, u"pattern"_s, u"note"_s, u"learned_work_type"_s, u"is_enabled"_s, u"changed_at"_s,
    u"field_changed_at"_s};
constexpr int maximumActivityRules = 1000;

[[noreturn]] void refuseActivityRules(const QString &message)
{
    throw ApiError::postgrest(403, u"42501"_s, message);
}

} // namespace

QJsonValue upsertActivityRules(RpcCall &call)
{
    if (!call.context.isUser())
        refuseActivityRules(u"permission denied: not signed in"_s);
    const QString userId = call.context.userId;
    const QJsonValue rulesValue = call.params.value(u"p_rules"_s);
    if (call.params.size() != 1 || !rulesValue.isArray())
        throw ApiError::postgrest(404, u"PGRST202"_s,
            u"Could not find the function public.upsert_activity_rules(%1) in the schema cache"_s.arg(
                call.params.keys().join(u", "_s)));
    const QJsonArray rules = rulesValue.toArray();
    if (rules.size() > maximumActivityRules)
        throw ApiError::postgrest(400, u"22023"_s, u"at most 1000 rules per call"_s);

    const TableSchema &table = call.table(u"activity_rules"_s);
    TableWriter writer(call.db, call.schema, call.context, call.changes);
    QJsonArray answer;
    for (const QJsonValue &value : rules) {
        if (!value.isObject())
            throw ApiError::postgrest(400, u"22023"_s, u"each rule is an object"_s);
        const QJsonObject rule = value.toObject();
        if (rule.value(u"user_id"_s).toString().compare(userId, Qt::CaseInsensitive) != 0)
            refuseActivityRules(u"permission denied: a rule of another user"_s);
        const QString id = rule.value(u"id"_s).toString().toLower();
        const SqlRows stored
            = call.db.query(u"SELECT user_id, updated_at FROM activity_rules WHERE id = ?"_s, {id});
        if (!stored.rows.isEmpty() && stored.rows.first().first().toString() != userId)
            refuseActivityRules(u"permission denied: the rule id belongs to another user"_s);

        const QJsonValue base = rule.value(u"base_updated_at"_s);
        bool write = false;
        if (stored.rows.isEmpty()) {
            // A row that is gone was deleted: only a rule the server never had is inserted.
            write = !base.isString();
        } else if (base.isString()) {
            const QDateTime read = QDateTime::fromString(base.toString(), Qt::ISODateWithMs);
            const QDateTime held
                = QDateTime::fromString(stored.rows.first().at(1).toString(), Qt::ISODateWithMs);
            write = read.isValid() && read.toMSecsSinceEpoch() == held.toMSecsSinceEpoch();
        }
        if (write) {
            QJsonObject row;
            for (const QString &column : activityRuleColumns)
                row.insert(column, rule.contains(column) ? rule.value(column) : QJsonValue(QJsonValue::Null));
            row.insert(u"id"_s, id);
            if (row.value(u"is_enabled"_s).isNull())
                row.insert(u"is_enabled"_s, true);
            // The server's clock stamps created_at and updated_at; changed_at stays within what it knows.
            if (row.value(u"changed_at"_s).isNull())
                row.remove(u"changed_at"_s);
            // Fields sent without a time of their own date from changed_at (TableWriter).
            if (row.value(u"field_changed_at"_s).isNull())
                row.remove(u"field_changed_at"_s);
            writer.insert(table, {row}, TableWriter::Conflict::Merge, {u"id"_s});
        }
        const SqlRows current = call.db.query(u"SELECT * FROM activity_rules WHERE id = ?"_s, {id});
        for (const QJsonObject &row : TableReader::toJson(table, current))
            answer.append(row);
    }
    return answer;
}

} // namespace localbackend
