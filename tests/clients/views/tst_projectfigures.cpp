// A project page's figures from a store in memory: how tracked time counts towards an estimate's
// stages, the totals and variance, the seven- and 371-day series over a DST change, contributors,
// the pulse's rules, the next milestone's pace and the written summary.
#include "ProjectFiguresFixture.h"
#include "clients/views/ProjectAttribution.h"
#include "clients/views/ProjectDerivedData.h"
#include "clients/views/ProjectFigures.h"
#include "clients/views/ProjectLocalSummary.h"
#include "clients/views/ProjectMilestones.h"
#include "clients/views/ProjectPulse.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QUuid designId = QUuid::fromString(u"11111111-1111-4111-8111-111111111111"_s);

/// What one 10:00–11:00 entry carries to be attributed.
enum class Evidence {
    SnapshotById,
    SnapshotBySystemKey,
    SnapshotByNameIgnoringCase,
    SnapshotMatchingNoneWithStage,
    SessionHalfOverlapping,
    SessionWithoutCategoryByTitle,
    SessionByCategoryName,
    SessionBeforeCutoff,
    StageName,
    Nothing,
};

std::vector<const ActivitySession *> sessionsAfter(ModelContext &context, const QDateTime &cutoff)
{
    std::vector<const ActivitySession *> kept;
    for (const ActivitySession *session : context.fetch<ActivitySession>()) {
        if (session->startedAt() >= cutoff)
            kept.push_back(session);
    }
    std::sort(kept.begin(), kept.end(), [](auto *a, auto *b) { return a->startedAt() > b->startedAt(); });
    return kept;
}

} // namespace

class ProjectFiguresTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void attribution_data();
    void attribution();
    void entriesSharingEvidence();
    void derivedDataEdges();
    void variance_data();
    void variance();
    void daySeries_data();
    void daySeries();
    void contributors();
    void pulseRules();
    void pulseTexts();
    void milestones_data();
    void milestones();
    void summarySentences_data();
    void summarySentences();
};

void ProjectFiguresTest::attribution_data()
{
    // Budgets: Design (by id and work type, 10 h), Development (5 h), Admin (an amount, no hours).
    QTest::addColumn<Evidence>("evidence");
    QTest::addColumn<QList<double>>("actual");
    QTest::addColumn<bool>("unmapped");
    QTest::addRow("snapshot by category id") << Evidence::SnapshotById << QList<double> {1, 0, 0} << false;
    QTest::addRow("snapshot by work type")
        << Evidence::SnapshotBySystemKey << QList<double> {1, 0, 0} << false;
    QTest::addRow("snapshot by name, any case")
        << Evidence::SnapshotByNameIgnoringCase << QList<double> {0, 1, 0} << false;
    QTest::addRow("snapshot matching none ignores the stage")
        << Evidence::SnapshotMatchingNoneWithStage << QList<double> {0, 0, 0} << false;
    QTest::addRow("session overlap only")
        << Evidence::SessionHalfOverlapping << QList<double> {0.5, 0, 0} << false;
    QTest::addRow("session work type title")
        << Evidence::SessionWithoutCategoryByTitle << QList<double> {0, 0.75, 0} << false;
    QTest::addRow("session category name")
        << Evidence::SessionByCategoryName << QList<double> {0, 0, 1} << false;
    QTest::addRow("session before the cut-off")
        << Evidence::SessionBeforeCutoff << QList<double> {0, 0, 0} << true;
    QTest::addRow("stage name, any case") << Evidence::StageName << QList<double> {0, 1, 0} << false;
    QTest::addRow("no evidence") << Evidence::Nothing << QList<double> {0, 0, 0} << true;
}

