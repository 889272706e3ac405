// What the engine does without a click: resuming a timer after a restart, repairing durations, the
// signed-in scope, task relinking and the debounced reactions to entry changes.
#include "TimerFixture.h"

#include "app/StoreModels.h"

#include "models/TimeEntryServerForm.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/Logging.h"
#include "timer/ServerRowFollower.h"

using namespace Qt::StringLiterals;

namespace {

TimeEntry *addEntry(
    TimerFixture &f, const QDateTime &start, std::optional<QDateTime> end, TaskItem *task = nullptr)
{
    TimeEntry::Values values;
    values.startedAt = start;
    values.endedAt = end;
    values.task = task;
    return f.context().insert(TimeEntry::make(values));
}

} // namespace

class TimerStartupTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void restartResumesTheRunningEntry();
    void newestRunningEntryIsResumed();
    void backfillFinalizesDurations_data();
    void backfillFinalizesDurations();
    void pendingEntriesSurviveStartup();
    void userAndWorkspaceFillTheRunningEntry();
    void userChangeResetsTotals();
    void backfillMissingWorkspaceIds();
    void clearingKeepsTheEntryButEndsTheRun();
    void taxonomySyncRelinksEntries();
    void manyEntriesAreRelinkedASliceATurn_data();
    void manyEntriesAreRelinkedASliceATurn();
    void entryChangesRefreshTotalsOnceAfterABurst();
    void pendingSyncEntriesFollowTheScope();
    void aStopBeforeTheOlderEntriesAreInIsSavedAsMade();
};

void TimerStartupTest::restartResumesTheRunningEntry()
{
    TimerFixture f;
    f.settings.setValue(TimerSettings::notificationsEnabledKey, true);
    f.openStore(true);
    TaskItem *task = f.addTask(u"Build"_s);
    f.makeEngine().start(*task, u"carry on"_s);
    const QUuid entryId = f.engine->currentEntryId();
    f.quit();
    QCOMPARE(f.assertion.heldCount(), 0);

    f.clock.advance(3'600'000);
    f.openStore(true);
    TimerEngine &engine = f.makeEngine();

    QVERIFY(engine.isRunning());
    QCOMPARE(engine.currentEntryId(), entryId);
    QCOMPARE(engine.currentEntry()->note(), u"carry on"_s);
    QCOMPARE(engine.currentEntry()->task()->name(), u"Build"_s);
    QCOMPARE(engine.elapsed(), 3600.0);
    QCOMPARE(f.assertion.heldCount(), 1);
    QVERIFY(engine.isIdlePolling());
    // The alert recorded for this threshold is not scheduled a second time.
    QCOMPARE(engine.currentEntry()->longRunningAlertThresholdHours(), std::optional(2));
    QCOMPARE(f.userNotifications.calls().count(u"add long-running-timer"_s), 1);

    // And it stops like any other.
    engine.stop();
    f.quit();
    f.openStore(true);
    TimeEntry *stored = f.context().find<TimeEntry>(entryId);
    QVERIFY(stored && stored->endedAt());
    QCOMPARE(*stored->durationSeconds(), 3600.0);
    QVERIFY(!f.makeEngine().isRunning());
}

void TimerStartupTest::newestRunningEntryIsResumed()
{
    TimerFixture f;
    f.openStore();
    TimeEntry *older = addEntry(f, f.clock.now().addSecs(-7200), std::nullopt);
    TimeEntry *newer = addEntry(f, f.clock.now().addSecs(-3600), std::nullopt);
    f.context().save(u"test"_s);

    TimerEngine &engine = f.makeEngine();

    QCOMPARE(engine.currentEntry(), newer);
    QVERIFY(older->isRunning());
    // Notifications are off by default: no alert.
    QVERIFY(f.userNotifications.pendingRequests().isEmpty());
}

void TimerStartupTest::backfillFinalizesDurations_data()
{
    QTest::addColumn<QVariant>("rounding");
    QTest::addColumn<double>("rawSeconds");
    QTest::addColumn<double>("duration");
    QTest::addColumn<int>("roundingMinutes");

    QTest::addRow("15 min: 61 s") << QVariant(15) << 61.0 << 900.0 << 15;
    QTest::addRow("15 min: 900 s stays") << QVariant(15) << 900.0 << 900.0 << 15;
    QTest::addRow("15 min: 0 s stays") << QVariant(15) << 0.0 << 0.0 << 15;
    QTest::addRow("end before start") << QVariant(15) << -60.0 << 0.0 << 15;
    QTest::addRow("no setting") << QVariant() << 61.5 << 61.5 << 0;
    QTest::addRow("negative setting") << QVariant(-5) << 61.0 << 61.0 << 0;
}

