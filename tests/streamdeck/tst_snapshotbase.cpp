// The snapshot base over a real store: which tasks are listed in which order, and the day's, week's
// and month's sums with their comparison values around midnight, week starts, month ends and DST.
#include "streamdeck/SnapshotBase.h"

#include "TimerFixture.h"

using namespace Qt::StringLiterals;

namespace {

const QUuid me = QUuid::fromString(u"11111111-1111-4111-8111-111111111111"_s);
const QUuid someoneElse = QUuid::fromString(u"22222222-2222-4222-8222-222222222222"_s);
const QUuid here = QUuid::fromString(u"33333333-3333-4333-8333-333333333333"_s);
const QTimeZone berlin("Europe/Berlin");

QDateTime berlinTime(int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, minute), berlin);
}

/// One finished entry: "month-day hour:minute minutes", in Berlin time.
using EntrySpec = std::tuple<int, int, int, int, int>;

} // namespace

class SnapshotBaseTest : public QObject {
    Q_OBJECT

    static TaskItem *addTask(TimerFixture &fixture, const QString &name, const QUuid &owner, int age)
    {
        return fixture.context().insert(TaskItem::make({.workspaceId = here,
            .userId = owner,
            .name = name,
            .lastUsedAt = TimerFixture::startTime().addSecs(-60 * age)}));
    }

    static void addEntry(TimerFixture &fixture, const QDateTime &start, int minutes, const QUuid &owner = me)
    {
        fixture.context().insert(TimeEntry::make({.startedAt = start.toUTC(),
            .endedAt = start.toUTC().addSecs(60 * minutes),
            .userId = owner,
            .workspaceId = here}));
    }

private Q_SLOTS:
    void runningTaskMovesFirstBeforeTheCut_data()
    {
        QTest::addColumn<int>(
            "runningAt"); // index among my 17 most recent tasks; -1: none; 20: older than all
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("runningIndex");

        QTest::addRow("running at 3") << 3 << u"3,0,1,2,4,5,6,7,8,9,10,11,12,13,14,15"_s << 0;
        QTest::addRow("running at 0") << 0 << u"0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15"_s << 0;
        QTest::addRow("running 17th") << 16 << u"16,0,1,2,3,4,5,6,7,8,9,10,11,12,13,14"_s << 0;
        QTest::addRow("running task not among them")
            << 20 << u"0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15"_s << -1;
        QTest::addRow("no running task") << -1 << u"0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15"_s << -1;
    }

    void runningTaskMovesFirstBeforeTheCut()
    {
        QFETCH(int, runningAt);
        QFETCH(QString, expected);
        QFETCH(int, runningIndex);
        TimerFixture fixture;
        fixture.openStore();
        std::vector<TaskItem *> mine;
        for (int i = 0; i <= 20; ++i) {
            mine.push_back(addTask(fixture, QString::number(i), me, 10 * i));
            // Newer tasks of another account and archived ones of mine sit between them: none may
            // take a place among the 17.
            addTask(fixture, u"theirs"_s, someoneElse, 10 * i - 1);
            addTask(fixture, u"archived"_s, me, 10 * i - 2)->setArchived(true);
        }
        SnapshotBaseRequest request;
        request.userId = me;
        request.workspaceId = here;
        request.now = TimerFixture::startTime();
        if (runningAt >= 0)
            request.runningTaskId = mine[size_t(runningAt)]->id();
        const SnapshotBase base = buildSnapshotBase(fixture.context(), {}, request);
        QStringList names;
        for (const TaskSnapshot &task : base.tasks)
            names.append(task.name);
        QCOMPARE(names.join(u','), expected);
        QCOMPARE(base.runningIndex.value_or(-1), runningIndex);
        for (qsizetype i = 0; i < base.tasks.size(); ++i)
            QCOMPARE(base.tasks[i].isRunning, i == runningIndex);
    }

