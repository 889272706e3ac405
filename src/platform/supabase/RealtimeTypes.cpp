#include "platform/supabase/RealtimeTypes.h"

#include "platform/supabase/PostgrestSyntax.h"
#include "platform/supabase/SupabaseError.h"

using namespace Qt::StringLiterals;

namespace {

QString eventText(PostgresChangeFilter::Event event)
{
    switch (event) {
    case PostgresChangeFilter::Event::All:
        return u"*"_s;
    case PostgresChangeFilter::Event::Insert:
        return u"INSERT"_s;
    case PostgresChangeFilter::Event::Update:
        return u"UPDATE"_s;
    case PostgresChangeFilter::Event::Delete:
        return u"DELETE"_s;
    }
    return {};
}

QString operatorText(PostgresChangeFilter::Operator op)
{
    switch (op) {
    case PostgresChangeFilter::Operator::Eq:
        return u"eq"_s;
    case PostgresChangeFilter::Operator::Neq:
        return u"neq"_s;
    case PostgresChangeFilter::Operator::Lt:
        return u"lt"_s;
    case PostgresChangeFilter::Operator::Lte:
        return u"lte"_s;
    case PostgresChangeFilter::Operator::Gt:
        return u"gt"_s;
    case PostgresChangeFilter::Operator::Gte:
        return u"gte"_s;
    case PostgresChangeFilter::Operator::In:
        return u"in"_s;
    }
    return {};
}

} // namespace

PostgresChangeFilter PostgresChangeFilter::where(
    const QString &column, Operator op, const QString &value) const
{
    // The realtime filter is one text the server splits at "=", "." and ","; a value is safe
    // only without commas (outside an in-list) and without parentheses.
    if (!PostgrestSyntax::isValidColumn(column) || value.contains(u'(') || value.contains(u')')
        || (op != Operator::In && value.contains(u',')))
        throw SupabaseError(SupabaseError::Kind::InvalidRequest, u"Invalid realtime filter on "_s + column);
    PostgresChangeFilter copy = *this;
    copy.filter
        = column + u'=' + operatorText(op) + u'.' + (op == Operator::In ? u'(' + value + u')' : value);
    return copy;
}

QJsonObject PostgresChangeFilter::toJson() const
{
    QJsonObject json {{u"event"_s, eventText(event)}, {u"schema"_s, schema}, {u"table"_s, table}};
    if (!filter.isEmpty())
        json.insert(u"filter"_s, filter);
    return json;
}

bool PostgresChangeFilter::matches(
    const QString &eventType, const QString &otherSchema, const QString &otherTable) const
{
    return (event == Event::All || eventText(event) == eventType) && schema == otherSchema
        && (table == otherTable || table == "*"_L1);
}

std::optional<PostgresChange> PostgresChange::fromJson(const QJsonObject &data)
{
    const QString type = data.value("type"_L1).toString(data.value("eventType"_L1).toString());
    PostgresChange change;
    if (type == "INSERT"_L1)
        change.kind = Kind::Insert;
    else if (type == "UPDATE"_L1)
        change.kind = Kind::Update;
    else if (type == "DELETE"_L1)
        change.kind = Kind::Delete;
    else
        return std::nullopt;
    change.schema = data.value("schema"_L1).toString();
    change.table = data.value("table"_L1).toString();
    change.commitTimestamp = data.value("commit_timestamp"_L1).toString();
    change.record = data.value("record"_L1).toObject();
    change.oldRecord = data.value("old_record"_L1).toObject();
    return change;
}
