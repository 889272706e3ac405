#include "models/DateRangePreset.h"

#include "platform/foundation/Settings.h"

using namespace Qt::StringLiterals;

QString rawValue(DateRangePreset preset)
{
    switch (preset) {
    case DateRangePreset::ThisWeek:
        return u"thisWeek"_s;
    case DateRangePreset::PreviousWeek:
        return u"previousWeek"_s;
    case DateRangePreset::CompareWeeks:
        return u"compareWeeks"_s;
    case DateRangePreset::ThisMonth:
        return u"thisMonth"_s;
    case DateRangePreset::PreviousMonth:
        return u"previousMonth"_s;
    case DateRangePreset::CompareMonths:
        return u"compareMonths"_s;
    case DateRangePreset::Custom:
        return u"custom"_s;
    }
    Q_UNREACHABLE();
    return {};
}

std::optional<DateRangePreset> dateRangePresetFromRaw(QStringView raw)
{
    for (DateRangePreset preset : allDateRangePresets) {
        if (raw == rawValue(preset))
            return preset;
    }
    return std::nullopt;
}

Qt::DayOfWeek firstDayOfWeek(std::optional<qint64> weekStartDay)
{
    return !weekStartDay || *weekStartDay == 1 ? Qt::Monday : Qt::Sunday;
}

QDate weekStart(const QDate &day, Qt::DayOfWeek firstDay)
{
    // Qt numbers Monday 1 … Sunday 7; the offset is the days since the week's first day.
    return day.addDays(-((day.dayOfWeek() - int(firstDay) + 7) % 7));
}

std::pair<QDateTime, QDateTime> dateInterval(
    DateRangePreset preset, const Settings &settings, const QDateTime &now, const QTimeZone &zone)
{
    const QDate today = now.toTimeZone(zone).date();
    const QDate firstOfWeek = weekStart(today, firstDayOfWeek(settings.integer(weekStartDayKey.toString())));
    const QDate monthStart(today.year(), today.month(), 1);

    std::pair<QDate, QDate> days;
    switch (preset) {
    case DateRangePreset::ThisWeek:
        days = {firstOfWeek, today};
        break;
    case DateRangePreset::PreviousWeek:
        days = {firstOfWeek.addDays(-7), firstOfWeek.addDays(-1)};
        break;
    case DateRangePreset::CompareWeeks:
        days = {firstOfWeek.addDays(-7), today};
        break;
    case DateRangePreset::ThisMonth:
        days = {monthStart, today};
        break;
    case DateRangePreset::PreviousMonth:
        days = {monthStart.addMonths(-1), monthStart.addDays(-1)};
        break;
    case DateRangePreset::CompareMonths:
        days = {monthStart.addMonths(-1), today};
        break;
    case DateRangePreset::Custom:
        days = {today, today};
        break;
    }
    return {days.first.startOfDay(zone), days.second.startOfDay(zone)};
}
