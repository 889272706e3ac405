#include "localbackend/SchemaLoader.h"

#include "localbackend/Database.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace localbackend {

using namespace Qt::StringLiterals;

namespace {

ColumnKind kindOf(const QString &declared)
{
    const QString type = declared.trimmed().toLower();
    if (type.endsWith(u"[]"_s))
        return ColumnKind::Array;
    if (type == u"uuid"_s)
        return ColumnKind::Uuid;
    if (type == u"boolean"_s || type == u"bool"_s)
        return ColumnKind::Boolean;
    if (type == u"integer"_s || type == u"int"_s || type == u"int4"_s || type == u"bigint"_s
        || type == u"int8"_s || type == u"smallint"_s)
        return ColumnKind::Integer;
    if (type.startsWith(u"numeric"_s) || type.startsWith(u"decimal"_s) || type == u"real"_s
        || type == u"double precision"_s || type == u"float8"_s || type == u"money_amount"_s)
        return ColumnKind::Numeric;
    if (type.startsWith(u"timestamp"_s))
        return ColumnKind::Timestamp;
    if (type == u"date"_s)
        return ColumnKind::Date;
    if (type == u"jsonb"_s || type == u"json"_s)
        return ColumnKind::Json;
    return ColumnKind::Text;
}

AccessRule parseAccess(const QString &script)
{
    AccessRule rule;
    static const QRegularExpression line(u"^--\\s*access:(.*)$"_s, QRegularExpression::MultilineOption);
    const auto match = line.match(script);
    if (!match.hasMatch())
        return rule;
    const QStringList words = match.captured(1).split(u' ', Qt::SkipEmptyParts);
    for (const QString &word : words) {
        const QString key = word.section(u'=', 0, 0);
        const QString value = word.section(u'=', 1);
        if (key == u"owner"_s)
            rule.ownerColumn = value;
        else if (key == u"owner_read_only"_s)
            rule.ownerReadOnly = true;
        else if (key == u"workspace_read_only"_s)
            rule.workspaceReadOnly = true;
        else if (key == u"workspace"_s)
            rule.workspaceColumn = value;
        else if (key == u"write_roles"_s)
            rule.writeRoles = value.split(u',', Qt::SkipEmptyParts);
        else if (key == u"read_roles"_s)
            rule.readRoles = value.split(u',', Qt::SkipEmptyParts);
        else if (key == u"member_workspace"_s) {
            rule.workspaceColumn = value;
            rule.workspaceGrantsAccess = false;
        } else if (key == u"owner_only"_s)
            rule.ownerOnlyColumns = value.split(u',', Qt::SkipEmptyParts);
        else if (key == u"service_only"_s)
            rule.serviceOnlyColumns = value.split(u',', Qt::SkipEmptyParts);
        else if (key == u"owner_only_delete"_s)
            rule.ownerOnlyDelete = true;
        else if (key == u"owner_role"_s)
            rule.ownerRoleColumn = value;
        else if (key == u"guards_roster_heads"_s)
            rule.guardsRosterHeads = true;
        else if (key == u"ids_held_in"_s)
            rule.idsHeldIn = value;
        else if (key == u"as_parent"_s) {
            // as_parent=<column>:<table>
            rule.parentColumn = value.section(u':', 0, 0);
            rule.parentTable = value.section(u':', 1);
        } else
            throw SqlException {0, u"unknown access key in schema: "_s + word};
    }
    return rule;
}

/// A data file made before a column was added to its table's schema file gets the column (added
/// columns are nullable or have a default, as SQLite's ADD COLUMN needs).
bool addMissingColumns(Database &db, const QString &table, const QString &script)
{
    const int open = script.indexOf(u'(', script.indexOf(u"CREATE TABLE"_s, 0, Qt::CaseInsensitive));
    if (open < 0)
        return false;
    int depth = 0;
    int end = open;
    for (; end < script.size(); ++end) {
        if (script.at(end) == u'(')
            ++depth;
        else if (script.at(end) == u')' && --depth == 0)
            break;
    }
    QStringList present;
    for (const QVariantList &row : db.query(u"SELECT name FROM pragma_table_info(?)"_s, {table}).rows)
        present.append(row.at(0).toString().toLower());
    static const QRegularExpression columnLine(u"^\\s*([a-z_][a-z0-9_]*)\\s+(.*?),?\\s*$"_s);
    static const QStringList keywords {u"constraint"_s, u"primary"_s, u"unique"_s, u"foreign"_s, u"check"_s};
    bool added = false;
    for (const QString &line : script.mid(open + 1, end - open - 1).split(u'\n')) {
        const auto match = columnLine.match(line);
        const QString name = match.captured(1).toLower();
        if (!match.hasMatch() || keywords.contains(name) || present.contains(name))
            continue;
        // Table and column text come from our own schema files.
        db.execScript(
            u"ALTER TABLE "_s + table + u" ADD COLUMN "_s + match.captured(1) + u' ' + match.captured(2));
        added = true;
    }
    return added;
}

/// The money columns the schema file declares: a data file made before they were narrowed from
/// numeric keeps its own declaration, and the file's range holds for what is written now.
QStringList moneyColumns(const QString &script)
{
    static const QRegularExpression line(u"^\\s*([a-z_][a-z0-9_]*)\\s+money_amount\\b"_s,
        QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
    QStringList names;
    for (auto it = line.globalMatch(script); it.hasNext();)
        names.append(it.next().captured(1).toLower());
    return names;
}

/// The file's triggers, which hold no data, made again so they know the columns added since. A
/// trigger's last line is "END;" on its own.
void remakeTriggers(Database &db, const QString &script)
{
    static const QRegularExpression trigger(u"CREATE\\s+TRIGGER\\s+(\\w+)[\\s\\S]*?^END;$"_s,
        QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
    for (auto it = trigger.globalMatch(script); it.hasNext();) {
        const auto match = it.next();
        db.execScript(u"DROP TRIGGER IF EXISTS "_s + match.captured(1));
        db.execScript(match.captured(0));
    }
}

} // namespace

QStringList SchemaLoader::builtinSchemaFiles()
{
    QStringList files;
    const QDir dir(u":/localbackend/schema"_s);
    for (const QString &name : dir.entryList({u"*.sql"_s}, QDir::Files, QDir::Name))
        files.append(dir.filePath(name));
    return files;
}

void SchemaLoader::load(Database &db, const QStringList &files, SchemaRegistry &registry)
{
    static const QRegularExpression createTable(
        u"CREATE\\s+TABLE\\s+(\\w+)"_s, QRegularExpression::CaseInsensitiveOption);
    for (const QString &path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw SqlException {0, u"cannot read schema file "_s + path};
        const QString script = QString::fromUtf8(file.readAll());
        const auto match = createTable.match(script);
        if (!match.hasMatch())
            throw SqlException {0, u"no CREATE TABLE in schema file "_s + path};
        const QString table = match.captured(1);
        const bool exists
            = !db.query(u"SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"_s, {table})
                   .rows.isEmpty();
        if (!exists)
            inTransaction(db, [&] { db.execScript(script); });
        else
            inTransaction(db, [&] {
                if (addMissingColumns(db, table, script))
                    remakeTriggers(db, script);
            });
        TableSchema schema = introspect(db, table);
        const QStringList money = moneyColumns(script);
        for (ColumnInfo &column : schema.columns) {
            if (money.contains(column.name.toLower())) {
                column.type = u"money_amount"_s;
                column.kind = ColumnKind::Numeric;
            }
        }
        schema.access = parseAccess(script);
        if (!schema.access.parentTable.isEmpty()) {
            const TableSchema *parent = registry.table(schema.access.parentTable);
            if (!parent)
                throw SqlException {0, u"access parent table not loaded before "_s + table};
            schema.access.parent = std::make_shared<const TableSchema>(*parent);
        }
        registry.add(schema);
    }
}

TableSchema SchemaLoader::introspect(Database &db, const QString &table)
{
    TableSchema schema;
    schema.name = table;
    QList<QPair<int, QString>> primary;
    // Table names come from our own schema files, never from a request.
    const SqlRows columns
        = db.query(u"SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?)"_s, {table});
    for (const QVariantList &row : columns.rows) {
        ColumnInfo c;
        c.name = row.at(0).toString();
        c.type = row.at(1).toString().toLower();
        c.kind = kindOf(c.type);
        c.notNull = row.at(2).toInt() != 0;
        c.hasDefault = !row.at(3).isNull();
        c.defaultExpression = row.at(3).toString();
        if (row.at(4).toInt() > 0)
            primary.append({row.at(4).toInt(), c.name});
        schema.columns.append(c);
    }
    std::sort(primary.begin(), primary.end());
    for (const auto &p : primary)
        schema.primaryKey.append(p.second);

    const SqlRows keys = db.query(
        u"SELECT \"from\", \"table\", \"to\", on_delete FROM pragma_foreign_key_list(?)"_s, {table});
    for (const QVariantList &row : keys.rows) {
        ForeignKey fk;
        fk.table = table;
        fk.column = row.at(0).toString();
        fk.refTable = row.at(1).toString();
        fk.refColumn = row.at(2).isNull() ? u"id"_s : row.at(2).toString();
        fk.onDelete = row.at(3).toString().toUpper();
        fk.name = table + u'_' + fk.column + u"_fkey"_s;
        schema.foreignKeys.append(fk);
    }

    const SqlRows indexes = db.query(
        u"SELECT il.name, il.origin, m.sql FROM pragma_index_list(?) AS il"
        u" LEFT JOIN sqlite_master AS m ON m.type = 'index' AND m.name = il.name WHERE il.\"unique\" = 1"_s,
        {table});
    for (const QVariantList &row : indexes.rows) {
        UniqueIndex index;
        const QString origin = row.at(1).toString();
        index.name = origin == u"pk"_s ? table + u"_pkey"_s : row.at(0).toString();
        const SqlRows parts
            = db.query(u"SELECT name FROM pragma_index_info(?) ORDER BY seqno"_s, {row.at(0)});
        bool hasExpression = false;
        for (const QVariantList &part : parts.rows) {
            if (part.at(0).isNull())
                hasExpression = true;
            else
                index.columns.append(part.at(0).toString());
        }
        const QString sql = row.at(2).toString();
        const int open = sql.indexOf(u'(');
        if (open >= 0)
            index.expression = sql.mid(open + 1, sql.lastIndexOf(u')') - open - 1).trimmed();
        if (hasExpression)
            index.columns.clear();
        else if (index.expression.isEmpty())
            index.expression = index.columns.join(u", "_s);
        if (origin == u"u"_s && index.name.startsWith(u"sqlite_autoindex"_s))
            index.name = table + u'_' + index.columns.join(u'_') + u"_key"_s;
        schema.uniques.append(index);
    }
    if (!schema.primaryKey.isEmpty()
        && std::none_of(schema.uniques.cbegin(), schema.uniques.cend(),
            [&](const UniqueIndex &u) { return u.name == table + u"_pkey"_s; })) {
        // A single INTEGER PRIMARY KEY is the rowid and has no index of its own.
        schema.uniques.append({table + u"_pkey"_s, schema.primaryKey, schema.primaryKey.join(u", "_s)});
    }
    return schema;
}

} // namespace localbackend
