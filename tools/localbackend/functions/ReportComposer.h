#pragma once

#include "localbackend/functions/ReportData.h"

#include <QJsonObject>
#include <QString>

namespace localbackend {

/// A report written from the figures alone: a prose summary and the computed sections.
struct ComposedReport {
    QString title;
    /// The summary paragraph; a model's prose takes its place.
    QString prose;
    /// Every section after the summary: tables, trend, recommendations.
    QString sections;
    /// The figures a model is given to write the prose from (notes only outside privacy mode).
    QJsonObject figures;
    bool empty = true;

    /// "## Summary", the prose, then the sections.
    QString content() const;
    /// The first sentence-sized part of the prose, for the summary column.
    QString summary() const;
};

/// Writes the Markdown report of a period deterministically: "##" sections with pipe tables,
/// the summary, time by client and project, top tasks, the trend against the equal period
/// before and fixed-rule recommendations; deep analysis adds the days and every entry.
/// Privacy mode leaves notes out, hidden financials rates and revenue.
class ReportComposer {
public:
    static ComposedReport compose(const ReportData &data, const ReportOptions &options);
    /// "Full Portfolio - All - 3 Mar 2025 - 9 Mar 2025": kind, scope, first and last day.
    static QString title(const ReportOptions &options);
};

} // namespace localbackend
