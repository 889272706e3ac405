// The Summary screen's delivery insights of this week: the milestones at risk, the project drifts
// and task progress they are built from, the brief asked once after a burst of changes, and the
// estimates of another workspace left out. On a store in memory and the test clock in UTC; the
// brief against the local backend.
#include "EventLoopWaits.h"
#include "backend/AuthTestHarness.h"
#include "estimates/EstimateBudgets.h"
#include "models/ActivityCategory.h"
#include "models/ActivitySession.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/ProjectEstimate.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "navigation/SidebarItem.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/ManualClock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "reports/insights/ReportInsightsService.h"
#include "reports/views/summary/SummaryInsightInputs.h"
#include "reports/views/summary/SummaryInsights.h"
#include "reports/views/summary/SummaryMilestoneRisks.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QTimeZone utc = QTimeZone::utc();
/// Wednesday 4 March 2026, noon.
const QDateTime wednesdayNoon(QDate(2026, 3, 4), QTime(12, 0), utc);

QDateTime dayAt(int daysFromToday, double hour = 9)
{
    return QDateTime(wednesdayNoon.date().addDays(daysFromToday), QTime(0, 0), utc)
        .addMSecs(qint64(hour * 3600000));
}

const QString everyDay = u"1,1,1,1,1,1,1"_s;
const QString weekdays = u"0,1,1,1,1,1,0"_s;

} // namespace

class SummaryInsightsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ModelContainer> m_store;
    QUuid m_workspace;
    QUuid m_user;
    Project *m_project = nullptr;
    TaskItem *m_task = nullptr;

    ModelContext &context() { return m_store->mainContext(); }

    TimeEntry *track(const QDateTime &start, double hours, TaskItem *task = nullptr,
        std::optional<QUuid> user = std::nullopt)
    {
        const bool running = hours < 0;
        return context().insert(TimeEntry::make({.startedAt = start,
            .endedAt = running ? std::nullopt : std::optional(start.addMSecs(qint64(hours * 3600000))),
            .durationSeconds = running ? std::nullopt : std::optional(hours * 3600),
            .task = task ? task : m_task,
            .userId = user.value_or(m_user),
            .workspaceId = m_workspace}));
    }

    /// An estimate of `hours` with one milestone per target day given, each after the line.
    ProjectEstimate *estimate(
        Project *project, double hours, const QList<int> &milestoneDays, const QString &title = u"Beta"_s)
    {
        ProjectEstimate *made = context().insert(ProjectEstimate::make({.project = project}));
        ProjectEstimateCategoryBudget budget;
        budget.lineItemId = QUuid::createUuid();
        budget.categoryName = u"Build"_s;
        budget.hours = hours;
        EstimateBudgets::storeCategoryBudgets(*made, {budget});
        std::vector<ProjectEstimateMilestone> milestones;
        for (const int days : milestoneDays)
            milestones.push_back({QUuid::createUuid(), title, dayAt(days, 17), std::nullopt,
                {*budget.lineItemId}, std::nullopt});
        EstimateBudgets::storeMilestones(*made, milestones);
        return made;
    }

    SummaryMilestoneRisks::Inputs riskInputs(const QString &workDays = everyDay)
    {
        SummaryMilestoneRisks::Inputs inputs;
        inputs.estimates = context().fetch<ProjectEstimate>();
        for (Project *project : context().fetch<Project>()) {
            if (project->workspaceId() == m_workspace)
                inputs.workspaceProjects.push_back(project);
        }
        inputs.workDays = SummaryMilestoneRisks::workDays(workDays);
        inputs.now = wednesdayNoon;
        inputs.zone = utc;
        return inputs;
    }

