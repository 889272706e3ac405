#include "localbackend/PostgrestQuery.h"

#include "localbackend/ApiError.h"
#include "localbackend/TableSchema.h"

namespace localbackend {

using namespace Qt::StringLiterals;

namespace {

const QStringList operators {
    u"eq"_s, u"neq"_s, u"gt"_s, u"gte"_s, u"lt"_s, u"lte"_s, u"like"_s, u"ilike"_s, u"in"_s, u"is"_s};

[[noreturn]] void parseError(const QString &what, const QString &text, const QString &details)
{
    throw ApiError::postgrest(400, u"PGRST100"_s, u"failed to parse %1 (%2)"_s.arg(what, text), details);
}

/// Deeper embedding or and/or nesting than this is refused before it is parsed: the parser
/// recurses once per level, and no client nests this deep.
constexpr int maxNesting = 16;

void checkNesting(const QString &what, const QString &text)
{
    int depth = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\\' && quoted)
            ++i;
        else if (c == u'"')
            quoted = !quoted;
        else if (!quoted && c == u'(' && ++depth > maxNesting)
            parseError(what, text.left(100), u"nested deeper than %1 levels"_s.arg(maxNesting));
        else if (!quoted && c == u')')
            --depth;
    }
}

/// Splits at commas outside parentheses and double quotes.
QStringList splitTopLevel(const QString &text, const QString &what)
{
    QStringList parts;
    QString current;
    int depth = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\\' && quoted && i + 1 < text.size()) {
            current += c;
            current += text.at(++i);
            continue;
        }
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && c == u'(')
            ++depth;
        else if (!quoted && c == u')')
            --depth;
        if (depth < 0)
            parseError(what, text, u"unexpected \")\""_s);
        if (c == u',' && depth == 0 && !quoted) {
            parts.append(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (depth != 0 || quoted)
        parseError(what, text, u"unexpected end of input"_s);
    parts.append(current);
    return parts;
}

QString unquote(const QString &value)
{
    if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"')) {
        QString out;
        const QString inner = value.mid(1, value.size() - 2);
        for (qsizetype i = 0; i < inner.size(); ++i) {
            if (inner.at(i) == u'\\' && i + 1 < inner.size())
                ++i;
            out += inner.at(i);
        }
        return out;
    }
    return value;
}

FilterNode parseLogic(const QString &key, const QString &expression, bool negate);

/// One item inside or=(…): "col.op.value", "and(…)", "not.or(…)".
FilterNode parseLogicItem(const QString &item)
{
    QString rest = item.trimmed();
    bool negate = false;
    if (rest.startsWith(u"not."_s)
        && (rest.mid(4).startsWith(u"and("_s) || rest.mid(4).startsWith(u"or("_s))) {
        negate = true;
        rest = rest.mid(4);
    }
    if (rest.startsWith(u"and("_s) || rest.startsWith(u"or("_s)) {
        const qsizetype open = rest.indexOf(u'(');
        return parseLogic(rest.left(open), rest.mid(open), negate);
    }
    const qsizetype dot = rest.indexOf(u'.');
    if (dot <= 0)
        parseError(u"logic tree"_s, item, u"expecting a column, \"and\" or \"or\""_s);
    return PostgrestQuery::parseFilter(rest.left(dot), rest.mid(dot + 1));
}

FilterNode parseLogic(const QString &key, const QString &expression, bool negate)
{
    if (!expression.startsWith(u'(') || !expression.endsWith(u')'))
        parseError(u"logic tree"_s, expression, u"expecting \"(\""_s);
    FilterNode node;
    node.kind = key == u"or"_s ? FilterNode::Kind::Or : FilterNode::Kind::And;
    node.negate = negate;
    for (const QString &item : splitTopLevel(expression.mid(1, expression.size() - 2), u"logic tree"_s))
        node.children.append(parseLogicItem(item));
    return node;
}

qint64 nonNegative(const QString &key, const QString &value)
{
    bool ok = false;
    const qint64 n = value.toLongLong(&ok);
    if (!ok || n < 0)
        parseError(key, value, u"expecting a non-negative integer"_s);
    return n;
}

QList<OrderItem> parseOrder(const QString &text)
{
    QList<OrderItem> items;
    for (const QString &part : text.split(u',')) {
        const QStringList words = part.split(u'.');
        OrderItem item;
        item.column = words.first();
        bool nullsGiven = false;
        for (qsizetype i = 1; i < words.size(); ++i) {
            const QString &w = words.at(i);
            if (w == u"asc"_s)
                item.descending = false;
            else if (w == u"desc"_s)
                item.descending = true;
            else if (w == u"nullsfirst"_s || w == u"nullslast"_s) {
                item.nullsFirst = w == u"nullsfirst"_s;
                nullsGiven = true;
            } else
                parseError(u"order"_s, part,
                    u"unexpected \"%1\" expecting \"asc\", \"desc\", \"nullsfirst\" or \"nullslast\""_s.arg(
                        w));
        }
        if (!nullsGiven)
            item.nullsFirst = item.descending; // Postgres: NULLs are the largest values
        if (item.column.isEmpty())
            parseError(u"order"_s, part, u"expecting a column"_s);
        items.append(item);
    }
    return items;
}

} // namespace

