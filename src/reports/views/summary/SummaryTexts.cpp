#include "reports/views/summary/SummaryTexts.h"

#include "platform/foundation/DateText.h"

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

QString summaryClock(qint64 hours, qint64 minutes)
{
    return QString::number(hours) + u':' + QString::number(minutes).rightJustified(2, u'0');
}

bool summaryUsesTwelveHours(const QLocale &locale)
{
    return locale.timeFormat(QLocale::ShortFormat).contains(u"ap"_s, Qt::CaseInsensitive);
}

} // namespace

namespace SummaryTexts {

QString hoursMinutes(double hours)
{
    if (!std::isfinite(hours) || !(hours > 0))
        return summaryClock(0, 0);
    const double limit = double(std::numeric_limits<int>::max());
    const double whole = std::trunc(std::min(hours, limit));
    // A hair over the truncation, so 7 800 s summed as hours (2.1666…) reads 2:10 and not 2:09.
    const double minutes = std::min(59.0, std::trunc((hours - whole) * 60 + 1e-9));
    return summaryClock(qint64(whole), qint64(minutes));
}

QString secondsHoursMinutes(double seconds)
{
    if (!std::isfinite(seconds) || !(seconds > 0))
        return summaryClock(0, 0);
    const qint64 whole
        = qint64(std::trunc(std::min(seconds, double(std::numeric_limits<qint64>::max() / 2))));
    return summaryClock(whole / 3600, (whole % 3600) / 60);
}

BucketLabel bucketLabel(
    ReportPeriod period, const QDateTime &bucketStart, const QTimeZone &zone, const QLocale &locale)
{
    const QDateTime local = bucketStart.toTimeZone(zone);
    const QDate date = local.date();
    switch (period) {
    case ReportPeriod::Day:
        return {summaryUsesTwelveHours(locale) ? locale.toString(local.time(), u"h AP"_s)
                                               : locale.toString(local.time(), u"HH"_s),
            {}};
    case ReportPeriod::Week:
        return {locale.dayName(date.dayOfWeek(), QLocale::ShortFormat).toUpper(),
            DateText::date(date, DateText::Style::NumericMonthDay, locale)};
    case ReportPeriod::Month:
    case ReportPeriod::Custom:
        return {DateText::date(date, DateText::Style::MonthDay, locale).toUpper(), {}};
    case ReportPeriod::Year:
        return {locale.toString(date, u"MMM"_s).toUpper(), {}};
    }
    return {};
}

QString dayHeaderTitle(const QDateTime &day, const QTimeZone &zone, const QLocale &locale)
{
    return DateText::date(day.toTimeZone(zone), DateText::Style::WeekdayMonthDay, locale);
}

} // namespace SummaryTexts
