#include "ai/report/export/AIReportExportSnapshot.h"

#include "ai/report/AIReportExporter.h"
#include "models/AIReport.h"
#include "models/TimeEntry.h"

AIReportExportSnapshot AIReportExportSnapshot::of(const AIReport &report, const QList<TimeEntry *> &entries,
    const AIReportVisualizationBuilder::Context &context)
{
    AIReportExportSnapshot snapshot;
    snapshot.title = report.title();
    snapshot.summary = report.summary();
    snapshot.typeWord = AIReportExporter::typeWord(report);
    snapshot.dateRange = report.formattedDateRange();
    snapshot.modelUsed = report.modelUsed();
    if (report.generationMs())
        snapshot.generationTime = report.formattedGenerationTime();
    snapshot.qualityScore = report.qualityScore();
    snapshot.isDeepAnalysis = report.isDeepAnalysis();
    snapshot.privacyMode = report.privacyMode();
    snapshot.wasModelFallback = report.wasModelFallback();
    snapshot.createdAt = report.createdAt();
    snapshot.displayContent = report.displayContent();
    snapshot.layout = AIReportVisualizationBuilder::sectionLayout(report);
    snapshot.dailyTrendTitle = AIReportVisualizationBuilder::dailyTrendTitle(report, snapshot.layout.profile);

    snapshot.scopeNote = AIReportVisualizationBuilder::scopeNote(report);
    snapshot.entryCount = entries.size();
    for (const TimeEntry *entry : entries) {
        const double hours = entry->effectiveDuration(context.now) / 3600.0;
        snapshot.totalHours += hours;
        if (entry->isBillable())
            snapshot.billableHours += hours;
    }
    if (entries.isEmpty())
        return snapshot;
    const QColor accent = QColor::fromRgbF(0.95f, 0.48f, 0.16f);
    snapshot.chartColor = AIReportExporter::trendBarColor(report, entries, accent);
    QList<DailyHoursPoint> points;
    for (const AIReportDailyTrendPoint &point :
        AIReportVisualizationBuilder::dailyTrend(report, entries, QString(), context))
        points.append({point.day, point.hours});
    snapshot.days = AIReportExporter::positiveDays(points);
    snapshot.clientGroups = AIReportVisualizationBuilder::allocationGroups(entries, context);
    AIReportExporter::sortClientGroups(snapshot.clientGroups);
    for (AIReportClientAllocationGroup &group : snapshot.clientGroups)
        AIReportExporter::sortProjectRows(group.projects);
    snapshot.taskBuckets = AIReportVisualizationBuilder::taskBreakdown(
        entries, snapshot.chartColor.name(QColor::HexRgb), context);
    AIReportExporter::sortTaskBuckets(snapshot.taskBuckets);
    return snapshot;
}
