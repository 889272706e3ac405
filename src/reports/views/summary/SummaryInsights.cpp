#include "reports/views/summary/SummaryInsights.h"

#include "backend/AuthController.h"
#include "models/Project.h"
#include "models/ProjectEstimate.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "navigation/SidebarItem.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/store/ModelContext.h"
#include "reports/insights/ReportInsightsRequest.h"
#include "reports/insights/ReportInsightsService.h"
#include "reports/views/summary/SummaryInsightInputs.h"
#include "reports/views/summary/SummaryMilestoneRisks.h"
#include "reports/views/summary/SummaryPeriods.h"
#include "reports/views/summary/SummaryReadCache.h"

#include <QElapsedTimer>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSummaryPerformance, "com.fernlake.Velto.SummaryPerformance")

using namespace Qt::StringLiterals;

SummaryInsights::SummaryInsights(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    if (m_services.backend) {
        m_service = new ReportInsightsService(m_services.backend, m_services.clock, this);
        m_service->setTimeZone(m_services.zone);
        connect(
            m_service, &ReportInsightsService::insightsStateChanged, this, &SummaryInsights::briefChanged);
    }
    m_briefTimer.setSingleShot(true);
    m_briefTimer.setInterval(briefDelay);
    connect(&m_briefTimer, &QTimer::timeout, this, &SummaryInsights::refreshInsightBrief);
}

SummaryInsights::~SummaryInsights() = default;

void SummaryInsights::scheduleRefresh()
{
    QTimer::singleShot(0, this, &SummaryInsights::refreshReportInsights);
}

void SummaryInsights::refreshReportInsights()
{
    QElapsedTimer timing;
    timing.start();
    const AuthController &auth = *m_services.auth;
    const QDateTime now = m_services.clock->now();
    const std::optional<QUuid> workspaceId = auth.workspaceId();
    ModelContext &context = *m_services.context;
    // An archived project is done with: no drift, milestone or task of it is a delivery risk.
    std::vector<Project *> projects
        = context.fetch<Project>({[](const Project &project) { return !project.isArchived(); }});
    std::vector<ProjectEstimate *> estimates = context.fetch<ProjectEstimate>(
        {{}, {SortDescriptor<ProjectEstimate>::by(&ProjectEstimate::updatedAt, SortOrder::Reverse)}, {}, 0});

    SummaryMilestoneRisks::Inputs risks;
    risks.estimates = estimates;
    if (workspaceId) {
        for (Project *project : projects) {
            if (project->workspaceId() == workspaceId)
                risks.workspaceProjects.push_back(project);
        }
    }
    risks.workDays = SummaryMilestoneRisks::workDays(
        m_services.settings->text(u"workDays"_s).value_or(u"1,1,1,1,1,1,1"_s));
    risks.now = now;
    risks.zone = m_services.zone;
    // Stored before the insights: the brief their change asks for sends these risks.
    m_milestoneRisks = SummaryMilestoneRisks::computeMilestoneRiskContexts(risks);

    const qint64 weekStartDay = m_services.settings->integer(u"weekStartDay"_s).value_or(1);
    SummaryInsightInputs::Inputs inputs {{}, {}, std::move(projects), std::move(estimates),
        {workspaceId, auth.authState().userId(), auth.isOwnerOrAdmin()},
        SummaryPeriods::currentWeekInterval(weekStartDay, now, m_services.zone), now};
    const auto gather = [&] {
        SummaryInsightInputs::Inputs all = inputs;
        all.entries = context.fetch<TimeEntry>();
        all.tasks = context.fetch<TaskItem>();
        return SummaryInsightInputs::gatherEvidence(all);
    };
    std::optional<SummaryInsightInputs::Evidence> gathered;
    const SummaryInsightInputs::Evidence &evidence = m_services.reads
        ? m_services.reads->insightEvidence(inputs.scope, gather)
        : gathered.emplace(gather());
    std::vector<ReportInsight> insights = ReportInsight::build(m_milestoneRisks,
        SummaryInsightInputs::computeProjectDrifts(inputs, evidence), evidence.taskProgress);
    qCDebug(lcSummaryPerformance) << "Refresh report insights" << timing.nsecsElapsed() / 1000 << "µs";
    if (insights == m_insights)
        return;
    m_insights = std::move(insights);
    Q_EMIT insightsChanged();
    Q_EMIT briefChanged();
    restartInsightBriefRefresh();
}

void SummaryInsights::restartInsightBriefRefresh()
{
    // A newer change replaces the waiting request: a burst asks once, after its last change.
    m_briefTimer.start();
}

void SummaryInsights::refreshInsightBrief()
{
    m_briefTimer.stop();
    const std::optional<QUuid> workspaceId = m_services.auth->workspaceId();
    if (!workspaceId || !m_service)
        return;
    const qint64 weekStartDay = m_services.settings->integer(u"weekStartDay"_s).value_or(1);
    const PeriodInterval week
        = SummaryPeriods::currentWeekInterval(weekStartDay, m_services.clock->now(), m_services.zone);
    ReportInsightsRequest request;
    request.surface = ReportInsightsSurface::Reports;
    request.period = u"week"_s;
    request.periodOffset = 0;
    request.start = week.start;
    request.end = week.end;
    request.workspaceId = *workspaceId;
    request.workDays = m_services.settings->text(u"workDays"_s).value_or(u"1,1,1,1,1,1,1"_s);
    request.weekStartDay = int(weekStartDay);
    request.milestoneRisks = m_milestoneRisks;
    request.insights = m_insights;
    m_service->fetchInsights(request);
}

void SummaryInsights::performAction(const QString &action)
{
    if (!m_services.notifications)
        return;
    const SidebarItem item = action == u"reviewTask"_s ? SidebarItem::Tracking : SidebarItem::Estimates;
    m_services.notifications->post(AppNotificationName::navigateToSidebarItem, QVariant::fromValue(item));
}

QVariantList SummaryInsights::insightRows() const
{
    return ReportInsight::toVariantList(m_insights);
}

QString SummaryInsights::briefState() const
{
    return m_service ? m_service->property("state").toString() : u"idle"_s;
}

QString SummaryInsights::briefText() const
{
    return m_service ? m_service->property("text").toString() : QString();
}

bool SummaryInsights::showsBlock() const
{
    return !m_insights.empty() || briefState() != u"idle"_s;
}
