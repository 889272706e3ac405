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

std::pair<QDateTime, QDateTime> dateInterval(
    DateRangePreset preset, const Settings &settings, const QDateTime &now, const QTimeZone &zone)
{
    const std::optional<qint64> weekStartDay = settings.integer(weekStartDayKey.toString());
    const bool mondayFirst = !weekStartDay || *weekStartDay == 1;
    const QDate today = now.toTimeZone(zone).date();
    // Qt numbers Monday 1 … Sunday 7; the offset is the days since the week's first day.
    const int sinceWeekStart = mondayFirst ? today.dayOfWeek() - 1 : today.dayOfWeek() % 7;
    const QDate weekStart = today.addDays(-sinceWeekStart);
    const QDate monthStart(today.year(), today.month(), 1);

    std::pair<QDate, QDate> days;
    switch (preset) {
    case DateRangePreset::ThisWeek:
        days = {weekStart, today};
        break;
    case DateRangePreset::PreviousWeek:
        days = {weekStart.addDays(-7), weekStart.addDays(-1)};
        break;
    case DateRangePreset::CompareWeeks:
        days = {weekStart.addDays(-7), today};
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
