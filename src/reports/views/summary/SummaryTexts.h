#pragma once

#include "reports/views/summary/ReportPeriod.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

/// The summary's own texts of durations and chart labels.
namespace SummaryTexts {

/// "%d:%02d" of hours, both parts truncated: 1.75 → "1:45", 0.999 → "0:59". A value that is not a
/// finite number at or above 0 reads "0:00".
QString hoursMinutes(double hours);
/// "%d:%02d" of whole seconds: 5400.9 → "1:30".
QString secondsHoursMinutes(double seconds);

/// The two lines under a chart column, in the locale's words and order.
struct BucketLabel {
    /// "9 AM", "MON", "MAR 3", "MAR" (shown in upper case).
    QString first;
    /// The week's day and two-digit month ("16/03"); empty for the other periods.
    QString second;
};
BucketLabel bucketLabel(ReportPeriod period, const QDateTime &bucketStart, const QTimeZone &zone,
    const QLocale &locale = QLocale());

/// The day header's date: full weekday, day and full month, no year, in the locale's order.
QString dayHeaderTitle(const QDateTime &day, const QTimeZone &zone, const QLocale &locale = QLocale());

} // namespace SummaryTexts
