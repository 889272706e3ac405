// The long-running alert, the periods of the server totals, the timer's settings and the time range
// of a pending entry.
#include "TimerFixture.h"

#include "platform/foundation/Logging.h"
#include "timer/PendingTimeEntrySyncIssue.h"
#include "timer/TotalsCalendar.h"

using namespace Qt::StringLiterals;

class TimerAlertsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void alertIsScheduledForTheThreshold_data();
    void alertIsScheduledForTheThreshold();
    void alertIsNotRepeatedForTheSameThreshold();
    void alertIsReplacedBySwitchAndRemovedByStop();
    void alertTitleWithoutTask();
    void weekPeriods_data();
    void weekPeriods();
    void monthAndDayStartAtLocalMidnight();
    void refetchWithoutScopeDoesNothing();
    void settingsReadWithDefaults_data();
    void settingsReadWithDefaults();
    void syncIssueTimeRange();
};

void TimerAlertsTest::alertIsScheduledForTheThreshold_data()
{
    QTest::addColumn<QVariant>("enabled");
    QTest::addColumn<QVariant>("thresholdHours");
    QTest::addColumn<int>("expectedHours"); // 0: no alert

    QTest::addRow("notifications never set") << QVariant() << QVariant() << 0;
    QTest::addRow("notifications off") << QVariant(false) << QVariant() << 0;
    QTest::addRow("default 2 h") << QVariant(true) << QVariant() << 2;
    QTest::addRow("threshold 0 gives 1 h") << QVariant(true) << QVariant(0) << 1;
    QTest::addRow("threshold 5") << QVariant(true) << QVariant(5) << 5;
}

void TimerAlertsTest::alertIsScheduledForTheThreshold()
{
    QFETCH(QVariant, enabled);
    QFETCH(QVariant, thresholdHours);
    QFETCH(int, expectedHours);

    TimerFixture f;
    if (enabled.isValid())
        f.settings.setValue(TimerSettings::notificationsEnabledKey, enabled.toBool());
    if (thresholdHours.isValid())
        f.settings.setValue(TimerSettings::longTimerThresholdHoursKey, thresholdHours.toInt());
    f.openStore();
    TaskItem *task = f.addTask(u"Build"_s);
    TimerEngine &engine = f.makeEngine();
    engine.start(*task);
    TimeEntry *entry = engine.currentEntry();

    if (expectedHours == 0) {
        QVERIFY(f.userNotifications.pendingRequests().isEmpty());
        QVERIFY(!entry->longRunningAlertThresholdHours());
        QCOMPARE(f.saves, QStringList {u"start timer"_s});
        return;
    }
    const QList<PendingUserNotification> pending = f.userNotifications.pendingRequests();
    QCOMPARE(pending.size(), 1);
    QCOMPARE(pending.first().request.identifier, u"long-running-timer"_s);
    QCOMPARE(pending.first().request.title, u"Timer still running"_s);
    QVERIFY(pending.first().request.body.contains(u"Build"_s));
    QCOMPARE(*pending.first().request.interval, expectedHours * 3600.0);
    QCOMPARE(entry->longRunningAlertThresholdHours(), std::optional(expectedHours));
    QCOMPARE(f.saves, (QStringList {u"start timer"_s, u"record long-running timer alert"_s}));
}

void TimerAlertsTest::alertIsNotRepeatedForTheSameThreshold()
{
    TimerFixture f;
    f.settings.setValue(TimerSettings::notificationsEnabledKey, true);
    f.openStore();
    TaskItem *task = f.addTask(u"Build"_s);
    TimerEngine &engine = f.makeEngine();
    engine.start(*task);
    TimeEntry *entry = engine.currentEntry();

    engine.scheduleLongRunningAlert(entry);
    QCOMPARE(f.userNotifications.calls().count(u"add long-running-timer"_s), 1);

    f.settings.setValue(TimerSettings::longTimerThresholdHoursKey, 3);
    f.clock.advance(3'600'000);
    engine.scheduleLongRunningAlert(entry);
    QCOMPARE(f.userNotifications.calls().count(u"add long-running-timer"_s), 2);
    QCOMPARE(entry->longRunningAlertThresholdHours(), std::optional(3));
    // Due when the entry will have run 3 h: 2 h from now.
    QCOMPARE(*f.userNotifications.pendingRequests().first().request.interval, 7200.0);
}

