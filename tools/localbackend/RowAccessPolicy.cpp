#include "localbackend/RowAccessPolicy.h"

#include "localbackend/AuthService.h"
#include "localbackend/ColumnCodec.h"
#include "localbackend/Database.h"

namespace localbackend {

using namespace Qt::StringLiterals;

SqlFragment RowAccessPolicy::memberOf(const QString &column, const QString &userId, const QStringList &roles)
{
    SqlFragment f {
        quoted(column) + u" IN (SELECT workspace_id FROM workspace_members WHERE user_id = ?"_s, {userId}};
    if (!roles.isEmpty()) {
        f.sql += u" AND role IN ("_s;
        for (qsizetype i = 0; i < roles.size(); ++i) {
            f.sql += i == 0 ? u"?"_s : u", ?"_s;
            f.params.append(roles.at(i));
        }
        f.sql += u')';
    }
    f.sql += u')';
    if (roles.isEmpty() || roles.contains(u"owner"_s)) {
        f.sql += u" OR "_s + quoted(column) + u" IN (SELECT id FROM workspaces WHERE owner_id = ?)"_s;
        f.params.append(userId);
    }
    return f;
}

SqlFragment RowAccessPolicy::readable(const TableSchema &table, const AuthContext &context)
{
    const AccessRule &rule = table.access;
    if (!context.isUser() || (rule.ownerColumn.isEmpty() && rule.workspaceColumn.isEmpty()))
        return {u"0"_s, {}};
    SqlFragment f {u"("_s, {}};
    if (!rule.ownerColumn.isEmpty())
        f.append({quoted(rule.ownerColumn) + u" = ?"_s, {context.userId}});
    if (!rule.workspaceColumn.isEmpty()) {
        if (!rule.ownerColumn.isEmpty())
            f.sql += u" OR "_s;
        f.sql += u'(';
        f.append(memberOf(rule.workspaceColumn, context.userId, {}));
        f.sql += u')';
    }
    f.sql += u')';
    return f;
}

SqlFragment RowAccessPolicy::writable(const TableSchema &table, const AuthContext &context)
{
    const AccessRule &rule = table.access;
    const bool byOwner = !rule.ownerColumn.isEmpty() && !rule.ownerReadOnly;
    if (!context.isUser() || (!byOwner && rule.workspaceColumn.isEmpty()))
        return {u"0"_s, {}};
    SqlFragment f {u"("_s, {}};
    if (byOwner) {
        // An own row may name a workspace only if the user belongs to it.
        f.append({u"("_s + quoted(rule.ownerColumn) + u" = ?"_s, {context.userId}});
        if (!rule.workspaceColumn.isEmpty()) {
            f.sql += u" AND ("_s + quoted(rule.workspaceColumn) + u" IS NULL OR "_s;
            f.append(memberOf(rule.workspaceColumn, context.userId, {}));
            f.sql += u')';
        }
        f.sql += u')';
    }
    if (!rule.workspaceColumn.isEmpty()) {
        if (byOwner)
            f.sql += u" OR "_s;
        f.sql += u'(';
        f.append(memberOf(rule.workspaceColumn, context.userId, rule.writeRoles));
        f.sql += u')';
    }
    f.sql += u')';
    return f;
}

bool RowAccessPolicy::canRead(
    Database &db, const TableSchema &table, const QJsonObject &row, const QString &userId)
{
    AuthContext context;
    context.userId = userId;
    const AccessRule &rule = table.access;
    QStringList columns;
    QVariantList values;
    for (const QString &name : {rule.ownerColumn, rule.workspaceColumn}) {
        if (name.isEmpty() || columns.contains(name))
            continue;
        columns.append(quoted(name));
        values.append(
            row.value(name).isNull() ? QVariant() : QVariant(row.value(name).toVariant().toString()));
    }
    if (columns.isEmpty())
        return false;
    QString select;
    for (qsizetype i = 0; i < columns.size(); ++i)
        select += (i ? u", ? AS "_s : u"? AS "_s) + columns.at(i);
    const SqlFragment condition = readable(table, context);
    const SqlRows rows = db.query(
        u"SELECT 1 FROM (SELECT "_s + select + u") WHERE "_s + condition.sql, values + condition.params);
    return !rows.rows.isEmpty();
}

} // namespace localbackend
