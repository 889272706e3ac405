#pragma once

#include "platform/foundation/Decimal.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

/// One segment of the summary's chart: a task's hours in one bucket, a year view's month, or a
/// zero-hour placeholder that keeps an empty bucket on the axis.
struct ChartDataPoint {
    QString id;
    /// The start of the point's bucket (an hour, a day, a week or a month).
    QDateTime day;
    QString taskName;
    QString projectName;
    QString clientName;
    QString colorHex;
    double hours = 0;

    bool operator==(const ChartDataPoint &) const = default;
};

/// One task's billing figures over the entries an export covers.
struct BillingBreakdownRow {
    QUuid id;
    QString clientName;
    QString taskName;
    QString projectName;
    QString colorHex;
    double totalHours = 0;
    double billableHours = 0;
    Decimal revenue;
    int unbilledCount = 0;
    int billedCount = 0;
    int paidCount = 0;
};
