#pragma once

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

#include <optional>

/// A work item's due date: parsed from the provider's text, told relative to now.
namespace CommandPaletteDueDate {

/// The due instant: an ISO 8601 date-time (with or without fractional seconds), or a plain
/// "yyyy-MM-dd" date, which is due at the end of that day in `zone`.
std::optional<QDateTime> parse(const QString &text, const QTimeZone &zone);
/// "Overdue · Dec 14, 2026", "Due today", "Due tomorrow" or "Due in 5 days"; none without a date.
std::optional<QString> text(const std::optional<QString> &dueDate, const QDateTime &now,
    const QTimeZone &zone, const QLocale &locale = QLocale());
/// "in 5 days", "in 3 wk.", "in 2 mo.", "in 1 yr.": the largest whole unit of a future interval.
QString relativeShort(qint64 seconds);

} // namespace CommandPaletteDueDate
