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

SqlFragment RowAccessPolicy::throughParent(
    const AccessRule &rule, const AuthContext &context, bool forWriting)
{
    const TableSchema &parent = *rule.parent;
    const SqlFragment parentRows = forWriting ? writable(parent, context) : readable(parent, context);
    const QString key = quoted(parent.primaryKey.value(0, u"id"_s));
    // Table and column names come from our own schema files.
    if (parent.column(rule.parentColumn)) {
        // The parent's own column would shadow the row's in the lookup below.
        SqlFragment f {quoted(rule.parentColumn) + u" IN (SELECT "_s + key + u" FROM "_s + quoted(parent.name)
                + u" WHERE "_s,
            {}};
        f.append(parentRows);
        f.sql += u')';
        return f;
    }
    // The row's parent found by its key: an IN list would read every parent row for each row checked
    // (a bulk insert of invoice lines checked each against all of the workspace's invoices).
    const QString alias = quoted(u"parent_"_s + parent.name);
    SqlFragment f {u"EXISTS (SELECT 1 FROM "_s + quoted(parent.name) + u" AS "_s + alias + u" WHERE "_s
            + alias + u'.' + key + u" = "_s + quoted(rule.parentColumn) + u" AND ("_s,
        {}};
    f.append(parentRows);
    f.sql += u"))"_s;
    return f;
}

SqlFragment RowAccessPolicy::readable(const TableSchema &table, const AuthContext &context)
{
    const AccessRule &rule = table.access;
    if (context.isUser() && rule.parent)
        return throughParent(rule, context, false);
    if (!context.isUser() || (rule.ownerColumn.isEmpty() && rule.workspaceColumn.isEmpty()))
        return {u"0"_s, {}};
    SqlFragment f {u"("_s, {}};
    if (!rule.ownerColumn.isEmpty())
        f.append({quoted(rule.ownerColumn) + u" = ?"_s, {context.userId}});
    if (!rule.workspaceColumn.isEmpty() && rule.workspaceGrantsAccess) {
        if (!rule.ownerColumn.isEmpty())
            f.sql += u" OR "_s;
        f.sql += u'(';
        f.append(memberOf(rule.workspaceColumn, context.userId, rule.readRoles));
        f.sql += u')';
    }
    f.sql += u')';
    return f;
}

SqlFragment RowAccessPolicy::writable(const TableSchema &table, const AuthContext &context)
{
    const AccessRule &rule = table.access;
    const bool byOwner = !rule.ownerColumn.isEmpty() && !rule.ownerReadOnly;
    const bool byMembers
        = !rule.workspaceColumn.isEmpty() && rule.workspaceGrantsAccess && !rule.workspaceReadOnly;
    if (context.isUser() && rule.parent)
        return throughParent(rule, context, true);
    if (!context.isUser() || (!byOwner && !byMembers))
        return {u"0"_s, {}};
    SqlFragment f {u"("_s, {}};
    if (byOwner) {
        // An own row may name a workspace only if the user belongs to it (a workspace row
        // names itself, and is the user's when they own it).
        f.append({u"("_s + quoted(rule.ownerColumn) + u" = ?"_s, {context.userId}});
        if (!rule.workspaceColumn.isEmpty() && !table.primaryKey.contains(rule.workspaceColumn)) {
            f.sql += u" AND ("_s + quoted(rule.workspaceColumn) + u" IS NULL OR "_s;
            f.append(memberOf(rule.workspaceColumn, context.userId, {}));
            f.sql += u')';
        }
        f.sql += u')';
    }
    if (byMembers) {
        if (byOwner)
            f.sql += u" OR "_s;
        f.sql += u'(';
        f.append(memberOf(rule.workspaceColumn, context.userId, rule.writeRoles));
        f.sql += u')';
    }
    f.sql += u')';
    return f;
}

bool RowAccessPolicy::isMember(Database &db, const QString &workspaceId, const QString &userId)
{
    return !db.query(u"SELECT 1 FROM workspace_members WHERE workspace_id = ?1 AND user_id = ?2"
                     u" UNION ALL SELECT 1 FROM workspaces WHERE id = ?1 AND owner_id = ?2"_s,
                  {workspaceId, userId})
                .rows.isEmpty();
}

