#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QTimeZone>

#include <array>
#include <optional>
#include <utility>

class Settings;

/// The periods a report can cover, relative to today. Stored on a template as its raw text.
enum class DateRangePreset {
    ThisWeek,
    PreviousWeek,
    CompareWeeks,
    ThisMonth,
    PreviousMonth,
    CompareMonths,
    Custom,
};

inline constexpr std::array<DateRangePreset, 7> allDateRangePresets {DateRangePreset::ThisWeek,
    DateRangePreset::PreviousWeek, DateRangePreset::CompareWeeks, DateRangePreset::ThisMonth,
    DateRangePreset::PreviousMonth, DateRangePreset::CompareMonths, DateRangePreset::Custom};

/// "thisWeek", "previousWeek", …: the case names.
QString rawValue(DateRangePreset preset);
/// Exact, case-sensitive: any other text gives nothing.
std::optional<DateRangePreset> dateRangePresetFromRaw(QStringView raw);

/// The first and the last day of the period, each as the start of that day in `zone`. The week
/// starts on the day "weekStartDay" names: the integer 1 (or nothing, or a value of another
/// type) Monday, any other integer Sunday.
std::pair<QDateTime, QDateTime> dateInterval(
    DateRangePreset preset, const Settings &settings, const QDateTime &now, const QTimeZone &zone);

/// The settings key that names the first day of the week.
inline constexpr QStringView weekStartDayKey = u"weekStartDay";

/// The first day of the week a stored "weekStartDay" names: 1 (or nothing) Monday, any other
/// value Sunday.
Qt::DayOfWeek firstDayOfWeek(std::optional<qint64> weekStartDay);
/// The first day of the week that holds `day`, for weeks starting on `firstDay`.
QDate weekStart(const QDate &day, Qt::DayOfWeek firstDay);
