// Starting, switching, stopping and toggling timers against a real store: the new entry's values,
// the stop's guard, discard and rounding, the stale cap, and what a run holds and releases.
#include "TimerFixture.h"

#include "platform/foundation/AppNotificationName.h"
#include "timer/TimeEntryWriter.h"

using namespace Qt::StringLiterals;

namespace {

Decimal money(const char *text)
{
    return *Decimal::fromString(QString::fromLatin1(text));
}

} // namespace

class TimerStartStopTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void newEntryValues_data();
    void newEntryValues();
    void newEntryRulesByOrigin_data();
    void newEntryRulesByOrigin();
    void stopOutcome_data();
    void stopOutcome();
    void stopReleasesTheRun();
    void stopWithNothingRunningChangesNothing();
    void silentStopLeavesTheRunToTheCaller();
    void switchSavesAsSwapAndDiscardsAShortOldEntry();
    void switchCapsAStaleEntry_data();
    void switchCapsAStaleEntry();
    void endedCurrentEntryDoesNotCountAsRunning();
    void startClearsTheIdleQuestion();
    void toggleCarriesTheLatestFinishedNote();
    void toggleRightAfterAStartSwitches();
    void deletingTheRunningTaskEndsTheRun();
    void deleteThroughTheWriter_data();
    void deleteThroughTheWriter();
};

void TimerStartStopTest::newEntryValues_data()
{
    QTest::addColumn<bool>("billable");
    QTest::addColumn<QString>("projectRate");
    QTest::addColumn<QString>("clientRate");
    QTest::addColumn<double>("defaultRate");
    QTest::addColumn<bool>("withWorkspace");
    QTest::addColumn<QString>("expectedRate");

    QTest::addRow("billable, project rate") << true << u"120"_s << u"90"_s << 42.5 << true << u"120"_s;
    QTest::addRow("non-billable") << false << u"120"_s << QString() << 0.0 << true << u"120"_s;
    QTest::addRow("client rate when the project has none")
        << true << QString() << u"90"_s << 42.5 << true << u"90"_s;
    QTest::addRow("project rate 0 is taken") << true << u"0"_s << u"90"_s << 42.5 << false << u"0"_s;
    QTest::addRow("default rate setting") << true << QString() << QString() << 42.5 << false << u"42.5"_s;
    QTest::addRow("default rate 0 gives none") << true << QString() << QString() << 0.0 << false << QString();
    QTest::addRow("negative default gives none")
        << true << QString() << QString() << -10.0 << false << QString();
}

// Every screen's new entries come from one writer: the rate, billing and rounding of each origin,
// as one table. The task has its own rate 999, which no origin takes; its project's 120 when set.
void TimerStartStopTest::newEntryRulesByOrigin_data()
{
    QTest::addColumn<int>("origin");
    QTest::addColumn<bool>("taskBillable");
    QTest::addColumn<bool>("choice");
    QTest::addColumn<bool>("projectRate");
    QTest::addColumn<int>("minutes"); // none: running
    QTest::addColumn<bool>("billable");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<double>("duration"); // -1: none
    QTest::addColumn<bool>("serverTaskId");

    const auto timer = int(NewEntryOrigin::Timer);
    const auto sheet = int(NewEntryOrigin::EntrySheet);
    const auto calendar = int(NewEntryOrigin::CalendarEvent);
    const auto dayEditor = int(NewEntryOrigin::DayEditor);
    // Rounding is 15 minutes throughout: 50 minutes store 60, 61 minutes store 75.
    QTest::addRow("timer: as its task, the task's rate, unrounded while running")
        << timer << true << true << true << -1 << true << u"120"_s << -1.0 << true;
    QTest::addRow("timer: a task not billable")
        << timer << false << true << true << -1 << false << u"120"_s << -1.0 << true;
    QTest::addRow("sheet: as ticked, no rate, rounded up")
        << sheet << false << true << true << 50 << true << QString() << 3600.0 << false;
    QTest::addRow("sheet: unticked") << sheet << true << false << true << 61 << false << QString() << 4500.0
                                     << false;
    QTest::addRow("calendar: the project's rate makes it billable")
        << calendar << false << true << true << 50 << true << u"120"_s << 3600.0 << false;
    QTest::addRow("calendar: no rate, not billable")
        << calendar << true << true << false << 60 << false << QString() << 3600.0 << false;
    QTest::addRow("day editor: as its task")
        << dayEditor << true << true << false << 61 << true << QString() << 4500.0 << true;
    QTest::addRow("day editor: marked not billable")
        << dayEditor << true << false << true << 50 << false << u"120"_s << 3600.0 << true;
    QTest::addRow("day editor: a task not billable")
        << dayEditor << false << true << true << 50 << false << u"120"_s << 3600.0 << true;
}