    void noUserOrWorkspaceListsAndSumsNothing()
    {
        TimerFixture fixture;
        fixture.openStore();
        addTask(fixture, u"mine"_s, me, 1);
        addEntry(fixture, TimerFixture::startTime().addSecs(-3600), 30);
        SnapshotTimerReading reading;
        reading.serverWeekTotal = 900;
        for (const auto &[user, workspace] : {std::pair<std::optional<QUuid>, std::optional<QUuid>> {me, {}},
                 std::pair<std::optional<QUuid>, std::optional<QUuid>> {{}, here}}) {
            SnapshotBaseRequest request;
            request.userId = user;
            request.workspaceId = workspace;
            request.now = TimerFixture::startTime();
            const SnapshotBase base = buildSnapshotBase(fixture.context(), reading, request);
            QVERIFY(base.tasks.isEmpty());
            QCOMPARE(base.today.base, 0.0);
            QCOMPARE(base.week.base, 900.0);
            QCOMPARE(base.week.delta, RunningDelta::None);
        }
    }

    void periodsAndComparisons_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("weekStartDay");
        QTest::addColumn<QList<EntrySpec>>("entries");
        // Seconds: today, its comparison, week, its comparison, month, its comparison.
        QTest::addColumn<QList<double>>("expected");

        // Sunday 15 March 2026, 10:00. A week earlier: Sunday the 8th. 20 minutes dated later today
        // count nowhere yet.
        const QList<EntrySpec> march {{3, 2, 9, 0, 45}, {3, 8, 9, 0, 120}, {3, 8, 11, 0, 60},
            {3, 9, 9, 0, 60}, {3, 15, 8, 0, 30}, {3, 15, 12, 0, 20}, {2, 10, 9, 0, 60}, {2, 15, 11, 0, 15}};
        QTest::addRow("Sunday, weeks from Monday")
            << berlinTime(3, 15, 10) << 1 << march << QList<double> {1800, 7200, 5400, 9900, 18900, 3600};
        QTest::addRow("Sunday, weeks from Sunday")
            << berlinTime(3, 15, 10) << 0 << march << QList<double> {1800, 7200, 1800, 7200, 18900, 3600};
        QTest::addRow("just after midnight, weeks from Monday")
            << berlinTime(3, 16, 0, 1) << 1 << march << QList<double> {0, 0, 0, 0, 20100, 3600 + 900};

