#include "TimerFixture.h"
#include "tracking/views/summary/SummaryAggregation.h"
#include "tracking/views/summary/SummaryLabels.h"

using namespace Qt::StringLiterals;

namespace {

const QTimeZone berlin("Europe/Berlin");
const QUuid me = QUuid::fromString(u"11111111-0000-4000-8000-000000000001"_s);
const QUuid colleague = QUuid::fromString(u"11111111-0000-4000-8000-000000000002"_s);
const QUuid studio = QUuid::fromString(u"22222222-0000-4000-8000-000000000002"_s);

QDateTime local(int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, minute), berlin);
}

} // namespace

// The summary's figures over a real store, in a fixed time zone; 2026-03-09 is a Monday.
class TestSummaryAggregation : public QObject {
    Q_OBJECT

    TimerFixture f;

    TimeEntry *addEntry(const QDateTime &start, std::optional<double> seconds, const QUuid &user = me)
    {
        TimeEntry::Values values;
        values.startedAt = start.toUTC();
        if (seconds) {
            values.endedAt = values.startedAt.addMSecs(qint64(*seconds * 1000));
            values.durationSeconds = seconds;
        }
        values.userId = user;
        values.workspaceId = studio;
        return f.context().insert(TimeEntry::make(values));
    }

    SummaryInputs inputs(qint64 weekStartDay = 1, bool manager = false)
    {
        SummaryInputs in;
        in.weekStartDay = weekStartDay;
        in.workspaceId = studio;
        in.userId = me;
        in.isManager = manager;
        in.settings = &f.settings;
        in.zone = berlin;
        return in;
    }

private Q_SLOTS:
    void init() { f.openStore(); }

    void anEntryCountsInEveryPeriodAndWindowHoldingItsStart_data()
    {
        QTest::addColumn<qint64>("weekStartDay");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("start");
        // today, week, month, today's window, week's window, month's window
        QTest::addColumn<QList<bool>>("counted");

        const QDateTime mondayTen = local(3, 9, 10);
        QTest::addRow("last Monday inside both week-earlier windows") << qint64(
            1) << mondayTen << local(3, 2, 9) << QList<bool> {false, false, true, true, true, false};
        QTest::addRow("last Monday after the windows' end") << qint64(
            1) << mondayTen << local(3, 2, 11) << QList<bool> {false, false, true, false, false, false};
        QTest::addRow("from 23:30 yesterday: week and month, not today")
            << qint64(1) << local(3, 4, 10) << local(3, 3, 23, 30)
            << QList<bool> {false, true, true, false, false, false};
        QTest::addRow("Saturday in a Monday week") << qint64(1) << local(3, 8, 10) << local(3, 7, 12)
                                                   << QList<bool> {false, true, true, false, false, false};
        QTest::addRow("Saturday before a Sunday week") << qint64(
            0) << local(3, 8, 10) << local(3, 7, 12) << QList<bool> {false, false, true, false, false, false};
        QTest::addRow("last Sunday morning in a Sunday week's window") << qint64(
            0) << local(3, 8, 10) << local(3, 1, 9) << QList<bool> {false, false, true, true, true, false};
        QTest::addRow("a month earlier, within the elapsed part") << qint64(
            1) << local(3, 4, 10) << local(2, 2, 9) << QList<bool> {false, false, false, false, false, true};
        QTest::addRow("before every window") << qint64(1) << local(3, 4, 10) << local(1, 5, 9)
                                             << QList<bool> {false, false, false, false, false, false};
        QTest::addRow("today") << qint64(1) << local(3, 4, 10) << local(3, 4, 0, 30)
                               << QList<bool> {true, true, true, false, false, false};
        // Dated later, as a person may enter it: the periods end as the ledger's days and the
        // server's totals do.
        QTest::addRow("later today") << qint64(1) << local(3, 4, 10) << local(3, 4, 14)
                                     << QList<bool> {true, true, true, false, false, false};
        QTest::addRow("tomorrow: the week's, not today's or the month's so far") << qint64(
            1) << local(3, 4, 10) << local(3, 5, 9) << QList<bool> {false, true, false, false, false, false};
        QTest::addRow("next Monday: none of them") << qint64(1) << local(3, 4, 10) << local(3, 9, 9)
                                                   << QList<bool> {false, false, false, false, false, false};
    }

    void anEntryCountsInEveryPeriodAndWindowHoldingItsStart()
    {
        QFETCH(qint64, weekStartDay);
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, start);
        QFETCH(QList<bool>, counted);

