#include "localbackend/TableWriter.h"

#include "localbackend/ApiError.h"
#include "localbackend/ColumnCodec.h"
#include "localbackend/ConstraintErrors.h"
#include "localbackend/Database.h"
#include "localbackend/RowAccessPolicy.h"
#include "localbackend/ServerClock.h"
#include "localbackend/TableReader.h"

#include <QDateTime>
#include <QJsonDocument>

#include <optional>

namespace localbackend {

using namespace Qt::StringLiterals;

TableWriter::TableWriter(
    Database &db, const SchemaRegistry &schema, const AuthContext &context, ChangeList &changes)
    : m_db(db)
    , m_schema(schema)
    , m_context(context)
    , m_changes(changes)
{
}

QVariantMap TableWriter::convert(const TableSchema &table, const QJsonObject &row) const
{
    QVariantMap values;
    for (auto it = row.begin(); it != row.end(); ++it) {
        const ColumnInfo *column = table.column(it.key());
        if (!column)
            throw ApiError::postgrest(400, u"PGRST204"_s,
                u"Could not find the '%1' column of '%2' in the schema cache"_s.arg(it.key(), table.name));
        values.insert(column->name, ColumnCodec::fromJson(*column, it.value()));
    }
    return values;
}

void TableWriter::stampUpdatedAt(const TableSchema &table, QVariantMap &values) const
{
    // The server's clock dates every write of the synced tables, whatever the caller sent: devices
    // whose clocks differ order their changes by it (the hosted schema's stamp_updated_at triggers).
    static const QStringList stamped {u"workspaces"_s, u"clients"_s, u"projects"_s, u"tasks"_s,
        u"time_entries"_s, u"invoices"_s, u"invoice_line_items"_s, u"invoice_payments"_s,
        u"workspace_invoice_settings"_s, u"user_preferences"_s, u"activity_rules"_s, u"activity_sessions"_s,
        u"activity_category_summaries"_s, u"ai_reports"_s, u"webhook_subscriptions"_s};
    if (!stamped.contains(table.name) || !table.column(u"updated_at"_s))
        return;
    values.insert(u"updated_at"_s, transactionNow());
}

QVariant TableWriter::transactionNow() const
{
    // As the hosted database's now(), one time for the whole transaction.
    if (!m_now.isValid())
        m_now = m_db.query(u"SELECT now()"_s).rows.first().first();
    return m_now;
}

void TableWriter::dateChange(const TableSchema &table, QVariantMap &values, const QVariantMap &before) const
{
    if (!table.column(u"changed_at"_s))
        return;
    // Stored timestamps share one spelling, so their text order is their time order. The stamp's own
    // time: a change dated later than the write that carried it would look like a later write.
    const QString now = transactionNow().toString();
    const QString held = before.value(u"changed_at"_s).toString();
    QString at = values.value(u"changed_at"_s).toString();
    if (!before.isEmpty() && at == held)
        at.clear();
    if (at.isEmpty() || at > now)
        at = now;
    if (!held.isEmpty() && held > at)
        at = held;
    values.insert(u"changed_at"_s, at);
    if (table.column(u"field_changed_at"_s))
        dateFieldChanges(values, before, now);
}

void TableWriter::dateFieldChanges(QVariantMap &values, const QVariantMap &before, const QString &now)
{
    const auto map
        = [](const QVariant &text) { return QJsonDocument::fromJson(text.toString().toUtf8()).object(); };
    const QJsonObject held = map(before.value(u"field_changed_at"_s));
    const QJsonObject sent = map(values.value(u"field_changed_at"_s));
    QJsonObject kept = held;
    // A field written without a date of its own dates from the row's changed_at again.
    for (auto it = held.begin(); it != held.end(); ++it) {
        if (!sent.contains(it.key()) && values.contains(it.key())
            && !changedColumns(before, {{it.key(), values.value(it.key())}}).isEmpty())
            kept.remove(it.key());
    }
    // Per field as for the row: the writer's date, never later than now nor earlier than the one held.
    for (auto it = sent.begin(); it != sent.end(); ++it) {
        QString at = ColumnCodec::normalizeTimestamp(it.value().toString());
        if (at.isEmpty())
            continue;
        if (at > now)
            at = now;
        const QString heldAt = held.value(it.key()).toString();
        if (heldAt > at)
            at = heldAt;
        kept.insert(it.key(), at);
    }
    if (kept.isEmpty() && held.isEmpty() && !values.contains(u"field_changed_at"_s))
        return;
    values.insert(
        u"field_changed_at"_s, QString::fromUtf8(QJsonDocument(kept).toJson(QJsonDocument::Compact)));
}

void TableWriter::checkReferences(const TableSchema &table, const QVariantMap &values, const QJsonObject &row)
{
    // SQLite names no constraint in its error, so references are checked first to name the one that fails.
    for (const ForeignKey &fk : table.foreignKeys) {
        const QVariant value = values.value(fk.column);
        if (!values.contains(fk.column) || value.isNull())
            continue;
        const QString key = fk.refTable + u'\n' + fk.refColumn + u'\n' + value.toString();
        if (m_foundReferences.contains(key))
            continue;
        const SqlRows found = m_db.query(u"SELECT 1 FROM "_s + quoted(fk.refTable) + u" WHERE "_s
                + quoted(fk.refColumn) + u" = ? LIMIT 1"_s,
            {value});
        if (found.rows.isEmpty())
            throw ConstraintErrors::missingReference(fk, row.value(fk.column).toVariant().toString());
        m_foundReferences.insert(key);
    }
}

void TableWriter::checkWritable(const TableSchema &table, qint64 rowId)
{
    const SqlFragment access = RowAccessPolicy::writable(table, m_context);
    const SqlRows rows
        = m_db.query(u"SELECT 1 FROM "_s + quoted(table.name) + u" WHERE rowid = ? AND "_s + access.sql,
            QVariantList {rowId} + access.params);
    if (rows.rows.isEmpty())
        throw ConstraintErrors::rowSecurity(table, m_context.isUser());
}

QList<QPair<qint64, QJsonObject>> TableWriter::writableRows(
    const TableSchema &table, const SqlFragment &filter)
{
    const SqlFragment access = RowAccessPolicy::writable(table, m_context);
    const SqlRows rows = m_db.query(u"SELECT rowid AS _rowid_, * FROM "_s + quoted(table.name) + u" WHERE "_s
            + access.sql + u" AND ("_s + filter.sql + u") ORDER BY rowid"_s,
        access.params + filter.params);
    const QList<QJsonObject> json = TableReader::toJson(table, rows);
    QList<QPair<qint64, QJsonObject>> result;
    for (qsizetype i = 0; i < rows.rows.size(); ++i)
        result.append({rows.rows.at(i).first().toLongLong(), json.at(i)});
    return result;
}

QVariantMap TableWriter::storedValues(const TableSchema &table, const QJsonObject &row)
{
    QVariantMap values;
    for (auto it = row.begin(); it != row.end(); ++it) {
        if (const ColumnInfo *column = table.column(it.key()))
            values.insert(column->name, ColumnCodec::fromJson(*column, it.value()));
    }
    return values;
}

QStringList TableWriter::changedColumns(const QVariantMap &stored, const QVariantMap &values)
{
    QStringList changed;
    for (auto it = values.begin(); it != values.end(); ++it) {
        const QVariant before = stored.value(it.key());
        if (before.isNull() != it.value().isNull() || before.toString() != it.value().toString())
            changed.append(it.key());
    }
    return changed;
}

QPair<qint64, QJsonObject> TableWriter::run(
    const TableSchema &table, const SqlFragment &statement, const QJsonObject &row)
{
    try {
        const SqlRows rows
            = m_db.query(statement.sql + u" RETURNING rowid AS _rowid_, *"_s, statement.params);
        if (rows.rows.isEmpty())
            return {-1, {}};
        return {rows.rows.first().first().toLongLong(), TableReader::toJson(table, rows).first()};
    } catch (const SqlException &error) {
        throw ConstraintErrors::fromSql(error, table, row);
    }
}

void TableWriter::record(
    const TableSchema &table, const QString &type, const QJsonObject &newRow, const QJsonObject &oldRow)
{
    m_changes.append(
        {table.name, type, newRow, oldRow, ServerClock::now().toString(u"yyyy-MM-ddTHH:mm:ss.zzz'Z'"_s)});
}

QStringList TableWriter::accessColumns(const TableSchema &table)
{
    QStringList columns = table.userColumns();
    for (const QString &c : {table.access.ownerColumn, table.access.workspaceColumn}) {
        if (!c.isEmpty() && !columns.contains(c))
            columns.append(c);
    }
    return columns;
}

QVariantMap TableWriter::withDefaults(
    const TableSchema &table, QVariantMap values, const QStringList &columns) const
{
    // Filled in here rather than by the database, so that the row checked is the row stored.
    for (const QString &name : columns) {
        const ColumnInfo *column = table.column(name);
        if (!column || values.contains(name) || column->defaultExpression.isEmpty())
            continue;
        // The expression comes from our own schema files, never from a request.
        values.insert(
            name, m_db.query(u"SELECT ("_s + column->defaultExpression + u')').rows.first().first());
    }
    return values;
}

void TableWriter::checkMayStore(
    const TableSchema &table, const QVariantMap &before, const QVariantMap &row, const QStringList &changed)
{
    const bool newId = before.isEmpty() || changed.contains(table.primaryKey.value(0));
    const bool allowed = before.isEmpty() ? newRowAllowed(table, row)
                                          : RowAccessPolicy::mayStore(m_db, table, m_context, row, changed)
            && !RowAccessPolicy::ownerRuleRefuses(m_db, table, m_context, before, row);
    if (!allowed || RowAccessPolicy::setsServiceOnlyColumn(table, before, row)
        || (newId && RowAccessPolicy::idHeldByAnother(m_db, table, row)))
        throw ConstraintErrors::rowSecurity(table, m_context.isUser());
}

bool TableWriter::newRowAllowed(const TableSchema &table, const QVariantMap &row)
{
    const auto decide = [&] {
        return RowAccessPolicy::mayStore(m_db, table, m_context, row, row.keys())
            && !RowAccessPolicy::ownerRuleRefuses(m_db, table, m_context, {}, row);
    };
    // A row of these tables changes who may write the next one.
    static const QStringList deciding {u"workspaces"_s, u"workspace_members"_s};
    if (deciding.contains(table.name))
        return decide();
    for (const QString &name : m_schema.tableNames()) {
        if (const TableSchema *other = m_schema.table(name); other && other->access.parentTable == table.name)
            return decide();
    }
    const AccessRule &rule = table.access;
    QString key = table.name;
    QStringList columns = table.userColumns();
    columns << rule.ownerColumn << rule.workspaceColumn << rule.parentColumn << rule.ownerRoleColumn;
    for (const QString &column : std::as_const(columns))
        key += u'\n' + column + u'=' + (row.value(column).isNull() ? u"\0"_s : row.value(column).toString());
    auto found = m_newRowsAllowed.find(key);
    if (found == m_newRowsAllowed.end())
        found = m_newRowsAllowed.insert(key, decide());
    return *found;
}

void TableWriter::forgetChecks()
{
    m_foundReferences.clear();
    m_newRowsAllowed.clear();
}

QList<qint64> TableWriter::insert(
    const TableSchema &table, const QList<QJsonObject> &rows, Conflict conflict, QStringList conflictColumns)
{
    if (conflictColumns.isEmpty())
        conflictColumns = table.primaryKey;
    QList<qint64> rowIds;
    for (const QJsonObject &row : rows) {
        QVariantMap values = convert(table, row);
        checkReferences(table, values, row);
        stampUpdatedAt(table, values);

        // With its defaults, the conflict key finds here every row the database would merge into.
        std::optional<QPair<qint64, QJsonObject>> existing;
        if (conflict != Conflict::Fail)
            values = withDefaults(table, values, conflictColumns);
        if (conflict != Conflict::Fail
            && std::all_of(conflictColumns.cbegin(), conflictColumns.cend(),
                [&](const QString &c) { return !values.value(c).isNull(); })) {
            SqlFragment match {u"1"_s, {}};
            for (const QString &c : conflictColumns) {
                match.sql += u" AND "_s + quoted(c) + u" = ?"_s;
                match.params.append(values.value(c));
            }
            // Any stored row, writable or not: merging into one the caller may not change is refused.
            const SqlRows found = m_db.query(
                u"SELECT rowid AS _rowid_, * FROM "_s + quoted(table.name) + u" WHERE "_s + match.sql,
                match.params);
            if (!found.rows.isEmpty())
                existing
                    = {{found.rows.first().first().toLongLong(), TableReader::toJson(table, found).first()}};
        }
        if (existing && conflict == Conflict::Ignore)
            continue;

        dateChange(table, values, existing ? storedValues(table, existing->second) : QVariantMap());
        // Checked before writing, on the data as it stands, so that a row cannot vouch for itself.
        QVariantMap stored;
        if (existing) {
            checkWritable(table, existing->first);
            const QVariantMap before = storedValues(table, existing->second);
            stored = before;
            const QStringList changed = changedColumns(stored, values);
            stored.insert(values);
            checkMayStore(table, before, stored, changed);
        } else {
            values = withDefaults(table, values, accessColumns(table));
            stored = values;
            checkMayStore(table, {}, stored, values.keys());
        }

        const auto [rowId, newRow]
            = run(table, insertStatement(table, values, conflict, conflictColumns), row);
        if (rowId < 0)
            continue;
        rowIds.append(rowId);
        record(
            table, existing ? u"UPDATE"_s : u"INSERT"_s, newRow, existing ? existing->second : QJsonObject());
    }
    return rowIds;
}

SqlFragment TableWriter::insertStatement(const TableSchema &table, const QVariantMap &values,
    Conflict conflict, const QStringList &conflictColumns)
{
    SqlFragment statement;
    if (values.isEmpty()) {
        statement.sql = u"INSERT INTO "_s + quoted(table.name) + u" DEFAULT VALUES"_s;
        return statement;
    }
    QStringList columns, marks;
    for (auto it = values.begin(); it != values.end(); ++it) {
        columns.append(quoted(it.key()));
        marks.append(u"?"_s);
        statement.params.append(it.value());
    }
    statement.sql = u"INSERT INTO "_s + quoted(table.name) + u" ("_s + columns.join(u", "_s) + u") VALUES ("_s
        + marks.join(u", "_s) + u')';
    if (conflict == Conflict::Fail)
        return statement;
    QStringList targets;
    for (const QString &c : conflictColumns)
        targets.append(quoted(c));
    statement.sql += u" ON CONFLICT ("_s + targets.join(u", "_s) + u')';
    QStringList sets;
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (!conflictColumns.contains(it.key()))
            sets.append(quoted(it.key()) + u" = excluded."_s + quoted(it.key()));
    }
    if (conflict == Conflict::Ignore || sets.isEmpty())
        statement.sql += u" DO NOTHING"_s;
    else
        statement.sql += u" DO UPDATE SET "_s + sets.join(u", "_s);
    return statement;
}

