#include "platform/supabase/PostgrestQuery.h"

#include "platform/supabase/PostgrestExecution.h"
#include "platform/supabase/PostgrestSyntax.h"
#include "platform/supabase/SupabaseClient.h"
#include "platform/supabase/SupabaseError.h"
#include "platform/supabase/SupabaseJson.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace {

QString operatorText(PostgrestCondition::Operator op)
{
    using Op = PostgrestCondition::Operator;
    switch (op) {
    case Op::Eq:
        return u"eq"_s;
    case Op::Neq:
        return u"neq"_s;
    case Op::Gt:
        return u"gt"_s;
    case Op::Gte:
        return u"gte"_s;
    case Op::Lt:
        return u"lt"_s;
    case Op::Lte:
        return u"lte"_s;
    case Op::Like:
        return u"like"_s;
    case Op::Ilike:
        return u"ilike"_s;
    case Op::In:
        return u"in"_s;
    case Op::Is:
        return u"is"_s;
    }
    return {};
}

QString quotedList(const QStringList &values)
{
    QStringList quoted;
    for (const QString &value : values)
        quoted.append(PostgrestSyntax::quoted(value));
    return u'(' + quoted.join(u',') + u')';
}

// The operand after "column=" at the top level: plain text, which the service takes whole.
QString topLevelOperand(const PostgrestCondition &condition)
{
    const QString prefix = (condition.negated ? u"not."_s : QString()) + operatorText(condition.op) + u'.';
    if (condition.op == PostgrestCondition::Operator::In)
        return prefix + quotedList(condition.values);
    return prefix + condition.values.value(0);
}

// A member of an or-group: "column.op.value", where the value must be quoted.
QString groupMember(const PostgrestCondition &condition)
{
    const QString prefix = condition.column + u'.' + (condition.negated ? u"not."_s : QString())
        + operatorText(condition.op) + u'.';
    switch (condition.op) {
    case PostgrestCondition::Operator::In:
        return prefix + quotedList(condition.values);
    case PostgrestCondition::Operator::Is:
        return prefix + condition.values.value(0);
    default:
        return prefix + PostgrestSyntax::quoted(condition.values.value(0));
    }
}

} // namespace

PostgrestCondition PostgrestCondition::make(const QString &column, Operator op, const PostgrestValue &value)
{
    return PostgrestCondition {column, op, {value.text()}, false};
}

PostgrestCondition PostgrestCondition::in(const QString &column, const QList<PostgrestValue> &values)
{
    QStringList texts;
    for (const auto &value : values)
        texts.append(value.text());
    return PostgrestCondition {column, Operator::In, texts, false};
}

PostgrestCondition PostgrestCondition::is(const QString &column, IsValue value)
{
    const QString text = value == IsValue::Null ? u"null"_s : value == IsValue::True ? u"true"_s : u"false"_s;
    return PostgrestCondition {column, Operator::Is, {text}, false};
}

PostgrestCondition PostgrestCondition::negate() const
{
    PostgrestCondition copy = *this;
    copy.negated = !negated;
    return copy;
}

PostgrestQuery::PostgrestQuery(SupabaseClient *client, QString table)
    : m_client(client)
    , m_table(std::move(table))
{
    if (!PostgrestSyntax::isValidColumn(m_table))
        m_invalidColumns.append(m_table);
}

PostgrestQuery PostgrestQuery::select(const QString &columns) const
{
    PostgrestQuery copy = *this;
    const QString cleaned = PostgrestSyntax::cleanSelect(columns);
    if (cleaned.isEmpty())
        copy.m_invalidColumns.append(columns);
    copy.m_select = cleaned;
    return copy;
}

PostgrestQuery PostgrestQuery::withCondition(const PostgrestCondition &condition) const
{
    PostgrestQuery copy = *this;
    if (!PostgrestSyntax::isValidColumn(condition.column))
        copy.m_invalidColumns.append(condition.column);
    copy.m_filters.append({condition.column, topLevelOperand(condition)});
    return copy;
}

PostgrestQuery PostgrestQuery::eq(const QString &column, const PostgrestValue &value) const
{
    return withCondition(PostgrestCondition::make(column, PostgrestCondition::Operator::Eq, value));
}

PostgrestQuery PostgrestQuery::neq(const QString &column, const PostgrestValue &value) const
{
    return withCondition(PostgrestCondition::make(column, PostgrestCondition::Operator::Neq, value));
}

PostgrestQuery PostgrestQuery::gt(const QString &column, const PostgrestValue &value) const
{
    return withCondition(PostgrestCondition::make(column, PostgrestCondition::Operator::Gt, value));
}

