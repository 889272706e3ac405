#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

/// The small texts of the client list's and detail's cards.
namespace ClientCardTexts {

/// "0 projects", "1 project", "2 projects".
QString count(qsizetype number, const QString &noun);
/// A day as the sparkline and chart tooltips show it: "Mar 5, 2026: 1.2h".
QString dayToolTip(const QDate &day, double hours, const QLocale &locale = QLocale());
/// The same from the day's text as `toolTipDay` makes it.
QString dayToolTip(const QString &dayText, double hours);
/// The day part of a day's tooltip: "Mar 5, 2026".
QString toolTipDay(const QDate &day, const QLocale &locale = QLocale());
/// A chart's axis label of a day: "Mar 5".
QString axisDay(const QDate &day, const QLocale &locale = QLocale());

} // namespace ClientCardTexts