void ProjectFiguresTest::attribution()
{
    QFETCH(Evidence, evidence);
    QFETCH(QList<double>, actual);
    QFETCH(bool, unmapped);
    ProjectFiguresFixture f;
    ProjectEstimateCategoryBudget admin = ProjectFiguresFixture::budget(u"Admin"_s, std::nullopt);
    admin.amount = Decimal::fromString(u"300");
    ProjectEstimate *estimate
        = f.estimate({ProjectFiguresFixture::budget(u"Design"_s, 10, designId, u"design"_s),
            ProjectFiguresFixture::budget(u"Development"_s, 5), admin});
    const QDateTime start = ProjectFiguresFixture::at("2026-03-10T10:00:00Z");
    const QDateTime now = ProjectFiguresFixture::at("2026-03-12T10:00:00Z");
    TaskItem *task = f.task(u"Homepage"_s);
    TimeEntry *entry = f.entry(task, start, 1);
    switch (evidence) {
    case Evidence::SnapshotById:
        f.stamp(entry, designId, u"Visuals"_s);
        break;
    case Evidence::SnapshotBySystemKey:
        f.stamp(entry, std::nullopt, u"Visuals"_s, u"design"_s);
        break;
    case Evidence::SnapshotByNameIgnoringCase:
        f.stamp(entry, std::nullopt, u"DEVELOPMENT"_s);
        break;
    case Evidence::SnapshotMatchingNoneWithStage:
        f.stamp(entry, std::nullopt, u"Research"_s);
        entry->task()->setStageName(u"Development"_s);
        break;
    case Evidence::SessionHalfOverlapping:
        f.session(entry, start.addSecs(1800), start.addSecs(7200), ActivityWorkType::Design);
        break;
    case Evidence::SessionWithoutCategoryByTitle:
        f.session(entry, start.addSecs(-600), start.addSecs(2700), ActivityWorkType::Development);
        break;
    case Evidence::SessionByCategoryName:
        f.session(entry, start, start.addSecs(3600), ActivityWorkType::Other, f.category(u"admin"_s));
        break;
    case Evidence::SessionBeforeCutoff:
        f.session(entry, start.addSecs(-60), start.addSecs(3600), ActivityWorkType::Design);
        break;
    case Evidence::StageName:
        task->setStageName(u"development"_s);
        break;
    case Evidence::Nothing:
        break;
    }
    const QDateTime cutoff = evidence == Evidence::SessionBeforeCutoff ? start : start.addDays(-30);
    const ProjectDerivedData data
        = ProjectDerivedData::build(*f.project, sessionsAfter(f.context(), cutoff), estimate, now);

    QCOMPARE(data.stageRows.size(), size_t(3));
    QCOMPARE(data.stageRows[2].estimated, 0.0);
    for (qsizetype index = 0; index < actual.size(); ++index)
        QCOMPARE(data.stageRows[size_t(index)].actual, actual[index]);
    // A task with a stage name never counts as unmapped, whatever its stage names.
    const bool hasStage = !task->stageName().value_or(QString()).isEmpty();
    QCOMPARE(data.unmappedTrackedTasks.size(), size_t(unmapped && !hasStage ? 1 : 0));
}

void ProjectFiguresTest::entriesSharingEvidence()
{
    // Many entries and sessions show the same few categories and stages; each must still count
    // by all of its own evidence: one name under two ids, one name with and without a system key,
    // two categories of one name, two stage names.
    ProjectFiguresFixture f;
    ActivityCategory *budgeted = f.category(u"Research"_s);
    ActivityCategory *namesake = f.category(u"Research"_s);
    ProjectEstimate *estimate
        = f.estimate({ProjectFiguresFixture::budget(u"Design"_s, 10, designId, u"design"_s),
            ProjectFiguresFixture::budget(u"Development"_s, 5, budgeted->id()),
            ProjectFiguresFixture::budget(u"Admin"_s, 2)});
    const QDateTime now = ProjectFiguresFixture::at("2026-03-12T10:00:00Z");
    int day = 0;
    const auto next = [&] { return now.addDays(--day); };
    TaskItem *plain = f.task(u"Homepage"_s);
    f.stamp(f.entry(plain, next(), 1), designId, u"Visuals"_s);
    f.stamp(f.entry(plain, next(), 1), std::nullopt, u"Visuals"_s);
    f.stamp(f.entry(plain, next(), 1), std::nullopt, u"Visuals"_s, u"design"_s);
    for (ActivityCategory *category : {budgeted, namesake}) {
        const QDateTime start = next();
        f.session(f.entry(plain, start, 1), start, start.addSecs(3600), ActivityWorkType::Other, category);
    }
    f.entry(f.task(u"API"_s, std::nullopt, u"development"_s), next(), 1);
    f.entry(f.task(u"Logo"_s, std::nullopt, u"Design"_s), next(), 1);

    const ProjectDerivedData data
        = ProjectDerivedData::build(*f.project, sessionsAfter(f.context(), now.addDays(-30)), estimate, now);
    QCOMPARE(data.stageRows.size(), size_t(3));
    QCOMPARE(data.stageRows[0].actual, 3.0);
    QCOMPARE(data.stageRows[1].actual, 2.0);
    QCOMPARE(data.stageRows[2].actual, 0.0);
}