void TimerStartupTest::backfillFinalizesDurations()
{
    QFETCH(QVariant, rounding);
    QFETCH(double, rawSeconds);
    QFETCH(double, duration);
    QFETCH(int, roundingMinutes);

    TimerFixture f;
    if (rounding.isValid())
        f.settings.setValue(TimerSettings::timeRoundingMinutesKey, rounding.toInt());
    f.openStore(true);
    const QDateTime start = f.clock.now().addSecs(-3600);
    TimeEntry *entry = addEntry(f, start, start.addMSecs(qint64(rawSeconds * 1000)));
    const QUuid id = entry->id();
    TimeEntry *finalized = addEntry(f, start, start.addSecs(61));
    finalized->setDurationSeconds(61);
    const QUuid finalizedId = finalized->id();
    addEntry(f, start, std::nullopt);
    f.context().save(u"test"_s);

    f.makeEngine();
    f.quit();
    f.openStore(true);

    QCOMPARE(f.context().find<TimeEntry>(id)->durationSeconds(), std::optional(duration));
    QCOMPARE(f.context().find<TimeEntry>(id)->roundingMinutes(), std::optional(roundingMinutes));
    QVERIFY(!f.context().find<TimeEntry>(id)->needsSync());
    QCOMPARE(f.context().find<TimeEntry>(finalizedId)->durationSeconds(), std::optional(61.0));
    QVERIFY(!f.context().find<TimeEntry>(finalizedId)->roundingMinutes());
}

void TimerStartupTest::pendingEntriesSurviveStartup()
{
    TimerFixture f;
    f.openStore();
    const QDateTime start = f.clock.now().addSecs(-3600);
    TimeEntry *pending = addEntry(f, start, start.addSecs(600));
    pending->setDurationSeconds(600);
    pending->setNeedsSync(true);
    pending->setLastSyncError(u"Deferred: offline"_s);
    f.context().save(u"test"_s);
    LogCapture log;

    f.makeEngine();

    QVERIFY(log.contains(u"clearMigrationStampede: preserving 1 pending local time entries"_s));
    QVERIFY(pending->needsSync());
    QCOMPARE(pending->lastSyncError(), std::optional(u"Deferred: offline"_s));
    QVERIFY(f.saves.isEmpty()); // nothing to backfill: no save
}

void TimerStartupTest::userAndWorkspaceFillTheRunningEntry()
{
    TimerFixture f;
    f.openStore();
    TaskItem *task = f.addTask(u"Build"_s);
    TimerEngine &engine = f.makeEngine();
    engine.start(*task);
    TimeEntry *entry = engine.currentEntry();
    QVERIFY(!entry->userId() && !entry->workspaceId());

    const QUuid user = QUuid::createUuid();
    const QUuid workspace = QUuid::createUuid();
    engine.setCurrentUserId(user);
    engine.setCurrentWorkspaceId(workspace);
    QCOMPARE(entry->userId(), std::optional(user));
    QCOMPARE(entry->workspaceId(), std::optional(workspace));

    // An entry that has a workspace keeps it when the user switches workspaces.
    engine.setCurrentWorkspaceId(QUuid::createUuid());
    QCOMPARE(entry->workspaceId(), std::optional(workspace));
    // A user id already on the entry is kept too.
    engine.setCurrentUserId(QUuid::createUuid());
    QCOMPARE(entry->userId(), std::optional(user));
}

void TimerStartupTest::userChangeResetsTotals()
{
    TimerFixture f;
    TimerEngine &engine = f.makeEngine();
    const QUuid user = QUuid::createUuid();
    engine.setCurrentUserId(user);
    QSignalSpy totals(&engine, &TimerEngine::serverTotalsChanged);

    // The same user again resets nothing.
    engine.setCurrentUserId(user);
    QCOMPARE(totals.count(), 0);
    engine.setCurrentWorkspaceId(QUuid::createUuid());
    QCOMPARE(totals.count(), 0);
    QCOMPARE(engine.serverTotalsRefreshedAt(), TimerEngine::distantPast());
}