void TimerAlertsTest::alertIsReplacedBySwitchAndRemovedByStop()
{
    TimerFixture f;
    f.settings.setValue(TimerSettings::notificationsEnabledKey, true);
    f.openStore();
    TaskItem *first = f.addTask(u"First"_s);
    TaskItem *second = f.addTask(u"Second"_s);
    TimerEngine &engine = f.makeEngine();
    engine.start(*first);
    f.clock.advance(600'000);
    engine.start(*second);

    const QList<PendingUserNotification> pending = f.userNotifications.pendingRequests();
    QCOMPARE(pending.size(), 1);
    QVERIFY(pending.first().request.body.contains(u"Second"_s));

    f.clock.advance(600'000);
    engine.stop();
    QVERIFY(f.userNotifications.pendingRequests().isEmpty());
}

void TimerAlertsTest::alertTitleWithoutTask()
{
    TimerFixture f;
    f.settings.setValue(TimerSettings::notificationsEnabledKey, true);
    f.openStore();
    TimeEntry::Values values;
    values.startedAt = f.clock.now();
    TimeEntry *entry = f.context().insert(TimeEntry::make(values));
    f.context().save(u"test"_s);

    f.makeEngine(); // resumes it and schedules its alert

    QCOMPARE(f.userNotifications.pendingRequests().size(), 1);
    QVERIFY(f.userNotifications.pendingRequests().first().request.body.contains(u"\"Untitled\""_s));
    QCOMPARE(entry->longRunningAlertThresholdHours(), std::optional(2));
}

void TimerAlertsTest::weekPeriods_data()
{
    QTest::addColumn<bool>("monday");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QDate>("weekStart");

    // 2026-03-08 is a Sunday.
    QTest::addRow("Monday weeks, on a Sunday") << true << QDate(2026, 3, 8) << QDate(2026, 3, 2);
    QTest::addRow("Sunday weeks, on a Sunday") << false << QDate(2026, 3, 8) << QDate(2026, 3, 8);
    QTest::addRow("Monday weeks, on a Monday") << true << QDate(2026, 3, 9) << QDate(2026, 3, 9);
    QTest::addRow("Sunday weeks, on a Saturday") << false << QDate(2026, 3, 7) << QDate(2026, 3, 1);
}

void TimerAlertsTest::weekPeriods()
{
    QFETCH(bool, monday);
    QFETCH(QDate, day);
    QFETCH(QDate, weekStart);

    const QTimeZone berlin("Europe/Berlin");
    const TotalsCalendar calendar(monday, berlin);
    const auto [start, end] = calendar.week(QDateTime(day, QTime(23, 30), berlin));
    QCOMPARE(start, QDateTime(weekStart, QTime(0, 0), berlin));
    QCOMPARE(end, QDateTime(weekStart.addDays(7), QTime(0, 0), berlin));
    QCOMPARE(start.timeSpec(), Qt::UTC);
}

void TimerAlertsTest::monthAndDayStartAtLocalMidnight()
{
    const QTimeZone tokyo("Asia/Tokyo");
    const TotalsCalendar calendar(true, tokyo);
    // 20:00 UTC on 31 March is 1 April in Tokyo.
    const QDateTime instant(QDate(2026, 3, 31), QTime(20, 0), QTimeZone::utc());
    const QDateTime midnight(QDate(2026, 3, 31), QTime(15, 0), QTimeZone::utc());
    QCOMPARE(calendar.startOfDay(instant), midnight);
    QCOMPARE(calendar.day(instant), std::pair(midnight, midnight.addDays(1)));
    QCOMPARE(calendar.month(instant),
        std::pair(midnight, QDateTime(QDate(2026, 4, 30), QTime(15, 0), QTimeZone::utc())));
}

void TimerAlertsTest::refetchWithoutScopeDoesNothing()
{
    TimerFixture f;
    TimerEngine &engine = f.makeEngine();
    LogCapture log;
    QSignalSpy totals(&engine, &TimerEngine::serverTotalsChanged);

    QCoro::waitFor(engine.refetchServerTotals());
    QCOMPARE(totals.count(), 0);
    QVERIFY(log.messages().isEmpty());
}

void TimerAlertsTest::settingsReadWithDefaults_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<double>("expected");

    QTest::addRow("discard threshold absent")
        << TimerSettings::shortEntryDiscardThresholdKey << QVariant() << 5.0;
    QTest::addRow("discard threshold 10")
        << TimerSettings::shortEntryDiscardThresholdKey << QVariant(10) << 10.0;
    QTest::addRow("discard threshold as text")
        << TimerSettings::shortEntryDiscardThresholdKey << QVariant(u"10"_s) << 5.0;
    QTest::addRow("long timer absent") << TimerSettings::longTimerThresholdHoursKey << QVariant() << 2.0;
    QTest::addRow("long timer 2.5 is not whole")
        << TimerSettings::longTimerThresholdHoursKey << QVariant(2.5) << 2.0;
    QTest::addRow("idle absent") << TimerSettings::idleThresholdMinutesKey << QVariant() << 300.0;
    QTest::addRow("idle 0") << TimerSettings::idleThresholdMinutesKey << QVariant(0) << 0.0;
    QTest::addRow("idle huge saturates")
        << TimerSettings::idleThresholdMinutesKey << QVariant(qint64(1) << 62)
        << double(std::numeric_limits<qint64>::max());
    QTest::addRow("rounding negative") << TimerSettings::timeRoundingMinutesKey << QVariant(-15) << 0.0;
    QTest::addRow("week start absent: Monday") << TimerSettings::weekStartDayKey << QVariant() << 1.0;
    QTest::addRow("week start 1: Monday") << TimerSettings::weekStartDayKey << QVariant(1) << 1.0;
    QTest::addRow("week start 0: Sunday") << TimerSettings::weekStartDayKey << QVariant(0) << 0.0;
    QTest::addRow("week start as text: Monday") << TimerSettings::weekStartDayKey << QVariant(u"0"_s) << 1.0;
    QTest::addRow("rate 85.5") << TimerSettings::defaultHourlyRateKey << QVariant(85.5) << 85.5;
    QTest::addRow("rate 0") << TimerSettings::defaultHourlyRateKey << QVariant(0.0) << -1.0;
}

void TimerAlertsTest::settingsReadWithDefaults()
{
    QFETCH(QString, key);
    QFETCH(QVariant, stored);
    QFETCH(double, expected);

    QTemporaryDir dir;
    Settings store(dir.filePath(u"settings.ini"_s));
    if (stored.typeId() == QMetaType::QString)
        store.setValue(key, stored.toString());
    else if (stored.typeId() == QMetaType::Double)
        store.setValue(key, stored.toDouble());
    else if (stored.typeId() == QMetaType::LongLong)
        store.setValue(key, stored.toLongLong());
    else if (stored.isValid())
        store.setValue(key, stored.toInt());
    const TimerSettings settings(&store);

    if (key == TimerSettings::shortEntryDiscardThresholdKey)
        QCOMPARE(settings.shortEntryDiscardThreshold(), expected);
    else if (key == TimerSettings::longTimerThresholdHoursKey)
        QCOMPARE(double(settings.longTimerThresholdHours()), expected);
    else if (key == TimerSettings::idleThresholdMinutesKey)
        QCOMPARE(settings.idleThresholdSeconds(), expected);
    else if (key == TimerSettings::timeRoundingMinutesKey)
        QCOMPARE(double(settings.timeRoundingMinutes()), expected);
    else if (key == TimerSettings::weekStartDayKey)
        QCOMPARE(settings.weekStartsOnMonday(), expected == 1.0);
    else if (expected < 0)
        QVERIFY(!settings.defaultHourlyRate());
    else
        QCOMPARE(settings.defaultHourlyRate(), Decimal::fromString(QString::number(expected)));
}

void TimerAlertsTest::syncIssueTimeRange()
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QDateTime start(QDate(2026, 3, 4), QTime(22, 15), Qt::LocalTime);
    TimeEntry::Values values;
    values.startedAt = start.toUTC();
    std::shared_ptr<TimeEntry> entry = TimeEntry::make(values);
    const QString startText = english.toString(start.date(), u"MMM d, yyyy"_s) + u", "_s
        + english.toString(start.time(), QLocale::ShortFormat);

    QCOMPARE(PendingTimeEntrySyncIssue::syncIssueTimeRange(*entry, english), u"Started "_s + startText);

    // Ending on the next day still shows the end's time only.
    entry->setEndedAt(start.addSecs(3 * 3600).toUTC());
    QCOMPARE(PendingTimeEntrySyncIssue::syncIssueTimeRange(*entry, english),
        startText + u" \u2013 "_s + english.toString(start.addSecs(3 * 3600).time(), QLocale::ShortFormat));
}

QTEST_GUILESS_MAIN(TimerAlertsTest)
#include "tst_timeralerts.moc"
