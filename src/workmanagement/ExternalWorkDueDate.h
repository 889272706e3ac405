#pragma once

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

#include <optional>
#include <utility>

/// An inbox item's due date: read from the provider's text, ordered, and told against now.
namespace ExternalWorkDueDate {

enum class Tone { Red, Orange, Secondary };

/// An internet date-time (with or without fractional seconds, "Z" or an offset), else a plain
/// "yyyy-MM-dd", which is due at the start of that day in `zone`. Anything else gives none.
std::optional<QDateTime> parse(const QString &text, const QTimeZone &zone);

/// (0, date) for a readable date, else (1, a far future): dated items first, earliest first.
std::pair<int, QDateTime> sortKey(const std::optional<QString> &text, const QTimeZone &zone);

/// With Δ the seconds from now to the date: below 0 "Overdue · <medium date>", below a day
/// "Due today", below two "Due tomorrow", else "Due in …". None without a date.
std::optional<QString> label(const std::optional<QDateTime> &due, const QDateTime &now, const QTimeZone &zone,
    const QLocale &locale = QLocale());
Tone tone(const std::optional<QDateTime> &due, const QDateTime &now);

/// "Jan 5, 2030" or "5 Jan 2030", as the locale orders a date.
QString mediumDate(const QDate &date, const QLocale &locale);
/// The short relative phrase of an interval: "in 3 days", "in 2 wk.", "5 min. ago", "now".
QString relativeShort(qint64 seconds);

} // namespace ExternalWorkDueDate
