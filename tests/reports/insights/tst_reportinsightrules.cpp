// The delivery insight rules (thresholds, wording, order and the cap of three), the clean-up of
// the AI brief on both surfaces, and the milestone record's three text forms.
#include "reports/insights/ReportInsight.h"
#include "reports/insights/ReportInsightText.h"
#include "reports/insights/ReportMilestoneRiskContext.h"

#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Milestones = std::vector<ReportMilestoneRiskContext>;
using Drifts = std::vector<ReportInsightProjectDrift>;
using Tasks = std::vector<ReportInsightTaskProgress>;

const QUuid siteId = QUuid::fromString(u"aaaaaaaa-0000-4000-8000-000000000001"_s);
const QUuid opsId = QUuid::fromString(u"bbbbbbbb-0000-4000-8000-000000000002"_s);
const QDateTime targetDay(QDate(2026, 12, 19), QTime(0, 0), QTimeZone::utc());

ReportInsightProjectDrift drift(std::optional<double> estimate, double actual, double period, double prior,
    ProjectDeliveryMode mode = ProjectDeliveryMode::Ongoing, const QUuid &id = siteId)
{
    return {id, u"Site"_s, u"Birchwood"_s, mode, estimate, actual, period, prior};
}

ReportInsightTaskProgress task(double estimate, double actual, const QUuid &id = siteId)
{
    return {id, u"Homepage"_s, u"Site"_s, estimate, actual};
}

ReportMilestoneRiskContext milestone(
    qint64 days, qint64 workdays, double required, double recent, const QString &project = u"Site"_s)
{
    return {project, std::nullopt, u"Beta"_s, targetDay, 10, required, recent, days, workdays};
}

/// "kind severity action: evidence" of each insight, in order.
QStringList described(const std::vector<ReportInsight> &insights)
{
    QStringList lines;
    for (const ReportInsight &insight : insights) {
        lines << reportInsightKindName(insight.kind) + u' ' + reportInsightSeverityName(insight.severity)
                + u' ' + (insight.action ? reportInsightActionName(*insight.action) : u"-"_s) + u": "_s
                + insight.evidence;
    }
    return lines;
}

const QString stopsVerbatim = u"Scope looks fine"_s; // 16 characters
const QString reportsUnclear
    = u"Insight formatting was unclear. Refresh insights to generate a cleaner summary."_s;
const QString menuUnclear = u"Insight formatting was unclear. Open Reports for the full breakdown."_s;
const QString incomplete
    = u"The AI insight was incomplete \u2014 it may have been cut off. Refresh insights to try again."_s;

} // namespace

class ReportInsightRulesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rules_data();
    void rules();
    void hourTexts_data();
    void hourTexts();
    void orderKeepsTheThreeMostPressing();
    void milestoneIdsCarryTheTarget();
    void cleanUp_data();
    void cleanUp();
    void milestoneTextForms();
};