QList<qint64> TableWriter::update(
    const TableSchema &table, const QJsonObject &values, const SqlFragment &filter)
{
    forgetChecks();
    QVariantMap converted = convert(table, values);
    checkReferences(table, converted, values);
    QList<qint64> rowIds;
    const auto targets = writableRows(table, filter);
    if (converted.isEmpty()) {
        for (const auto &target : targets)
            rowIds.append(target.first);
        return rowIds;
    }
    stampUpdatedAt(table, converted);
    // Every new row is checked before any is written, as one statement sees one state.
    for (const auto &target : targets) {
        const QVariantMap before = storedValues(table, target.second);
        QVariantMap stored = before;
        const QStringList changed = changedColumns(stored, converted);
        stored.insert(converted);
        checkMayStore(table, before, stored, changed);
    }
    for (const auto &[rowId, oldRow] : targets) {
        // Each row's change is dated against that row's own.
        QVariantMap assigned = converted;
        dateChange(table, assigned, storedValues(table, oldRow));
        SqlFragment statement {u"UPDATE "_s + quoted(table.name) + u" SET "_s, {}};
        QStringList assignments;
        for (auto it = assigned.begin(); it != assigned.end(); ++it) {
            assignments.append(quoted(it.key()) + u" = ?"_s);
            statement.params.append(it.value());
        }
        statement.sql += assignments.join(u", "_s) + u" WHERE rowid = ?"_s;
        statement.params.append(rowId);
        QJsonObject merged = oldRow;
        for (auto it = values.begin(); it != values.end(); ++it)
            merged.insert(it.key(), it.value());
        const auto [id, newRow] = run(table, statement, merged);
        rowIds.append(id);
        record(table, u"UPDATE"_s, newRow, oldRow);
    }
    return rowIds;
}