void TimerStartStopTest::newEntryRulesByOrigin()
{
    QFETCH(int, origin);
    QFETCH(bool, taskBillable);
    QFETCH(bool, choice);
    QFETCH(bool, projectRate);
    QFETCH(int, minutes);
    TimerFixture f;
    f.openStore();
    f.settings.setValue(TimerSettings::timeRoundingMinutesKey, 15);
    const QUuid projectWorkspace = QUuid::createUuid();
    Project::Values projectValues;
    projectValues.name = u"Site"_s;
    projectValues.workspaceId = projectWorkspace;
    if (projectRate)
        projectValues.defaultRate = money("120");
    Project *project = f.context().insert(Project::make(projectValues));
    TaskItem *task = f.addTask(u"Build"_s, taskBillable, project);
    task->setHourlyRate(money("999"));
    task->setSupabaseId(QUuid::createUuid());
    TimerEngine &engine = f.makeEngine();
    const QUuid user = QUuid::createUuid();
    engine.setCurrentUserId(user);

    const QDateTime start = f.clock.now().addSecs(-7200);
    const std::optional<QDateTime> end
        = minutes < 0 ? std::nullopt : std::optional(start.addSecs(qint64(minutes) * 60));
    TimeEntry *entry = TimeEntryWriter(engine).create({.origin = NewEntryOrigin(origin),
        .task = task,
        .startedAt = start,
        .endedAt = end,
        .note = u"  as typed "_s,
        .billableChoice = choice,
        .userId = std::nullopt});

    QTEST(entry->isBillable(), "billable");
    QCOMPARE(entry->billingStatusRaw(), entry->isBillable() ? u"unbilled"_s : u"nonBillable"_s);
    QFETCH(QString, rate);
    QCOMPARE(entry->hourlyRate(), rate.isEmpty() ? std::nullopt : Decimal::fromString(rate));
    QFETCH(double, duration);
    QCOMPARE(entry->durationSeconds(), duration < 0 ? std::nullopt : std::optional(duration));
    QCOMPARE(entry->roundingMinutes(), end ? std::optional(15) : std::nullopt);
    QFETCH(bool, serverTaskId);
    QCOMPARE(entry->taskSupabaseId(), serverTaskId ? task->supabaseId() : std::nullopt);
    QCOMPARE(entry->startedAt(), start);
    QCOMPARE(entry->endedAt(), end);
    QCOMPARE(entry->note(), u"  as typed "_s);
    QCOMPARE(entry->userId(), std::optional(user));
    QCOMPARE(entry->workspaceId(), std::optional(projectWorkspace)); // no current workspace
    QCOMPARE(entry->task(), task);
    QVERIFY(entry->needsSync());
}

