#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <optional>

/// Dates of the `ai_reports` table: its days travel as plain "yyyy-MM-dd" in the user's zone,
/// its stamps as ISO 8601.
namespace AIReportRemoteDates {

/// ISO 8601 with fractional seconds and a zone, the same without the fraction, or a plain day
/// read as the start of that day in `zone`; nothing for any other text.
std::optional<QDateTime> parse(const QString &text, const QTimeZone &zone = QTimeZone::systemTimeZone());
/// The Gregorian day of `at` in `zone`, "yyyy-MM-dd" in ASCII digits.
QString dayText(const QDateTime &at, const QTimeZone &zone = QTimeZone::systemTimeZone());

} // namespace AIReportRemoteDates
