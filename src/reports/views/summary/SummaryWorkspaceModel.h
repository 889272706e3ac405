#pragma once

#include "kit/charts/StackedBarChartModel.h"
#include "models/TaskItem.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/store/ModelRef.h"
#include "reports/views/summary/ChartCacheKey.h"
#include "reports/views/summary/PeriodData.h"
#include "reports/views/summary/SummaryChartData.h"
#include "reports/views/summary/SummaryLedgerModel.h"
#include "reports/views/summary/SummaryTaskTotalsModel.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QObject>
#include <QTimeZone>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class AuthController;
class Clock;
class PersonalDashboardModel;
class SummaryInsights;
class SupabaseClient;
class SummaryReadCache;
class SummarySyncCheck;
class TimerEngine;
class ModelContext;
class SavePanel;
class Settings;
struct ModelChange;

/// The Summary screen: one period at a time (a day, week, month, year or custom days, stepped by an
/// offset), its stacked hours chart (cached per selection and scope), the period's figures, ledger
/// and task filter, and the reloads its observed data starts. Made anew each time the section
/// shows, so every state starts fresh; what it reads of the whole store is kept between visits
/// (SummaryReadCache). Reads the store and writes nothing. Main thread only.
class SummaryWorkspaceModel : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("reports/views/dashboard/PersonalDashboardModel.h")
    Q_MOC_INCLUDE("reports/views/summary/SummarySyncCheck.h")
    QML_ELEMENT
    QML_UNCREATABLE("Made by SummaryEnvironment")
    Q_PROPERTY(QStringList periods READ periods CONSTANT)
    Q_PROPERTY(QString selectedPeriod READ selectedPeriodText NOTIFY selectionChanged)
    Q_PROPERTY(int periodOffset READ periodOffset NOTIFY selectionChanged)
    Q_PROPERTY(bool isCustom READ isCustom NOTIFY selectionChanged)
    Q_PROPERTY(QDateTime customStart READ customStart NOTIFY selectionChanged)
    Q_PROPERTY(QDateTime customEnd READ customEnd NOTIFY selectionChanged)
    Q_PROPERTY(QString periodLabel READ periodLabel NOTIFY selectionChanged)
    Q_PROPERTY(QString jumpTitle READ jumpTitle NOTIFY selectionChanged)
    Q_PROPERTY(bool isViewingCurrentPeriod READ isViewingCurrentPeriod NOTIFY selectionChanged)
    Q_PROPERTY(bool hasTaskFilter READ hasTaskFilter NOTIFY taskFilterChanged)
    Q_PROPERTY(bool isLoadingPeriodContent READ isLoadingPeriodContent NOTIFY loadingChanged)
    Q_PROPERTY(bool hasLoadedOnce READ hasLoadedOnce NOTIFY loadingChanged)
    Q_PROPERTY(bool hasFilteredEntries READ hasFilteredEntries NOTIFY periodDataChanged)
    Q_PROPERTY(bool showsChart READ showsChart NOTIFY chartChanged)
    Q_PROPERTY(StackedBarChartModel *chart READ chart CONSTANT)
    Q_PROPERTY(SummaryTaskTotalsModel *taskTotals READ taskTotals CONSTANT)
    Q_PROPERTY(SummaryLedgerModel *ledger READ ledger CONSTANT)
    /// The four billing rows, each {label, colorName, seconds, valueText}; colorName "" is the outline.
    Q_PROPERTY(QVariantList billingRows READ billingRows NOTIFY periodDataChanged)
    Q_PROPERTY(QString totalRevenueText READ totalRevenueText NOTIFY periodDataChanged)
    /// The save panel the view shows (a QmlSavePanel); null when the screen was given its own.
    Q_PROPERTY(QObject *savePanel READ savePanelObject CONSTANT)
    /// The period total against the backend's: the drift banner and the pending-sync row.
    Q_PROPERTY(SummarySyncCheck *syncCheck READ syncCheck CONSTANT)
    /// This week's delivery insights and their AI brief.
    Q_PROPERTY(SummaryInsights *insights READ insights CONSTANT)