void TableWriter::recordCascade(const TableSchema &table, const QJsonObject &row, int depth)
{
    constexpr int maxDepth = 8;
    if (depth > maxDepth)
        return;
    for (const ForeignKey &fk : m_schema.referencing(table.name)) {
        const bool cascade = fk.onDelete == u"CASCADE"_s;
        const TableSchema *child = m_schema.table(fk.table);
        if (!child || (!cascade && fk.onDelete != u"SET NULL"_s))
            continue;
        const QVariant key = ColumnCodec::fromJson(*table.column(fk.refColumn), row.value(fk.refColumn));
        const QList<QJsonObject> children = TableReader::toJson(*child,
            m_db.query(
                u"SELECT * FROM "_s + quoted(child->name) + u" WHERE "_s + quoted(fk.column) + u" = ?"_s,
                {key}));
        for (const QJsonObject &childRow : children) {
            if (cascade) {
                recordCascade(*child, childRow, depth + 1);
                record(*child, u"DELETE"_s, {}, childRow);
            } else {
                QJsonObject nulled = childRow;
                nulled.insert(fk.column, QJsonValue::Null);
                record(*child, u"UPDATE"_s, nulled, childRow);
            }
        }
    }
}

QList<QJsonObject> TableWriter::remove(const TableSchema &table, const SqlFragment &filter)
{
    forgetChecks();
    QList<QJsonObject> removed;
    for (const auto &[rowId, oldRow] : writableRows(table, filter)) {
        // As a row-level policy does, a row only the owner may delete is left out, not refused.
        if (RowAccessPolicy::ownerRuleRefuses(m_db, table, m_context, storedValues(table, oldRow), {}))
            continue;
        for (const ForeignKey &fk : m_schema.referencing(table.name)) {
            if (fk.onDelete == u"CASCADE"_s || fk.onDelete == u"SET NULL"_s
                || fk.onDelete == u"SET DEFAULT"_s)
                continue;
            const QVariant key
                = ColumnCodec::fromJson(*table.column(fk.refColumn), oldRow.value(fk.refColumn));
            const SqlRows children = m_db.query(
                u"SELECT 1 FROM "_s + quoted(fk.table) + u" WHERE "_s + quoted(fk.column) + u" = ? LIMIT 1"_s,
                {key});
            if (!children.rows.isEmpty())
                throw ConstraintErrors::stillReferenced(
                    fk, oldRow.value(fk.refColumn).toVariant().toString());
        }
        recordCascade(table, oldRow, 0);
        run(table, {u"DELETE FROM "_s + quoted(table.name) + u" WHERE rowid = ?"_s, {rowId}}, oldRow);
        removed.append(oldRow);
        record(table, u"DELETE"_s, {}, oldRow);
    }
    return removed;
}

} // namespace localbackend
