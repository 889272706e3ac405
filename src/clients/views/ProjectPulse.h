#pragma once

#include "clients/views/ProjectFigures.h"

#include <QLocale>

#include <optional>
#include <vector>

class TimeEntry;

/// The pulse heat map's rules: cell size, fill, labels, the day's text and the hover rule.
namespace ProjectPulse {

/// (W − label column − gaps) shared over the columns, kept within 7…11.
double cellSize(double gridWidth, int columnCount);
/// The busiest day's hours, at least 1.
double maxHours(const std::vector<ProjectPulseDay> &days);
/// Opacity of the project colour for a day with hours: 0.25 + 0.65 × min(1, hours / max). A day
/// without hours has none (the separator fill); a future day none either (clear).
std::optional<double> cellOpacity(double hours, double maxHours, bool future);
/// Abbreviated weekday for Monday, Wednesday and Friday, empty otherwise.
QString weekdayLabel(const QDate &day, const QLocale &locale);
/// The month of the column's first 1st, else the first column's first day, else empty.
QString monthLabel(const std::vector<ProjectPulseDay> &column, int index, const QLocale &locale);
/// "<date>: no activity", or the date, "<h>h across N entries" and up to three task names;
/// `dayEntries` are the entries that started on the day.
QString tooltipText(
    const ProjectPulseDay &day, const std::vector<const TimeEntry *> &dayEntries, const QLocale &locale);
/// The hovered day after the pointer entered (`hovering`) or left `day`.
std::optional<QDate> hoverAfter(
    const std::optional<QDate> &hovered, const ProjectPulseDay &day, bool hovering, const QDate &today);

} // namespace ProjectPulse
