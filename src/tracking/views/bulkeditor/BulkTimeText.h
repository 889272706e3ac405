#pragma once

#include <QDateTime>
#include <QStringView>
#include <QTime>
#include <QTimeZone>

#include <optional>

/// The grid's time texts, read and written the same way whatever the user's locale.
namespace BulkTimeText {
/// The time of day typed into a time cell: "09:30", "9:30", "17", "9:30 pm", "9pm", "9 pm", "0930"
/// or "930", blanks around and letter case ignored. Nothing for any other text.
std::optional<QTime> parseTimeOfDay(QStringView text);
/// The typed time on `day` in `zone`, at second 0; nothing when the text names no time or that
/// time does not exist on the day.
std::optional<QDateTime> parsedDate(QStringView text, const QDate &day, const QTimeZone &zone);
/// A cell's text: "HH:mm" in `zone`.
QString timeText(const QDateTime &at, const QTimeZone &zone);
/// The footer total in whole minutes: "0m", "45m", "1h 30m", "2h 0m".
QString totalText(double seconds);
/// A row's duration, "H:mm" of whole minutes: "0:00", "0:59", "25:00"; a negative span shows "0:00".
QString durationText(double seconds);
} // namespace BulkTimeText
