// The personal dashboard's figures on a store in memory and the test clock in Berlin: texts,
// windows, headline totals over the scoped entries, and this week's breakdowns.
#include "models/ActivityCategory.h"
#include "models/ActivitySession.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "reports/views/dashboard/DashboardBreakdowns.h"
#include "reports/views/dashboard/DashboardFigures.h"
#include "reports/views/dashboard/DashboardScopedEntries.h"
#include "reports/views/dashboard/DashboardTexts.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QTimeZone dashboardBerlin(QByteArrayLiteral("Europe/Berlin"));

/// "2026-03-04 14:30" in Berlin, as an instant.
QDateTime dashboardAt(const char *local)
{
    QDateTime time = QDateTime::fromString(QString::fromLatin1(local), u"yyyy-MM-dd HH:mm"_s);
    time.setTimeZone(dashboardBerlin);
    return time.toUTC();
}

} // namespace

class DashboardFiguresTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ModelContainer> m_store;
    QUuid m_workspace;
    QUuid m_user;
    TaskItem *m_task = nullptr;

    ModelContext &context() { return m_store->mainContext(); }

    TimeEntry *entry(const QDateTime &start, double hours, TaskItem *task = nullptr,
        std::optional<QUuid> user = std::nullopt, std::optional<QUuid> workspace = std::nullopt)
    {
        const bool running = hours < 0;
        return context().insert(TimeEntry::make({.startedAt = start,
            .endedAt = running ? std::nullopt : std::optional(start.addMSecs(qint64(hours * 3600 * 1000))),
            .durationSeconds = running ? std::nullopt : std::optional(hours * 3600),
            .task = task ? task : m_task,
            .userId = user ? *user : m_user,
            .workspaceId = workspace ? *workspace : m_workspace}));
    }

    ActivitySession *session(const QDateTime &start, double minutes, ActivityCategory *category,
        const QString &workType = u"development"_s, const QString &bundle = u"org.kde.kate"_s)
    {
        ActivitySession *made = context().insert(ActivitySession::make({.userId = m_user,
            .workspaceId = m_workspace,
            .startedAt = start,
            .endedAt = start.addSecs(qint64(minutes * 60)),
            .appName = u"Kate"_s,
            .bundleIdentifier = bundle,
            .category = category}));
        made->setWorkTypeRaw(workType);
        return made;
    }

    DashboardScopedEntries scoped()
    {
        DashboardScopedEntries entries;
        entries.rebuild(context(), m_workspace, m_user);
        return entries;
    }

    std::vector<CategoryBreakdownItem> categories(const QDateTime &now)
    {
        const DashboardWindow week = DashboardWindows::at(now, 1, dashboardBerlin).week;
        const std::vector<DashboardWeekSession> sessions = DashboardBreakdowns::weekSessions(
            context().fetch<ActivitySession>(), m_workspace, m_user, week, now);
        return DashboardBreakdowns::categoryBreakdown(scoped().liveEntries(week), sessions, now);
    }

