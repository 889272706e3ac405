#pragma once

#include "localbackend/TableSchema.h"

#include <QStringList>

namespace localbackend {

class Database;

/// Creates the tables of the schema files that the database lacks and reads back
/// their columns, keys and indexes. One file declares one table; its access rule
/// sits in a comment line: "-- access: owner=user_id workspace=workspace_id write_roles=owner,admin".
/// A data folder made before a column was added gets it from a comment line
/// "-- added: <column definition>" (the column also stays in CREATE TABLE for new folders), and
/// the file's triggers, which hold no data, are made again there so they know it. A trigger's
/// last line is "END;" on its own.
class SchemaLoader {
public:
    /// The files built into the backend, in name order.
    static QStringList builtinSchemaFiles();

    static void load(Database &db, const QStringList &files, SchemaRegistry &registry);

private:
    static TableSchema introspect(Database &db, const QString &table);
    static void upgrade(Database &db, const QString &table, const QString &script);
};

} // namespace localbackend
