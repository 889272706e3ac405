#pragma once

#include "localbackend/SqlFragment.h"
#include "localbackend/TableSchema.h"

#include <QJsonObject>

namespace localbackend {

class Database;
struct AuthContext;

/// Which rows a signed-in user may see and change: rows they own, and rows of workspaces
/// they belong to (changing those needs one of the table's write roles; a workspace's
/// owner_id counts as the "owner" role). The anon role sees nothing.
class RowAccessPolicy {
public:
    static SqlFragment readable(const TableSchema &table, const AuthContext &context);
    static SqlFragment writable(const TableSchema &table, const AuthContext &context);
    /// Whether a row (given by its JSON values) is readable by a user; used for realtime.
    static bool canRead(
        Database &db, const TableSchema &table, const QJsonObject &row, const QString &userId);

private:
    static SqlFragment memberOf(const QString &column, const QString &userId, const QStringList &roles);
};

} // namespace localbackend
