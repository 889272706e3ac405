#pragma once

#include "estimates/ExtractedEstimateData.h"

#include <QString>
#include <QStringView>

/// Reads estimate text without the network: category totals from lines such as "Design: 40 hours
/// ($4,000)", task lines from the rest. A pure function of the text; lines it cannot read are skipped.
class EstimateParser {
public:
    ExtractedEstimateData parse(const QString &text) const;

    /// The first category whose keyword occurs in the line; "ui", "ux" and "qa" only as whole words.
    static std::optional<EstimateCategory> detectCategory(QStringView line);
    /// Hours before a unit ("12 h", "1,200 hours") or in a table cell of its own ("| 12 |").
    static std::optional<double> extractHours(QStringView line);
    /// The first amount after a currency sign, with thousands separators and one or two decimals.
    static std::optional<Decimal> extractAmount(QStringView line);
    /// The currency code of the line's first amount sign: "$" USD, "€" EUR, "£" GBP.
    static std::optional<QString> currencyOf(QStringView line);
    static bool isCategoryTotalLine(QStringView line, EstimateCategory category);
    static QString cleanTaskName(QStringView line, EstimateCategory category);
};