void TimerStartStopTest::newEntryValues()
{
    QFETCH(bool, billable);
    QFETCH(QString, projectRate);
    QFETCH(QString, clientRate);
    QFETCH(double, defaultRate);
    QFETCH(bool, withWorkspace);
    QFETCH(QString, expectedRate);

    TimerFixture f;
    f.openStore();
    f.settings.setValue(TimerSettings::defaultHourlyRateKey, defaultRate);
    const QUuid projectWorkspace = QUuid::createUuid();
    Client::Values clientValues;
    clientValues.name = u"Acme"_s;
    if (!clientRate.isEmpty())
        clientValues.defaultRate = Decimal::fromString(clientRate);
    Client *client = f.context().insert(Client::make(clientValues));
    Project::Values projectValues;
    projectValues.name = u"Site"_s;
    projectValues.client = client;
    projectValues.workspaceId = projectWorkspace;
    if (!projectRate.isEmpty())
        projectValues.defaultRate = Decimal::fromString(projectRate);
    Project *project = f.context().insert(Project::make(projectValues));
    TaskItem *task = f.addTask(u"Build"_s, billable, project);
    task->setHourlyRate(money("999"));

    TimerEngine &engine = f.makeEngine();
    const QUuid userId = QUuid::createUuid();
    const QUuid workspaceId = QUuid::createUuid();
    engine.setCurrentUserId(userId);
    if (withWorkspace)
        engine.setCurrentWorkspaceId(workspaceId);
    engine.start(*task, u"note"_s);

    TimeEntry *entry = engine.currentEntry();
    QVERIFY(entry);
    QVERIFY(engine.isRunning());
    QCOMPARE(entry->startedAt(), f.clock.now());
    QCOMPARE(entry->createdAt(), f.clock.now());
    QCOMPARE(task->lastUsedAt(), f.clock.now());
    QCOMPARE(entry->note(), u"note"_s);
    QCOMPARE(entry->isBillable(), billable);
    QCOMPARE(entry->billingStatusRaw(), billable ? u"unbilled"_s : u"nonBillable"_s);
    QCOMPARE(entry->hourlyRate(), expectedRate.isEmpty() ? std::nullopt : Decimal::fromString(expectedRate));
    QCOMPARE(entry->task(), task);
    QCOMPARE(entry->taskSupabaseId(), task->supabaseId());
    QCOMPARE(entry->userId(), std::optional(userId));
    QCOMPARE(entry->workspaceId(), std::optional(withWorkspace ? workspaceId : projectWorkspace));
    QVERIFY(entry->needsSync());
    QVERIFY(!entry->durationSeconds());
    QCOMPARE(f.saves, QStringList {u"start timer"_s});
    // Saved to the store, not only in memory.
    QVERIFY(!f.context().hasChanges());
}

void TimerStartStopTest::stopOutcome_data()
{
    QTest::addColumn<double>("runSeconds");
    QTest::addColumn<bool>("force");
    QTest::addColumn<QVariant>("roundingSetting");
    QTest::addColumn<QVariant>("thresholdSetting");
    QTest::addColumn<QString>("outcome"); // ignored, discarded or kept
    QTest::addColumn<double>("duration"); // the final length: the raw one when discarded
    QTest::addColumn<int>("rounding");

    const QVariant none;
    QTest::addRow("1.0 s is ignored") << 1.0 << false << none << none << u"ignored"_s << 0.0 << 0;
    QTest::addRow("1.0 s forced is discarded") << 1.0 << true << none << none << u"discarded"_s << 1.0 << 0;
    QTest::addRow("1.25 s passes the guard") << 1.25 << false << none << none << u"discarded"_s << 1.25 << 0;
    QTest::addRow("4.9 s is discarded") << 4.9 << false << none << none << u"discarded"_s << 4.9 << 0;
    QTest::addRow("5.0 s is kept") << 5.0 << false << none << none << u"kept"_s << 5.0 << 0;
    QTest::addRow("no rounding keeps the fraction")
        << 61.7 << false << none << none << u"kept"_s << 61.7 << 0;
    QTest::addRow("15 min: 61 s") << 61.0 << false << QVariant(15) << none << u"kept"_s << 900.0 << 15;
    QTest::addRow("15 min: 900 s stays")
        << 900.0 << false << QVariant(15) << none << u"kept"_s << 900.0 << 15;
    QTest::addRow("15 min: 901 s") << 901.0 << false << QVariant(15) << none << u"kept"_s << 1800.0 << 15;
    QTest::addRow("5 min: 299.5 s") << 299.5 << false << QVariant(5) << none << u"kept"_s << 300.0 << 5;
    QTest::addRow("5 min: 301 s") << 301.0 << false << QVariant(5) << none << u"kept"_s << 600.0 << 5;
    QTest::addRow("negative rounding is none")
        << 61.0 << false << QVariant(-5) << none << u"kept"_s << 61.0 << 0;
    QTest::addRow("threshold 0 keeps 2 s") << 2.0 << false << none << QVariant(0) << u"kept"_s << 2.0 << 0;
    QTest::addRow("threshold 2.5 is not whole: 5 s applies")
        << 4.0 << false << none << QVariant(2.5) << u"discarded"_s << 4.0 << 0;
    QTest::addRow("threshold 10") << 9.0 << false << none << QVariant(10) << u"discarded"_s << 9.0 << 0;
    QTest::addRow("start in the future is ignored")
        << -30.0 << false << none << none << u"ignored"_s << 0.0 << 0;
    QTest::addRow("start in the future forced")
        << -30.0 << true << none << none << u"discarded"_s << 0.0 << 0;
}

