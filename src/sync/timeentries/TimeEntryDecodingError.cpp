#include "sync/timeentries/TimeEntryDecodingError.h"

#include "platform/foundation/Iso8601.h"
#include "sync/RemoteJson.h"

using namespace Qt::StringLiterals;

TimeEntryDecodingError::TimeEntryDecodingError(QString message)
    : m_message(std::move(message))
    , m_what(description().toUtf8())
{
}

QString TimeEntryDecodingError::description() const
{
    return u"dataCorrupted: "_s + m_message;
}

namespace {

QString timeEntryFieldName(RemoteRowFault::Field field)
{
    using Field = RemoteRowFault::Field;
    switch (field) {
    case Field::Uuid:
        return u"a UUID text"_s;
    case Field::Text:
        return u"a text"_s;
    case Field::Number:
    case Field::Decimal:
        return u"a number"_s;
    case Field::Boolean:
        return u"a Boolean"_s;
    case Field::Integer:
        return u"an integer"_s;
    case Field::Timestamp:
        return u"a date text"_s;
    case Field::List:
    case Field::ListItem:
        return u"a list of texts"_s;
    case Field::Row:
        break;
    }
    return u"an object"_s;
}

QString timeEntryMessage(const RemoteRowFault &fault)
{
    using Problem = RemoteRowFault::Problem;
    using Field = RemoteRowFault::Field;
    switch (fault.problem) {
    case Problem::NotAnObject:
        return u"Expected an object"_s;
    case Problem::Missing:
    case Problem::Null:
        return u"No value for key \"%1\""_s.arg(fault.key);
    case Problem::Invalid:
        if (fault.field == Field::Uuid)
            return u"Invalid UUID string for key \"%1\": %2"_s.arg(fault.key, fault.value.toString());
        if (fault.field == Field::Timestamp)
            return u"Invalid ISO8601 date: "_s + fault.value.toString();
        break;
    case Problem::WrongType:
        break;
    }
    return u"Expected %1 for key \"%2\""_s.arg(timeEntryFieldName(fault.field), fault.key);
}

} // namespace

const RemoteRowRules &TimeEntryDecodingError::rowRules()
{
    static const RemoteRowRules rules {[](const RemoteRowFault &fault) {
                                           return std::make_exception_ptr(
                                               TimeEntryDecodingError(timeEntryMessage(fault)));
                                       },
        true, &Iso8601::parse};
    return rules;
}
