#include "sync/aireports/AIReportRemoteDates.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace AIReportRemoteDates {

std::optional<QDateTime> parse(const QString &text, const QTimeZone &zone)
{
    static const QRegularExpression stamp(
        u"^(\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2})(?:\\.(\\d+))?(Z|[+-]\\d{2}:\\d{2})$"_s);
    static const QRegularExpression day(u"^\\d{4}-\\d{2}-\\d{2}$"_s);
    const QRegularExpressionMatch match = stamp.match(text);
    if (match.hasMatch()) {
        // Qt reads milliseconds; finer fractions (the database writes microseconds) are cut.
        const QString fraction = match.captured(2);
        const QString normalized = match.captured(1)
            + (fraction.isEmpty() ? QString() : u'.' + (fraction + u"00"_s).left(3)) + match.captured(3);
        const QDateTime at = QDateTime::fromString(normalized, Qt::ISODateWithMs);
        if (at.isValid())
            return at.toUTC();
        return std::nullopt;
    }
    if (day.match(text).hasMatch()) {
        const QDate date = QDate::fromString(text, u"yyyy-MM-dd"_s);
        if (date.isValid())
            return date.startOfDay(zone);
    }
    return std::nullopt;
}

QString dayText(const QDateTime &at, const QTimeZone &zone)
{
    return at.toTimeZone(zone).date().toString(u"yyyy-MM-dd"_s);
}

} // namespace AIReportRemoteDates
