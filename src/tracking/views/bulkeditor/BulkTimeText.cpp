#include "tracking/views/bulkeditor/BulkTimeText.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

/// One to `maxDigits` ASCII digits, nothing else.
std::optional<int> number(QStringView text, qsizetype minDigits, qsizetype maxDigits)
{
    if (text.size() < minDigits || text.size() > maxDigits)
        return std::nullopt;
    int value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

std::optional<QTime> time24(std::optional<int> hour, std::optional<int> minute)
{
    if (!hour || !minute || *hour > 23 || *minute > 59)
        return std::nullopt;
    return QTime(*hour, *minute);
}

/// "h:mm", "h" before an "am"/"pm" marker, the hour 1 to 12.
std::optional<QTime> time12(QStringView clock, bool pm)
{
    const qsizetype colon = clock.indexOf(u':');
    const std::optional<int> hour = number(colon < 0 ? clock : clock.left(colon), 1, 2);
    const std::optional<int> minute = colon < 0 ? std::optional(0) : number(clock.mid(colon + 1), 2, 2);
    if (!hour || !minute || *hour < 1 || *hour > 12 || *minute > 59)
        return std::nullopt;
    return QTime(*hour % 12 + (pm ? 12 : 0), *minute);
}

} // namespace

namespace BulkTimeText {

std::optional<QTime> parseTimeOfDay(QStringView text)
{
    const QString lowered = text.trimmed().toString().toLower();
    const QStringView t(lowered);
    if (t.endsWith(u"am") || t.endsWith(u"pm")) {
        QStringView clock = t.chopped(2);
        // "9pm" and "9 pm" take an hour alone; only "9:30 pm" carries minutes, with the blank.
        const bool spaced = clock.endsWith(u' ');
        if (spaced)
            clock.chop(1);
        if (clock.contains(u':') && !spaced)
            return std::nullopt;
        return time12(clock, t.endsWith(u"pm"));
    }
    if (const qsizetype colon = t.indexOf(u':'); colon >= 0)
        return time24(number(t.left(colon), 1, 2), number(t.mid(colon + 1), 2, 2));
    if (t.size() <= 2)
        return time24(number(t, 1, 2), 0);
    // "0930" and "930": the last two digits are the minutes.
    if (t.size() <= 4)
        return time24(number(t.chopped(2), 1, 2), number(t.last(2), 2, 2));
    return std::nullopt;
}

std::optional<QDateTime> parsedDate(QStringView text, const QDate &day, const QTimeZone &zone)
{
    const std::optional<QTime> time = parseTimeOfDay(text);
    if (!time)
        return std::nullopt;
    const QDateTime at(day, *time, zone);
    // A time skipped by a clock change does not exist on the day.
    if (!at.isValid() || at.time() != *time)
        return std::nullopt;
    return at.toUTC();
}

QString timeText(const QDateTime &at, const QTimeZone &zone)
{
    return at.toTimeZone(zone).toString(u"HH:mm"_s);
}

QString totalText(double seconds)
{
    const qint64 minutes = std::isfinite(seconds) && seconds > 0 ? qint64(seconds) / 60 : 0;
    if (minutes < 60)
        return u"%1m"_s.arg(minutes);
    return u"%1h %2m"_s.arg(minutes / 60).arg(minutes % 60);
}

QString durationText(double seconds)
{
    const qint64 whole = std::isfinite(seconds) && seconds > 0 ? qint64(seconds) : 0;
    return u"%1:%2"_s.arg(whole / 3600).arg((whole % 3600) / 60, 2, 10, QLatin1Char('0'));
}

} // namespace BulkTimeText