void ProjectFiguresTest::derivedDataEdges()
{
    const QDateTime now = ProjectFiguresFixture::at("2026-03-12T10:00:00Z");
    {
        ProjectFiguresFixture f;
        const ProjectDerivedData data = ProjectDerivedData::build(*f.project, {}, nullptr, now);
        QVERIFY(data.entries.empty() && data.stageRows.empty() && data.unmappedTrackedTasks.empty());
        QCOMPARE(ProjectFigures::estimatedHours(*f.project, nullptr), 0.0);
    }
    ProjectFiguresFixture f;
    // A budget without hours or amount makes no row but still explains entries; budgets without
    // hours fall back to the tasks' estimates.
    ProjectEstimate *estimate = f.estimate({ProjectFiguresFixture::budget(u"Design"_s, std::nullopt)});
    TaskItem *designed = f.task(u"Logo"_s, 2.5);
    f.stamp(f.entry(designed, now.addDays(-1), 1), std::nullopt, u"design"_s);
    TaskItem *other = f.task(u"Copy"_s, 1.5);
    f.entry(other, now.addDays(-1), 1);
    f.task(u"Untracked"_s);
    // A running entry overlaps a running session up to now.
    TaskItem *running = f.task(u"Live"_s);
    TimeEntry *live = f.entry(running, now.addSecs(-3600), -1);
    f.session(live, now.addSecs(-1800), std::nullopt, ActivityWorkType::Design);
    const ProjectDerivedData data
        = ProjectDerivedData::build(*f.project, sessionsAfter(f.context(), now.addDays(-30)), estimate, now);
    QVERIFY(data.stageRows.empty());
    QCOMPARE(data.entries.size(), size_t(3));
    QCOMPARE(data.unmappedTrackedTasks, std::vector<TaskItem *> {other});
    QCOMPARE(ProjectFigures::estimatedHours(*f.project, estimate), 4.0);
    QCOMPARE(ProjectFigures::estimatedTaskCount(*f.project), 2);
    QCOMPARE(ProjectFigures::actualHours(data.entries, now), 3.0);
    QCOMPARE(
        ProjectAttribution::overlapSeconds(*live, *data.sessionsByEntryId.value(live->id()).front(), now),
        1800.0);
}

void ProjectFiguresTest::variance_data()
{
    QTest::addColumn<double>("estimated");
    QTest::addColumn<double>("actual");
    QTest::addColumn<QString>("text");
    QTest::addColumn<ProjectFigures::VarianceTone>("tone");
    using Tone = ProjectFigures::VarianceTone;
    QTest::addRow("over") << 10.0 << 12.5 << u"+2.5h"_s << Tone::Over;
    QTest::addRow("under") << 10.0 << 8.0 << u"-2.0h"_s << Tone::Within;
    QTest::addRow("exactly") << 10.0 << 10.0 << u"0.0h"_s << Tone::Watch;
    QTest::addRow("85 percent is within") << 10.0 << 8.5 << u"-1.5h"_s << Tone::Within;
    QTest::addRow("a C tie rounds down") << 10.0 << 12.25 << u"+2.2h"_s << Tone::Over;
    QTest::addRow("no estimate") << 0.0 << 5.0 << u"No estimate"_s << Tone::Neutral;
}