        addEntry(start, 5400);
        const SummaryFigures figures = SummaryAggregation::aggregate(f.entries(), inputs(weekStartDay), now);
        const QList<double> totals {figures.todayTotal, figures.weekTotal, figures.monthTotal};
        const QList<double> deltas {figures.todayDelta, figures.weekDelta, figures.monthDelta};
        for (int period = 0; period < 3; ++period) {
            QCOMPARE(totals[period], counted[period] ? 5400.0 : 0.0);
            QCOMPARE(totals[period] - deltas[period], counted[period + 3] ? 5400.0 : 0.0);
        }
    }

    void runningEntryAndServerTotals_data()
    {
        QTest::addColumn<bool>("manager");
        QTest::addColumn<bool>("withWorkspace");
        QTest::addColumn<QDateTime>("runningSince");
        QTest::addColumn<QList<double>>("server");
        QTest::addColumn<QList<double>>("expected");

        const QList<double> none {0, 0, 0};
        // Now is Wednesday 10:00; a finished hour of mine today, a colleague's half hour today.
        QTest::addRow("member: own finished time plus the running entry")
            << false << true << local(3, 4, 9) << QList<double> {9000, 9000, 9000}
            << QList<double> {3600 + 3600, 3600 + 3600, 3600 + 3600};
        QTest::addRow("member: running since yesterday counts for week and month only")
            << false << true << local(3, 3, 22) << none << QList<double> {3600, 3600 + 43200, 3600 + 43200};
        QTest::addRow("manager: every member's entries when the server has nothing")
            << true << true << QDateTime() << none << QList<double> {5400, 5400, 5400};
        QTest::addRow("manager: a positive server total plus the time since its refresh, per period")
            << true << true << local(3, 4, 9) << QList<double> {7200, 0, 100000}
            << QList<double> {7200 + 1800, 5400 + 3600, 100000 + 1800};
        QTest::addRow("no workspace: nothing local, the manager's server totals still")
            << true << false << local(3, 4, 9) << QList<double> {7200, 0, 0}
            << QList<double> {7200 + 1800, 0, 0};
    }

    void runningEntryAndServerTotals()
    {
        QFETCH(bool, manager);
        QFETCH(bool, withWorkspace);
        QFETCH(QDateTime, runningSince);
        QFETCH(QList<double>, server);
        QFETCH(QList<double>, expected);

        const QDateTime now = local(3, 4, 10);
        addEntry(local(3, 4, 7), 3600);
        addEntry(local(3, 4, 8), 1800, colleague);
        SummaryInputs in = inputs(1, manager);
        if (!withWorkspace)
            in.workspaceId.reset();
        if (runningSince.isValid()) {
            in.currentEntry = addEntry(runningSince, std::nullopt);
            in.isRunning = true;
            in.elapsed = double(runningSince.secsTo(now));
        }
        in.serverTodayTotal = server[0];
        in.serverWeekTotal = server[1];
        in.serverMonthTotal = server[2];
        in.serverTotalsRefreshedAt = local(3, 4, 9, 30).toUTC();

        const SummaryFigures figures = SummaryAggregation::aggregate(f.entries(), in, now);
        QCOMPARE((QList<double> {figures.todayTotal, figures.weekTotal, figures.monthTotal}), expected);
    }

    void amountsHoldTheManagersFinishedBillableTime()
    {
        f.settings.setValue(u"defaultHourlyRate"_s, 80.0);
        const QDateTime now = local(3, 4, 10);
        TimeEntry *billable = addEntry(local(3, 4, 7), 5400);
        billable->setHourlyRate(Decimal(100));
        addEntry(local(3, 4, 5), 3600)->setBillable(false);
        addEntry(local(3, 2, 9), 1800, colleague); // the default rate, in the week only
        SummaryInputs in = inputs(1, true);
        in.currentEntry = addEntry(local(3, 4, 9), std::nullopt);
        in.isRunning = true;
        in.elapsed = 3600;

        const SummaryFigures manager = SummaryAggregation::aggregate(f.entries(), in, now);
        QCOMPARE(manager.todayAmount.toString(2), u"150.00"_s);
        QCOMPARE(manager.weekAmount.toString(2), u"190.00"_s);
        QCOMPARE(manager.monthAmount.toString(2), u"190.00"_s);

        in.isManager = false;
        const SummaryFigures member = SummaryAggregation::aggregate(f.entries(), in, now);
        QCOMPARE(member.todayAmount.toString(2), u"0.00"_s);
        QCOMPARE(member.todayTotal, 5400.0 + 3600 + 3600);
    }

    void trendsAndLabels_data()
    {
        QTest::addColumn<double>("delta");
        QTest::addColumn<QString>("label");

        QTest::addRow("+59 s") << 59.0 << u"≈"_s;
        QTest::addRow("exactly +60 s") << 60.0 << u"≈"_s;
        QTest::addRow("exactly -60 s") << -60.0 << u"≈"_s;
        QTest::addRow("+61 s") << 61.0 << u"+1m"_s;
        QTest::addRow("-61 s") << -61.0 << u"-1m"_s;
        QTest::addRow("-3600 s") << -3600.0 << u"-1h00m"_s;
        QTest::addRow("+5400.9 s") << 5400.9 << u"+1h30m"_s;
        QTest::addRow("+59 min 59 s") << 3599.0 << u"+59m"_s;
    }

    void trendsAndLabels()
    {
        QFETCH(double, delta);
        QFETCH(QString, label);
        QCOMPARE(SummaryLabels::changeText(delta, SummaryAggregation::trendOf(delta)), label);
    }

    void countAndAmountTexts()
    {
        QCOMPARE(SummaryLabels::pendingCountText(1), u"1 entry pending sync"_s);
        QCOMPARE(SummaryLabels::pendingCountText(2), u"2 entries pending sync"_s);
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        QCOMPARE(SummaryLabels::amountText(Decimal(), u"USD"_s, us), u"$0.00"_s);
        QCOMPARE(SummaryLabels::amountText(*Decimal::fromString(u"1234.505"), u"USD"_s, us), u"$1,234.51"_s);
        // In the workspace's currency, never a "$" for another one.
        QCOMPARE(SummaryLabels::amountText(*Decimal::fromString(u"0.3"), u"EUR"_s, us), u"€0.30"_s);
        const QLocale german(QLocale::German, QLocale::Germany);
        QCOMPARE(SummaryLabels::amountText(*Decimal::fromString(u"1234.5"), u"GBP"_s, german),
            u"1.234,50\u00A0£"_s);
    }
};

QTEST_MAIN(TestSummaryAggregation)
#include "tst_summaryaggregation.moc"
