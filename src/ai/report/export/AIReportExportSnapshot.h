#pragma once

#include "ai/report/AIReportVisualization.h"
#include "ai/report/export/ReportExportFigures.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class AIReport;
class TimeEntry;

/// What a report's PDF and printout draw, copied from the report and its entries on the main
/// thread: drawing reads nothing else, so a record changed or deleted meanwhile cannot reach it.
struct AIReportExportSnapshot {
    // The report.
    QString title;
    std::optional<QString> summary;
    /// "Team" or "Personal".
    QString typeWord;
    QString dateRange;
    QString modelUsed;
    std::optional<QString> generationTime;
    std::optional<double> qualityScore;
    bool isDeepAnalysis = false;
    bool privacyMode = false;
    bool wasModelFallback = false;
    QDateTime createdAt;
    QString displayContent;
    AIReportSectionLayout layout;
    QString dailyTrendTitle;

    // The figures of its entries.
    /// Whose time they are, when not the whole report's (AIReportVisualizationBuilder::scopeNote).
    QString scopeNote;
    qint64 entryCount = 0;
    double totalHours = 0;
    double billableHours = 0;
    /// The days with time, earliest first.
    QList<DailyHoursPoint> days;
    QColor chartColor;
    /// Most hours first; each group's projects too.
    QList<AIReportClientAllocationGroup> clientGroups;
    /// Most hours first.
    QList<AIReportTaskBreakdownRow> taskBuckets;

    static AIReportExportSnapshot of(const AIReport &report, const QList<TimeEntry *> &entries,
        const AIReportVisualizationBuilder::Context &context = {});
};