void ProjectFiguresTest::variance()
{
    QFETCH(double, estimated);
    QFETCH(double, actual);
    QFETCH(QString, text);
    QFETCH(ProjectFigures::VarianceTone, tone);
    QCOMPARE(ProjectFigures::varianceText(estimated, actual), text);
    QCOMPARE(ProjectFigures::varianceTone(estimated, actual), tone);
}

void ProjectFiguresTest::daySeries_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<int>("firstDay");
    QTest::addColumn<QDate>("firstPulseDay");
    // Today is Tuesday 2026-03-31 (local), two days after Berlin's and three weeks after New
    // York's change to summer time; 364 days back is Tuesday 2025-04-01.
    QTest::addRow("east, Monday weeks")
        << QByteArray("Europe/Berlin") << int(Qt::Monday) << QDate(2025, 3, 31);
    QTest::addRow("east, Sunday weeks")
        << QByteArray("Europe/Berlin") << int(Qt::Sunday) << QDate(2025, 3, 30);
    QTest::addRow("west, Monday weeks")
        << QByteArray("America/New_York") << int(Qt::Monday) << QDate(2025, 3, 31);
    QTest::addRow("west, Sunday weeks")
        << QByteArray("America/New_York") << int(Qt::Sunday) << QDate(2025, 3, 30);
}

void ProjectFiguresTest::daySeries()
{
    QFETCH(QByteArray, zone);
    QFETCH(int, firstDay);
    QFETCH(QDate, firstPulseDay);
    const QTimeZone local(zone);
    ProjectFiguresFixture f;
    const QDateTime now(QDate(2026, 3, 31), QTime(9, 0), local);
    TaskItem *task = f.task(u"Homepage"_s);
    // 23:30 local on the Saturday before the change runs past midnight: all of it counts there.
    f.entry(task, QDateTime(QDate(2026, 3, 28), QTime(23, 30), local), 2);
    f.entry(task, QDateTime(QDate(2026, 3, 31), QTime(0, 15), local), 0.5);
    f.entry(task, QDateTime(QDate(2026, 3, 24), QTime(12, 0), local), 3);
    const std::vector<TimeEntry *> entries(task->timeEntries().begin(), task->timeEntries().end());

    const std::vector<ProjectPulseDay> recent = ProjectFigures::recentDailyHours(entries, now, local);
    const std::vector<ProjectPulseDay> expected {{QDate(2026, 3, 25), 0}, {QDate(2026, 3, 26), 0},
        {QDate(2026, 3, 27), 0}, {QDate(2026, 3, 28), 2}, {QDate(2026, 3, 29), 0}, {QDate(2026, 3, 30), 0},
        {QDate(2026, 3, 31), 0.5}};
    QCOMPARE(recent, expected);

    const std::vector<ProjectPulseDay> pulse
        = ProjectFigures::pulseDays(entries, now, local, Qt::DayOfWeek(firstDay));
    QCOMPARE(pulse.size(), size_t(371));
    QCOMPARE(pulse.front().day, firstPulseDay);
    QCOMPARE(pulse.back().day, firstPulseDay.addDays(370));
    QVERIFY(pulse.back().day >= QDate(2026, 3, 31));
    const auto hoursOn = [&pulse](const QDate &day) {
        return std::find_if(pulse.begin(), pulse.end(), [&](const auto &d) { return d.day == day; })->hours;
    };
    QCOMPARE(hoursOn(QDate(2026, 3, 28)), 2.0);
    QCOMPARE(hoursOn(QDate(2026, 3, 24)), 3.0);
    QCOMPARE(hoursOn(QDate(2026, 3, 29)), 0.0);
    const auto weeks = ProjectFigures::pulseWeeks(pulse);
    QCOMPARE(weeks.size(), size_t(53));
    QCOMPARE(weeks.front().front().day.dayOfWeek(), firstDay);
    QCOMPARE(ProjectFigures::pulseWeeks(std::vector<ProjectPulseDay>(9)).back().size(), size_t(2));
}