public:
    struct Services {
        ModelContext *context = nullptr;
        AuthController *auth = nullptr;
        Settings *settings = nullptr;
        const Clock *clock = nullptr;
        NotificationCenter *notifications = nullptr;
        QTimeZone zone = QTimeZone::systemTimeZone();
        QLocale locale;
        /// Where exports ask for their file; left out, the screen makes a panel its view shows.
        SavePanel *savePanel = nullptr;
        /// The running timer, server totals and uploads; left out, none of them.
        TimerEngine *timer = nullptr;
        /// The AI brief's backend; left out, the brief stays idle.
        SupabaseClient *backend = nullptr;
        /// What is kept of the store between visits; left out, the screen keeps its own.
        SummaryReadCache *reads = nullptr;
        /// The ledger's entry row of each listed entry; left out, the ledger lists no row models.
        SummaryLedgerModel::RowMaker entryRows;
    };

    explicit SummaryWorkspaceModel(Services services, QObject *parent = nullptr);
    ~SummaryWorkspaceModel() override;

    // Selection
    static QStringList periods();
    ReportPeriod selectedPeriod() const { return m_selection.period; }
    QString selectedPeriodText() const;
    int periodOffset() const { return m_selection.offset; }
    bool isCustom() const { return m_selection.period == ReportPeriod::Custom; }
    QDateTime customStart() const { return m_selection.customStart; }
    QDateTime customEnd() const { return m_selection.customEnd; }
    /// The selection with the current "weekStartDay".
    SummarySelection selection() const;
    PeriodInterval periodInterval() const;
    ReportChartGranularity chartGranularity() const;
    QString periodLabel() const;
    QString jumpTitle() const;
    bool isViewingCurrentPeriod() const;
    QString exportPeriodName() const;
    TaskItem *selectedTaskFilter() const { return m_filter.get(); }
    bool hasTaskFilter() const { return m_filterId.has_value(); }

    /// Chooses a period kind and returns to its current period, also when it was already chosen.
    Q_INVOKABLE void selectPeriod(const QString &raw);
    /// One period back (-1) or forward (+1); a custom range moves by its own length.
    Q_INVOKABLE void shiftPeriod(int delta);
    Q_INVOKABLE void jumpToCurrentPeriod();
    Q_INVOKABLE void setCustomStart(const QDateTime &start);
    /// Refuses a day before the custom start's day.
    Q_INVOKABLE bool setCustomEnd(const QDateTime &end);
    Q_INVOKABLE void clearFilters();
    /// A task row: filters by its task, or clears the filter when it is that task already.
    Q_INVOKABLE void toggleTaskFilter(const QString &taskId);

    // Content
    bool isLoadingPeriodContent() const { return m_isLoadingPeriodContent; }
    bool hasLoadedOnce() const { return m_hasLoadedOnce; }
    const PeriodData &periodData() const { return m_periodData; }
    bool hasFilteredEntries() const { return !m_periodData.filteredEntries.empty(); }
    const std::vector<ChartDataPoint> &chartData() const { return m_chartData; }
    const std::vector<std::pair<QDateTime, double>> &chartTotalsByBucket() const { return m_chartTotals; }
    bool showsChart() const { return !m_chartData.empty(); }
    StackedBarChartModel *chart() const { return m_chart; }
    SummaryTaskTotalsModel *taskTotals() const { return m_taskTotals; }
    SummaryLedgerModel *ledger() const { return m_ledger; }
    QVariantList billingRows() const;
    QString totalRevenueText() const;
    QObject *savePanelObject() const;
    /// One row per task of the filtered entries, for the PDF.
    std::vector<BillingBreakdownRow> billingBreakdownRows() const;
    /// The filtered entries through the report exporter, as CSV.
    Q_INVOKABLE void exportCSV();
    /// The period's PDF summary through the report exporter; its totals are those of its rows.
    Q_INVOKABLE void exportPDF();
    /// What exportPDF hands the exporter.
    PdfTimeReport pdfReport() const;

    // Personal dashboard and server-total check
    /// A personal dashboard for a view: the headline rows, or this week's breakdowns.
    Q_INVOKABLE PersonalDashboardModel *makeDashboard(bool headlines, QObject *owner);
    SummarySyncCheck *syncCheck() const { return m_syncCheck; }
    SummaryInsights *insights() const { return m_insights; }
    /// The workspace's currency, by which every amount here shows.
    QString currencyCode() const;

    // Loads
    /// The screen came on screen (after its first frame, which shows the placeholders): starts a
    /// period load.
    Q_INVOKABLE void screenShown();
    /// Coalesces every call of one turn of the event loop into one load.
    void schedulePeriodRefresh();
    /// Loads the period data now, then the chart from the cache or built anew.
    void loadPeriodData();
    void refreshChartData();
    ChartCacheKey chartCacheKey() const;
    void emptyChartCache() { m_chartCache.clear(); }
    qsizetype chartCacheSize() const { return m_chartCache.size(); }
    /// How many period loads and chart builds ran: what the cache and the coalescing save.
    int loadCount() const { return m_loadCount; }
    int chartBuildCount() const { return m_chartBuildCount; }

Q_SIGNALS:
    void selectionChanged();
    void taskFilterChanged();
    void loadingChanged();
    void periodDataChanged();
    void chartChanged();

private:
    void observe();
    void storeChanged(const ModelChange &change);
    void scopeMayHaveChanged();
    void setSelection(const SummarySelection &selection);
    void setTaskFilter(TaskItem *task);
    void applyLoaded(bool animated);
    void publishPeriodData();
    /// Loads now when a save since the last load may have freed what that load listed.
    void loadIfStale();
    void publishTaskRows();
    void publishChart();
    PeriodScope scope() const;
    QDateTime now() const;
    void serverTotalsMayHaveRefreshed();
    qint64 weekStartDay() const;

    Services m_services;
    SummarySelection m_selection;
    ModelRef<TaskItem> m_filter;
    std::optional<QUuid> m_filterId;
    PeriodData m_periodData;
    /// A save of entries or tasks came after the last load: its pointers may name freed objects.
    bool m_periodDataStale = false;
    std::vector<ChartDataPoint> m_chartData;
    std::vector<std::pair<QDateTime, double>> m_chartTotals;
    QHash<ChartCacheKey, SummaryChart> m_chartCache;
    PeriodScope m_observedScope;
    qint64 m_refreshGeneration = 0;
    bool m_isLoadingPeriodContent = true;
    bool m_hasLoadedOnce = false;
    int m_loadCount = 0;
    int m_chartBuildCount = 0;
    StackedBarChartModel *m_chart = nullptr;
    SummaryTaskTotalsModel *m_taskTotals = nullptr;
    SummaryLedgerModel *m_ledger = nullptr;
    NotificationObservation m_entriesNotice;
    SavePanel *m_savePanel = nullptr;
    bool m_ownsSavePanel = false;
    SummarySyncCheck *m_syncCheck = nullptr;
    SummaryInsights *m_insights = nullptr;
    QDateTime m_observedTotalsRefreshedAt;
};