void ReportInsightRulesTest::rules_data()
{
    QTest::addColumn<Milestones>("milestones");
    QTest::addColumn<Drifts>("drifts");
    QTest::addColumn<Tasks>("tasks");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("recommendation"); // of the first insight, when given

    QTest::addRow("nothing in, nothing out")
        << Milestones {} << Drifts {} << Tasks {} << QStringList {} << QString();
    QTest::addRow("7.9h of 10h is no burn")
        << Milestones {} << Drifts {drift(10, 7.9, 5, 0)} << Tasks {} << QStringList {} << QString();
    QTest::addRow("8h of 10h burns")
        << Milestones {} << Drifts {drift(10, 8, 5, 0)} << Tasks {}
        << QStringList {u"projectBudgetBurn watch reviewEstimate: 8h tracked against a 10h project estimate (80% used)."_s}
        << u"Review the remaining scope before the estimate is exhausted."_s;
    QTest::addRow("9.96h rounds to 100 percent and is at risk")
        << Milestones {} << Drifts {drift(10, 9.96, 5, 0)} << Tasks {}
        << QStringList {u"projectBudgetBurn atRisk reviewEstimate: 9h 58m tracked against a 10h project estimate (100% used)."_s}
        << u"Pause new scope and reset the plan before more unbudgeted work lands."_s;
    QTest::addRow("burn suppresses the pace shift")
        << Milestones {} << Drifts {drift(10, 9, 6, 1)} << Tasks {}
        << QStringList {u"projectBudgetBurn watch reviewEstimate: 9h tracked against a 10h project estimate (90% used)."_s}
        << QString();
    QTest::addRow("2.5h of fixed scope: a pace shift, no missing baseline")
        << Milestones {} << Drifts {drift(std::nullopt, 2.5, 2.5, 1, ProjectDeliveryMode::FixedScope)}
        << Tasks {}
        << QStringList {u"projectPaceShift watch reviewEstimate: 2h 30m tracked in this period, 1h 30m more "
                        u"than "
                        u"the comparable prior period (2.5\u00D7 the pace)."_s}
        << u"Confirm the scope and set a project baseline before the work expands further."_s;
    QTest::addRow("8h after 2h, ongoing without estimate: at risk, no action")
        << Milestones {} << Drifts {drift(std::nullopt, 30, 8, 2)} << Tasks {}
        << QStringList {u"projectPaceShift atRisk -: 8h tracked in this period, 6h more than the comparable "
                        u"prior "
                        u"period (4.0\u00D7 the pace)."_s}
        << u"Confirm the increase is expected and that the added time remains billable."_s;
    QTest::addRow("estimated pace shift")
        << Milestones {} << Drifts {drift(100, 20, 4, 2)} << Tasks {}
        << QStringList {u"projectPaceShift watch reviewEstimate: 4h tracked in this period, 2h more than the "
                        u"comparable prior period (2.0\u00D7 the pace)."_s}
        << u"Check whether the pace reflects a planned push or emerging scope drift."_s;
    QTest::addRow("prior 0.9h is no pace") << Milestones {} << Drifts {drift(std::nullopt, 30, 20, 0.9)}
                                           << Tasks {} << QStringList {} << QString();
    QTest::addRow("fixed scope without baseline")
        << Milestones {} << Drifts {drift(std::nullopt, 3, 3, 0, ProjectDeliveryMode::FixedScope)} << Tasks {}
        << QStringList {u"projectNeedsEstimate watch reviewEstimate: 3h was tracked in this period, but the "
                        u"project "
                        u"has no estimate to show whether the work is still on track."_s}
        << u"Create a project estimate before the next scope change so drift is visible early."_s;
    QTest::addRow("task on its estimate")
        << Milestones {} << Drifts {} << Tasks {task(4, 4)} << QStringList {} << QString();
    QTest::addRow("task 4.1h of 4h is 102 percent")
        << Milestones {} << Drifts {} << Tasks {task(4, 4.1)}
        << QStringList {u"taskEstimateOverrun watch reviewTask: 4h 6m tracked on Site against a 4h estimate "
                        u"(102% "
                        u"used). That is 6m over budget."_s}
        << u"Review the remaining scope and update the task estimate before more unplanned work accumulates."_s;
    QTest::addRow("task 4.2h of 4h") << Milestones {} << Drifts {} << Tasks {task(4, 4.2)}
                                     << QStringList {u"taskEstimateOverrun watch reviewTask: 4h 12m tracked "
                                                     u"on Site against a 4h estimate (105% "
                                                     u"used). That is 12m over budget."_s}
                                     << QString();
    QTest::addRow("task 5h of 4h is at risk") << Milestones {} << Drifts {} << Tasks {task(4, 5)}
                                              << QStringList {u"taskEstimateOverrun atRisk reviewTask: 5h "
                                                              u"tracked on Site against a 4h estimate (125% "
                                                              u"used). That is 1h over budget."_s}
                                              << QString();
    QTest::addRow("milestone 2 days out is at risk whatever the pace")
        << Milestones {milestone(2, 1, 0.5, 3)} << Drifts {} << Tasks {}
        << QStringList {u"milestonePace atRisk reviewEstimate: 10h remain before Beta. You need 30m per "
                        u"workday "
                        u"across 1 workday; recent pace is 3h per workday."_s}
        << u"Protect more project time or reset the milestone before the deadline slips."_s;
    QTest::addRow("milestone 5 days out, 3h needed against 1h")
        << Milestones {milestone(5, 2, 3, 1)} << Drifts {} << Tasks {}
        << QStringList {u"milestonePace atRisk reviewEstimate: 10h remain before Beta. You need 3h per "
                        u"workday "
                        u"across 2 workdays; recent pace is 1h per workday."_s}
        << QString();
    QTest::addRow("milestone 5 days out, 2.4h needed against 1h")
        << Milestones {milestone(5, 4, 2.4, 1)} << Drifts {} << Tasks {}
        << QStringList {u"milestonePace watch reviewEstimate: 10h remain before Beta. You need 2h 24m per "
                        u"workday "
                        u"across 4 workdays; recent pace is 1h per workday."_s}
        << u"Review the remaining scope and reserve enough focused time to hold the date."_s;
}