void ProjectFiguresTest::contributors()
{
    ProjectFiguresFixture f;
    const QUuid me = QUuid::createUuid();
    const QDateTime start = ProjectFiguresFixture::at("2026-03-10T10:00:00Z");
    TaskItem *task = f.task(u"Homepage"_s);
    f.entry(task, start, 1);
    f.entry(task, start, 1.5, me);
    f.entry(task, start, 3, QUuid::createUuid());
    f.entry(task, start, 4, QUuid::createUuid());
    const std::vector<TimeEntry *> entries(task->timeEntries().begin(), task->timeEntries().end());
    const auto people = ProjectFigures::topContributors(entries, start.addDays(1), me, u"Ann"_s);
    QCOMPARE(people.size(), size_t(2));
    QCOMPARE(people[0].name, u"Teammate"_s);
    QCOMPARE(people[0].hours, 7.0);
    QCOMPARE(people[1].name, u"Ann"_s);
    QCOMPARE(people[1].hours, 2.5);
    // Signed out, every entry with a user is a teammate's.
    QCOMPARE(ProjectFigures::contributorName(me, std::nullopt, u"Account"_s), u"Teammate"_s);
    QCOMPARE(ProjectFigures::contributorName(std::nullopt, std::nullopt, u"Account"_s), u"Account"_s);
}

void ProjectFiguresTest::pulseRules()
{
    // Cell size: narrow cards keep 7, wide ones 11, in between the width shared out.
    QCOMPARE(ProjectPulse::cellSize(300, 53), 7.0);
    QCOMPARE(ProjectPulse::cellSize(2000, 53), 11.0);
    QCOMPARE(ProjectPulse::cellSize(28 + 3 + 52 * 3 + 53 * 9, 53), 9.0);
    QCOMPARE(ProjectPulse::cellSize(100, 0), 11.0);

    // Levels: the busiest day 90 %, half of it 57.5 %, none for empty or future days; with at most
    // half an hour the scale stays 1.
    QCOMPARE(ProjectPulse::maxHours({}), 1.0);
    QCOMPARE(ProjectPulse::maxHours({{QDate(2026, 1, 1), 0.5}}), 1.0);
    QCOMPARE(*ProjectPulse::cellOpacity(8, 8, false), 0.9);
    QCOMPARE(*ProjectPulse::cellOpacity(4, 8, false), 0.575);
    QCOMPARE(*ProjectPulse::cellOpacity(0.5, 1, false), 0.575);
    QCOMPARE(ProjectPulse::cellOpacity(0, 8, false), std::nullopt);
    QCOMPARE(ProjectPulse::cellOpacity(3, 8, true), std::nullopt);

    // Labels: Mon, Wed, Fri only; a column's month from its 1st, else the first column's first day.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    QCOMPARE(ProjectPulse::weekdayLabel(QDate(2026, 3, 30), english), u"Mon"_s);
    QCOMPARE(ProjectPulse::weekdayLabel(QDate(2026, 3, 31), english), QString());
    QCOMPARE(ProjectPulse::weekdayLabel(QDate(2026, 4, 3), english), u"Fri"_s);
    std::vector<ProjectPulseDay> column;
    for (int day = 0; day < 7; ++day)
        column.push_back({QDate(2026, 3, 28).addDays(day), 0});
    QCOMPARE(ProjectPulse::monthLabel(column, 5, english), u"Apr"_s);
    column.erase(column.begin() + 4);
    QCOMPARE(ProjectPulse::monthLabel(column, 0, english), u"Mar"_s);
    QCOMPARE(ProjectPulse::monthLabel(column, 3, english), QString());

    // Hover: set on entering a day with hours; an exit clears only its own day; future days and
    // empty days change nothing.
    const QDate today(2026, 3, 31);
    const ProjectPulseDay busy {QDate(2026, 3, 30), 2}, other {QDate(2026, 3, 29), 1},
        empty {QDate(2026, 3, 28), 0}, future {QDate(2026, 4, 1), 0};
    std::optional<QDate> hovered = ProjectPulse::hoverAfter(std::nullopt, busy, true, today);
    QCOMPARE(hovered, busy.day);
    hovered = ProjectPulse::hoverAfter(hovered, other, true, today);
    hovered = ProjectPulse::hoverAfter(hovered, busy, false, today);
    QCOMPARE(hovered, other.day);
    QCOMPARE(ProjectPulse::hoverAfter(hovered, empty, true, today), other.day);
    QCOMPARE(ProjectPulse::hoverAfter(hovered, future, true, today), other.day);
    QCOMPARE(ProjectPulse::hoverAfter(hovered, other, false, today), std::nullopt);
}