void TimerStartupTest::backfillMissingWorkspaceIds()
{
    TimerFixture f;
    f.openStore();
    const QUuid user = QUuid::createUuid();
    const QUuid current = QUuid::createUuid();
    const QUuid projectWorkspace = QUuid::createUuid();
    Project::Values projectValues;
    projectValues.name = u"Site"_s;
    projectValues.workspaceId = projectWorkspace;
    Project *project = f.context().insert(Project::make(projectValues));
    TaskItem *projectTask = f.addTask(u"In project"_s, true, project);
    const QDateTime start = f.clock.now().addSecs(-3600);
    TimeEntry *viaProject = addEntry(f, start, start.addSecs(60), projectTask);
    TimeEntry *withoutTask = addEntry(f, start, start.addSecs(60));
    TimeEntry *otherUser = addEntry(f, start, start.addSecs(60));
    for (TimeEntry *entry : {viaProject, withoutTask})
        entry->setUserId(user);
    otherUser->setUserId(QUuid::createUuid());
    f.context().save(u"test"_s);
    TimerEngine &engine = f.makeEngine();

    engine.setCurrentUserId(user);
    engine.setCurrentWorkspaceId(current);

    QCOMPARE(viaProject->workspaceId(), std::optional(projectWorkspace));
    QCOMPARE(withoutTask->workspaceId(), std::optional(current));
    QVERIFY(viaProject->needsSync() && withoutTask->needsSync());
    QVERIFY(!otherUser->workspaceId() && !otherUser->needsSync());
    QCOMPARE(f.saves, QStringList {u"backfill orphan workspaceIds"_s});
}

