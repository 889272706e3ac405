// What the summary computes of a period from the store: the period data (bounds, scope by role,
// billing states, exact revenue, the task filter, every running entry in the ledger), the chart's
// points and buckets, the PDF's billing rows, the stable orders and the duration texts.
#include "SummaryStoreFixture.h"
#include "reports/views/summary/PeriodData.h"
#include "reports/views/summary/SummaryBilling.h"
#include "reports/views/summary/SummaryChartData.h"
#include "reports/views/summary/SummaryOrderings.h"
#include "reports/views/summary/SummaryTexts.h"
#include "timer/TotalsCalendar.h"

#include <QTest>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

QDateTime contentAt(const char *local)
{
    return SummaryStoreFixture::at(local);
}

const QTimeZone &berlin = SummaryStoreFixture::berlin;

} // namespace

class SummaryContentTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SummaryStoreFixture> f;

    PeriodDataInputs inputs(const char *start, const char *end, bool manager = true)
    {
        return {{f->workspaceId, f->annId, manager}, {contentAt(start), contentAt(end)}, std::nullopt,
            std::nullopt, contentAt("2025-03-09 12:00"), berlin};
    }
    PeriodData load(const PeriodDataInputs &in)
    {
        return SummaryPeriodData::load(f->entries(), f->tasksByName(), in);
    }

    SummaryChartInputs chartInputs(ReportPeriod period, const char *start, const char *end,
        ReportChartGranularity granularity, qint64 weekStart = 1)
    {
        return {period, {contentAt(start), contentAt(end)}, granularity, std::nullopt, weekStart,
            contentAt("2025-03-09 12:00"), berlin};
    }
    std::vector<ChartDataPoint> chart(const PeriodDataInputs &period, const SummaryChartInputs &in)
    {
        return SummaryChartData::buildChartData(load(period).periodEntries, in);
    }

