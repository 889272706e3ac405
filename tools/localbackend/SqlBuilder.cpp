#include "localbackend/SqlBuilder.h"

#include "localbackend/ApiError.h"
#include "localbackend/ColumnCodec.h"

namespace localbackend {

using namespace Qt::StringLiterals;

namespace {

QString likePattern(const QString &value)
{
    // PostgREST writes the % wildcard as * so it survives in URLs.
    return QString(value).replace(u'*', u'%');
}

SqlFragment leaf(const FilterNode &node, const TableSchema &table)
{
    PostgrestQuery::checkColumn(table, node.column);
    const ColumnInfo &column = *table.column(node.column);
    const QString col = quoted(column.name);
    static const QHash<QString, QString> comparisons {{u"eq"_s, u"="_s}, {u"neq"_s, u"<>"_s},
        {u"gt"_s, u">"_s}, {u"gte"_s, u">="_s}, {u"lt"_s, u"<"_s}, {u"lte"_s, u"<="_s}};
    if (comparisons.contains(node.op))
        return {
            col + u' ' + comparisons.value(node.op) + u" ?"_s, {ColumnCodec::fromText(column, node.value)}};
    if (node.op == u"like"_s)
        return {col + u" LIKE ? ESCAPE '\\'"_s, {likePattern(node.value)}};
    if (node.op == u"ilike"_s)
        return {u"lower("_s + col + u") LIKE lower(?) ESCAPE '\\'"_s, {likePattern(node.value)}};
    if (node.op == u"in"_s) {
        if (node.list.isEmpty())
            return {u"0"_s, {}};
        SqlFragment f {col + u" IN ("_s, {}};
        for (qsizetype i = 0; i < node.list.size(); ++i) {
            f.sql += i ? u", ?"_s : u"?"_s;
            f.params.append(ColumnCodec::fromText(column, node.list.at(i)));
        }
        f.sql += u')';
        return f;
    }
    // is
    if (node.value == u"null"_s || node.value == u"unknown"_s)
        return {col + u" IS NULL"_s, {}};
    if (node.value == u"not_null"_s)
        return {col + u" IS NOT NULL"_s, {}};
    if (column.kind != ColumnKind::Boolean)
        throw ApiError::postgrest(400, u"42804"_s,
            u"argument of IS %1 must be type boolean, not type %2"_s.arg(node.value.toUpper(), column.type));
    return {col + (node.value == u"true"_s ? u" IS 1"_s : u" IS 0"_s), {}};
}

} // namespace

SqlFragment SqlBuilder::where(const FilterNode &node, const TableSchema &table)
{
    SqlFragment f;
    if (node.kind == FilterNode::Kind::Leaf) {
        f = leaf(node, table);
    } else if (node.children.isEmpty()) {
        f = {u"1"_s, {}};
    } else {
        const QString glue = node.kind == FilterNode::Kind::Or ? u" OR "_s : u" AND "_s;
        f.sql = u"("_s;
        for (qsizetype i = 0; i < node.children.size(); ++i) {
            if (i)
                f.sql += glue;
            SqlFragment child = where(node.children.at(i), table);
            child.sql = u'(' + child.sql + u')';
            f.append(child);
        }
        f.sql += u')';
    }
    if (node.negate)
        f.sql = u"NOT ("_s + f.sql + u')';
    return f;
}

QString SqlBuilder::orderBy(const QList<OrderItem> &order, const TableSchema &table)
{
    if (order.isEmpty())
        return u" ORDER BY rowid"_s;
    QStringList terms;
    for (const OrderItem &item : order) {
        PostgrestQuery::checkColumn(table, item.column);
        terms.append(quoted(item.column) + (item.descending ? u" DESC"_s : u" ASC"_s)
            + (item.nullsFirst ? u" NULLS FIRST"_s : u" NULLS LAST"_s));
    }
    return u" ORDER BY "_s + terms.join(u", "_s) + u", rowid"_s;
}

} // namespace localbackend