private Q_SLOTS:
    void init()
    {
        m_store = ModelContainer::open(StoreConfiguration::memory(),
            modelTypes<Client, Project, TaskItem, TimeEntry, ProjectEstimate, ActivityCategory,
                ActivitySession>());
        m_workspace = QUuid::createUuid();
        m_user = QUuid::createUuid();
        Client *client = context().insert(Client::make({.workspaceId = m_workspace, .name = u"Northwind"_s}));
        m_project = context().insert(
            Project::make({.workspaceId = m_workspace, .name = u"Website Redesign"_s, .client = client}));
        m_task = context().insert(TaskItem::make(
            {.workspaceId = m_workspace, .userId = m_user, .name = u"Homepage"_s, .project = m_project}));
    }

    void countWorkdays_data()
    {
        QTest::addColumn<QString>("workDays");
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<QDateTime>("to");
        QTest::addColumn<qint64>("count");
        // 7 March 2026 is a Saturday.
        QTest::addRow("Saturday to Monday") << weekdays << dayAt(3) << dayAt(5) << qint64(1);
        QTest::addRow("Monday to Friday") << weekdays << dayAt(-2) << dayAt(2) << qint64(5);
        QTest::addRow("backwards") << weekdays << dayAt(2) << dayAt(-2) << qint64(0);
        QTest::addRow("one day") << everyDay << dayAt(0, 1) << dayAt(0, 23) << qint64(1);
        QTest::addRow("trimmed pieces") << u" 0 , 1,1 ,1,1,1\n,0"_s << dayAt(-2) << dayAt(4) << qint64(5);
        QTest::addRow("missing flags are days off") << u"1,1"_s << dayAt(-3) << dayAt(3) << qint64(2);
    }
    void countWorkdays()
    {
        QFETCH(QString, workDays);
        QFETCH(QDateTime, from);
        QFETCH(QDateTime, to);
        QFETCH(qint64, count);
        QCOMPARE(
            SummaryMilestoneRisks::countWorkdays(from, to, SummaryMilestoneRisks::workDays(workDays), utc),
            count);
    }

    // Each row: the milestone's day, the hours planned, those tracked before the last 14 days and
    // those tracked in them, and whether it is at risk.
    void milestoneRisk_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<double>("planned");
        QTest::addColumn<double>("olderHours");
        QTest::addColumn<double>("recentHours");
        QTest::addColumn<QString>("workDays");
        QTest::addColumn<bool>("atRisk");
        QTest::addColumn<qint64>("workdaysRemaining");
        QTest::addRow("due today, an hour left") << 0 << 1.0 << 0.0 << 0.0 << everyDay << true << qint64(1);
        QTest::addRow("due today, 0.9 h left") << 0 << 0.9 << 0.0 << 0.0 << everyDay << false << qint64(0);
        QTest::addRow("half an hour left") << 5 << 10.5 << 10.0 << 0.0 << everyDay << false << qint64(0);
        QTest::addRow("31 days away") << 31 << 100.0 << 0.0 << 0.0 << everyDay << false << qint64(0);
        QTest::addRow("30 days away") << 30 << 100.0 << 0.0 << 0.0 << everyDay << true << qint64(31);
        QTest::addRow("no recent time, 2 h in 10 days")
            << 10 << 2.0 << 0.0 << 0.0 << everyDay << true << qint64(11);
        QTest::addRow("no recent time, 2 h in 11 days")
            << 11 << 2.0 << 0.0 << 0.0 << everyDay << false << qint64(0);
        // Recent pace 1 h a day; 7 h in 4 days needs exactly 1.75 = 1 + 0.75: not above it.
        QTest::addRow("pace exactly at the limit")
            << 3 << 21.0 << 0.0 << 14.0 << everyDay << false << qint64(0);
        QTest::addRow("pace just above the limit")
            << 3 << 21.1 << 0.0 << 14.0 << everyDay << true << qint64(4);
        // Today is Wednesday; the milestone Sunday: Wednesday to Friday are work days.
        QTest::addRow("weekdays to a Sunday") << 4 << 10.0 << 0.0 << 0.0 << weekdays << true << qint64(3);
    }
    void milestoneRisk()
    {
        QFETCH(int, days);
        QFETCH(double, planned);
        QFETCH(double, olderHours);
        QFETCH(double, recentHours);
        QFETCH(QString, workDays);
        QFETCH(bool, atRisk);
        QFETCH(qint64, workdaysRemaining);
        if (olderHours > 0)
            track(dayAt(-20), olderHours);
        for (int day = 1; day <= 14 && recentHours > 0; ++day)
            track(dayAt(-day), recentHours / 14);
        estimate(m_project, planned, {days});
        const std::vector<ReportMilestoneRiskContext> risks
            = SummaryMilestoneRisks::computeMilestoneRiskContexts(riskInputs(workDays));
        QCOMPARE(risks.size(), size_t(atRisk ? 1 : 0));
        if (atRisk) {
            QCOMPARE(risks[0].daysRemaining, qint64(days));
            QCOMPARE(risks[0].workdaysRemaining, workdaysRemaining);
            QCOMPARE(risks[0].projectName, u"Website Redesign"_s);
            QCOMPARE(risks[0].clientName, std::optional<QString>(u"Northwind"_s));
        }
    }

    void theNextMilestoneAndItsHours()
    {
        // A milestone already past is skipped; a timer since yesterday counts as spent, not as pace.
        estimate(m_project, 40, {-2, 2});
        track(dayAt(-1, 12), -1);
        const std::vector<ReportMilestoneRiskContext> risks
            = SummaryMilestoneRisks::computeMilestoneRiskContexts(riskInputs());
        QCOMPARE(risks.size(), size_t(1));
        QCOMPARE(risks[0].daysRemaining, qint64(2));
        QCOMPARE(risks[0].remainingHours, 40.0 - 24);
        QCOMPARE(risks[0].recentDailyHours, 0.0);
    }

    void budgetsOfTheMilestoneWithoutHoursFallBackToTheTotal()
    {
        ProjectEstimate *made = context().insert(ProjectEstimate::make({.project = m_project}));
        ProjectEstimateCategoryBudget priced;
        priced.lineItemId = QUuid::createUuid();
        priced.categoryName = u"Design"_s;
        priced.amount = Decimal(500);
        ProjectEstimateCategoryBudget hours;
        hours.lineItemId = QUuid::createUuid();
        hours.categoryName = u"Build"_s;
        hours.hours = 6;
        EstimateBudgets::storeCategoryBudgets(*made, {priced, hours});
        const ProjectEstimateMilestone milestone {
            QUuid::createUuid(), u"Design"_s, dayAt(2), std::nullopt, {*priced.lineItemId}, std::nullopt};
        QCOMPARE(SummaryMilestoneRisks::milestoneScopeHours(milestone, *made), 6.0);
        const ProjectEstimateMilestone build {
            QUuid::createUuid(), u"Build"_s, dayAt(2), std::nullopt, {*hours.lineItemId}, std::nullopt};
        QCOMPARE(SummaryMilestoneRisks::milestoneScopeHours(build, *made), 6.0);
    }

    void fourRisksGiveTheThreeMostUrgent()
    {
        for (const auto &[days, hours] : {std::pair {5, 20.0}, {2, 6.0}, {2, 12.0}, {8, 40.0}}) {
            Project *project = context().insert(
                Project::make({.workspaceId = m_workspace, .name = u"P%1-%2"_s.arg(days).arg(hours)}));
            estimate(project, hours, {days});
        }
        const std::vector<ReportMilestoneRiskContext> risks
            = SummaryMilestoneRisks::computeMilestoneRiskContexts(riskInputs());
        QCOMPARE(risks.size(), size_t(3));
        QCOMPARE(risks[0].projectName, u"P2-12"_s);
        QCOMPARE(risks[1].projectName, u"P2-6"_s);
        QCOMPARE(risks[2].projectName, u"P5-20"_s);
    }

    void anotherWorkspacesEstimateGivesNoRisk()
    {
        Project *elsewhere
            = context().insert(Project::make({.workspaceId = QUuid::createUuid(), .name = u"Elsewhere"_s}));
        estimate(elsewhere, 40, {2});
        ProjectEstimate *byId = estimate(nullptr, 40, {2});
        byId->setProjectId(elsewhere->id());
        QVERIFY(SummaryMilestoneRisks::computeMilestoneRiskContexts(riskInputs()).empty());
        estimate(m_project, 40, {2});
        QCOMPARE(SummaryMilestoneRisks::computeMilestoneRiskContexts(riskInputs()).size(), size_t(1));
    }

    // Monday 00:00 to Wednesday noon this week, against Friday noon to Monday 00:00 before it.
    void projectDriftsAndTaskProgress()
    {
        const QUuid teammate = QUuid::createUuid();
        Project *quiet = context().insert(Project::make({.workspaceId = m_workspace,
            .name = u"Quiet"_s,
            .deliveryMode = ProjectDeliveryMode::FixedScope}));
        TaskItem *quietTask = context().insert(TaskItem::make({.workspaceId = m_workspace,
            .userId = m_user,
            .name = u"Q"_s,
            .estimatedHours = 4.0,
            .project = quiet}));
        // Estimated, without a project, nothing tracked yet.
        context().insert(TaskItem::make(
            {.workspaceId = m_workspace, .userId = m_user, .name = u"Loose"_s, .estimatedHours = 2.0}));
        m_task->setEstimatedHours(0.0);
        track(dayAt(-2, 0), 2); // Monday 00:00: this week
        track(dayAt(0, 11.5), 1); // Wednesday 11:30: this week
        track(dayAt(0, 12), 3); // Wednesday noon: not yet
        track(dayAt(-5, 12), 1.5); // Friday noon: the stretch before
        track(dayAt(-5, 11.9), 8); // just before it: only in all hours
        track(dayAt(-1), 4, nullptr, teammate);
        track(dayAt(-1, 13), -1); // running: in neither
        track(dayAt(-6), 1, quietTask); // only before the week: no drift
        estimate(m_project, 30, {});

        SummaryInsightInputs::Inputs inputs {context().fetch<TimeEntry>(), context().fetch<TaskItem>(),
            context().fetch<Project>(), context().fetch<ProjectEstimate>(), {m_workspace, m_user, false},
            {dayAt(-2, 0), dayAt(5, 0)}, wednesdayNoon};
        std::vector<ReportInsightProjectDrift> drifts = SummaryInsightInputs::computeProjectDrifts(inputs);
        QCOMPARE(drifts.size(), size_t(1));
        QCOMPARE(drifts[0].projectName, u"Website Redesign"_s);
        QCOMPARE(drifts[0].periodHours, 3.0);
        QCOMPARE(drifts[0].priorPeriodHours, 1.5);
        QCOMPARE(drifts[0].actualHours, 2 + 1 + 3 + 1.5 + 8.0);
        QCOMPARE(drifts[0].estimatedHours, std::optional<double>(30));
        QCOMPARE(drifts[0].deliveryMode, ProjectDeliveryMode::Ongoing);
        // A manager counts the teammate's hours too.
        inputs.scope.isManager = true;
        drifts = SummaryInsightInputs::computeProjectDrifts(inputs);
        QCOMPARE(drifts[0].periodHours, 3.0 + 4);

        const std::vector<ReportInsightTaskProgress> progress
            = SummaryInsightInputs::computeTaskProgress(inputs);
        QCOMPARE(progress.size(), size_t(2));
        QCOMPARE(progress[0].taskName, u"Q"_s);
        QCOMPARE(progress[0].actualHours, 1.0);
        QCOMPARE(progress[1].taskName, u"Loose"_s);
        QCOMPARE(progress[1].projectName, u"this project"_s);
        QCOMPARE(progress[1].actualHours, 0.0);
    }

    // An archived project is done with: its milestones, drift and tasks past their estimates
    // neither show nor go out with the brief.
    void anArchivedProjectGivesNoSignal()
    {
        AuthTestHarness auth;
        const QString ann = auth.createUser(u"ann@example.com"_s);
        m_workspace = QUuid::fromString(auth.createWorkspace(ann, u"Northwind Studio"_s));
        m_user = QUuid::fromString(ann);
        auth.signIn(u"ann@example.com"_s);
        m_project->setWorkspaceId(m_workspace);
        m_task->setWorkspaceId(m_workspace);
        m_task->setUserId(m_user);
        m_task->setEstimatedHours(1.0);
        estimate(m_project, 10, {2});
        track(dayAt(-1), 3);
        track(dayAt(-6), 1);
        context().save(u"fixture"_s);
        ManualClock clock(wednesdayNoon);
        SummaryInsights insights(
            {&context(), &auth.controller(), &auth.settings(), &clock, nullptr, nullptr, utc});
        insights.refreshReportInsights();
        QCOMPARE(insights.milestoneRisks().size(), size_t(1));
        QVERIFY(!insights.deterministicInsights().empty());

        m_project->setArchived(true);
        context().save(u"archived"_s);
        insights.refreshReportInsights();
        QVERIFY(insights.milestoneRisks().empty());
        QVERIFY(insights.deterministicInsights().empty());
    }

    void insightActionsOpenTheirSections()
    {
        AuthTestHarness auth;
        ManualClock clock(wednesdayNoon);
        NotificationCenter center;
        SummaryInsights insights(
            {&context(), &auth.controller(), &auth.settings(), &clock, &center, nullptr, utc});
        QList<SidebarItem> opened;
        const NotificationObservation observing = center.observe(AppNotificationName::navigateToSidebarItem,
            this, [&](const AppNotification &note) { opened.append(note.object.value<SidebarItem>()); });
        insights.performAction(u"reviewTask"_s);
        insights.performAction(u"reviewEstimate"_s);
        QCOMPARE(opened, (QList<SidebarItem> {SidebarItem::Tracking, SidebarItem::Estimates}));
    }

    void aBurstOfChangesAsksForOneBrief()
    {
        AuthTestHarness auth;
        const QString ann = auth.createUser(u"ann@example.com"_s);
        m_workspace = QUuid::fromString(auth.createWorkspace(ann, u"Northwind Studio"_s));
        m_user = QUuid::fromString(ann);
        auth.signIn(u"ann@example.com"_s);
        m_project->setWorkspaceId(m_workspace);
        m_task->setWorkspaceId(m_workspace);
        m_task->setUserId(m_user);
        // Another workspace's plan never goes out with this one's brief.
        Project *elsewhere
            = context().insert(Project::make({.workspaceId = QUuid::createUuid(), .name = u"Elsewhere"_s}));
        estimate(elsewhere, 40, {2}, u"Elsewhere launch"_s);
        context().save(u"fixture"_s);
        ManualClock clock(wednesdayNoon);
        SummaryInsights insights(
            {&context(), &auth.controller(), &auth.settings(), &clock, nullptr, &auth.client(), utc});
        QSignalSpy requests(insights.service(), &ReportInsightsService::requestStarted);

        for (const double hours : {10.0, 20.0, 30.0}) {
            estimate(m_project, hours, {1 + int(hours / 10)}, u"Launch %1"_s.arg(hours));
            context().save(u"fixture"_s);
            insights.refreshReportInsights();
            EventLoopWaits::runDueEvents(); // what each refresh starts at once, short of the brief's wait
        }
        QCOMPARE(requests.count(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(requests.count(), 1, 2000);
        QVERIFY(EventLoopWaits::settleNetwork(*auth.client().network()));
        QCOMPARE(requests.count(), 1);
        for (const ReportMilestoneRiskContext &risk : insights.milestoneRisks())
            QVERIFY(risk.projectName != u"Elsewhere"_s);
        QTRY_COMPARE_WITH_TIMEOUT(insights.briefState(), u"loaded"_s, 10000);
        QVERIFY(!insights.briefText().contains(u"Elsewhere"_s));
    }
};

QTEST_MAIN(SummaryInsightsTest)
#include "tst_summaryinsights.moc"