PostgrestQuery PostgrestQuery::gte(const QString &column, const PostgrestValue &value) const
{
    return withCondition(PostgrestCondition::make(column, PostgrestCondition::Operator::Gte, value));
}

PostgrestQuery PostgrestQuery::lt(const QString &column, const PostgrestValue &value) const
{
    return withCondition(PostgrestCondition::make(column, PostgrestCondition::Operator::Lt, value));
}

PostgrestQuery PostgrestQuery::lte(const QString &column, const PostgrestValue &value) const
{
    return withCondition(PostgrestCondition::make(column, PostgrestCondition::Operator::Lte, value));
}

PostgrestQuery PostgrestQuery::like(const QString &column, const QString &pattern) const
{
    return withCondition(PostgrestCondition::make(column, PostgrestCondition::Operator::Like, pattern));
}

PostgrestQuery PostgrestQuery::ilike(const QString &column, const QString &pattern) const
{
    return withCondition(PostgrestCondition::make(column, PostgrestCondition::Operator::Ilike, pattern));
}

PostgrestQuery PostgrestQuery::in(const QString &column, const QList<PostgrestValue> &values) const
{
    return withCondition(PostgrestCondition::in(column, values));
}

PostgrestQuery PostgrestQuery::is(const QString &column, PostgrestCondition::IsValue value) const
{
    return withCondition(PostgrestCondition::is(column, value));
}

PostgrestQuery PostgrestQuery::filter(const PostgrestCondition &condition) const
{
    return withCondition(condition);
}

PostgrestQuery PostgrestQuery::orWhere(const QList<PostgrestCondition> &conditions) const
{
    PostgrestQuery copy = *this;
    QStringList members;
    for (const auto &condition : conditions) {
        if (!PostgrestSyntax::isValidColumn(condition.column))
            copy.m_invalidColumns.append(condition.column);
        members.append(groupMember(condition));
    }
    if (members.isEmpty())
        copy.m_invalidColumns.append(u"(empty or-group)"_s);
    copy.m_filters.append({u"or"_s, u'(' + members.join(u',') + u')'});
    return copy;
}

PostgrestQuery PostgrestQuery::order(const QString &column, Order order, Nulls nulls) const
{
    PostgrestQuery copy = *this;
    if (!PostgrestSyntax::isValidColumn(column))
        copy.m_invalidColumns.append(column);
    QString term = column + (order == Order::Ascending ? u".asc"_s : u".desc"_s);
    if (nulls == Nulls::First)
        term += u".nullsfirst"_s;
    else if (nulls == Nulls::Last)
        term += u".nullslast"_s;
    copy.m_order.append(term);
    return copy;
}

PostgrestQuery PostgrestQuery::limit(int count) const
{
    PostgrestQuery copy = *this;
    copy.m_limit = count;
    return copy;
}

PostgrestQuery PostgrestQuery::range(int from, int to) const
{
    PostgrestQuery copy = *this;
    copy.m_offset = from;
    copy.m_limit = to - from + 1;
    return copy;
}

PostgrestQuery PostgrestQuery::single() const
{
    PostgrestQuery copy = *this;
    copy.m_cardinality = Cardinality::Single;
    return copy;
}

PostgrestQuery PostgrestQuery::maybeSingle() const
{
    PostgrestQuery copy = *this;
    copy.m_cardinality = Cardinality::MaybeSingle;
    return copy;
}

PostgrestQuery PostgrestQuery::countExact() const
{
    PostgrestQuery copy = *this;
    copy.m_countExact = true;
    return copy;
}

PostgrestQuery PostgrestQuery::returning(Returning returning) const
{
    PostgrestQuery copy = *this;
    copy.m_returning = returning;
    return copy;
}

PostgrestQuery PostgrestQuery::timeout(std::chrono::milliseconds limit) const
{
    PostgrestQuery copy = *this;
    copy.m_timeout = limit;
    return copy;
}

PostgrestQuery PostgrestQuery::insert(const QJsonValue &rows) const
{
    PostgrestQuery copy = *this;
    copy.m_method = Method::Insert;
    copy.m_body = rows;
    return copy;
}

PostgrestQuery PostgrestQuery::update(const QJsonObject &values) const
{
    PostgrestQuery copy = *this;
    copy.m_method = Method::Update;
    copy.m_body = values;
    return copy;
}

PostgrestQuery PostgrestQuery::upsert(
    const QJsonValue &rows, const QStringList &onConflict, bool ignoreDuplicates) const
{
    PostgrestQuery copy = *this;
    copy.m_method = Method::Upsert;
    copy.m_body = rows;
    copy.m_onConflict = onConflict;
    copy.m_ignoreDuplicates = ignoreDuplicates;
    for (const QString &column : onConflict) {
        if (!PostgrestSyntax::isValidColumn(column))
            copy.m_invalidColumns.append(column);
    }
    return copy;
}

