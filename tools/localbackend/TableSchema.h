#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace localbackend {

enum class ColumnKind { Text, Uuid, Integer, Numeric, Boolean, Timestamp, Date, Json, Array };

struct ColumnInfo {
    QString name;
    QString type; // as declared, Postgres spelling: uuid, timestamptz, numeric, jsonb, text[] …
    ColumnKind kind = ColumnKind::Text;
    bool notNull = false;
    bool hasDefault = false;
    QString defaultExpression; // SQL from our own schema files, e.g. "auth_uid()"
};

/// Named as Postgres names them: <table>_<column>_fkey.
struct ForeignKey {
    QString name;
    QString table;
    QString column;
    QString refTable;
    QString refColumn;
    QString onDelete; // "CASCADE", "SET NULL", "NO ACTION", "RESTRICT"
};

struct UniqueIndex {
    QString name;
    QStringList columns; // empty for an expression index
    QString expression; // e.g. "workspace_id, lower(name)"
};

struct TableSchema;

/// Who may see and change rows: the row's owner, members of the row's workspace.
struct AccessRule {
    QString ownerColumn; // rows whose column equals the signed-in user
    bool ownerReadOnly = false; // the owner column grants reading only
    QString workspaceColumn; // rows of workspaces the user belongs to
    bool workspaceReadOnly = false; // the workspace column grants reading only; the owner writes
    QStringList writeRoles; // member roles that may write workspace rows; empty = any member
    QStringList readRoles; // member roles that may read workspace rows; empty = any member
    bool workspaceGrantsAccess = true; // false: the column only bounds the owner's own rows
    // Only the workspace's owner changes these columns, deletes the row, or writes a row whose
    // role column says "owner" (before or after): admins manage members and admins only.
    QStringList ownerOnlyColumns;
    bool ownerOnlyDelete = false;
    // Written only by the backend's own functions (the service role), never through the API.
    QStringList serviceOnlyColumns;
    QString ownerRoleColumn;
    // Nobody changes the role of, or deletes, their own row or the row of the workspace's owner of
    // record (the user column "user_id"): a member cannot raise themselves, nor anyone unseat the owner.
    bool guardsRosterHeads = false;
    // A new row may not take an id that this table holds for another owner (a deleted row's id
    // stays its owner's).
    QString idsHeldIn;
    // "as its parent": whoever may read (write) the parent row this column names may read (write) the
    // row. The parent's schema is resolved when the table is loaded (its file comes first).
    QString parentColumn;
    QString parentTable;
    std::shared_ptr<const TableSchema> parent;
};

struct TableSchema {
    QString name;
    QList<ColumnInfo> columns;
    QStringList primaryKey;
    QList<ForeignKey> foreignKeys;
    QList<UniqueIndex> uniques;
    AccessRule access;

    const ColumnInfo *column(const QString &columnName) const;
    QStringList columnNames() const;
    /// Columns that name a user (they refer to auth_users).
    QStringList userColumns() const;
};

/// The tables served under /rest/v1, as loaded from the schema files.
class SchemaRegistry {
public:
    void add(const TableSchema &table) { m_tables.insert(table.name, table); }
    const TableSchema *table(const QString &name) const;
    /// Foreign keys of other tables that point at `name`.
    QList<ForeignKey> referencing(const QString &name) const;
    QStringList tableNames() const { return m_tables.keys(); }
    void clear() { m_tables.clear(); }

private:
    QHash<QString, TableSchema> m_tables;
};

} // namespace localbackend