void ReportInsightRulesTest::rules()
{
    QFETCH(Milestones, milestones);
    QFETCH(Drifts, drifts);
    QFETCH(Tasks, tasks);
    QFETCH(QStringList, expected);
    QFETCH(QString, recommendation);
    const std::vector<ReportInsight> insights = ReportInsight::build(milestones, drifts, tasks);
    QCOMPARE(described(insights), expected);
    if (!recommendation.isEmpty())
        QCOMPARE(insights.front().recommendation, recommendation);
    // Same inputs, same insights.
    QCOMPARE(ReportInsight::build(milestones, drifts, tasks), insights);
}

void ReportInsightRulesTest::hourTexts_data()
{
    QTest::addColumn<double>("hours");
    QTest::addColumn<QString>("text");
    QTest::addRow("quarter hour") << 0.25 << u"15m"_s;
    QTest::addRow("one hour") << 1.0 << u"1h"_s;
    QTest::addRow("90.6 minutes round up") << 1.51 << u"1h 31m"_s;
    QTest::addRow("a few seconds") << 0.004 << u"0m"_s;
    QTest::addRow("725 minutes") << 725.0 / 60 << u"12h 5m"_s;
    QTest::addRow("half a minute rounds away from zero") << 0.5 / 60 << u"1m"_s;
    QTest::addRow("minus half an hour") << -0.5 << u"-30m"_s;
}

void ReportInsightRulesTest::hourTexts()
{
    QFETCH(double, hours);
    QFETCH(QString, text);
    QCOMPARE(ReportInsight::formatHours(hours), text);
}

void ReportInsightRulesTest::orderKeepsTheThreeMostPressing()
{
    // Two at risk (a task at 150 %, a milestone a day out) and four to watch.
    const QUuid taskA = QUuid::fromString(u"00000000-0000-4000-8000-00000000000a"_s);
    const QUuid taskB = QUuid::fromString(u"00000000-0000-4000-8000-00000000000b"_s);
    const std::vector<ReportInsight> insights
        = ReportInsight::build({milestone(1, 1, 1, 1), milestone(9, 6, 2, 1, u"Ops"_s)},
            {drift(10, 8.5, 3, 0, ProjectDeliveryMode::Ongoing, opsId),
                drift(std::nullopt, 5, 5, 0, ProjectDeliveryMode::FixedScope, siteId)},
            {task(2, 3, taskB), task(2, 2.2, taskA)});
    QCOMPARE(insights.size(), 3u);
    QCOMPARE(insights[0].id, u"milestone-pace-Site-Beta-1797638400.0"_s);
    QCOMPARE(insights[1].id, u"task-estimate-overrun-00000000-0000-4000-8000-00000000000B"_s);
    // The first watch by id: "milestone-" sorts before "project-" and "task-".
    QCOMPARE(insights[2].id, u"milestone-pace-Ops-Beta-1797638400.0"_s);
    QCOMPARE(insights[2].severity, ReportInsightSeverity::Watch);
}