void ProjectFiguresTest::pulseTexts()
{
    ProjectFiguresFixture f;
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QDate day(2026, 3, 30);
    QCOMPARE(ProjectPulse::tooltipText({day, 0}, {}, english), u"Mar 30, 2026: no activity"_s);
    const QDateTime noon(day, QTime(12, 0), QTimeZone::utc());
    const TimeEntry *one = f.entry(f.task(u"Zeta"_s), noon, 1.25);
    QCOMPARE(
        ProjectPulse::tooltipText({day, 1.25}, {one}, english), u"Mar 30, 2026\n1.2h across 1 entry\nZeta"_s);
    std::vector<const TimeEntry *> five {one};
    for (const QString &name : {u"Echo"_s, u"Alpha"_s, u"Delta"_s, u"Alpha"_s})
        five.push_back(f.entry(f.task(name), noon, 1));
    QCOMPARE(ProjectPulse::tooltipText({day, 5.25}, five, english),
        u"Mar 30, 2026\n5.2h across 5 entries\nAlpha, Delta, Echo"_s);
    const TimeEntry *loose
        = f.context().insert(TimeEntry::make({.startedAt = noon, .endedAt = noon.addSecs(60)}));
    QCOMPARE(ProjectPulse::tooltipText({day, 0.1}, {loose, loose}, english),
        u"Mar 30, 2026\n0.1h across 2 entries\nUnassigned work"_s);
}

void ProjectFiguresTest::milestones_data()
{
    QTest::addColumn<int>("daysAhead");
    QTest::addColumn<double>("logged");
    QTest::addColumn<QString>("loggedText");
    QTest::addColumn<QString>("paceText");
    QTest::addColumn<bool>("over");
    // The milestone's preceding lines hold 12 h and 8 h: 20 h are due by it.
    QTest::addRow("today") << 0 << 5.0 << u"5.0h logged / 20.0h due by milestone"_s
                           << u"Due today \u2014 15.0h remaining."_s << false;
    QTest::addRow("tomorrow") << 1 << 5.0 << u"5.0h logged / 20.0h due by milestone"_s
                              << u"1d left \u00B7 15.0h/day needed"_s << false;
    QTest::addRow("in four days") << 4 << 10.0 << u"10.0h logged / 20.0h due by milestone"_s
                                  << u"4d left \u00B7 2.5h/day needed"_s << false;
    QTest::addRow("over what is due") << 3 << 25.0 << u"25.0h logged / 20.0h due by milestone"_s
                                      << u"3d left \u00B7 0.0h/day needed"_s << true;
}

