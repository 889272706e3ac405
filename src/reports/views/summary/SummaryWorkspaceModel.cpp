#include "reports/views/summary/SummaryWorkspaceModel.h"

#include "backend/AuthController.h"
#include "kit/charts/StackedBarChartModel.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "money/MoneyText.h"
#include "money/WorkspaceCurrency.h"
#include "platform/documents/SavePanel.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Settings.h"
#include "platform/store/ModelContext.h"
#include "reports/ReportExporter.h"
#include "reports/views/dashboard/PersonalDashboardModel.h"
#include "reports/views/summary/SummaryBilling.h"
#include "reports/views/summary/SummaryInsights.h"
#include "reports/views/summary/SummaryLedgerModel.h"
#include "reports/views/summary/SummaryReadCache.h"
#include "reports/views/summary/SummarySyncCheck.h"
#include "reports/views/summary/SummaryTaskTotalsModel.h"
#include "reports/views/summary/SummaryTexts.h"

#include <QQmlEngine>

using namespace Qt::StringLiterals;

SummaryWorkspaceModel::SummaryWorkspaceModel(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_chart(new StackedBarChartModel(this))
    , m_taskTotals(new SummaryTaskTotalsModel(this))
    , m_ledger(new SummaryLedgerModel(m_services.entryRows, this))
{
    // Made before observe() connects: its notice of a save comes before this screen's.
    if (!m_services.reads)
        m_services.reads = new SummaryReadCache(*m_services.context, this);
    const QDateTime current = now();
    m_selection.customStart = SummaryPeriods::sevenDaysBefore(current, m_services.zone);
    m_selection.customEnd = current;
    if (!m_services.savePanel) {
        m_savePanel = new QmlSavePanel(this);
        m_ownsSavePanel = true;
    } else {
        m_savePanel = m_services.savePanel;
    }
    m_chart->setMarkSuffix(u"h"_s);
    m_chart->setMinimumStep(1);
    SummarySyncCheck::Inputs check;
    check.auth = m_services.auth;
    check.timer = m_services.timer;
    check.clock = m_services.clock;
    check.periodInterval = [this] { return periodInterval(); };
    m_syncCheck = new SummarySyncCheck(std::move(check), this);
    m_insights = new SummaryInsights(
        {m_services.context, m_services.auth, m_services.settings, m_services.clock, m_services.notifications,
            m_services.backend, m_services.zone, m_services.reads},
        this);
    observe();
}

SummaryWorkspaceModel::~SummaryWorkspaceModel() = default;

QDateTime SummaryWorkspaceModel::now() const
{
    return m_services.clock->now();
}

qint64 SummaryWorkspaceModel::weekStartDay() const
{
    return m_services.settings->integer(u"weekStartDay"_s).value_or(1);
}

QStringList SummaryWorkspaceModel::periods()
{
    QStringList raws;
    for (const ReportPeriod period : ReportPeriods::allCases)
        raws.append(ReportPeriods::rawValue(period));
    return raws;
}

QString SummaryWorkspaceModel::selectedPeriodText() const
{
    return ReportPeriods::rawValue(m_selection.period);
}

SummarySelection SummaryWorkspaceModel::selection() const
{
    SummarySelection current = m_selection;
    current.weekStartDay = weekStartDay();
    return current;
}

PeriodInterval SummaryWorkspaceModel::periodInterval() const
{
    return SummaryPeriods::periodInterval(selection(), now(), m_services.zone);
}

ReportChartGranularity SummaryWorkspaceModel::chartGranularity() const
{
    return SummaryPeriods::chartGranularity(selection(), now(), m_services.zone);
}

QString SummaryWorkspaceModel::periodLabel() const
{
    return SummaryPeriods::periodLabel(selection(), now(), m_services.zone, m_services.locale);
}

QString SummaryWorkspaceModel::jumpTitle() const
{
    return ReportPeriods::jumpTitle(m_selection.period);
}

bool SummaryWorkspaceModel::isViewingCurrentPeriod() const
{
    return SummaryPeriods::isViewingCurrentPeriod(selection(), now(), m_services.zone);
}

QString SummaryWorkspaceModel::exportPeriodName() const
{
    return SummaryPeriods::exportPeriodName(selection(), now(), m_services.zone);
}

void SummaryWorkspaceModel::setSelection(const SummarySelection &next)
{
    if (next == m_selection)
        return;
    m_selection = next;
    Q_EMIT selectionChanged();
    schedulePeriodRefresh();
    m_syncCheck->refreshServerPeriodTotal();
}

void SummaryWorkspaceModel::selectPeriod(const QString &raw)
{
    const std::optional<ReportPeriod> period = ReportPeriods::fromRaw(raw);
    if (!period)
        return;
    SummarySelection next = m_selection;
    next.period = *period;
    next.offset = 0;
    setSelection(next);
}

void SummaryWorkspaceModel::shiftPeriod(int delta)
{
    SummarySelection next = m_selection;
    if (next.period == ReportPeriod::Custom) {
        std::tie(next.customStart, next.customEnd)
            = SummaryPeriods::shiftedCustomRange(next.customStart, next.customEnd, delta, m_services.zone);
    } else {
        next.offset += delta;
    }
    setSelection(next);
}

void SummaryWorkspaceModel::jumpToCurrentPeriod()
{
    SummarySelection next = m_selection;
    if (next.period == ReportPeriod::Custom) {
        const QDateTime current = now();
        next.customEnd = current;
        next.customStart = SummaryPeriods::sevenDaysBefore(current, m_services.zone);
    } else {
        next.offset = 0;
    }
    setSelection(next);
}

void SummaryWorkspaceModel::setCustomStart(const QDateTime &start)
{
    if (!start.isValid())
        return;
    SummarySelection next = m_selection;
    next.customStart = start.toUTC();
    setSelection(next);
}

bool SummaryWorkspaceModel::setCustomEnd(const QDateTime &end)
{
    if (!end.isValid())
        return false;
    const QDate startDay = m_selection.customStart.toTimeZone(m_services.zone).date();
    if (end.toTimeZone(m_services.zone).date() < startDay)
        return false;
    SummarySelection next = m_selection;
    next.customEnd = end.toUTC();
    setSelection(next);
    return true;
}

void SummaryWorkspaceModel::setTaskFilter(TaskItem *task)
{
    const std::optional<QUuid> id = task ? std::optional(task->id()) : std::nullopt;
    m_filter = ModelRef<TaskItem>(task);
    if (id == m_filterId)
        return;
    m_filterId = id;
    Q_EMIT taskFilterChanged();
    // The rows show the choice at once, read from a load that lists no freed task.
    if (m_periodDataStale)
        loadIfStale();
    else
        publishTaskRows();
    schedulePeriodRefresh();
}

void SummaryWorkspaceModel::clearFilters()
{
    setTaskFilter(nullptr);
}

void SummaryWorkspaceModel::toggleTaskFilter(const QString &taskId)
{
    const QUuid id = QUuid::fromString(taskId);
    if (m_filterId == id) {
        setTaskFilter(nullptr);
        return;
    }
    if (TaskItem *task = m_services.context->find<TaskItem>(id))
        setTaskFilter(task);
}

QString SummaryWorkspaceModel::currencyCode() const
{
    return WorkspaceCurrency::code(*m_services.context, m_services.auth->workspaceId());
}

QVariantList SummaryWorkspaceModel::billingRows() const
{
    const SummaryBillingTotals &totals = m_periodData.billingTotals;
    const auto row = [](const QString &label, const QString &colorName, double seconds) {
        return QVariantMap {{u"label"_s, label}, {u"colorName"_s, colorName}, {u"seconds"_s, seconds},
            {u"valueText"_s, SummaryTexts::secondsHoursMinutes(seconds)}};
    };
    return {row(u"Paid"_s, u"green"_s, totals.paid), row(u"Invoiced"_s, u"orange"_s, totals.billed),
        row(u"Unbilled"_s, u"blue"_s, totals.unbilled), row(u"Non-billable"_s, {}, totals.nonBillable)};
}

QString SummaryWorkspaceModel::totalRevenueText() const
{
    return MoneyText::format(m_periodData.totalRevenue, currencyCode(), m_services.locale);
}

QObject *SummaryWorkspaceModel::savePanelObject() const
{
    return m_ownsSavePanel ? m_savePanel : nullptr;
}

std::vector<BillingBreakdownRow> SummaryWorkspaceModel::billingBreakdownRows() const
{
    return SummaryBilling::billingBreakdownRows(
        m_periodData.filteredEntries, TimeEntry::defaultHourlyRate(*m_services.settings), now());
}

void SummaryWorkspaceModel::exportCSV()
{
    loadIfStale();
    if (m_periodData.filteredEntries.empty())
        return;
    ReportExporter::saveCSVReport(
        m_periodData.filteredEntries, exportPeriodName(), *m_services.settings, *m_savePanel);
}

PdfTimeReport SummaryWorkspaceModel::pdfReport() const
{
    const PeriodInterval interval = periodInterval();
    PdfTimeReport report;
    report.chartPoints = m_chartData;
    report.breakdownRows = billingBreakdownRows();
    report.periodLabel = periodLabel();
    report.fileStem = u"Velto-Report-"_s + exportPeriodName();
    // The hours of the rows drawn, not the whole period's: with a filter, or entries without a
    // task, the cards and the totals row would otherwise describe other time than the tables.
    report.totalHours = SummaryBilling::hoursOfRows(report.breakdownRows);
    report.periodStart = interval.start;
    report.periodEnd = interval.end;
    report.currencyCode = currencyCode();
    report.zone = m_services.zone;
    report.locale = m_services.locale;
    return report;
}

void SummaryWorkspaceModel::exportPDF()
{
    loadIfStale();
    if (m_periodData.filteredEntries.empty())
        return;
    ReportExporter::savePDFReport(pdfReport(), *m_savePanel);
}

PersonalDashboardModel *SummaryWorkspaceModel::makeDashboard(bool headlines, QObject *owner)
{
    auto *dashboard = new PersonalDashboardModel(
        headlines ? PersonalDashboardPresentation::HeadlineTotals : PersonalDashboardPresentation::Breakdowns,
        {m_services.context, m_services.auth, m_services.timer, m_services.settings, m_services.clock,
            m_services.zone, m_services.reads->dashboardEntries()},
        owner ? owner : this);
    QQmlEngine::setObjectOwnership(dashboard, QQmlEngine::CppOwnership);
    return dashboard;
}