void TimerStartStopTest::stopOutcome()
{
    QFETCH(double, runSeconds);
    QFETCH(bool, force);
    QFETCH(QVariant, roundingSetting);
    QFETCH(QVariant, thresholdSetting);
    QFETCH(QString, outcome);
    QFETCH(double, duration);
    QFETCH(int, rounding);

    TimerFixture f;
    f.openStore();
    if (roundingSetting.isValid())
        f.settings.setValue(TimerSettings::timeRoundingMinutesKey, roundingSetting.toInt());
    if (thresholdSetting.typeId() == QMetaType::Double)
        f.settings.setValue(TimerSettings::shortEntryDiscardThresholdKey, thresholdSetting.toDouble());
    else if (thresholdSetting.isValid())
        f.settings.setValue(TimerSettings::shortEntryDiscardThresholdKey, thresholdSetting.toInt());
    TaskItem *task = f.addTask(u"Build"_s);
    TimerEngine &engine = f.makeEngine();
    engine.start(*task);
    TimeEntry *entry = engine.currentEntry();
    const QUuid id = entry->id();
    if (runSeconds < 0)
        entry->setStartedAt(f.clock.now().addMSecs(qint64(-runSeconds * 1000)));
    else
        f.clock.advance(qint64(runSeconds * 1000));

    engine.stop(force);

    if (outcome == u"ignored"_s) {
        QCOMPARE(engine.currentEntry(), entry);
        QVERIFY(engine.isRunning());
        QCOMPARE(f.saves, QStringList {u"start timer"_s});
        return;
    }
    QVERIFY(!engine.currentEntry());
    QCOMPARE(f.saves.last(), u"stop timer"_s);
    QCOMPARE(engine.lastStoppedTask(), task);
    QCOMPARE(engine.lastStoppedFinalDuration(), duration);
    TimeEntry *stored = f.context().find<TimeEntry>(id);
    if (outcome == u"discarded"_s) {
        QVERIFY(!stored);
        return;
    }
    QVERIFY(stored);
    QCOMPARE(stored->endedAt(), std::optional(f.clock.now()));
    QVERIFY(stored->needsSync());
    QCOMPARE(*stored->durationSeconds(), duration);
    QCOMPARE(stored->roundingMinutes(), std::optional(rounding));
    QCOMPARE(engine.lastStoppedRawDuration(), runSeconds);
}

