#pragma once

#include "estimates/builder/EstimateLineDraft.h"

#include <functional>

/// The builder's numbers: what typed text reads as, which rows count, validation, totals and the
/// texts of hours and money. Money is exact; only the money text rounds (to whole units).
namespace EstimateBuilderMath {

/// The whole trimmed text must be the number ("7.5", "1e2"); a comma or a unit makes it unreadable.
std::optional<double> readHours(const QString &text);
/// The number at the start of the trimmed text; "75/hr" reads 75, "1,500" reads 1, "$75" nothing.
std::optional<Decimal> readDecimal(const QString &text);

std::optional<ParsedEstimateLine> parseLine(const EstimateLineDraft &draft);
std::vector<ParsedEstimateLine> parsedLines(const std::vector<EstimateLineDraft> &drafts);

struct Totals {
    double hours = 0;
    Decimal labor;
    Decimal contingencyPercent;
    Decimal contingencyAmount;
    Decimal total;
};
Totals totals(const std::vector<ParsedEstimateLine> &lines, const QString &contingencyText);

/// The first failure, or nothing.
std::optional<QString> validate(const std::vector<EstimateLineDraft> &drafts, const QString &contingencyText);

/// Hours × rate as typed, unreadable parts as 0; shown for every row.
Decimal stageRowSubtotal(const EstimateLineDraft &draft);
/// The amount's share of the labour, rounded half away from zero; 0 without labour.
qint64 breakdownPercent(const Decimal &amount, const Decimal &labor);

/// "116 hrs", "7.5 hrs".
QString hoursText(double hours);
/// A decimal's plain text: "15", "12.5".
QString plainText(const Decimal &value);

/// "New Project: 116 hrs across 6 stages, $12,480 in estimated labor + $1,872 (15% contingency) = $14,352
/// total."
QString summarySentence(const QString &title, int lineCount, const Totals &totals,
    const std::function<QString(const Decimal &)> &moneyText);

} // namespace EstimateBuilderMath
