#pragma once

#include <QList>
#include <QString>

/// The working week as the settings keep it: "workDays" (seven "1"/"0" entries joined by ",",
/// entry 0 being Sunday) and the hours of a typical day.
namespace WorkWeek {

inline const QString workDaysKey = QStringLiteral("workDays");
inline const QString defaultWorkDays = QStringLiteral("1,1,1,1,1,1,1");
inline const QString startHourKey = QStringLiteral("workDayStartHour");
inline const QString endHourKey = QStringLiteral("workDayEndHour");
inline const QString breakMinutesKey = QStringLiteral("workDayBreakMinutes");
constexpr int latestEndHour = 22;

/// Day `day` (0 Sunday … 6 Saturday) is a work day when its entry is "1"; a missing entry counts as one.
bool isWorkDay(const QString &workDays, int day);
/// The text with day `day` set. A list shorter than seven is first filled up with "1" entries, so
/// the days it held keep their value; entries past the seventh stay.
QString withWorkDay(const QString &workDays, int day, bool workDay);
/// The end hour after the start moved to `start`: kept while after the start, else eight hours
/// later, at most the latest end.
int endHourAfterStartChange(int start, int end);
/// The end hours offered: every hour after the start up to the latest end; with a start so late
/// that none is left, the current end alone.
QList<int> endHourChoices(int start, int currentEnd);
QList<int> startHourChoices();

} // namespace WorkWeek