private Q_SLOTS:
    void init() { f = std::make_unique<SummaryStoreFixture>(); }

    void periodKeepsEntriesByTheirStartAlone()
    {
        TaskItem *task = f->task(u"Design"_s);
        TimeEntry *atStart = f->entry(task, contentAt("2025-03-03 00:00"), 1);
        f->entry(task, contentAt("2025-03-10 00:00"), 1); // the next week's first instant
        f->entry(task, contentAt("2025-03-02 23:00"), 2); // runs into the week
        TimeEntry *last = f->entry(task, contentAt("2025-03-09 23:59"), 3); // runs out of it
        const PeriodData data = load(inputs("2025-03-03 00:00", "2025-03-10 00:00"));
        QCOMPARE(data.periodEntries, (std::vector<TimeEntry *> {atStart, last}));
        QCOMPARE(data.totalHours, 4.0);
    }

    void periodEntriesComeInStartOrderEqualStartsAsStored_data()
    {
        QTest::addColumn<qint64>("spanMsecs");
        QTest::addColumn<bool>("shuffled");
        QTest::newRow("over the week, out of order") << qint64(7 * 86400000 - 1) << true;
        QTest::newRow("within a few milliseconds, out of order") << qint64(3) << true;
        QTest::newRow("over the week, in order") << qint64(7 * 86400000 - 1) << false;
    }

    void periodEntriesComeInStartOrderEqualStartsAsStored()
    {
        // Enough entries that a load out of order spreads them over many buckets, with many
        // starts shared: the period's entries and facts in start order, equal starts as stored.
        QFETCH(qint64, spanMsecs);
        QFETCH(bool, shuffled);
        TaskItem *task = f->task(u"Design"_s);
        const QDateTime weekStart = contentAt("2025-03-03 00:00");
        quint32 seed = 7;
        std::vector<qint64> offsets;
        for (int i = 0; i < 600; ++i) {
            seed = seed * 1103515245u + 12345u;
            // About one in three shares its start with another.
            offsets.push_back(qint64((seed >> 8) % 400) * spanMsecs / 399);
        }
        if (!shuffled)
            std::sort(offsets.begin(), offsets.end());
        for (qint64 offset : offsets)
            f->entry(task, weekStart.addMSecs(offset), 0.25);
        std::vector<TimeEntry *> expected = f->entries();
        std::stable_sort(expected.begin(), expected.end(),
            [](const TimeEntry *a, const TimeEntry *b) { return a->startedAt() < b->startedAt(); });
        const PeriodData data = load(inputs("2025-03-03 00:00", "2025-03-10 00:00"));
        QCOMPARE(data.periodEntries, expected);
        QCOMPARE(data.periodFacts.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
            QCOMPARE(data.periodFacts[i].entry, expected[i]);
        QCOMPARE(data.totalHours, 150.0);
    }

    void scopeFollowsTheRole_data()
    {
        QTest::addColumn<bool>("manager");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("workspace");
        QTest::addColumn<int>("seen");
        QTest::addRow("manager sees every member") << true << true << true << 2;
        QTest::addRow("member sees their own") << false << true << true << 1;
        QTest::addRow("member signed out sees none") << false << false << true << 0;
        QTest::addRow("manager signed out still sees the workspace") << true << false << true << 2;
        QTest::addRow("no workspace: empty") << true << true << false << 0;
    }

    void scopeFollowsTheRole()
    {
        QFETCH(bool, manager);
        QFETCH(bool, signedIn);
        QFETCH(bool, workspace);
        QFETCH(int, seen);
        TaskItem *task = f->task(u"Design"_s);
        f->entry(task, contentAt("2025-03-04 09:00"), 1);
        f->entry(task, contentAt("2025-03-04 11:00"), 2, true, {}, {}, f->boId);
        f->entry(task, contentAt("2025-03-04 13:00"), 4, true, {}, {}, QUuid::createUuid())
            ->setWorkspaceId(QUuid::createUuid());
        PeriodDataInputs in = inputs("2025-03-03 00:00", "2025-03-10 00:00", manager);
        if (!signedIn)
            in.scope.userId.reset();
        if (!workspace)
            in.scope.workspaceId.reset();
        const PeriodData data = load(in);
        QCOMPARE(int(data.periodEntries.size()), seen);
        if (!workspace)
            QVERIFY(data.taskTotals.empty() && data.ledger.groups.empty() && data.totalRevenue.isZero());
    }

    void billingStatesAndRevenue()
    {
        Project *site = f->project(u"Site"_s, f->client(u"Acme"_s), money("80"));
        TaskItem *task = f->task(u"Design"_s, site);
        TaskItem *loose = f->task(u"Loose"_s);
        const QDateTime day = contentAt("2025-03-04 09:00");
        f->entry(task, day, 1.5, true, u"paid"_s); // paid, still earns
        f->entry(task, day.addSecs(3600 * 2), 1, false, u"unbilled"_s); // non-billable
        f->entry(task, day.addSecs(3600 * 3), 0.5, true); // billable, no status
        f->entry(task, day.addSecs(3600 * 4), 0.25, false, u"invoiced"_s); // billed, earns nothing
        f->entry(task, day.addSecs(3600 * 5), 2, true, u"draft"_s, money("100")); // unknown text
        f->entry(loose, day.addSecs(3600 * 8), 1, true); // no rate anywhere
        f->entry(nullptr, day.addSecs(3600 * 9), 1, true, u"nonBillable"_s, money("10")); // no task
        const PeriodData data = load(inputs("2025-03-03 00:00", "2025-03-10 00:00"));
        QCOMPARE(data.billingTotals.paid, 1.5 * 3600);
        QCOMPARE(data.billingTotals.billed, 0.25 * 3600);
        QCOMPARE(data.billingTotals.unbilled, (0.5 + 2 + 1) * 3600);
        QCOMPARE(data.billingTotals.nonBillable, (1 + 1) * 3600);
        // 1.5 × 80 + 0.5 × 80 + 2 × 100 + 1 × 10 (a non-billable status does not stop a billable entry)
        QCOMPARE(data.totalRevenue, money("370"));
        QCOMPARE(data.totalHours, 7.25);
        QCOMPARE(int(data.taskTotals.size()), 2);
        QCOMPARE(data.taskTotals.front().task, task);
        QCOMPARE(data.taskTotals.front().hours, 5.25);
    }

    void revenueIsExactAndTheDefaultRateIsTheLastFallback()
    {
        TaskItem *task = f->task(u"Design"_s);
        // 20 minutes contentAt 45.30 is 15.10 exactly; 50 000 of them must not drift.
        for (int i = 0; i < 3; ++i)
            f->entry(
                task, contentAt("2025-03-04 09:00").addSecs(i * 1800), 1.0 / 3, true, {}, money("45.30"));
        PeriodDataInputs in = inputs("2025-03-03 00:00", "2025-03-10 00:00");
        QCOMPARE(load(in).totalRevenue.rounded(10), money("45.30"));
        f->entry(task, contentAt("2025-03-05 09:00"), 2, true);
        QCOMPARE(load(in).totalRevenue.rounded(10), money("45.30"));
        in.defaultRate = money("12.5");
        QCOMPARE(load(in).totalRevenue.rounded(10), money("70.30"));
    }

    void filterNarrowsTheLedgerButNoTotal()
    {
        TaskItem *design = f->task(u"Design"_s);
        TaskItem *idle = f->task(u"Idle"_s);
        f->entry(design, contentAt("2025-03-04 09:00"), 1);
        f->entry(nullptr, contentAt("2025-03-04 11:00"), 2);
        PeriodDataInputs in = inputs("2025-03-03 00:00", "2025-03-10 00:00");
        QCOMPARE(load(in).filteredEntries.size(), size_t(2));
        in.filterTaskId = design->id();
        PeriodData data = load(in);
        QCOMPARE(data.filteredEntries.size(), size_t(1));
        QCOMPARE(data.totalHours, 3.0);
        in.filterTaskId = idle->id();
        data = load(in);
        QVERIFY(data.filteredEntries.empty());
        QVERIFY(data.ledger.groups.empty());
        QCOMPARE(data.totalHours, 3.0);
        QCOMPARE(data.taskTotals.size(), size_t(1));
    }

    void everyRunningEntryIsListedWithItsOwnTime()
    {
        TaskItem *design = f->task(u"Design"_s);
        TaskItem *review = f->task(u"Review"_s);
        TimeEntry *first = f->entry(design, contentAt("2025-03-09 10:00"), -1);
        TimeEntry *second = f->entry(review, contentAt("2025-03-09 11:30"), -1, true, {}, {}, f->boId);
        TimeEntry *done = f->entry(design, contentAt("2025-03-08 09:00"), 1);
        const PeriodData data = load(inputs("2025-03-03 00:00", "2025-03-10 00:00"));
        QCOMPARE(data.ledger.running, (std::vector<TimeEntry *> {first, second}));
        QCOMPARE(data.ledger.groups.size(), size_t(1));
        QCOMPARE(data.ledger.groups.front().entries, std::vector<TimeEntry *> {done});
        // Now is 12:00: two hours and half an hour running, plus the finished hour.
        QCOMPARE(data.totalHours, 3.5);
        QCOMPARE(data.billingTotals.unbilled, 3.5 * 3600);
    }

    void ledgerDaysAndEntriesNewestFirst()
    {
        TaskItem *task = f->task(u"Design"_s);
        TimeEntry *mondayEarly = f->entry(task, contentAt("2025-03-03 08:00"), 1);
        TimeEntry *tuesday = f->entry(task, contentAt("2025-03-04 08:00"), 1);
        TimeEntry *mondayLate = f->entry(task, contentAt("2025-03-03 15:00"), 1);
        const SummaryLedger ledger
            = SummaryPeriodData::buildLedger({mondayEarly, tuesday, mondayLate}, berlin);
        QCOMPARE(ledger.groups.size(), size_t(2));
        QCOMPARE(ledger.groups[0].day, contentAt("2025-03-04 00:00"));
        QCOMPARE(ledger.groups[1].entries, (std::vector<TimeEntry *> {mondayLate, mondayEarly}));
    }

    void loadsLedgerAsGroupingByDayWould()
    {
        // Equal starts, entries across the night of the clock change, a running entry and a filter:
        // the load's one-pass ledger is the grouping of its filtered entries by day.
        TaskItem *design = f->task(u"Design"_s);
        TaskItem *build = f->task(u"Build"_s);
        const char *starts[]
            = {"2025-03-29 23:30", "2025-03-30 01:30", "2025-03-30 03:30", "2025-03-30 03:30",
                "2025-03-30 00:00", "2025-03-31 09:00", "2025-03-30 03:30", "2025-03-29 08:00"};
        int i = 0;
        for (const char *start : starts)
            f->entry(i++ % 3 == 0 ? build : design, contentAt(start), 0.5);
        f->entry(design, contentAt("2025-03-31 11:00"), -1);
        for (const std::optional<QUuid> &filter : {std::optional<QUuid>(), std::optional(design->id())}) {
            PeriodDataInputs in {{f->workspaceId, f->annId, true},
                {contentAt("2025-03-29 00:00"), contentAt("2025-04-01 00:00")}, filter, std::nullopt,
                contentAt("2025-03-31 12:00"), berlin};
            const PeriodData data = load(in);
            const SummaryLedger expected = SummaryPeriodData::buildLedger(data.filteredEntries, berlin);
            QCOMPARE(data.ledger.running, expected.running);
            QCOMPARE(data.ledger.groups.size(), expected.groups.size());
            for (size_t g = 0; g < expected.groups.size(); ++g) {
                QCOMPARE(data.ledger.groups[g].day, expected.groups[g].day);
                QCOMPARE(data.ledger.groups[g].entries, expected.groups[g].entries);
            }
            QCOMPARE(data.ledger.running.size(), size_t(1));
            QCOMPARE(data.ledger.groups.size(), size_t(3));
        }
    }

    void equalTaskHoursKeepNameOrder()
    {
        TaskItem *zeta = f->task(u"Zeta"_s);
        TaskItem *alpha = f->task(u"Alpha"_s);
        TaskItem *mid = f->task(u"Mid"_s);
        f->entry(zeta, contentAt("2025-03-04 08:00"), 5);
        f->entry(mid, contentAt("2025-03-04 14:00"), 2.5);
        f->entry(alpha, contentAt("2025-03-05 08:00"), 5);
        const PeriodData data = load(inputs("2025-03-03 00:00", "2025-03-10 00:00"));
        QCOMPARE(data.taskTotals.size(), size_t(3));
        QCOMPARE(data.taskTotals[0].task, alpha);
        QCOMPARE(data.taskTotals[1].task, zeta);
        QCOMPARE(data.taskTotals[2].task, mid);
    }

    void weekChartHasASegmentPerTaskAndAPlaceholderPerEmptyDay()
    {
        Project *site = f->project(u"Site"_s, f->client(u"Acme"_s), {}, u"#34C759"_s);
        TaskItem *build = f->task(u"Build"_s, site);
        TaskItem *alone = f->task(u"Alone"_s, nullptr, u"#AF52DE"_s);
        f->entry(build, contentAt("2025-03-03 09:00"), 1.5);
        f->entry(build, contentAt("2025-03-03 13:00"), 0.5);
        f->entry(alone, contentAt("2025-03-03 23:30"), 2); // counts wholly to its start day
        f->entry(nullptr, contentAt("2025-03-05 09:00"), 4); // no task: not in this chart
        const std::vector<ChartDataPoint> points = chart(inputs("2025-03-03 00:00", "2025-03-10 00:00"),
            chartInputs(
                ReportPeriod::Week, "2025-03-03 00:00", "2025-03-10 00:00", ReportChartGranularity::Day));
        QCOMPARE(points.size(), size_t(8));
        const QString monday = SummaryChartData::pointTime(contentAt("2025-03-03 00:00"));
        QCOMPARE(monday, u"762649200.0"_s);
        QCOMPARE(points[0].id, alone->id().toString(QUuid::WithoutBraces).toUpper() + u'_' + monday);
        QCOMPARE(points[0].projectName, u"—"_s);
        QCOMPARE(points[0].clientName, u"—"_s);
        QCOMPARE(points[0].colorHex, u"#AF52DE"_s);
        QCOMPARE(points[0].hours, 2.0);
        QCOMPARE(points[1].taskName, u"Build"_s);
        QCOMPARE(points[1].clientName, u"Acme"_s);
        QCOMPARE(points[1].colorHex, u"#34C759"_s);
        QCOMPARE(points[1].hours, 2.0);
        for (size_t i = 2; i < points.size(); ++i) {
            QVERIFY(points[i].id.startsWith(u"placeholder_"_s));
            QCOMPARE(points[i].colorHex, u"#D1D1D6"_s);
            QCOMPARE(points[i].hours, 0.0);
            QVERIFY(points[i].taskName.isEmpty());
        }
        const SummaryChart built = SummaryChartData::withTotals(points);
        QCOMPARE(built.totalsByBucket.size(), size_t(7));
        QCOMPARE(built.totalsByBucket.front(), std::pair(contentAt("2025-03-03 00:00"), 4.0));
        QCOMPARE(built.totalsByBucket.back(), std::pair(contentAt("2025-03-09 00:00"), 0.0));
    }

    void dayChartSplitsByTheHourAnEntryStarts()
    {
        TaskItem *task = f->task(u"Build"_s);
        f->entry(task, contentAt("2025-03-30 09:59"), 0.5);
        f->entry(task, contentAt("2025-03-30 10:00"), 0.25);
        const std::vector<ChartDataPoint> points = chart(inputs("2025-03-30 00:00", "2025-03-31 00:00"),
            chartInputs(
                ReportPeriod::Day, "2025-03-30 00:00", "2025-03-31 00:00", ReportChartGranularity::Hour));
        // The spring-forward day has 23 hour buckets: 21 placeholders and the two task segments.
        QCOMPARE(points.size(), size_t(23));
        const auto segment = [&](const char *hour) {
            return std::find_if(points.begin(), points.end(),
                [&](const ChartDataPoint &p) { return p.day == contentAt(hour) && !p.taskName.isEmpty(); });
        };
        QVERIFY(segment("2025-03-30 09:00") != points.end());
        QCOMPARE(segment("2025-03-30 09:00")->hours, 0.5);
        QCOMPARE(segment("2025-03-30 10:00")->hours, 0.25);
    }

    void yearChartIsGreyAndFollowsTheFilter()
    {
        TaskItem *build = f->task(u"Build"_s);
        TaskItem *other = f->task(u"Other"_s);
        f->entry(build, contentAt("2025-01-10 09:00"), 2);
        f->entry(other, contentAt("2025-01-11 09:00"), 3);
        f->entry(nullptr, contentAt("2025-03-11 09:00"), 1);
        SummaryChartInputs in = chartInputs(
            ReportPeriod::Year, "2025-01-01 00:00", "2026-01-01 00:00", ReportChartGranularity::Month);
        const PeriodDataInputs period = inputs("2025-01-01 00:00", "2026-01-01 00:00");
        std::vector<ChartDataPoint> points = chart(period, in);
        QCOMPARE(points.size(), size_t(12));
        QCOMPARE(points[0].id, u"year_"_s + SummaryChartData::pointTime(contentAt("2025-01-01 00:00")));
        QCOMPARE(points[0].hours, 5.0);
        QCOMPARE(points[0].colorHex, u"#8E8E93"_s);
        QVERIFY(points[0].taskName.isEmpty());
        QCOMPARE(points[2].hours, 1.0); // no task still counts in a year
        in.filterTaskId = build->id();
        points = chart(period, in);
        QCOMPARE(points[0].hours, 2.0);
        QCOMPARE(points[2].hours, 0.0);
        QVERIFY(points[2].id.startsWith(u"placeholder_"_s));
    }

    void bucketsTouchingThePeriod()
    {
        const TotalsCalendar monday(true, berlin);
        // June 2025 starts on a Sunday: its first week begins on the Monday before.
        std::vector<QDateTime> weeks = SummaryChartData::chartBucketStarts(
            {contentAt("2025-06-01 00:00"), contentAt("2025-07-01 00:00")}, ReportChartGranularity::Week,
            monday);
        QCOMPARE(weeks.size(), size_t(6));
        QCOMPARE(weeks.front(), contentAt("2025-05-26 00:00"));
        QVERIFY(SummaryChartData::chartBucketStarts(
            {contentAt("2025-03-09 00:00"), contentAt("2025-03-05 00:00")}, ReportChartGranularity::Day,
            monday)
                    .empty());
        QCOMPARE(SummaryChartData::chartBucketStarts(
                     {contentAt("2025-10-26 00:00"), contentAt("2025-10-27 00:00")},
                     ReportChartGranularity::Hour, monday)
                     .size(),
            size_t(25));
        // A custom range by month: every month it touches.
        QCOMPARE(SummaryChartData::chartBucketStarts(
                     {contentAt("2025-01-15 00:00"), contentAt("2025-04-02 00:00")},
                     ReportChartGranularity::Month, monday)
                     .size(),
            size_t(4));
        // The Sunday of a month starting on Sunday lies in the Monday bucket before it.
        TaskItem *task = f->task(u"Build"_s);
        f->entry(task, contentAt("2025-06-01 10:00"), 1);
        const std::vector<ChartDataPoint> points = chart(inputs("2025-06-01 00:00", "2025-07-01 00:00"),
            chartInputs(
                ReportPeriod::Month, "2025-06-01 00:00", "2025-07-01 00:00", ReportChartGranularity::Week));
        QCOMPARE(points.front().day, contentAt("2025-05-26 00:00"));
        QCOMPARE(points.front().taskName, u"Build"_s);
    }

    void emptyCustomRangeHasNoChart()
    {
        f->entry(f->task(u"Build"_s), contentAt("2025-03-06 10:00"), 1);
        const std::vector<ChartDataPoint> points = chart(inputs("2025-03-09 00:00", "2025-03-06 00:00"),
            chartInputs(
                ReportPeriod::Custom, "2025-03-09 00:00", "2025-03-06 00:00", ReportChartGranularity::Day));
        QVERIFY(points.empty());
        QVERIFY(SummaryChartData::withTotals(points).totalsByBucket.empty());
    }

    void textsOrderByCodePointAfterNormalising()
    {
        std::vector<ChartDataPoint> points {{u"1"_s, contentAt("2025-03-04 00:00"), u"zed"_s, {}, {}, {}, 0},
            {u"2"_s, contentAt("2025-03-03 00:00"), u"alpha"_s, {}, {}, {}, 0},
            {u"3"_s, contentAt("2025-03-03 00:00"), u"Beta"_s, {}, {}, {}, 0},
            {u"4"_s, contentAt("2025-03-03 00:00"), u"Caf\u00E9"_s, {}, {}, {}, 0},
            {u"5"_s, contentAt("2025-03-03 00:00"), u"Cafe\u0301"_s, {}, {}, {}, 0},
            {u"6"_s, contentAt("2025-03-03 00:00"), QString::fromUcs4(U"\U0001F600"), {}, {}, {}, 0},
            {u"7"_s, contentAt("2025-03-03 00:00"), u"\uFB01"_s, {}, {}, {}, 0}};
        SummaryOrderings::sortChartPoints(points);
        QStringList ids;
        for (const ChartDataPoint &point : points)
            ids.append(point.id);
        // Upper before lower case; canonically equal names tie in input order; U+FB01 before U+1F600.
        QCOMPARE(ids, (QStringList {u"3"_s, u"4"_s, u"5"_s, u"2"_s, u"7"_s, u"6"_s, u"1"_s}));
    }

    void billingRowsDescribeTheExportedEntries()
    {
        Project *site = f->project(u"Site"_s, nullptr, money("60"));
        TaskItem *beta = f->task(u"beta"_s, site);
        TaskItem *alpha = f->task(u"Alpha"_s);
        const QDateTime day = contentAt("2025-03-04 09:00");
        std::vector<TimeEntry *> entries {f->entry(beta, day, 1, true),
            f->entry(beta, day.addSecs(3600), 0.5, false, u"paid"_s),
            f->entry(beta, day.addSecs(7200), 2, true, u"invoiced"_s),
            f->entry(beta, day.addSecs(3 * 3600), 1, true, u"??"_s),
            f->entry(alpha, day.addSecs(5 * 3600), 1, true, u"nonBillable"_s),
            f->entry(nullptr, day.addSecs(6 * 3600), 4, true)};
        const std::vector<BillingBreakdownRow> rows
            = SummaryBilling::billingBreakdownRows(entries, std::nullopt, contentAt("2025-03-09 12:00"));
        QCOMPARE(rows.size(), size_t(2));
        const BillingBreakdownRow &a = rows[0];
        QCOMPARE(a.taskName, u"Alpha"_s);
        QCOMPARE(a.projectName, u"—"_s);
        QCOMPARE(a.clientName, u"—"_s);
        QCOMPARE(a.billableHours, 1.0);
        QVERIFY(a.revenue.isZero()); // billable without any rate
        QCOMPARE(a.unbilledCount + a.billedCount + a.paidCount, 0);
        const BillingBreakdownRow &b = rows[1];
        QCOMPARE(b.projectName, u"Site"_s);
        QCOMPARE(b.clientName, u"—"_s);
        QCOMPARE(b.totalHours, 4.5);
        QCOMPARE(b.billableHours, 4.0);
        QCOMPARE(b.revenue, money("240"));
        QCOMPARE(b.unbilledCount, 2);
        QCOMPARE(b.billedCount, 1);
        QCOMPARE(b.paidCount, 1);
        // The PDF's total is that of its rows: the entry without a task is in none.
        QCOMPARE(SummaryBilling::hoursOfRows(rows), 5.5);
    }

    void durations_data()
    {
        QTest::addColumn<double>("hours");
        QTest::addColumn<QString>("text");
        QTest::addRow("1.75 h") << 1.75 << u"1:45"_s;
        QTest::addRow("0.999 h") << 0.999 << u"0:59"_s;
        QTest::addRow("0.5 h") << 0.5 << u"0:30"_s;
        QTest::addRow("zero") << 0.0 << u"0:00"_s;
        QTest::addRow("negative") << -2.0 << u"0:00"_s;
        QTest::addRow("not a number") << std::numeric_limits<double>::quiet_NaN() << u"0:00"_s;
        QTest::addRow("250 h") << 250.25 << u"250:15"_s;
        QTest::addRow("1:45 plus 25 minutes") << 1.75 + 1500.0 / 3600 << u"2:10"_s;
    }

    void durations()
    {
        QFETCH(double, hours);
        QFETCH(QString, text);
        QCOMPARE(SummaryTexts::hoursMinutes(hours), text);
    }

    void secondsDropWhatIsPastTheMinute()
    {
        QCOMPARE(SummaryTexts::secondsHoursMinutes(5400.9), u"1:30"_s);
        QCOMPARE(SummaryTexts::secondsHoursMinutes(3599.9), u"0:59"_s);
        QCOMPARE(SummaryTexts::secondsHoursMinutes(0), u"0:00"_s);
    }

    void bucketLabels_data()
    {
        QTest::addColumn<int>("period");
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QDateTime>("bucket");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        const QLocale uk(QLocale::English, QLocale::UnitedKingdom);
        const QLocale de(QLocale::German, QLocale::Germany);
        QTest::addRow("day, 12-hour clock")
            << int(ReportPeriod::Day) << us << contentAt("2025-03-04 09:00") << u"9 AM"_s << QString();
        QTest::addRow("day, 24-hour clock")
            << int(ReportPeriod::Day) << de << contentAt("2025-03-04 15:00") << u"15"_s << QString();
        QTest::addRow("week, day first")
            << int(ReportPeriod::Week) << uk << contentAt("2025-03-03 00:00") << u"MON"_s << u"3/03"_s;
        QTest::addRow("week, month first")
            << int(ReportPeriod::Week) << us << contentAt("2025-03-03 00:00") << u"MON"_s << u"03/3"_s;
        QTest::addRow("month") << int(ReportPeriod::Month) << us << contentAt("2025-03-03 00:00")
                               << u"MAR 3"_s << QString();
        QTest::addRow("custom, day first")
            << int(ReportPeriod::Custom) << uk << contentAt("2025-03-03 00:00") << u"3 MAR"_s << QString();
        QTest::addRow("year") << int(ReportPeriod::Year) << us << contentAt("2025-03-01 00:00") << u"MAR"_s
                              << QString();
    }

    void bucketLabels()
    {
        QFETCH(int, period);
        QFETCH(QLocale, locale);
        QFETCH(QDateTime, bucket);
        QFETCH(QString, first);
        QFETCH(QString, second);
        const SummaryTexts::BucketLabel label
            = SummaryTexts::bucketLabel(ReportPeriod(period), bucket, berlin, locale);
        QCOMPARE(label.first, first);
        QCOMPARE(label.second, second);
    }
};

QTEST_GUILESS_MAIN(SummaryContentTest)
#include "tst_summarycontent.moc"