void ReportInsightRulesTest::milestoneIdsCarryTheTarget()
{
    ReportMilestoneRiskContext first = milestone(4, 3, 2, 1);
    ReportMilestoneRiskContext second = first;
    second.targetDate = targetDay.addDays(1);
    QCOMPARE(ReportInsight::milestonePaceInsight(first).id, u"milestone-pace-Site-Beta-1797638400.0"_s);
    QCOMPARE(ReportInsight::milestonePaceInsight(second).id, u"milestone-pace-Site-Beta-1797724800.0"_s);
    second.targetDate = targetDay.addMSecs(250);
    QCOMPARE(ReportInsight::milestonePaceInsight(second).id, u"milestone-pace-Site-Beta-1797638400.25"_s);
    first.clientName = u"Birchwood"_s;
    QCOMPARE(
        ReportInsight::milestonePaceInsight(first).title, u"Site is behind milestone pace for Birchwood"_s);
}

void ReportInsightRulesTest::cleanUp_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<ReportInsightsSurface>("surface");
    QTest::addColumn<QString>("expected");
    const auto reports = ReportInsightsSurface::Reports;
    const auto menu = ReportInsightsSurface::MenuBar;

    QTest::addRow("fenced, bold") << u"```\nThe **launch** is close.\n```"_s << reports
                                  << u"The launch is close."_s;
    QTest::addRow("numbered bold action label")
        << u"1. **Action:** Move the launch date."_s << reports << u"Recommendation: Move the launch date."_s;
    QTest::addRow("bulleted check label")
        << u"- check: the remaining scope."_s << reports << u"Check: the remaining scope."_s;
    QTest::addRow("lines joined, list mark dropped")
        << u"Site is slipping.\n\n* Protect two mornings.\r\n"_s << reports
        << u"Site is slipping. Protect two mornings."_s;
    QTest::addRow("line and paragraph separators")
        << u"One.\u2028Two.\u2029Three.\u0085Four."_s << reports << u"One. Two. Three. Four."_s;
    QTest::addRow("white space only") << u" \n\t "_s << reports << QString();
    QTest::addRow("fence only is given back") << u" ``` "_s << reports << u"```"_s;
    QTest::addRow("starts with a parenthesis") << u"(Site) is slipping."_s << reports << reportsUnclear;
    QTest::addRow("same weekday") << u"Same weekday totals rose."_s << reports << reportsUnclear;
    QTest::addRow("date cut after the month") << u"Site is due on 2026-12-"_s << reports << reportsUnclear;
    QTest::addRow("parenthesis never closed")
        << u"Site (the redesign is slipping."_s << reports << reportsUnclear;
    QTest::addRow("short word and hours") << u"The hours went up."_s << reports << reportsUnclear;
    QTest::addRow("short word and time") << u"Top time sink was QA."_s << reports << reportsUnclear;
    QTest::addRow("quote after tracked time")
        << u"Most of it was (tracked time). \u201CShip it"_s << reports << reportsUnclear;
    QTest::addRow("one opening, two closings")
        << u"Site ran long (QA) and more)."_s << reports << reportsUnclear;
    QTest::addRow("unclear on the menu bar") << u"(Site"_s << menu << menuUnclear;
    QTest::addRow("16 characters without a stop") << stopsVerbatim << reports << stopsVerbatim;
    QTest::addRow("30 characters without a stop")
        << u"Site needs two more weeks here"_s << reports << incomplete;
    QTest::addRow("a question ends it") << u"Is the beta milestone still realistic?"_s << reports
                                        << u"Is the beta milestone still realistic?"_s;
    QTest::addRow("300 characters, last stop at 200")
        << (QString(199, u'a') + u'.' + QString(100, u'b')) << menu << (QString(199, u'a') + u'.');
    QTest::addRow("300 characters without a stop")
        << (QString(256, u'a') + u"  "_s + QString(42, u'b')) << menu << (QString(256, u'a') + u'\u2026');
    QTest::addRow("250 characters without a stop") << QString(250, u'a') << menu << QString(250, u'a');
    QTest::addRow("graphemes, not code units") << QString(260, u'e').replace(u"e"_s, u"e\u0301"_s) << menu
                                               << QString(260, u'e').replace(u"e"_s, u"e\u0301"_s);
    QTest::addRow("reports unclear cleans to itself") << reportsUnclear << reports << reportsUnclear;
    QTest::addRow("menu unclear cleans to itself") << menuUnclear << menu << menuUnclear;
    QTest::addRow("incomplete cleans to itself") << incomplete << reports << incomplete;
}

