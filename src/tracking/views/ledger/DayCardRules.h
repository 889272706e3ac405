#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <optional>

class QLocale;
class Settings;

/// What a day card shows of its day: the tracked time as text and against the work-day target.
namespace DayCardRules {

/// The work-day settings, as the calendar settings tab stores them.
struct WorkDay {
    int startHour = 9;
    int endHour = 17;
    int breakMinutes = 0;
    /// One item per weekday from Sunday, "1" for a work day.
    QString mask = QStringLiteral("1,1,1,1,1,1,1");

    static WorkDay fromSettings(const Settings &settings);
};

/// Hour and minute only, with the AM/PM marker where the locale uses a 12-hour clock.
QString hourMinuteFormat(const QLocale &locale);
/// "—" under a minute, "45m" under an hour, else "2h 5m".
QString durationText(double seconds);
/// Seconds of work expected on the day starting at `day` in `zone`; none on a day off.
std::optional<double> expectedSeconds(const QDateTime &day, const QTimeZone &zone, const WorkDay &workDay);
/// The bar's fill, 0 to 1: the share of the target, or a short stub for time on a day off.
double fillFraction(double duration, std::optional<double> expected);
bool isOverTarget(double duration, std::optional<double> expected);

} // namespace DayCardRules
