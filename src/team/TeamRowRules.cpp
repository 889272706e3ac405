// How the workspace records are read: their own timestamp forms and the wording of their faults.
#include "team/TeamRecords.h"

#include "sync/RemoteJson.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

/// ISO 8601 with fractional seconds, else without them; a space may stand for the "T" and a time
/// without a zone is UTC. Nothing else.
std::optional<QDateTime> teamTimestamp(QStringView text)
{
    static const QRegularExpression form(
        u"^\\d{4}-\\d{2}-\\d{2}[T ]\\d{2}:\\d{2}:\\d{2}(\\.\\d+)?(Z|[+-]\\d{2}(:?\\d{2})?)?$"_s);
    if (!form.match(text).hasMatch())
        return std::nullopt;
    QString normal = text.toString();
    normal[10] = u'T';
    QDateTime parsed = QDateTime::fromString(normal, Qt::ISODateWithMs);
    if (!parsed.isValid())
        return std::nullopt;
    if (parsed.timeSpec() == Qt::LocalTime)
        parsed.setTimeSpec(Qt::UTC);
    return parsed.toUTC();
}

QString teamProblem(const RemoteRowFault &fault)
{
    using Problem = RemoteRowFault::Problem;
    using Field = RemoteRowFault::Field;
    switch (fault.problem) {
    case Problem::NotAnObject:
    case Problem::Missing:
    case Problem::Null:
        return u"no"_s;
    case Problem::Invalid:
        return fault.field == Field::Uuid ? u"a malformed id in"_s : u"an unreadable time in"_s;
    case Problem::WrongType:
        break;
    }
    switch (fault.field) {
    case Field::Boolean:
        return u"a non-boolean"_s;
    case Field::Integer:
        return u"a non-integer"_s;
    case Field::List:
        return u"a non-list"_s;
    case Field::ListItem:
        return u"a non-text item in"_s;
    case Field::Number:
    case Field::Decimal:
        return u"a non-number"_s;
    case Field::Uuid:
    case Field::Text:
    case Field::Timestamp:
    case Field::Row:
        break;
    }
    return u"a non-text"_s;
}

QString teamMessage(const RemoteRowFault &fault)
{
    if (fault.problem == RemoteRowFault::Problem::NotAnObject)
        return u"A %1 is not a JSON object."_s.arg(fault.what);
    return u"A %1 has %2 \"%3\"."_s.arg(fault.what, teamProblem(fault), fault.key);
}

} // namespace

const RemoteRowRules &TeamDecodingError::rowRules()
{
    static const RemoteRowRules rules {[](const RemoteRowFault &fault) {
                                           return std::make_exception_ptr(
                                               TeamDecodingError(teamMessage(fault)));
                                       },
        false, &teamTimestamp};
    return rules;
}