private Q_SLOTS:
    void init()
    {
        m_store = ModelContainer::open(StoreConfiguration::memory(),
            modelTypes<Client, Project, TaskItem, TimeEntry, ActivityCategory, ActivitySession>());
        m_workspace = QUuid::createUuid();
        m_user = QUuid::createUuid();
        Client *client
            = context().insert(Client::make({.workspaceId = m_workspace, .name = u"Northwind Studio"_s}));
        Project *project = context().insert(Project::make({.workspaceId = m_workspace,
            .name = u"Website Redesign"_s,
            .colorHex = u"#FF9500"_s,
            .client = client}));
        m_task = context().insert(
            TaskItem::make({.workspaceId = m_workspace, .name = u"Homepage"_s, .project = project}));
    }

    void formattedDurations_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("clock");
        QTest::addColumn<QString>("spoken");
        QTest::addRow("nothing") << 0.0 << u"0:00"_s << u"0 hours, 0 minutes"_s;
        QTest::addRow("below a second") << 0.9 << u"0:00"_s << u"0 hours, 0 minutes"_s;
        QTest::addRow("negative") << -90.0 << u"0:00"_s << u"0 hours, 0 minutes"_s;
        QTest::addRow("3599 s") << 3599.0 << u"0:59"_s << u"0 hours, 59 minutes"_s;
        QTest::addRow("3600 s") << 3600.0 << u"1:00"_s << u"1 hours, 0 minutes"_s;
        QTest::addRow("3660 s") << 3660.0 << u"1:01"_s << u"1 hours, 1 minutes"_s;
        QTest::addRow("12:34:56") << 45296.0 << u"12:34"_s << u"12 hours, 34 minutes"_s;
        QTest::addRow("361 hours") << 361.0 * 3600 << u"361:00"_s << u"361 hours, 0 minutes"_s;
    }
    void formattedDurations()
    {
        QFETCH(double, seconds);
        QFETCH(QString, clock);
        QFETCH(QString, spoken);
        QCOMPARE(DashboardTexts::formattedDuration(seconds), clock);
        QCOMPARE(DashboardTexts::spokenDuration(seconds), spoken);
    }

    void comparisons_data()
    {
        QTest::addColumn<double>("delta");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("colour");
        const QString week = u"vs last week"_s;
        QTest::addRow("exactly +60 s")
            << 60.0 << week << u"About the same vs last week"_s << u"equals"_s << u"secondary"_s;
        QTest::addRow("exactly -60 s")
            << -60.0 << week << u"About the same vs last week"_s << u"equals"_s << u"secondary"_s;
        QTest::addRow("60.5 s") << 60.5 << week << u"+1m vs last week"_s << u"arrow-circle-up"_s
                                << u"green"_s;
        QTest::addRow("-61 s") << -61.0 << week << u"-1m vs last week"_s << u"arrow-circle-down"_s
                               << u"orange"_s;
        QTest::addRow("90 s") << 90.0 << week << u"+1m vs last week"_s << u"arrow-circle-up"_s << u"green"_s;
        QTest::addRow("3599 s") << 3599.0 << week << u"+59m vs last week"_s << u"arrow-circle-up"_s
                                << u"green"_s;
        QTest::addRow("3600 s") << 3600.0 << week << u"+1h 00m vs last week"_s << u"arrow-circle-up"_s
                                << u"green"_s;
        QTest::addRow("7260 s") << 7260.0 << week << u"+2h 01m vs last week"_s << u"arrow-circle-up"_s
                                << u"green"_s;
        QTest::addRow("2h 15m against nothing")
            << 8100.0 << week << u"+2h 15m vs last week"_s << u"arrow-circle-up"_s << u"green"_s;
        QTest::addRow("-1h 30m") << -5400.0 << u"vs last month"_s << u"-1h 30m vs last month"_s
                                 << u"arrow-circle-down"_s << u"orange"_s;
    }
    void comparisons()
    {
        QFETCH(double, delta);
        QFETCH(QString, label);
        QFETCH(QString, text);
        QFETCH(QString, icon);
        QFETCH(QString, colour);
        QCOMPARE(DashboardTexts::comparisonText(label, delta), text);
        QCOMPARE(DashboardTexts::trendIcon(DashboardTexts::trend(delta)), icon);
        QCOMPARE(DashboardTexts::trendColorName(DashboardTexts::trend(delta)), colour);
    }

    void accessibleRowLabel()
    {
        QCOMPARE(DashboardTexts::accessibleRowLabel(u"Today"_s, 0, u"vs last week"_s, 0),
            u"Today, 0 hours, 0 minutes, About the same vs last week"_s);
        QCOMPARE(DashboardTexts::accessibleRowLabel(u"Today"_s, 7500, u"vs last week"_s, 2100),
            u"Today, 2 hours, 5 minutes, +35m vs last week"_s);
    }

    void breakdownTexts()
    {
        QCOMPARE(DashboardTexts::sharePercentText(38, 100), u"38%"_s);
        QCOMPARE(DashboardTexts::sharePercentText(0, 0), u"0%"_s);
        QCOMPARE(DashboardTexts::sharePercentText(100, 100), u"100%"_s);
        QCOMPARE(DashboardTexts::sharePercentText(10, 40 * 3600), u"0%"_s);
        QCOMPARE(DashboardTexts::sharePercentText(1, 8), u"13%"_s);
        QCOMPARE(DashboardTexts::hoursAnnotationText(1.5), u"1:30"_s);
        QCOMPARE(DashboardTexts::hoursAnnotationText(0.25), u"0:15"_s);
        QCOMPARE(DashboardTexts::hoursAnnotationText(1.9999), u"1:59"_s);
        QCOMPARE(DashboardTexts::hoursAnnotationText(2.5), u"2:30"_s);
        // Every whole minute under 10 h, summed from seconds as the chart sums them, reads whole.
        for (int minutes = 1; minutes < 600; ++minutes) {
            const QString expected = u"%1:%2"_s.arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
            QCOMPARE(DashboardTexts::hoursAnnotationText(double(minutes * 60) / 3600.0), expected);
        }
        QCOMPARE(DashboardTexts::hoursAxisLabel(0), u"0"_s);
        QCOMPARE(DashboardTexts::hoursAxisLabel(2), u"2h"_s);
    }

    void windows_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<qint64>("weekStartDay");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::addRow("31 March: all of February")
            << dashboardAt("2026-03-31 12:00") << qint64(1) << u"previous month"_s
            << dashboardAt("2026-02-01 00:00") << dashboardAt("2026-03-01 00:00");
        QTest::addRow("15 March: 15 February included")
            << dashboardAt("2026-03-15 10:00") << qint64(1) << u"previous month"_s
            << dashboardAt("2026-02-01 00:00") << dashboardAt("2026-02-16 00:00");
        QTest::addRow("month to date ends with today")
            << dashboardAt("2026-03-15 10:00") << qint64(1) << u"month to date"_s
            << dashboardAt("2026-03-01 00:00") << dashboardAt("2026-03-16 00:00");
        QTest::addRow("Wednesday 14:30 a week ago")
            << dashboardAt("2026-03-04 14:30") << qint64(1) << u"same day last week"_s
            << dashboardAt("2026-02-25 00:00") << dashboardAt("2026-02-25 14:30");
        QTest::addRow("previous week to Wednesday noon")
            << dashboardAt("2026-03-04 12:00") << qint64(1) << u"previous week to date"_s
            << dashboardAt("2026-02-23 00:00") << dashboardAt("2026-02-25 12:00");
        QTest::addRow("a Sunday in a Monday week")
            << dashboardAt("2026-03-08 10:00") << qint64(1) << u"week"_s << dashboardAt("2026-03-02 00:00")
            << dashboardAt("2026-03-09 00:00");
        QTest::addRow("a Sunday starts its own week")
            << dashboardAt("2026-03-08 10:00") << qint64(0) << u"week"_s << dashboardAt("2026-03-08 00:00")
            << dashboardAt("2026-03-15 00:00");
        // The clocks go forward on 29 March: that day lasts 23 hours.
        QTest::addRow("a short day") << dashboardAt("2026-03-29 12:00") << qint64(1) << u"today"_s
                                     << dashboardAt("2026-03-29 00:00") << dashboardAt("2026-03-30 00:00");
    }
    void windows()
    {
        QFETCH(QDateTime, now);
        QFETCH(qint64, weekStartDay);
        QFETCH(QString, window);
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        const DashboardWindows windows = DashboardWindows::at(now, weekStartDay, dashboardBerlin);
        const QHash<QString, DashboardWindow> named {{u"today"_s, windows.today}, {u"week"_s, windows.week},
            {u"month to date"_s, windows.monthToDate}, {u"same day last week"_s, windows.sameDayLastWeek},
            {u"previous week to date"_s, windows.previousWeekToDate},
            {u"previous month"_s, windows.previousMonthToSameDay}};
        QCOMPARE(named.value(window).start, start);
        QCOMPARE(named.value(window).end, end);
    }

    // An entry counts by its start alone, with its whole duration; the running timer counts for a
    // window it started in, and a server total above 0 stands for the local entries.
    void currentTotals_data()
    {
        QTest::addColumn<double>("server");
        QTest::addColumn<std::optional<QDateTime>>("runningStart");
        QTest::addColumn<double>("liveAddition");
        QTest::addColumn<double>("today");
        QTest::addColumn<double>("week");
        const std::optional<QDateTime> none;
        QTest::addRow("local entries") << 0.0 << none << 0.0 << 1800.0 << 5400.0;
        QTest::addRow("a server second stands for them") << 1.0 << none << 0.0 << 1.0 << 1.0;
        QTest::addRow("the server's total and the live addition")
            << 7200.0 << std::optional(dashboardAt("2026-03-04 13:00")) << 1200.0 << 8400.0 << 8400.0;
        QTest::addRow("a timer since 23:00 yesterday")
            << 0.0 << std::optional(dashboardAt("2026-03-03 23:00")) << 0.0 << 1800.0 << 5400.0 + 15.5 * 3600;
        QTest::addRow("a timer started today")
            << 0.0 << std::optional(dashboardAt("2026-03-04 13:00")) << 0.0 << 1800.0 + 5400 << 5400.0 + 5400;
    }
    void currentTotals()
    {
        QFETCH(double, server);
        QFETCH(std::optional<QDateTime>, runningStart);
        QFETCH(double, liveAddition);
        QFETCH(double, today);
        QFETCH(double, week);
        const QDateTime now = dashboardAt("2026-03-04 14:30");
        // 23:30 to 00:30 counts for Tuesday alone.
        entry(dashboardAt("2026-03-03 23:30"), 1);
        entry(dashboardAt("2026-03-04 09:00"), 0.5);
        context().save(u"fixture"_s);
        DashboardTimerFacts timer;
        timer.runningStart = runningStart;
        timer.elapsed = runningStart ? double(runningStart->secsTo(now)) : 0;
        timer.serverToday = server;
        timer.serverWeek = server;
        timer.liveAddition = liveAddition;
        const DashboardWindows windows = DashboardWindows::at(now, 1, dashboardBerlin);
        const DashboardScopedEntries entries = scoped();
        QCOMPARE(DashboardFigures::currentTotal(server, windows.today, false, entries, timer), today);
        QCOMPARE(DashboardFigures::currentTotal(server, windows.week, true, entries, timer), week);
    }

    void onlyTheUsersLiveEntriesOfTheWorkspaceCount()
    {
        const QDateTime now = dashboardAt("2026-03-04 14:30");
        entry(dashboardAt("2026-03-04 09:00"), 1);
        entry(dashboardAt("2026-03-04 10:00"), 2, nullptr, QUuid::createUuid());
        TimeEntry *nobody = entry(dashboardAt("2026-03-04 11:00"), 4);
        nobody->setUserId(std::nullopt);
        // Another workspace's entry, of a task of no project here.
        TaskItem *elsewhere = context().insert(TaskItem::make({.name = u"Elsewhere"_s}));
        entry(dashboardAt("2026-03-04 12:00"), 8, elsewhere, std::nullopt, QUuid::createUuid());
        TimeEntry *deleted = entry(dashboardAt("2026-03-04 13:00"), 16);
        context().save(u"fixture"_s);
        const DashboardScopedEntries entries = scoped();
        const DashboardWindow today = DashboardWindows::at(now, 1, dashboardBerlin).today;
        QCOMPARE(entries.finishedSeconds(today), 17.0 * 3600);
        // Deleted after the cache was built: it drops out by its handle.
        context().remove(deleted);
        QCOMPARE(entries.finishedSeconds(today), 3600.0);
        QCOMPARE(entries.liveEntries(today).size(), size_t(1));
    }

    void projectPoints()
    {
        const QDateTime now = dashboardAt("2026-03-04 14:30");
        Project *website = m_task->project();
        Project *solo = context().insert(Project::make({.workspaceId = m_workspace, .name = u"Solo"_s}));
        TaskItem *soloTask
            = context().insert(TaskItem::make({.workspaceId = m_workspace, .name = u"S"_s, .project = solo}));
        TaskItem *red = context().insert(
            TaskItem::make({.workspaceId = m_workspace, .name = u"R"_s, .colorHex = u"#FF0000"_s}));
        TaskItem *green = context().insert(
            TaskItem::make({.workspaceId = m_workspace, .name = u"G"_s, .colorHex = u"#00FF00"_s}));
        entry(dashboardAt("2026-03-02 09:00"), 1.5);
        entry(dashboardAt("2026-03-03 09:00"), 0.75);
        entry(dashboardAt("2026-03-02 08:00"), 0.25, red);
        entry(dashboardAt("2026-03-03 08:00"), 0.5, green);
        entry(dashboardAt("2026-03-04 14:00"), -1, soloTask);
        TimeEntry *taskless = entry(dashboardAt("2026-03-04 07:00"), 5);
        taskless->setTask(nullptr);
        entry(dashboardAt("2026-02-27 09:00"), 9);
        context().save(u"fixture"_s);

        const DashboardWindow week = DashboardWindows::at(now, 1, dashboardBerlin).week;
        const std::vector<ProjectChartPoint> points
            = DashboardBreakdowns::projectPoints(scoped().liveEntries(week), now);
        QCOMPARE(points.size(), size_t(3));
        QCOMPARE(points[0].id, website->id());
        QCOMPARE(points[0].hours, 2.25);
        QCOMPARE(points[0].clientName, u"Northwind Studio"_s);
        QCOMPARE(points[1].id, DashboardBreakdowns::noProjectID());
        QCOMPARE(points[1].projectName, u"No Project"_s);
        QCOMPARE(points[1].clientName, u"No Client"_s);
        QCOMPARE(points[1].colorHex, u"#FF0000"_s);
        QCOMPARE(points[1].hours, 0.75);
        // The running entry, half an hour in.
        QCOMPARE(points[2].projectName, u"Solo"_s);
        QCOMPARE(points[2].clientName, u"No Client"_s);
        QCOMPARE(points[2].hours, 0.5);
    }

    void categoryBreakdown()
    {
        const QDateTime now = dashboardAt("2026-03-04 14:30");
        ActivityCategory *a
            = context().insert(ActivityCategory::make({.name = u"Deep work"_s, .colorHex = u"#3B82F6"_s}));
        // An hour with two sessions of A that overlap each other: 90 minutes shrink to the hour.
        entry(dashboardAt("2026-03-02 09:00"), 1);
        session(dashboardAt("2026-03-02 09:00"), 40, a);
        session(dashboardAt("2026-03-02 09:10"), 50, a);
        // An hour with 20 minutes of A: the rest is in no category.
        entry(dashboardAt("2026-03-03 09:00"), 1);
        session(dashboardAt("2026-03-03 09:00"), 20, a);
        // Ignored, this program's own, and before the week: none counts.
        entry(dashboardAt("2026-03-04 09:00"), 1);
        session(dashboardAt("2026-03-04 09:00"), 10, nullptr, u"design"_s)->setReviewStateRaw(u"ignored"_s);
        session(dashboardAt("2026-03-04 09:10"), 10, nullptr, u"design"_s, u"com.fernlake.velto"_s);
        entry(dashboardAt("2026-03-01 09:00"), 1);
        session(dashboardAt("2026-03-01 09:00"), 30, a);
        // Without a category: by its work type, an unknown one as "other".
        entry(dashboardAt("2026-03-04 11:00"), 1);
        session(dashboardAt("2026-03-04 11:00"), 15, nullptr, u"design"_s);
        session(dashboardAt("2026-03-04 11:15"), 6, nullptr, u"juggling"_s);
        context().save(u"fixture"_s);

        const std::vector<CategoryBreakdownItem> items = categories(now);
        QCOMPARE(items.size(), size_t(3));
        QCOMPARE(items[0].id, a->id().toString(QUuid::WithoutBraces).toUpper());
        QCOMPARE(items[0].name, u"Deep work"_s);
        QCOMPARE(items[0].seconds, 80.0 * 60);
        QCOMPARE(items[1].id, u"design"_s);
        QCOMPARE(items[1].name, u"Design"_s);
        QCOMPARE(items[1].colorHex, u"#A855F7"_s);
        QCOMPARE(items[1].seconds, 15.0 * 60);
        QCOMPARE(items[2].id, u"other"_s);
        QCOMPARE(items[2].seconds, 6.0 * 60);
    }
};

QTEST_MAIN(DashboardFiguresTest)
#include "tst_dashboardfigures.moc"
