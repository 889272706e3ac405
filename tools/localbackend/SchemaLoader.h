#pragma once

#include "localbackend/TableSchema.h"

#include <QStringList>

namespace localbackend {

class Database;

/// Creates the tables of the schema files that the database lacks and reads back
/// their columns, keys and indexes. One file declares one table; its access rule
/// sits in a comment line: "-- access: owner=user_id workspace=workspace_id write_roles=owner,admin".
/// A data folder made before a column was added gets it, and the file's triggers are made again.
class SchemaLoader {
public:
    /// The files built into the backend, in name order.
    static QStringList builtinSchemaFiles();

    static void load(Database &db, const QStringList &files, SchemaRegistry &registry);

private:
    static TableSchema introspect(Database &db, const QString &table);
};

} // namespace localbackend