PostgrestQuery PostgrestQuery::remove() const
{
    PostgrestQuery copy = *this;
    copy.m_method = Method::Delete;
    return copy;
}

HttpRequest PostgrestQuery::buildRequest(const QUrl &restUrl) const
{
    QList<QPair<QString, QString>> query;
    if (m_select)
        query.append({u"select"_s, *m_select});
    query.append(m_filters);
    if (!m_order.isEmpty())
        query.append({u"order"_s, m_order.join(u',')});
    if (m_limit)
        query.append({u"limit"_s, QString::number(*m_limit)});
    if (m_offset)
        query.append({u"offset"_s, QString::number(*m_offset)});
    if (m_method == Method::Upsert && !m_onConflict.isEmpty())
        query.append({u"on_conflict"_s, m_onConflict.join(u',')});

    HttpRequest request;
    QUrl url = restUrl;
    url.setPath(url.path() + u'/' + QString::fromLatin1(PostgrestSyntax::encodePathSegment(m_table)));
    url = QUrl::fromEncoded(url.toEncoded(QUrl::RemoveQuery)
            + (query.isEmpty() ? QByteArray() : '?' + PostgrestSyntax::encodeQuery(query)),
        QUrl::StrictMode);
    request.url = url;
    request.timeout = m_timeout;

    QStringList prefer;
    switch (m_method) {
    case Method::Select:
        request.method = "GET";
        break;
    case Method::Insert:
        request.method = "POST";
        break;
    case Method::Upsert:
        request.method = "POST";
        prefer.append(
            m_ignoreDuplicates ? u"resolution=ignore-duplicates"_s : u"resolution=merge-duplicates"_s);
        break;
    case Method::Update:
        request.method = "PATCH";
        break;
    case Method::Delete:
        request.method = "DELETE";
        break;
    }
    if (m_method != Method::Select) {
        const Returning returning
            = m_returning.value_or(m_select ? Returning::Representation : Returning::Minimal);
        prefer.append(
            returning == Returning::Representation ? u"return=representation"_s : u"return=minimal"_s);
    }
    if (m_countExact)
        prefer.append(u"count=exact"_s);
    if (!prefer.isEmpty())
        request.setHeader("Prefer", prefer.join(u',').toUtf8());
    request.setHeader("Accept",
        m_cardinality == Cardinality::Single ? "application/vnd.pgrst.object+json" : "application/json");
    if (m_method == Method::Insert || m_method == Method::Upsert || m_method == Method::Update) {
        request.setHeader("Content-Type", "application/json");
        request.body = SupabaseJson::serialize(m_body);
    }
    return request;
}

void PostgrestQuery::validate() const
{
    if (!m_invalidColumns.isEmpty())
        throw SupabaseError(SupabaseError::Kind::InvalidRequest,
            u"Invalid table, column or select list: "_s + m_invalidColumns.join(u", "_s));
    if (!m_client)
        throw SupabaseError(SupabaseError::Kind::InvalidRequest, u"The backend client no longer exists"_s);
}

// The public functions are plain functions handing copies to coroutines, so a query built
// as a temporary may be awaited later without dangling.
QCoro::Task<PostgrestResponse> PostgrestQuery::execute() const
{
    try {
        validate();
    } catch (const SupabaseError &error) {
        return [](SupabaseError e) -> QCoro::Task<PostgrestResponse> {
            throw e;
            co_return {};
        }(error);
    }
    return PostgrestExecution::run(m_client, buildRequest(m_client->restUrl()));
}

QCoro::Task<QJsonArray> PostgrestQuery::executeArray() const
{
    try {
        validate();
    } catch (const SupabaseError &error) {
        return [](SupabaseError e) -> QCoro::Task<QJsonArray> {
            throw e;
            co_return {};
        }(error);
    }
    return PostgrestExecution::runArray(m_client, buildRequest(m_client->restUrl()));
}

QCoro::Task<QJsonObject> PostgrestQuery::executeObject() const
{
    try {
        validate();
    } catch (const SupabaseError &error) {
        return [](SupabaseError e) -> QCoro::Task<QJsonObject> {
            throw e;
            co_return {};
        }(error);
    }
    return PostgrestExecution::runObject(m_client, buildRequest(m_client->restUrl()));
}

QCoro::Task<std::optional<QJsonObject>> PostgrestQuery::executeMaybe() const
{
    try {
        validate();
    } catch (const SupabaseError &error) {
        return [](SupabaseError e) -> QCoro::Task<std::optional<QJsonObject>> {
            throw e;
            co_return {};
        }(error);
    }
    return PostgrestExecution::runMaybe(m_client, buildRequest(m_client->restUrl()));
}
