#include "reports/ReportPdfFigures.h"

#include "reports/ReportExportRecords.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <tuple>

ReportPdfFigures ReportPdfFigures::of(const PdfTimeReport &report)
{
    ReportPdfFigures figures;
    double rowHours = 0;
    for (const BillingBreakdownRow &row : report.breakdownRows) {
        rowHours += row.totalHours;
        figures.billableHours += row.billableHours;
        figures.revenue += row.revenue;
        figures.entries += row.unbilledCount + row.billedCount + row.paidCount;
    }
    figures.totalHours = report.totalHours.value_or(rowHours);
    figures.billablePercent
        = figures.totalHours > 0 ? reportTruncatedPercent(figures.billableHours, figures.totalHours) : 0;
    figures.averageSessionMinutes
        = figures.entries > 0 ? int(std::trunc(60 * figures.totalHours / figures.entries)) : 0;
    return figures;
}

int reportTruncatedPercent(double part, double whole)
{
    return whole != 0 ? int(std::trunc(part / whole * 100)) : 0;
}

std::vector<ReportPdfClientGroup> reportClientGroups(const std::vector<BillingBreakdownRow> &rows)
{
    std::vector<ReportPdfClientGroup> groups;
    QHash<QString, size_t> indexByName;
    for (const BillingBreakdownRow &row : rows) {
        const QString key = row.clientName.normalized(QString::NormalizationForm_C);
        auto found = indexByName.constFind(key);
        if (found == indexByName.constEnd()) {
            found = indexByName.insert(key, groups.size());
            groups.push_back({row.clientName, 0, 0, {}});
        }
        ReportPdfClientGroup &group = groups[*found];
        group.totalHours += row.totalHours;
        group.billableHours += row.billableHours;
        group.revenue += row.revenue;
    }
    std::stable_sort(
        groups.begin(), groups.end(), [](const ReportPdfClientGroup &a, const ReportPdfClientGroup &b) {
            return a.totalHours > b.totalHours;
        });
    return groups;
}

std::vector<const BillingBreakdownRow *> reportBillingOrder(const std::vector<BillingBreakdownRow> &rows)
{
    struct Keyed {
        QList<uint> client, project, task;
        const BillingBreakdownRow *row;
    };
    const auto codePoints
        = [](const QString &text) { return text.normalized(QString::NormalizationForm_C).toUcs4(); };
    std::vector<Keyed> keyed;
    keyed.reserve(rows.size());
    for (const BillingBreakdownRow &row : rows)
        keyed.push_back(
            {codePoints(row.clientName), codePoints(row.projectName), codePoints(row.taskName), &row});
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
        return std::tie(a.client, a.project, a.task) < std::tie(b.client, b.project, b.task);
    });
    std::vector<const BillingBreakdownRow *> ordered;
    ordered.reserve(keyed.size());
    for (const Keyed &k : keyed)
        ordered.push_back(k.row);
    return ordered;
}