void TimerStartStopTest::stopReleasesTheRun()
{
    TimerFixture f;
    f.openStore();
    f.settings.setValue(TimerSettings::notificationsEnabledKey, true);
    TaskItem *task = f.addTask(u"Build"_s);
    task->setStageName(u"QA"_s);
    TimerEngine &engine = f.makeEngine();
    engine.start(*task);
    QCOMPARE(f.assertion.heldCount(), 1);
    QVERIFY(engine.isIdlePolling());
    QCOMPARE(f.userNotifications.pendingRequests().size(), 1);

    QList<QDateTime> posted;
    auto observation = f.notifications.observe(
        AppNotificationName::timeEntriesChanged, &engine, [&](const AppNotification &notification) {
            posted.append(notification.userInfo.value(u"date"_s).toDateTime());
            // Observers still find the stopped entry in currentEntry, already ended.
            QVERIFY(engine.currentEntry());
            QVERIFY(!engine.isRunning());
        });
    f.clock.advance(600'000);
    TimeEntry *entry = engine.currentEntry();
    engine.stop();

    QCOMPARE(posted, QList<QDateTime> {f.clock.now()});
    QCOMPARE(f.assertion.heldCount(), 0);
    QCOMPARE(f.assertion.events(), (QStringList {u"begin Active timer"_s, u"end Active timer"_s}));
    QVERIFY(!engine.isIdlePolling());
    QVERIFY(f.userNotifications.pendingRequests().isEmpty());
    QCOMPARE(f.userNotifications.calls().mid(f.userNotifications.calls().size() - 2),
        (QStringList {u"removePending long-running-timer"_s, u"removeDelivered long-running-timer"_s}));
    // The stage gives the category when activity capture has none.
    QCOMPARE(entry->categoryName(), std::optional(u"QA"_s));
    QCOMPARE(entry->categoryColorHex(), std::optional(u"#34C759"_s));
    QCOMPARE(entry->categorySystemKeyRaw(), std::optional(u"review"_s));
    QCOMPARE(entry->categoryConfidence(), std::optional(0.6));
    QCOMPARE(entry->categorySource(), std::optional(u"legacy_task_stage"_s));
}

void TimerStartStopTest::stopWithNothingRunningChangesNothing()
{
    TimerFixture f;
    TimerEngine &engine = f.makeEngine();
    QSignalSpy changed(&engine, &TimerEngine::currentEntryChanged);
    QVERIFY(!engine.stop(true));
    QVERIFY(f.saves.isEmpty());
    QCOMPARE(changed.count(), 0);
    QCOMPARE(engine.elapsed(), 0.0);
}

void TimerStartStopTest::silentStopLeavesTheRunToTheCaller()
{
    TimerFixture f;
    f.openStore();
    TaskItem *task = f.addTask(u"Build"_s);
    TimerEngine &engine = f.makeEngine();
    engine.start(*task);
    f.clock.advance(60'000);
    TimeEntry *entry = engine.currentEntry();

    engine.stop(true, true);

    QCOMPARE(engine.currentEntry(), entry);
    QVERIFY(entry->endedAt());
    QCOMPARE(*entry->durationSeconds(), 60.0);
    QCOMPARE(f.saves, QStringList {u"start timer"_s});
    QVERIFY(f.context().hasChanges());
    QCOMPARE(f.assertion.heldCount(), 1);
    QVERIFY(engine.isIdlePolling());
}

void TimerStartStopTest::switchSavesAsSwapAndDiscardsAShortOldEntry()
{
    TimerFixture f;
    f.openStore();
    TaskItem *first = f.addTask(u"A"_s);
    TaskItem *second = f.addTask(u"B"_s);
    TimerEngine &engine = f.makeEngine();
    engine.start(*first);
    const QUuid firstId = engine.currentEntryId();
    f.clock.advance(1000);
    engine.start(*second);

    QVERIFY(!f.context().find<TimeEntry>(firstId));
    QCOMPARE(f.entries().size(), size_t(1));
    QCOMPARE(engine.currentEntry()->task(), second);
    QCOMPARE(f.saves, (QStringList {u"start timer"_s, u"swap timer"_s}));
    // One hold at a time.
    QCOMPARE(f.assertion.heldCount(), 1);
    QCOMPARE(f.assertion.events().size(), 3);

    // Starting the running task again is a switch too.
    f.clock.advance(60'000);
    engine.start(*second);
    QCOMPARE(f.entries().size(), size_t(2));
    QCOMPARE(f.saves.last(), u"swap timer"_s);
}

void TimerStartStopTest::switchCapsAStaleEntry_data()
{
    QTest::addColumn<QVariant>("thresholdHours");
    QTest::addColumn<double>("runSeconds");
    QTest::addColumn<double>("capSeconds"); // 0: stopped normally

    const QVariant none;
    QTest::addRow("8 h 1 s, default") << none << 28'801.0 << 28'800.0;
    QTest::addRow("exactly 8 h is stopped") << none << 28'800.0 << 0.0;
    QTest::addRow("7 h 59 min is stopped") << none << 28'740.0 << 0.0;
    QTest::addRow("threshold 1 h still caps at 8 h") << QVariant(1) << 28'801.0 << 28'800.0;
    QTest::addRow("threshold 3 h caps at 12 h") << QVariant(3) << 43'201.0 << 43'200.0;
    QTest::addRow("threshold 3 h: 9 h is stopped") << QVariant(3) << 32'400.0 << 0.0;
}

void TimerStartStopTest::switchCapsAStaleEntry()
{
    QFETCH(QVariant, thresholdHours);
    QFETCH(double, runSeconds);
    QFETCH(double, capSeconds);

    TimerFixture f;
    f.openStore();
    if (thresholdHours.isValid())
        f.settings.setValue(TimerSettings::longTimerThresholdHoursKey, thresholdHours.toInt());
    f.settings.setValue(TimerSettings::notificationsEnabledKey, true);
    f.settings.setValue(TimerSettings::timeRoundingMinutesKey, 15);
    TaskItem *first = f.addTask(u"A"_s);
    TaskItem *second = f.addTask(u"B"_s);
    TimerEngine &engine = f.makeEngine();
    engine.start(*first);
    TimeEntry *old = engine.currentEntry();
    f.clock.advance(qint64(runSeconds * 1000));
    engine.start(*second);

    QVERIFY(old->endedAt());
    QVERIFY(old->needsSync());
    QCOMPARE(engine.currentEntry()->task(), second);
    if (capSeconds > 0) {
        QCOMPARE(*old->endedAt(), old->startedAt().addMSecs(qint64(capSeconds * 1000)));
        QCOMPARE(*old->durationSeconds(), capSeconds);
        QCOMPARE(old->roundingMinutes(), std::optional(0));
        QCOMPARE(old->lastSyncError(), std::optional(TimerEngine::staleCapMessage));
        QCOMPARE(f.saves.mid(2, 2),
            (QStringList {u"cap stale running timer before task switch"_s, u"swap timer"_s}));
    } else {
        QCOMPARE(*old->endedAt(), f.clock.now());
        QCOMPARE(old->roundingMinutes(), std::optional(15));
        QVERIFY(!old->lastSyncError());
        QCOMPARE(f.saves.mid(2, 1), QStringList {u"swap timer"_s});
    }
    // The new run has its own alert and hold.
    QCOMPARE(f.userNotifications.pendingRequests().size(), 1);
    QCOMPARE(f.assertion.heldCount(), 1);
}

void TimerStartStopTest::endedCurrentEntryDoesNotCountAsRunning()
{
    TimerFixture f;
    f.openStore();
    TaskItem *task = f.addTask(u"A"_s);
    TimerEngine &engine = f.makeEngine();
    engine.start(*task);
    f.clock.advance(60'000);
    engine.stop(true, true);
    QVERIFY(!engine.isRunning());
    QCOMPARE(engine.elapsed(), 0.0);

    engine.start(*task);
    QCOMPARE(f.saves.last(), u"start timer"_s);
}

void TimerStartStopTest::startClearsTheIdleQuestion()
{
    TimerFixture f;
    f.openStore();
    TaskItem *task = f.addTask(u"A"_s);
    TimerEngine &engine = f.makeEngine();
    engine.start(*task);
    f.power.sleep();
    f.clock.advance(600'000);
    f.power.wake();
    QVERIFY(engine.idlePromptState());

    engine.start(*task);
    QVERIFY(!engine.idlePromptState());
}

void TimerStartStopTest::toggleCarriesTheLatestFinishedNote()
{
    TimerFixture f;
    f.openStore();
    TaskItem *task = f.addTask(u"A"_s);
    TaskItem *other = f.addTask(u"B"_s);
    TimerEngine &engine = f.makeEngine();

    engine.toggle(*task);
    QCOMPARE(engine.currentEntry()->note(), QString());
    engine.currentEntry()->setNote(u"first"_s);
    f.clock.advance(60'000);
    engine.stop();
    engine.start(*task, u"second"_s);
    f.clock.advance(60'000);
    engine.stop();
    engine.start(*task, u"running"_s);
    f.clock.advance(60'000);

    // The running entry of the same task is stopped by the call, but its note is not the one carried.
    engine.toggle(*task);
    QCOMPARE(engine.currentEntry()->note(), u"second"_s);
    QCOMPARE(engine.currentEntry()->task(), task);

    f.clock.advance(60'000);
    engine.toggle(*other);
    QCOMPARE(engine.currentEntry()->task(), other);
    QCOMPARE(f.saves.last(), u"start timer"_s); // the stop ran first
}

void TimerStartStopTest::toggleRightAfterAStartSwitches()
{
    TimerFixture f;
    f.openStore();
    TaskItem *task = f.addTask(u"A"_s);
    TimerEngine &engine = f.makeEngine();
    engine.start(*task);
    const QUuid firstId = engine.currentEntryId();
    f.clock.advance(500);

    engine.toggle(*task);

    QVERIFY(!f.context().find<TimeEntry>(firstId));
    QCOMPARE(f.saves.last(), u"swap timer"_s);
    QVERIFY(engine.isRunning());
}

void TimerStartStopTest::deletingTheRunningTaskEndsTheRun()
{
    TimerFixture f;
    f.openStore();
    TaskItem *task = f.addTask(u"A"_s);
    TimerEngine &engine = f.makeEngine();
    engine.start(*task);
    QSignalSpy changed(&engine, &TimerEngine::currentEntryChanged);

    f.context().remove(task);
    f.context().save(u"delete task"_s);

    QCOMPARE(changed.count(), 1);
    QVERIFY(!engine.currentEntry());
    QVERIFY(!engine.isRunning());
    QCOMPARE(f.assertion.heldCount(), 0);
    QVERIFY(!engine.isIdlePolling());
    QVERIFY(!engine.stop(true));
}

// Every screen deletes through the writer: the running entry lets go of its timer only once the
// delete is stored; a store that cannot be written keeps the entry, its timer and its notices.
void TimerStartStopTest::deleteThroughTheWriter_data()
{
    QTest::addColumn<bool>("running");
    QTest::addColumn<bool>("writable");
    QTest::addRow("finished") << false << true;
    QTest::addRow("running") << true << true;
    QTest::addRow("finished, store read-only") << false << false;
    QTest::addRow("running, store read-only") << true << false;
}

void TimerStartStopTest::deleteThroughTheWriter()
{
    QFETCH(bool, running);
    QFETCH(bool, writable);
    TimerFixture f;
    f.openStore(true);
    TaskItem *task = f.addTask(u"A"_s);
    TimerEngine *engine = &f.makeEngine();
    engine->start(*task);
    f.advance(600);
    if (!running)
        engine->stop(true);
    const QUuid id = f.entries().front()->id();
    const QDateTime start = f.entries().front()->startedAt();
    if (!writable) {
        // The same store, opened again read-only; the engine resumes the running entry from it.
        f.quit();
        f.container
            = ModelContainer::open(StoreConfiguration::readOnlyFile(f.dir.filePath(u"store.sqlite"_s)),
                modelTypes<Client, Project, TaskItem, TimeEntry, SyncTombstone>());
        engine = &f.makeEngine();
    }
    QCOMPARE(engine->isRunning(), running);
    QList<QVariantMap> notices;
    const NotificationObservation observation
        = f.notifications.observe(AppNotificationName::timeEntriesChanged, &f.notifications,
            [&](const AppNotification &n) { notices.append(n.userInfo); });

    const EntryDeletion done = TimeEntryWriter(*engine).remove(id);

    QVERIFY(!done.remote); // nobody is signed in: the tombstone waits for the upload pass
    QVERIFY(!f.context().hasChanges());
    if (writable) {
        QCOMPARE(done.outcome, EntryDeletion::Outcome::Deleted);
        QVERIFY(!f.context().find<TimeEntry>(id));
        QVERIFY(f.context().find<SyncTombstone>(id));
        QVERIFY(!engine->isRunning());
        QVERIFY(!engine->currentEntry());
        QCOMPARE(f.assertion.heldCount(), 0);
        QVERIFY(!engine->isIdlePolling());
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.front().value(u"date"_s).toDateTime(), start);
    } else {
        QCOMPARE(done.outcome, EntryDeletion::Outcome::Failed);
        QVERIFY(f.context().find<TimeEntry>(id));
        QVERIFY(!f.context().find<SyncTombstone>(id));
        QCOMPARE(engine->isRunning(), running);
        QCOMPARE(engine->currentEntryId() == id, running);
        QVERIFY(notices.isEmpty());
    }
    QCOMPARE(TimeEntryWriter(*engine).remove(QUuid::createUuid()).outcome, EntryDeletion::Outcome::NotFound);
}

QTEST_GUILESS_MAIN(TimerStartStopTest)
#include "tst_timerstartstop.moc"