        // The clocks go forward on 29 March: the day has 23 hours; half past midnight is today.
        QTest::addRow("spring DST day")
            << berlinTime(3, 29, 12) << 1
            << QList<EntrySpec> {{3, 29, 0, 30, 10}, {3, 22, 10, 30, 5}, {3, 22, 11, 30, 7}}
            << QList<double> {600, 300, 600, 300, 1320, 0};
        // The clocks go back on 25 October: at 23:30 the day has run 24.5 hours, and the comparison
        // stops at the end of the 18th.
        QTest::addRow("autumn DST day")
            << berlinTime(10, 25, 23, 30) << 1 << QList<EntrySpec> {{10, 18, 23, 50, 5}, {10, 19, 0, 15, 7}}
            << QList<double> {0, 300, 420, 300, 720, 0};
        // On the 31st after February, the comparison ends with February, not on the 3rd of March.
        QTest::addRow("the 31st after February")
            << berlinTime(3, 31, 12) << 1 << QList<EntrySpec> {{2, 27, 9, 0, 30}, {3, 1, 9, 0, 60}}
            << QList<double> {0, 0, 0, 0, 3600, 1800};
    }

    void periodsAndComparisons()
    {
        QFETCH(QDateTime, now);
        QFETCH(int, weekStartDay);
        QFETCH(QList<EntrySpec>, entries);
        QFETCH(QList<double>, expected);
        TimerFixture fixture;
        fixture.openStore();
        for (const auto &[month, day, hour, minute, minutes] : entries)
            addEntry(fixture, berlinTime(month, day, hour, minute), minutes);
        // Someone else's time in the same span counts nowhere.
        addEntry(fixture, now.addSecs(-60), 1, someoneElse);
        fixture.context().save(u"test entries"_s);

        SnapshotBaseRequest request;
        request.userId = me;
        request.workspaceId = here;
        request.now = now;
        request.weekStartDay = weekStartDay;
        request.zone = berlin;
        const SnapshotBase base = buildSnapshotBase(fixture.context(), {}, request);
        const QList<double> actual {base.today.base, base.today.previous, base.week.base, base.week.previous,
            base.month.base, base.month.previous};
        QCOMPARE(actual, expected);
        QCOMPARE(base.dayStart, QDateTime(now.date(), QTime(0, 0), berlin).toUTC());
        QCOMPARE(base.weekStartDay, qint64(weekStartDay));
    }

    // A launch reads the older entries after its first screen. The periods reach back to the start
    // of the previous month, which the first phase holds: the snapshot sums them without taking the
    // rest in (that would hold the main thread until the reading thread is done), to the same figures.
    void aLaunchsSnapshotSumsWhatTheFirstPhaseHolds()
    {
        TimerFixture fixture;
        fixture.openStore(true);
        addEntry(fixture, berlinTime(3, 4, 8), 30);
        addEntry(fixture, berlinTime(3, 2, 9), 20);
        addEntry(fixture, berlinTime(2, 2, 9), 15);
        // Finished long ago with its duration: read with the rest.
        const QDateTime old = QDateTime(QDate(2025, 10, 1), QTime(9, 0), berlin).toUTC();
        fixture.context().insert(TimeEntry::make({.startedAt = old,
            .endedAt = old.addSecs(3600),
            .durationSeconds = 3600.0,
            .userId = me,
            .workspaceId = here}));
        fixture.context().save(u"test entries"_s);
        fixture.quit();
        fixture.openStoreAsALaunch();
        SnapshotBaseRequest request;
        request.userId = me;
        request.workspaceId = here;
        request.now = TimerFixture::startTime();
        request.zone = berlin;
        const auto figures = [](const SnapshotBase &base) {
            return QList<double> {base.today.base, base.today.previous, base.week.base, base.week.previous,
                base.month.base, base.month.previous};
        };
        const QList<double> early = figures(buildSnapshotBase(fixture.context(), {}, request));
        QVERIFY(!fixture.context().isWhole());
        fixture.context().ensureWhole();
        QCOMPARE(early, figures(buildSnapshotBase(fixture.context(), {}, request)));
        QCOMPARE(early, (QList<double> {1800, 0, 3000, 0, 3000, 900}));
    }

    void runningEntryDelta_data()
    {
        QTest::addColumn<QDateTime>("startedAt");
        QTest::addColumn<double>("serverToday");
        QTest::addColumn<bool>("inScope");
        QTest::addColumn<int>("todayDelta");
        QTest::addColumn<int>("monthDelta");

        const QDateTime now = berlinTime(3, 16, 0, 10);
        const int none = int(RunningDelta::None);
        const int gap = int(RunningDelta::ServerGap);
        const int elapsed = int(RunningDelta::Elapsed);
        QTest::addRow("started today") << now.addSecs(-300) << 0.0 << true << elapsed << elapsed;
        QTest::addRow("started before midnight") << now.addSecs(-1200) << 0.0 << true << none << elapsed;
        QTest::addRow("server totals known") << now.addSecs(-1200) << 600.0 << true << gap << elapsed;
        QTest::addRow("not in scope") << now.addSecs(-300) << 600.0 << false << none << none;
    }

    void runningEntryDelta()
    {
        QFETCH(QDateTime, startedAt);
        QFETCH(double, serverToday);
        QFETCH(bool, inScope);
        QFETCH(int, todayDelta);
        QFETCH(int, monthDelta);
        TimerFixture fixture;
        fixture.openStore();
        TimeEntry *running = fixture.context().insert(TimeEntry::make(
            {.startedAt = startedAt.toUTC(), .userId = inScope ? me : someoneElse, .workspaceId = here}));
        SnapshotTimerReading reading;
        reading.runningEntry = running;
        reading.serverTodayTotal = serverToday;
        SnapshotBaseRequest request;
        request.userId = me;
        request.workspaceId = here;
        request.now = berlinTime(3, 16, 0, 10);
        request.zone = berlin;
        const SnapshotBase base = buildSnapshotBase(fixture.context(), reading, request);
        QCOMPARE(int(base.today.delta), todayDelta);
        QCOMPARE(int(base.month.delta), monthDelta);
        QCOMPARE(base.today.base, serverToday);
    }
};

QTEST_GUILESS_MAIN(SnapshotBaseTest)
#include "tst_snapshotbase.moc"
