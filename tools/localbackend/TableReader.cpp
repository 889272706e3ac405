#include "localbackend/TableReader.h"

#include "localbackend/ApiError.h"
#include "localbackend/ColumnCodec.h"
#include "localbackend/Database.h"
#include "localbackend/ReadBudget.h"
#include "localbackend/RowAccessPolicy.h"

namespace localbackend {

using namespace Qt::StringLiterals;

TableReader::TableReader(
    Database &db, const SchemaRegistry &schema, const AuthContext &context, ReadBudget *budget)
    : m_db(db)
    , m_schema(schema)
    , m_context(context)
    , m_budget(budget)
{
}

SqlRows TableReader::query(const QString &sql, const QVariantList &params)
{
    const ReadBudget::Scope scope(m_db, m_budget);
    try {
        return m_db.query(sql, params);
    } catch (const SqlException &error) {
        if (m_budget && Database::isInterrupt(error))
            ReadBudget::timedOut();
        throw;
    }
}

QList<QJsonObject> TableReader::toJson(const TableSchema &table, const SqlRows &rows)
{
    QList<QJsonObject> result;
    result.reserve(rows.rows.size());
    for (const QVariantList &row : rows.rows) {
        QJsonObject object;
        for (qsizetype c = 0; c < rows.columns.size(); ++c) {
            if (const ColumnInfo *column = table.column(rows.columns.at(c)))
                object.insert(column->name, ColumnCodec::toJson(*column, row.at(c)));
        }
        result.append(object);
    }
    return result;
}

TableReader::Relationship TableReader::resolve(const TableSchema &from, const SelectItem &item) const
{
    const TableSchema *target = m_schema.table(item.relation);
    QList<Relationship> candidates;
    if (target) {
        for (const ForeignKey &fk : from.foreignKeys) {
            if (fk.refTable == target->name
                && (item.hint.isEmpty() || item.hint == fk.name || item.hint == fk.column))
                candidates.append({target, true, fk.column, fk.refColumn});
        }
        for (const ForeignKey &fk : target->foreignKeys) {
            if (fk.refTable == from.name
                && (item.hint.isEmpty() || item.hint == fk.name || item.hint == fk.column))
                candidates.append({target, false, fk.refColumn, fk.column});
        }
    }
    if (candidates.isEmpty()) {
        throw ApiError::postgrest(400, u"PGRST200"_s,
            u"Could not find a relationship between '%1' and '%2' in the schema cache"_s.arg(
                from.name, item.relation));
    }
    if (candidates.size() > 1 && !item.hint.isEmpty()) {
        // A table joined to itself: a hint naming one of its own columns means the row it points at.
        QList<Relationship> toOne;
        for (const Relationship &r : candidates) {
            if (r.toOne && r.localColumn == item.hint)
                toOne.append(r);
        }
        if (toOne.size() == 1)
            candidates = toOne;
    }
    if (candidates.size() > 1) {
        throw ApiError::postgrest(300, u"PGRST201"_s,
            u"Could not embed because more than one relationship was found for '%1' and '%2'"_s.arg(
                from.name, item.relation),
            {},
            u"Try changing '%1' to one of the foreign keys, e.g. '%1!<foreign key>'"_s.arg(item.relation));
    }
    return candidates.first();
}

void TableReader::checkSelect(const TableSchema &table, const QList<SelectItem> &select)
{
    for (const SelectItem &item : select) {
        if (!item.embed) {
            if (item.column != u"*"_s)
                PostgrestQuery::checkColumn(table, item.column);
            continue;
        }
        const Relationship relation = resolve(table, item);
        checkSelect(*relation.target, item.children);
    }
}

SqlFragment TableReader::innerJoins(const TableSchema &table, const QList<SelectItem> &select)
{
    SqlFragment f {u"1"_s, {}};
    for (const SelectItem &item : select) {
        if (!item.embed || !item.inner)
            continue;
        const Relationship relation = resolve(table, item);
        const SqlFragment access = RowAccessPolicy::readable(*relation.target, m_context);
        f.sql += u" AND EXISTS (SELECT 1 FROM "_s + quoted(relation.target->name) + u" AS r WHERE r."_s
            + quoted(relation.remoteColumn) + u" = "_s + quoted(table.name) + u'.'
            + quoted(relation.localColumn) + u" AND "_s + access.sql + u')';
        f.params += access.params;
    }
    return f;
}

QList<QJsonObject> TableReader::fetch(const TableSchema &table, const QList<SelectItem> &select,
    const SqlFragment &filter, const QString &orderBy, std::optional<qint64> limit, qint64 offset)
{
    const SqlFragment access = RowAccessPolicy::readable(table, m_context);
    const SqlFragment inner = innerJoins(table, select);
    QString sql = u"SELECT * FROM "_s + quoted(table.name) + u" WHERE "_s + access.sql + u" AND ("_s
        + filter.sql + u") AND "_s + inner.sql + orderBy + u" LIMIT ? OFFSET ?"_s;
    const QVariantList params
        = access.params + filter.params + inner.params + QVariantList {limit.value_or(-1), offset};
    const QList<QJsonObject> rows = toJson(table, query(sql, params));
    if (m_budget)
        m_budget->spend(rows.size());
    return rows;
}

qint64 TableReader::count(
    const TableSchema &table, const QList<SelectItem> &select, const SqlFragment &filter)
{
    const SqlFragment access = RowAccessPolicy::readable(table, m_context);
    const SqlFragment inner = innerJoins(table, select);
    const SqlRows rows = query(u"SELECT count(*) FROM "_s + quoted(table.name) + u" WHERE "_s + access.sql
            + u" AND ("_s + filter.sql + u") AND "_s + inner.sql,
        access.params + filter.params + inner.params);
    return rows.rows.first().first().toLongLong();
}

QList<QJsonObject> TableReader::byRowIds(const TableSchema &table, const QList<qint64> &rowIds)
{
    QList<QJsonObject> rows;
    for (qint64 id : rowIds)
        rows += toJson(
            table, m_db.query(u"SELECT * FROM "_s + quoted(table.name) + u" WHERE rowid = ?"_s, {id}));
    return rows;
}

QJsonObject TableReader::project(
    const TableSchema &table, const QJsonObject &row, const QList<SelectItem> &select)
{
    if (select.isEmpty())
        return row;
    QJsonObject out;
    for (const SelectItem &item : select) {
        if (!item.embed) {
            if (item.column == u"*"_s) {
                for (auto it = row.begin(); it != row.end(); ++it)
                    out.insert(it.key(), it.value());
            } else {
                out.insert(item.alias.isEmpty() ? item.column : item.alias, row.value(item.column));
            }
            continue;
        }
        const Relationship relation = resolve(table, item);
        const QString key = item.alias.isEmpty() ? item.relation : item.alias;
        const QJsonValue localValue = row.value(relation.localColumn);
        if (localValue.isNull() || localValue.isUndefined()) {
            out.insert(key, relation.toOne ? QJsonValue(QJsonValue::Null) : QJsonValue(QJsonArray()));
            continue;
        }
        const ColumnInfo *remote = relation.target->column(relation.remoteColumn);
        const SqlFragment filter {
            quoted(relation.remoteColumn) + u" = ?"_s, {ColumnCodec::fromJson(*remote, localValue)}};
        // One more than an embedding may hold tells that it holds too many.
        const std::optional<qint64> cap
            = m_budget ? std::optional<qint64>(m_budget->maxEmbeddedRows() + 1) : std::nullopt;
        const QList<QJsonObject> related
            = fetch(*relation.target, item.children, filter, u" ORDER BY rowid"_s, cap, 0);
        if (m_budget && related.size() > m_budget->maxEmbeddedRows())
            m_budget->tooManyEmbedded();
        if (relation.toOne) {
            out.insert(key,
                related.isEmpty() ? QJsonValue(QJsonValue::Null)
                                  : QJsonValue(project(*relation.target, related.first(), item.children)));
        } else {
            QJsonArray array;
            for (const QJsonObject &r : related)
                array.append(project(*relation.target, r, item.children));
            out.insert(key, array);
        }
    }
    return out;
}

} // namespace localbackend
