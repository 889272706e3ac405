#pragma once

#include "localbackend/SqlFragment.h"
#include "localbackend/TableSchema.h"

#include <QJsonObject>
#include <QVariantMap>

namespace localbackend {

class Database;
struct AuthContext;

/// Which rows a signed-in user may see and change: rows they own, and rows of workspaces
/// they belong to (changing those needs one of the table's write roles; a workspace's
/// owner_id counts as the "owner" role). The anon role sees nothing.
class RowAccessPolicy {
public:
    static SqlFragment readable(const TableSchema &table, const AuthContext &context);
    /// Stored rows the caller may change or delete.
    static SqlFragment writable(const TableSchema &table, const AuthContext &context);
    /// Whether the caller may store `row` (its values as stored), judged on the data as it is
    /// before the write: the row must be one the caller may change, and each column of
    /// `changed` that names a user (each one, when the row changes workspace) names the caller
    /// or a member of the row's workspace.
    static bool mayStore(Database &db, const TableSchema &table, const AuthContext &context,
        const QVariantMap &row, const QStringList &changed);
    /// Whether the change from `before` (empty for an insert) to `after` (empty for a delete) is
    /// one only the workspace's owner makes (the table's owner_only, owner_only_delete and
    /// owner_role rules), and the caller is not that owner.
    static bool ownerRuleRefuses(Database &db, const TableSchema &table, const AuthContext &context,
        const QVariantMap &before, const QVariantMap &after);
    /// Whether the write sets a service_only column: a new row's non-null value, or a change of it.
    static bool setsServiceOnlyColumn(
        const TableSchema &table, const QVariantMap &before, const QVariantMap &after);
    /// Whether a new row's id is one the table's ids_held_in table holds for someone other than
    /// the row's owner.
    static bool idHeldByAnother(Database &db, const TableSchema &table, const QVariantMap &row);
    /// Whether a user belongs to a workspace, as a member or as its owner.
    static bool isMember(Database &db, const QString &workspaceId, const QString &userId);
    /// Whether a row (given by its JSON values) is readable by a user; used for realtime.
    static bool canRead(
        Database &db, const TableSchema &table, const QJsonObject &row, const QString &userId);

private:
    /// Whether a roster change removes, or changes the role of, the caller or the owner of record.
    static bool headOfRosterTouched(Database &db, const AccessRule &rule, const AuthContext &context,
        const QVariantMap &before, const QVariantMap &after);
    /// Whether `condition`, on the access columns of a row given by its values, holds.
    static bool holds(
        Database &db, const AccessRule &rule, const SqlFragment &condition, const QVariantMap &row);
    static SqlFragment memberOf(const QString &column, const QString &userId, const QStringList &roles);
    /// Rows whose parent (the rule's parent column) the caller may read, or write.
    static SqlFragment throughParent(const AccessRule &rule, const AuthContext &context, bool forWriting);
};

} // namespace localbackend