void TimerStartupTest::clearingKeepsTheEntryButEndsTheRun()
{
    TimerFixture f;
    f.settings.setValue(TimerSettings::notificationsEnabledKey, true);
    f.openStore();
    TaskItem *task = f.addTask(u"Build"_s);
    TimerEngine &engine = f.makeEngine();
    engine.setCurrentUserId(QUuid::createUuid());
    engine.start(*task);
    const QUuid id = engine.currentEntryId();
    f.clock.advance(600'000);
    engine.stop();
    engine.start(*task);
    const QUuid runningId = engine.currentEntryId();
    f.power.sleep();
    f.clock.setNow(f.clock.now().addSecs(900));
    f.power.wake();

    engine.clearAuthScopedState(u"signed out"_s);

    QVERIFY(!engine.currentEntry());
    QVERIFY(!engine.lastStoppedTask());
    QCOMPARE(engine.lastStoppedFinalDuration(), 0.0);
    QVERIFY(!engine.idlePromptState());
    QVERIFY(f.context().find<TimeEntry>(id));
    QVERIFY(f.context().find<TimeEntry>(runningId)->isRunning());
    QVERIFY(f.userNotifications.pendingRequests().isEmpty());
    QVERIFY(f.userNotifications.deliveredIdentifiers().isEmpty());
    QCOMPARE(f.assertion.heldCount(), 0);
    QVERIFY(!engine.isIdlePolling());
    // The scope itself stays for the caller to set.
    QVERIFY(engine.currentUserId());
}

void TimerStartupTest::taxonomySyncRelinksEntries()
{
    TimerFixture f;
    f.openStore();
    TaskItem *task = f.addTask(u"Build"_s);
    task->setLastUsedAt(f.clock.now().addSecs(-2 * 3600));
    const QDateTime nine = f.clock.now().addSecs(-3 * 3600);
    TimeEntry *early = addEntry(f, nine, nine.addSecs(60));
    TimeEntry *late = addEntry(f, nine.addSecs(2 * 3600), nine.addSecs(2 * 3600 + 60));
    TimeEntry *unknown = addEntry(f, nine, nine.addSecs(60));
    for (TimeEntry *entry : {early, late})
        entry->setTaskSupabaseId(task->supabaseId());
    unknown->setTaskSupabaseId(QUuid::createUuid());
    f.context().save(u"test"_s);
    TimerEngine &engine = f.makeEngine();
    int changes = 0;
    auto observation = f.notifications.observe(
        AppNotificationName::timeEntriesChanged, &engine, [&](const AppNotification &) { ++changes; });

    f.notifications.post(AppNotificationName::taxonomyDidSync);
    TimerFixture::settle();

    QCOMPARE(early->task(), task);
    QCOMPARE(late->task(), task);
    QVERIFY(!unknown->task());
    QCOMPARE(task->lastUsedAt(), late->startedAt());
    QVERIFY(!early->needsSync());
    QCOMPARE(f.saves, QStringList {u"relink unlinked time entries after taxonomy sync"_s});
    QCOMPARE(changes, 1);

    // Nothing left to link: no save, no notice.
    f.notifications.post(AppNotificationName::taxonomyDidSync);
    TimerFixture::settle();
    QCOMPARE(f.saves.size(), 1);
    QCOMPARE(changes, 1);
}

void TimerStartupTest::manyEntriesAreRelinkedASliceATurn_data()
{
    QTest::addColumn<bool>("scopeEndsAfterTheFirst");
    QTest::addRow("to the end") << false;
    QTest::addRow("the scope ends after the first slice") << true;
}

void TimerStartupTest::manyEntriesAreRelinkedASliceATurn()
{
    QFETCH(bool, scopeEndsAfterTheFirst);

    // Pulled before their task: agreed with the server, only the task's id known.
    TimerFixture f;
    f.openStore();
    const QUuid workspace = QUuid::createUuid();
    const QDateTime agreed = f.clock.now().addDays(-1);
    TaskItem *task = f.addTask(u"Build"_s);
    task->setLastUsedAt(agreed.addDays(-1));
    task->setProject(f.context().insert(Project::make({.workspaceId = workspace, .name = u"Site"_s})));
    // Two whole slices and half of one.
    const qsizetype slice = ServerRowFollower::relinkSliceEntries;
    const qsizetype count = 2 * slice + slice / 2;
    std::vector<TimeEntry *> entries;
    for (int i = 0; i < count; ++i) {
        TimeEntry *entry = addEntry(f, agreed.addSecs(-60 * (i + 2)), agreed.addSecs(-60 * (i + 1)));
        entry->setTaskSupabaseId(task->supabaseId());
        // The first names no workspace: its row takes the task's.
        if (i > 0)
            entry->setWorkspaceId(workspace);
        entry->setDurationSeconds(60);
        entry->setNeedsSync(false);
        entry->setLastSyncedAt(agreed);
        entry->setServerBase(TimeEntryServerForm::datedText(agreed));
        entries.push_back(entry);
    }
    f.context().save(u"test"_s);
    TimerEngine &engine = f.makeEngine();
    const QString relink = u"relink unlinked time entries after taxonomy sync"_s;
    const auto linked = [&] {
        return std::count_if(
            entries.begin(), entries.end(), [&](const TimeEntry *e) { return e->task() == task; });
    };
    QList<qsizetype> linkedAtEachSave;
    connect(&f.context(), &ModelContext::changed, this, [&](const ModelChange &change) {
        if (change.reason != relink)
            return;
        linkedAtEachSave << linked();
        if (scopeEndsAfterTheFirst && linkedAtEachSave.size() == 1)
            engine.setCurrentWorkspaceId(QUuid::createUuid());
    });

    f.notifications.post(AppNotificationName::taxonomyDidSync);
    TimerFixture::settle();
    if (scopeEndsAfterTheFirst) {
        QCOMPARE(linkedAtEachSave, QList<qsizetype> {slice});
        f.notifications.post(AppNotificationName::taxonomyDidSync);
        TimerFixture::settle();
    }
    QCOMPARE(linkedAtEachSave.back(), count);
    QCOMPARE(linkedAtEachSave.size(), 3);
    QCOMPARE(task->lastUsedAt(), entries.front()->startedAt());
    // The link changed no value of the rows but the workspace of the one that had none.
    QVERIFY(entries.front()->holdsServerValues());
    for (const TimeEntry *entry : std::vector(entries.begin() + 1, entries.end())) {
        QVERIFY(!entry->needsSync());
        QVERIFY(!entry->holdsServerValues());
        QCOMPARE(entry->serverBase(), TimeEntryServerForm::datedText(agreed));
    }
}

void TimerStartupTest::entryChangesRefreshTotalsOnceAfterABurst()
{
    TimerFixture f;
    TimerEngine &engine = f.makeEngine();
    Q_UNUSED(engine);
    LogCapture log;
    const QString skipped = u"refreshServerTotals: missing userId/workspaceId/syncService, skipping"_s;

    for (int i = 0; i < 5; ++i) {
        f.notifications.post(AppNotificationName::timeEntriesChanged, {}, {{u"date"_s, f.clock.now()}});
        f.advance(0.2);
    }
    QCOMPARE(log.messages().count(skipped), 0);
    f.advance(0.9);
    QCOMPARE(log.messages().count(skipped), 1);
    f.advance(5);
    QCOMPARE(log.messages().count(skipped), 1);
}

void TimerStartupTest::pendingSyncEntriesFollowTheScope()
{
    TimerFixture f;
    f.openStore();
    const QUuid user = QUuid::createUuid();
    const QUuid workspace = QUuid::createUuid();
    const QDateTime start = f.clock.now().addSecs(-3600);
    TimeEntry *mine = addEntry(f, start, start.addSecs(60));
    mine->setUserId(user);
    mine->setWorkspaceId(workspace);
    mine->setNeedsSync(true);
    TimeEntry *theirs = addEntry(f, start, start.addSecs(60));
    theirs->setUserId(QUuid::createUuid());
    theirs->setWorkspaceId(workspace);
    theirs->setNeedsSync(true);
    theirs->setLastSyncError(u"Cannot sync: other user"_s);
    f.context().save(u"test"_s);
    TimerEngine &engine = f.makeEngine();
    // Nobody signed in: every pending entry counts.
    QCOMPARE(engine.pendingSyncEntries().size(), size_t(2));

    engine.setCurrentUserId(user);
    engine.setCurrentWorkspaceId(workspace);
    QCOMPARE(engine.pendingSyncEntries(), std::vector<TimeEntry *> {mine});
    QVERIFY(!engine.firstPendingSyncError());

    // The cache is dropped by the next save.
    mine->setLastSyncError(QString());
    engine.save(u"pushUnsyncedEntries"_s);
    QCOMPARE(engine.firstPendingSyncError(), std::optional(QString()));
}

void TimerStartupTest::aStopBeforeTheOlderEntriesAreInIsSavedAsMade()
{
    // A launch reads the older entries after its first screen: the engine resumes the running entry
    // from the first phase, and a stop made before the rest are in lands after them, dated when made.
    TimerFixture f;
    f.openStore(true);
    TaskItem *task = f.addTask(u"Build"_s);
    for (int day = 0; day < 60; ++day) {
        const QDateTime start = f.clock.now().addDays(-400 + day);
        f.context().insert(TimeEntry::make({.startedAt = start,
            .endedAt = start.addSecs(3600),
            .durationSeconds = 3600.0,
            .task = task,
            .workspaceId = QUuid::createUuid()}));
    }
    f.context().save(u"years"_s);
    f.makeEngine().start(*task, u"carry on"_s);
    const QUuid entryId = f.engine->currentEntryId();
    const QUuid taskId = task->id();
    f.quit();

    f.clock.advance(600'000);
    StoreConfiguration configuration = StoreConfiguration::file(f.dir.filePath(u"store.sqlite"_s));
    configuration.phases = launchLoadPhases(f.clock.now());
    configuration.phases->minimumRows = 0;
    f.container = ModelContainer::open(configuration, storeModelTypes());
    TimerEngine &engine = f.makeEngine();
    QVERIFY(!f.context().isWhole());
    QVERIFY(engine.isRunning());
    QCOMPARE(engine.currentEntryId(), entryId);

    const QDateTime stoppedAt = f.clock.now();
    engine.stop();
    QVERIFY(f.context().isWhole());
    QCOMPARE(f.context().fetchCount<TimeEntry>(), qsizetype(61));
    QCOMPARE(f.context().find<TaskItem>(taskId)->timeEntries().size(), qsizetype(61));
    f.quit();

    f.openStore(true);
    const TimeEntry *stored = f.context().find<TimeEntry>(entryId);
    QVERIFY(stored);
    QCOMPARE(stored->endedAt(), std::optional(stoppedAt));
    QCOMPARE(stored->durationSeconds(), std::optional(600.0));
    QVERIFY(stored->needsSync());
    QCOMPARE(f.context().fetchCount<TimeEntry>(), qsizetype(61));
}

QTEST_GUILESS_MAIN(TimerStartupTest)
#include "tst_timerstartup.moc"