void ReportInsightRulesTest::cleanUp()
{
    QFETCH(QString, input);
    QFETCH(ReportInsightsSurface, surface);
    QFETCH(QString, expected);
    QCOMPARE(ReportInsightText::sanitizeInsightText(input, surface), expected);
}

void ReportInsightRulesTest::milestoneTextForms()
{
    // 23:30 UTC on the 19th is already the 20th in Berlin.
    ReportMilestoneRiskContext context {u"Site"_s, std::nullopt, u"Beta"_s,
        QDateTime(QDate(2026, 12, 19), QTime(23, 30), QTimeZone::utc()), 2.25, -0.05, 10.04, 3, 2};
    const QTimeZone berlin("Europe/Berlin");
    QCOMPARE(context.cacheFingerprint(QTimeZone::utc()), u"Site~~Beta~2026-12-19~2.2~-0.1~10.0~3~2"_s);
    QCOMPARE(context.cacheFingerprint(berlin), u"Site~~Beta~2026-12-20~2.2~-0.1~10.0~3~2"_s);
    const QJsonObject payload = context.requestPayload(berlin);
    QCOMPARE(payload,
        (QJsonObject {{u"project_name"_s, u"Site"_s}, {u"milestone_title"_s, u"Beta"_s},
            {u"target_date"_s, u"2026-12-20"_s}, {u"remaining_hours"_s, 2.3},
            {u"required_daily_hours"_s, -0.1}, {u"recent_daily_hours"_s, 10.0}, {u"days_remaining"_s, 3},
            {u"workdays_remaining"_s, 2}}));

    context.clientName = u"Birchwood"_s;
    QCOMPARE(context.requestPayload(berlin).value(u"client_name"_s).toString(), u"Birchwood"_s);
    QCOMPARE(ReportMilestoneRiskContext::fromJson(context.toJson()), context);
    QJsonObject withoutClient = context.toJson();
    withoutClient.remove(u"clientName"_s);
    QCOMPARE(ReportMilestoneRiskContext::fromJson(withoutClient)->clientName, std::nullopt);
    withoutClient.remove(u"targetDate"_s);
    QCOMPARE(ReportMilestoneRiskContext::fromJson(withoutClient), std::nullopt);

    // A zero of either sign is the same record.
    ReportMilestoneRiskContext positive = context;
    ReportMilestoneRiskContext negative = context;
    positive.recentDailyHours = 0.0;
    negative.recentDailyHours = -0.0;
    QCOMPARE(positive, negative);
    QCOMPARE(qHash(positive, 7), qHash(negative, 7));
}

QTEST_GUILESS_MAIN(ReportInsightRulesTest)
#include "tst_reportinsightrules.moc"