FilterNode PostgrestQuery::parseFilter(const QString &column, const QString &expression)
{
    FilterNode node;
    node.kind = FilterNode::Kind::Leaf;
    node.column = column;
    QString rest = expression;
    if (rest.startsWith(u"not."_s)) {
        node.negate = true;
        rest = rest.mid(4);
    }
    const qsizetype dot = rest.indexOf(u'.');
    node.op = dot < 0 ? rest : rest.left(dot);
    if (!operators.contains(node.op) || dot < 0)
        parseError(u"filter"_s, expression,
            u"unexpected \"%1\" expecting \"not\" or operator (eq, neq, gt, gte, lt, lte, like, ilike, in, is)"_s
                .arg(node.op));
    node.value = rest.mid(dot + 1);
    if (node.op == u"in"_s) {
        if (!node.value.startsWith(u'(') || !node.value.endsWith(u')'))
            parseError(u"filter"_s, expression, u"expecting \"(\" after in."_s);
        const QString inner = node.value.mid(1, node.value.size() - 2);
        if (!inner.isEmpty()) {
            for (const QString &v : splitTopLevel(inner, u"filter"_s))
                node.list.append(unquote(v));
        }
    } else if (node.op == u"is"_s) {
        static const QStringList allowed {u"null"_s, u"not_null"_s, u"true"_s, u"false"_s, u"unknown"_s};
        if (!allowed.contains(node.value.toLower()))
            parseError(u"filter"_s, expression,
                u"unexpected \"%1\" expecting null, not_null, true, false or unknown"_s.arg(node.value));
        node.value = node.value.toLower();
    } else {
        node.value = unquote(node.value);
    }
    return node;
}

QList<SelectItem> PostgrestQuery::parseSelect(const QString &text)
{
    checkNesting(u"select"_s, text);
    return parseSelectItems(text);
}

QList<SelectItem> PostgrestQuery::parseSelectItems(const QString &text)
{
    QList<SelectItem> items;
    if (text.trimmed().isEmpty())
        return items;
    for (const QString &raw : splitTopLevel(text, u"select"_s)) {
        QString part = raw.trimmed();
        SelectItem item;
        const qsizetype paren = part.indexOf(u'(');
        const qsizetype colon = part.indexOf(u':');
        if (colon > 0 && (paren < 0 || colon < paren) && part.mid(colon + 1, 1) != u":"_s) {
            item.alias = part.left(colon);
            part = part.mid(colon + 1);
        }
        if (part.contains(u'(')) {
            if (!part.endsWith(u')'))
                parseError(u"select"_s, raw, u"expecting \")\""_s);
            const qsizetype open = part.indexOf(u'(');
            QString name = part.left(open);
            item.embed = true;
            const QStringList bangs = name.split(u'!');
            item.relation = bangs.first();
            for (qsizetype i = 1; i < bangs.size(); ++i) {
                if (bangs.at(i) == u"inner"_s)
                    item.inner = true;
                else if (bangs.at(i) != u"left"_s)
                    item.hint = bangs.at(i);
            }
            item.children = parseSelectItems(part.mid(open + 1, part.size() - open - 2));
        } else {
            if (part.isEmpty())
                parseError(u"select"_s, text, u"expecting a column"_s);
            item.column = part;
        }
        items.append(item);
    }
    return items;
}

PostgrestQuery PostgrestQuery::parse(const QList<QPair<QString, QString>> &items, const TableSchema &table)
{
    PostgrestQuery query;
    query.where.kind = FilterNode::Kind::And;
    for (const auto &[key, value] : items) {
        if (key == u"select"_s)
            query.select = parseSelect(value);
        else if (key == u"order"_s)
            query.order = parseOrder(value);
        else if (key == u"limit"_s)
            query.limit = nonNegative(key, value);
        else if (key == u"offset"_s)
            query.offset = nonNegative(key, value);
        else if (key == u"on_conflict"_s)
            query.onConflict = value.split(u',', Qt::SkipEmptyParts);
        else if (key == u"columns"_s)
            query.columns = value.split(u',', Qt::SkipEmptyParts);
        else if (key == u"or"_s || key == u"and"_s || key == u"not.or"_s || key == u"not.and"_s) {
            checkNesting(u"logic tree"_s, value);
            const bool negate = key.startsWith(u"not."_s);
            query.where.children.append(parseLogic(negate ? key.mid(4) : key, value, negate));
        } else if (key == u"apikey"_s)
            continue;
        else
            query.where.children.append(parseFilter(key, value));
    }
    checkColumns(query, table);
    return query;
}

void PostgrestQuery::checkColumn(const TableSchema &table, const QString &column)
{
    if (!table.column(column))
        throw ApiError::postgrest(400, u"42703"_s, u"column %1.%2 does not exist"_s.arg(table.name, column));
}

void PostgrestQuery::checkColumns(const PostgrestQuery &query, const TableSchema &table)
{
    std::function<void(const FilterNode &)> checkNode = [&](const FilterNode &node) {
        if (node.kind == FilterNode::Kind::Leaf)
            checkColumn(table, node.column);
        for (const FilterNode &child : node.children)
            checkNode(child);
    };
    checkNode(query.where);
    for (const SelectItem &item : query.select) {
        if (!item.embed && item.column != u"*"_s)
            checkColumn(table, item.column);
    }
    for (const OrderItem &item : query.order)
        checkColumn(table, item.column);
    for (const QString &column : query.onConflict)
        checkColumn(table, column);
    for (const QString &column : query.columns)
        checkColumn(table, column);
}

} // namespace localbackend
