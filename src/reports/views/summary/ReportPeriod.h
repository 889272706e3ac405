#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

/// The kind of period the summary shows, in the picker's order.
enum class ReportPeriod { Day, Week, Month, Year, Custom };

/// The size of one bar of the summary's chart.
enum class ReportChartGranularity { Hour, Day, Week, Month };

namespace ReportPeriods {

inline constexpr std::array<ReportPeriod, 5> allCases {
    ReportPeriod::Day, ReportPeriod::Week, ReportPeriod::Month, ReportPeriod::Year, ReportPeriod::Custom};

/// "Day", "Week", "Month", "Year", "Custom": the picker's titles and the period's identity.
QString rawValue(ReportPeriod period);
/// Exactly one of the five raw values, case-sensitive; anything else gives none.
std::optional<ReportPeriod> fromRaw(QStringView raw);
/// The jump button's title: "Today", "This Week", "This Month", "This Year", "Current Range".
QString jumpTitle(ReportPeriod period);

} // namespace ReportPeriods