void ProjectFiguresTest::milestones()
{
    QFETCH(int, daysAhead);
    QFETCH(double, logged);
    QFETCH(QString, loggedText);
    QFETCH(QString, paceText);
    QFETCH(bool, over);
    ProjectFiguresFixture f;
    // East of UTC: a milestone stored at local midnight is the previous day in UTC.
    const QTimeZone zone("Asia/Tokyo");
    const QDate today(2026, 3, 10);
    const QUuid first = QUuid::createUuid(), second = QUuid::createUuid(), later = QUuid::createUuid();
    const auto milestone = [&](const QString &title, int days, std::vector<QUuid> preceding) {
        return ProjectEstimateMilestone {QUuid::createUuid(), title,
            QDateTime(today.addDays(days), QTime(0, 0), zone).toUTC(), std::nullopt, std::move(preceding),
            {}};
    };
    ProjectEstimate *estimate = f.estimate({ProjectFiguresFixture::budget(u"Design"_s, 12, {}, {}, first),
                                               ProjectFiguresFixture::budget(u"Build"_s, 8, {}, {}, second),
                                               ProjectFiguresFixture::budget(u"Launch"_s, 30, {}, {}, later)},
        {milestone(u"Past"_s, -1, {first}), milestone(u"Beta"_s, daysAhead, {first, second}),
            milestone(u"Same day, listed second"_s, daysAhead, {})});
    const auto next = ProjectMilestones::nextMilestone(estimate, today, zone);
    QVERIFY(next);
    QCOMPARE(next->title, u"Beta"_s);
    const double due = ProjectMilestones::hoursDueByMilestone(*next, estimate, 50);
    QCOMPARE(due, 20.0);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const ProjectMilestonePace pace = ProjectMilestones::pace(*next, due, logged, today, zone, english);
    QCOMPARE(pace.dateText, english.toString(today.addDays(daysAhead), u"MMM d, yyyy"_s));
    QCOMPARE(pace.loggedText, loggedText);
    QCOMPARE(pace.paceText, paceText);
    QCOMPARE(pace.overBudget, over);

    // Lines without hours are due the project's whole estimate; with none at all nothing is due
    // and the card never turns red.
    const ProjectEstimateMilestone bare = milestone(u"Bare"_s, 2, {});
    QCOMPARE(ProjectMilestones::hoursDueByMilestone(bare, estimate, 50), 50.0);
    QVERIFY(!ProjectMilestones::pace(bare, 0, 99, today, zone, english).overBudget);
    QCOMPARE(ProjectMilestones::nextMilestone(nullptr, today, zone), std::nullopt);
}

void ProjectFiguresTest::summarySentences_data()
{
    QTest::addColumn<double>("logged");
    QTest::addColumn<QString>("burn");
    QTest::addRow("8.5 of 10") << 8.5 << u"Project is currently tracking within estimate at 85% burn."_s;
    QTest::addRow("10 of 10")
        << 10.0
        << u"Project is in watch state at 100% of planned hours. Remaining scope should be "
           u"reviewed before more work starts."_s;
    QTest::addRow("10.1 of 10")
        << 10.1
        << u"Project is over estimate at 101% of planned hours. Immediate scope review "
           u"recommended."_s;
}

void ProjectFiguresTest::summarySentences()
{
    QFETCH(double, logged);
    QFETCH(QString, burn);
    ProjectFiguresFixture f;
    ProjectDerivedData data;
    const auto row = [](const QString &name, double estimated, double actual) {
        return ProjectStageRow {ProjectFiguresFixture::budget(name, estimated), estimated, actual, 0};
    };
    // Four overruns (the 0-hour one never counts): the first three in row order.
    data.stageRows = {row(u"Design"_s, 2, 2.5), row(u"Ops"_s, 0, 9), row(u"Build"_s, 4, 9),
        row(u"QA"_s, 1, 1.25), row(u"Docs"_s, 1, 3)};
    data.unmappedTrackedTasks
        = {f.task(u"Copy"_s), f.task(u"Photos"_s), f.task(u"SEO"_s), f.task(u"Legal"_s)};
    ProjectLocalSummary summary {
        10, logged, &data, ProjectLocalSummary::Milestone {u"Beta"_s, u"Mar 5, 2026"_s, 8}, 7};
    QCOMPARE(summary.text(),
        burn
            + u" Overrun categories: Design (+0.5h), Build (+5.0h), QA (+0.2h). Tracked work without "
              u"category "
              u"evidence: Copy, Photos, SEO. Next milestone \"Beta\" is due Mar 5, 2026; 0.0h remain against "
              u"8.0h "
              u"due. Recent activity spans 7 tracked days; use the time chart to spot spikes before they "
              u"become "
              u"overruns."_s);
    summary.estimatedHours = 0;
    QCOMPARE(summary.text(),
        u"No project estimate has been saved yet. Create or import an estimate to unlock budget burn, task "
        u"variance, and derailment analysis."_s);
}

QTEST_GUILESS_MAIN(ProjectFiguresTest)
#include "tst_projectfigures.moc"
