#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>

/// Dates as a person reads them: one of the named styles, in their locale (the examples are
/// en_US | en_GB | de_DE). Every screen, sheet and export that shows a date goes through here;
/// wire and file names keep their ISO forms and fixed patterns.
namespace DateText {

enum class Style {
    Abbreviated, ///< Dec 19, 2026 | 19 Dec 2026 | 19. Dez. 2026
    Long, ///< December 19, 2026 | 19 December 2026 | 19. Dezember 2026
    Complete, ///< Saturday, December 19, 2026 | Saturday, 19 December 2026
    Short, ///< 12/19/26 | 19/12/2026 | 19.12.26
    AbbreviatedWeekday, ///< Sat, Dec 19, 2026 | Sat, 19 Dec 2026 | Sa., 19. Dez. 2026
    MonthDay, ///< Dec 19 | 19 Dec | 19. Dez.
    WeekdayMonthDay, ///< Saturday, December 19 | Saturday, 19 December
    NumericMonthDay, ///< 12/19 | 19/12 | 19.12 (the month always two digits; 19/12 where the
                     ///< locale's short date names the month, as the C locale's does)
    MonthYear, ///< December 2026 | December 2026 | Dezember 2026
};

/// The Qt date pattern of @p style in @p locale, made from the locale's own long and short forms.
QString pattern(Style style, const QLocale &locale = QLocale());

QString date(const QDate &day, Style style, const QLocale &locale = QLocale());
/// The day of @p at where it already is (convert it to the zone it is shown in first).
QString date(const QDateTime &at, Style style, const QLocale &locale = QLocale());
/// The locale's short time, without seconds where its short form has them: 9:05 AM | 09:05.
QString time(const QTime &time, const QLocale &locale = QLocale());
/// The date in @p style and the short time: Dec 19, 2026, 9:05 AM | 19 Dec 2026, 09:05.
QString dateAndTime(const QDateTime &at, Style style, const QLocale &locale = QLocale());

} // namespace DateText
