#pragma once

#include "platform/foundation/Decimal.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>
#include <QUuid>

#include <optional>
#include <vector>

/// One stacked segment of the summary chart: one task's hours on one day.
struct ChartDataPoint {
    QString id;
    /// Any time within the day.
    QDateTime day;
    QString taskName;
    QString projectName;
    QString clientName;
    /// "#" and six hex digits, or empty.
    QString colorHex;
    double hours = 0;
};

/// One task's line of the summary's billing breakdown.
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

/// What the PDF time report draws: one period of the summary.
struct PdfTimeReport {
    std::vector<ChartDataPoint> chartPoints;
    std::vector<BillingBreakdownRow> breakdownRows;
    /// The period's readable name, under the title and in every footer.
    QString periodLabel;
    /// The proposed file name without its extension.
    QString fileStem;
    /// Absent: the rows' hours summed.
    std::optional<double> totalHours;
    /// Bounds of the period; only the daily chart reads them.
    std::optional<QDateTime> periodStart;
    std::optional<QDateTime> periodEnd;
    /// The workspace's currency: revenue is shown in it.
    QString currencyCode = QStringLiteral("USD");
    /// Days of the daily chart are the days of this zone, labelled in this locale.
    QTimeZone zone = QTimeZone::systemTimeZone();
    QLocale locale;
};
