#pragma once

#include "platform/foundation/Decimal.h"

#include <QString>

#include <vector>

struct BillingBreakdownRow;
struct PdfTimeReport;

/// The figures of the PDF time report, worked out once for its cards and totals rows.
struct ReportPdfFigures {
    double totalHours = 0;
    double billableHours = 0;
    Decimal revenue;
    int entries = 0;
    /// Billable share of the total, truncated; 0 without hours.
    int billablePercent = 0;
    /// Minutes per entry, truncated; 0 without entries.
    int averageSessionMinutes = 0;

    static ReportPdfFigures of(const PdfTimeReport &report);
};

/// One client's line of the client table: the rows of one client name summed.
struct ReportPdfClientGroup {
    QString clientName;
    double totalHours = 0;
    double billableHours = 0;
    Decimal revenue;
};

/// Percent of `part` in `whole`, truncated toward zero; 0 when `whole` is 0.
int reportTruncatedPercent(double part, double whole);
/// One group per client name (canonically equal names are one client, letter case counts),
/// most hours first; equal totals keep the order their clients first appear in.
std::vector<ReportPdfClientGroup> reportClientGroups(const std::vector<BillingBreakdownRow> &rows);
/// The rows of the billing table: by client, then project, then task, each by the code points
/// of its composed form.
std::vector<const BillingBreakdownRow *> reportBillingOrder(const std::vector<BillingBreakdownRow> &rows);
