#pragma once

#include "ai/report/AIReportVisualization.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

/// The "Time Breakdown" of one report as its view draws it: the blocks its layout asks for, the
/// cards, both charts as bars and axis marks on the chart kit's 1-2-5 steps, and the two tables.
class ReportVisualizationModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the report view model")
    Q_PROPERTY(QVariantList cards READ cards CONSTANT)
    Q_PROPERTY(bool showsClientBreakdown READ showsClientBreakdown CONSTANT)
    Q_PROPERTY(bool showsAllocationTable READ showsAllocationTable CONSTANT)
    Q_PROPERTY(bool showsDailyTrend READ showsDailyTrend CONSTANT)
    Q_PROPERTY(bool showsTaskBreakdown READ showsTaskBreakdown CONSTANT)
    Q_PROPERTY(QString dailyTrendTitle READ dailyTrendTitle CONSTANT)
    Q_PROPERTY(QString dailyTrendSubtitle READ dailyTrendSubtitle CONSTANT)
    /// {bars: [{slot, fraction, colorHex, hours}], days: [label], marks: [{fraction, text}]}; no
    /// bars when no day has time.
    Q_PROPERTY(QVariantMap dailyTrendChart READ dailyTrendChart CONSTANT)
    Q_PROPERTY(QString clientBreakdownTitle READ clientBreakdownTitle CONSTANT)
    Q_PROPERTY(QString clientBreakdownSubtitle READ clientBreakdownSubtitle CONSTANT)
    Q_PROPERTY(QString scopeNote READ scopeNote CONSTANT)
    /// {rows: [{label, fraction, valueText, colorHex}], marks, height}.
    Q_PROPERTY(QVariantMap clientBreakdownChart READ clientBreakdownChart CONSTANT)
    Q_PROPERTY(QString taskBreakdownSubtitle READ taskBreakdownSubtitle CONSTANT)
    Q_PROPERTY(QVariantMap taskBreakdownChart READ taskBreakdownChart CONSTANT)
    /// Every task row: {task, project, hours, billable, entries, colorHex}.
    Q_PROPERTY(QVariantList taskRows READ taskRows CONSTANT)
    /// Group rows and their project rows in order: {group, name, hours, billable, colorHex}.
    Q_PROPERTY(QVariantList allocationRows READ allocationRows CONSTANT)
    Q_PROPERTY(QString totalHoursText READ totalHoursText CONSTANT)
    Q_PROPERTY(QString totalBillableText READ totalBillableText CONSTANT)

public:
    ReportVisualizationModel(const AIReportVisualizationData &data, const AIReportSectionLayout &layout,
        QObject *parent = nullptr);

    /// 34 points a row and 24, at least 80.
    static double breakdownChartHeight(qsizetype rows);
    /// Bars, marks and height of a horizontal chart of at most the first ten rows.
    static QVariantMap horizontalChart(const QList<AIReportBreakdownRow> &rows);
    static QVariantMap trendChart(const QList<AIReportDailyTrendPoint> &points);
    /// "%.0fh" above 0, nothing at 0.
    static QString hoursMarkText(double value);

    QVariantList cards() const { return m_cards; }
    bool showsClientBreakdown() const
    {
        return m_layout.breakdownChartMode == AIReportBreakdownChartMode::ClientAllocation;
    }
    bool showsAllocationTable() const { return showsClientBreakdown() && m_layout.includesAllocationTable; }
    bool showsDailyTrend() const { return !showsClientBreakdown(); }
    bool showsTaskBreakdown() const
    {
        return showsDailyTrend() && m_layout.profile == AIReportLayoutProfile::ClientDeepDive;
    }
    QString dailyTrendTitle() const { return m_data.dailyTrendTitle; }
    QString dailyTrendSubtitle() const { return m_data.dailyTrendSubtitle; }
    QVariantMap dailyTrendChart() const { return m_dailyTrendChart; }
    QString clientBreakdownTitle() const { return m_data.clientBreakdownTitle; }
    QString clientBreakdownSubtitle() const { return m_data.clientBreakdownSubtitle; }
    QString scopeNote() const { return m_data.scopeNote; }
    QVariantMap clientBreakdownChart() const { return m_clientBreakdownChart; }
    QString taskBreakdownSubtitle() const;
    QVariantMap taskBreakdownChart() const { return m_taskBreakdownChart; }
    QVariantList taskRows() const { return m_taskRows; }
    QVariantList allocationRows() const { return m_allocationRows; }
    QString totalHoursText() const;
    QString totalBillableText() const;
    const AIReportVisualizationData &data() const { return m_data; }

private:
    QVariantList makeCards() const;
    QVariantMap makeTaskBreakdownChart() const;
    QVariantList makeTaskRows() const;
    QVariantList makeAllocationRows() const;

    AIReportVisualizationData m_data;
    AIReportSectionLayout m_layout;
    // Made once: QML reads them many times over.
    QVariantList m_cards;
    QVariantMap m_dailyTrendChart;
    QVariantMap m_clientBreakdownChart;
    QVariantMap m_taskBreakdownChart;
    QVariantList m_taskRows;
    QVariantList m_allocationRows;
};
