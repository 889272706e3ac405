#include "tracking/views/ledger/DayCardRules.h"

#include "platform/foundation/Settings.h"
#include "tracking/grouping/LedgerGrouping.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

DayCardRules::WorkDay DayCardRules::WorkDay::fromSettings(const Settings &settings)
{
    WorkDay workDay;
    workDay.startHour = int(settings.integer(u"workDayStartHour"_s).value_or(9));
    workDay.endHour = int(settings.integer(u"workDayEndHour"_s).value_or(17));
    workDay.breakMinutes = int(settings.integer(u"workDayBreakMinutes"_s).value_or(0));
    workDay.mask = settings.text(u"workDays"_s).value_or(workDay.mask);
    return workDay;
}

QString DayCardRules::hourMinuteFormat(const QLocale &locale)
{
    return locale.timeFormat(QLocale::ShortFormat).contains(u"ap"_s, Qt::CaseInsensitive) ? u"h:mm AP"_s
                                                                                          : u"HH:mm"_s;
}

QString DayCardRules::durationText(double seconds)
{
    const qint64 minutes = std::max<qint64>(0, qint64(std::trunc(seconds / 60.0)));
    if (minutes > 59)
        return u"%1h %2m"_s.arg(minutes / 60).arg(minutes % 60);
    return minutes == 0 ? u"—"_s : u"%1m"_s.arg(minutes);
}

std::optional<double> DayCardRules::expectedSeconds(
    const QDateTime &day, const QTimeZone &zone, const WorkDay &workDay)
{
    if (!LedgerGrouping::isWorkday(day, workDay.mask, zone))
        return std::nullopt;
    qint64 minutes = qint64(workDay.endHour - workDay.startHour) * 60;
    if (minutes <= 60)
        minutes = 60;
    if (workDay.breakMinutes > 0)
        minutes -= workDay.breakMinutes;
    return double(std::max<qint64>(minutes, 30)) * 60.0;
}

double DayCardRules::fillFraction(double duration, std::optional<double> expected)
{
    if (!expected)
        return duration > 0 ? 0.18 : 0;
    return std::clamp(duration / *expected, 0.0, 1.0);
}

bool DayCardRules::isOverTarget(double duration, std::optional<double> expected)
{
    return expected && duration / *expected > 1.0001;
}