bool RowAccessPolicy::ownerRuleRefuses(Database &db, const TableSchema &table, const AuthContext &context,
    const QVariantMap &before, const QVariantMap &after)
{
    const AccessRule &rule = table.access;
    if (rule.guardsRosterHeads && headOfRosterTouched(db, rule, context, before, after))
        return true;
    bool needsOwner = after.isEmpty() && rule.ownerOnlyDelete;
    if (!before.isEmpty() && !after.isEmpty()) {
        for (const QString &column : rule.ownerOnlyColumns)
            needsOwner = needsOwner || before.value(column).toString() != after.value(column).toString();
    }
    if (!rule.ownerRoleColumn.isEmpty())
        needsOwner = needsOwner || before.value(rule.ownerRoleColumn).toString() == u"owner"_s
            || after.value(rule.ownerRoleColumn).toString() == u"owner"_s;
    if (!needsOwner || rule.workspaceColumn.isEmpty())
        return false;
    // The owner of the workspace the row is in, and of the one it moves to.
    for (const QVariantMap *row : {&before, &after}) {
        if (row->isEmpty())
            continue;
        const QString workspaceId = row->value(rule.workspaceColumn).toString();
        if (db.query(
                  u"SELECT 1 FROM workspaces WHERE id = ?1 AND owner_id = ?2 UNION ALL"
                  u" SELECT 1 FROM workspace_members WHERE workspace_id = ?1 AND user_id = ?2 AND role = 'owner'"_s,
                  {workspaceId, context.userId})
                .rows.isEmpty())
            return true;
    }
    return false;
}

bool RowAccessPolicy::setsServiceOnlyColumn(
    const TableSchema &table, const QVariantMap &before, const QVariantMap &after)
{
    for (const QString &column : table.access.serviceOnlyColumns) {
        const QVariant now = after.value(column);
        const QVariant was = before.value(column);
        if (before.isEmpty() ? !now.isNull()
                             : (was.isNull() != now.isNull() || was.toString() != now.toString()))
            return true;
    }
    return false;
}

bool RowAccessPolicy::headOfRosterTouched(Database &db, const AccessRule &rule, const AuthContext &context,
    const QVariantMap &before, const QVariantMap &after)
{
    if (before.isEmpty())
        return false;
    const bool removedOrRoleChanged = after.isEmpty()
        || before.value(rule.ownerRoleColumn).toString() != after.value(rule.ownerRoleColumn).toString();
    if (!removedOrRoleChanged)
        return false;
    const QString userId = before.value(u"user_id"_s).toString();
    if (userId == context.userId)
        return true;
    return !db.query(u"SELECT 1 FROM workspaces WHERE id = ? AND owner_id = ?"_s,
                  {before.value(rule.workspaceColumn), userId})
                .rows.isEmpty();
}

bool RowAccessPolicy::idHeldByAnother(Database &db, const TableSchema &table, const QVariantMap &row)
{
    const AccessRule &rule = table.access;
    if (rule.idsHeldIn.isEmpty() || rule.ownerColumn.isEmpty() || table.primaryKey.size() != 1)
        return false;
    const QString key = table.primaryKey.first();
    // Table and column names come from our own schema files.
    return !db.query(u"SELECT 1 FROM "_s + quoted(rule.idsHeldIn) + u" WHERE "_s + quoted(key)
                      + u" = ? AND "_s + quoted(rule.ownerColumn) + u" IS NOT ?"_s,
                  {row.value(key), row.value(rule.ownerColumn)})
                .rows.isEmpty();
}

bool RowAccessPolicy::mayStore(Database &db, const TableSchema &table, const AuthContext &context,
    const QVariantMap &row, const QStringList &changed)
{
    if (!holds(db, table.access, writable(table, context), row))
        return false;
    // Nobody is written into a workspace they do not belong to: not as a row's owner, and not
    // as a new member (people join by invitation or by creating the workspace).
    const QString &workspaceColumn = table.access.workspaceColumn;
    const QString workspaceId = workspaceColumn.isEmpty() ? QString() : row.value(workspaceColumn).toString();
    const bool moved = !workspaceColumn.isEmpty() && changed.contains(workspaceColumn);
    for (const QString &column : table.userColumns()) {
        const QVariant named = row.value(column);
        if ((!moved && !changed.contains(column)) || named.isNull() || named.toString() == context.userId)
            continue;
        if (workspaceId.isEmpty() || !isMember(db, workspaceId, named.toString()))
            return false;
    }
    return true;
}

bool RowAccessPolicy::holds(
    Database &db, const AccessRule &rule, const SqlFragment &condition, const QVariantMap &row)
{
    QString select;
    QVariantList values;
    for (const QString &name : {rule.ownerColumn, rule.workspaceColumn, rule.parentColumn}) {
        if (name.isEmpty() || select.contains(quoted(name)))
            continue;
        select += (select.isEmpty() ? u"? AS "_s : u", ? AS "_s) + quoted(name);
        values.append(row.value(name));
    }
    if (select.isEmpty())
        return false;
    return !db.query(u"SELECT 1 FROM (SELECT "_s + select + u") WHERE "_s + condition.sql,
                  values + condition.params)
                .rows.isEmpty();
}

bool RowAccessPolicy::canRead(
    Database &db, const TableSchema &table, const QJsonObject &row, const QString &userId)
{
    AuthContext context;
    context.userId = userId;
    QVariantMap values;
    for (auto it = row.begin(); it != row.end(); ++it)
        values.insert(
            it.key(), it.value().isNull() ? QVariant() : QVariant(it.value().toVariant().toString()));
    return holds(db, table.access, readable(table, context), values);
}

} // namespace localbackend
