// The ledger's snapshot of the selected day and when the screen rebuilds it: scope, the running
// entry, the day strip, proposals, the 500-entry limit and the loading grace.
#include "EventLoopWaits.h"
#include "LedgerFixture.h"

#include "platform/foundation/AppNotificationName.h"
#include "platform/store/WholeStoreReads.h"
#include "tracking/views/ledger/LedgerSnapshotBuilder.h"

class LedgerSnapshotTest : public QObject {
    Q_OBJECT

    static QList<QDate> stripDays(const TrackingLedgerModel &model)
    {
        QList<QDate> days;
        for (const TaskRunDaySummary &summary : model.snapshot().daySummaries)
            days.append(summary.day.toTimeZone(model.timeZone()).date());
        return days;
    }

private Q_SLOTS:
    void withoutScopeOnlyTheStripRemains_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addRow("signed out") << false;
        QTest::addRow("no workspace") << true;
    }

    void withoutScopeOnlyTheStripRemains()
    {
        QFETCH(bool, signedIn);
        LedgerFixture f;
        TrackingLedgerModel &model = f.make(signedIn);
        if (signedIn)
            f.timer.engine->setCurrentWorkspaceId(std::nullopt);
        f.entry({.start = f.at(9)});
        model.appear();

        const TrackingLedgerSnapshot &s = model.snapshot();
        QVERIFY(s.selectedDayEntries.empty());
        QVERIFY(s.combinedLedgerItems.empty());
        QVERIFY(!s.runningSelectedDayEntry);
        QList<QDate> nine;
        for (int offset = -6; offset <= 2; ++offset)
            nine.append(QDate(2026, 3, 4).addDays(offset));
        QCOMPARE(stripDays(model), nine);
        for (const TaskRunDaySummary &summary : s.daySummaries)
            QCOMPARE(summary.runCount, 0);
    }

    void selectedDayListsTheRunningEntryApart()
    {
        LedgerFixture f;
        TrackingLedgerModel &model = f.make();
        TimeEntry *finished = f.entry({.start = f.at(8)});
        TimeEntry *olderRunning = f.entry({.start = f.at(9), .seconds = std::nullopt});
        TimeEntry *running = f.entry({.start = f.at(9, 30), .seconds = std::nullopt});
        f.entry({.start = f.at(9, 10), .userId = QUuid::createUuid()}); // a colleague's
        f.entry({.start = f.at(9, 20), .workspaceId = QUuid::createUuid()}); // another workspace
        f.entry({.start = f.at(10, 0, -1)}); // yesterday
        model.appear();

        const TrackingLedgerSnapshot &s = model.snapshot();
        QCOMPARE(s.selectedDayEntries, (std::vector<TimeEntry *> {running, olderRunning, finished}));
        QCOMPARE(s.runningSelectedDayEntry, running);
        QCOMPARE(s.orderedSelectedDayEntries, (std::vector<TimeEntry *> {running, olderRunning, finished}));
        // The second timer still shows, among the rows, with its own time.
        QCOMPARE(f.itemIds().size(), 2);
        QVERIFY(f.itemIds().first().endsWith(olderRunning->id().toString(QUuid::WithoutBraces).toUpper()));
        QCOMPARE(model.displayedEntries().size(), size_t(4));
    }

    void everyEntryListsLatestFirstAcrossDaysAsStartsMove()
    {
        using Entries = std::vector<TimeEntry *>;
        LedgerFixture f;
        TrackingLedgerModel &model = f.make();
        TimeEntry *twoDaysAgo = f.entry({.start = f.at(9, 0, -2)});
        TimeEntry *late = f.entry({.start = f.at(11)});
        TimeEntry *yesterday = f.entry({.start = f.at(15, 0, -1)});
        TimeEntry *early = f.entry({.start = f.at(8)});
        TimeEntry *middle = f.entry({.start = f.at(9, 30)});
        model.appear();
        QCOMPARE(model.displayedEntries(), (Entries {late, middle, early, yesterday, twoDaysAgo}));
        // Runs on the strip from two days ago to today.
        const auto runs = [&] {
            QList<int> counts;
            for (const TaskRunDaySummary &summary : model.snapshot().daySummaries) {
                const qint64 daysAgo = summary.day.toTimeZone(f.zone).date().daysTo(QDate(2026, 3, 4));
                if (daysAgo >= 0 && daysAgo <= 2)
                    counts.append(summary.runCount);
            }
            return counts;
        };
        QCOMPARE(runs(), (QList<int> {1, 1, 3}));

        // Moved to another day it takes its place there, and both days count again; deleted it goes.
        early->setStartedAt(f.at(10, 0, -2));
        f.context().save(u"moved"_s);
        QTRY_COMPARE(model.displayedEntries(), (Entries {late, middle, yesterday, early, twoDaysAgo}));
        QCOMPARE(runs(), (QList<int> {2, 1, 2}));
        middle->setStartedAt(f.at(12));
        f.context().save(u"moved within the day"_s);
        QTRY_COMPARE(model.displayedEntries(), (Entries {middle, late, yesterday, early, twoDaysAgo}));
        f.context().remove(yesterday);
        f.context().save(u"deleted"_s);
        QTRY_COMPARE(model.displayedEntries(), (Entries {middle, late, early, twoDaysAgo}));
        QCOMPARE(runs(), (QList<int> {2, 0, 2}));

        // A new entry is placed; one moved to another day and out of scope at once goes from its old day.
        TimeEntry *added = f.entry({.start = f.at(9, 15, -2)});
        QTRY_COMPARE(model.displayedEntries(), (Entries {middle, late, early, added, twoDaysAgo}));
        late->setStartedAt(f.at(8, 0, -1));
        late->setWorkspaceId(QUuid::createUuid());
        f.context().save(u"moved away"_s);
        QTRY_COMPARE(model.displayedEntries(), (Entries {middle, early, added, twoDaysAgo}));
        QCOMPARE(runs(), (QList<int> {3, 0, 1}));
    }

    void theDayLimitComesAfterTheScopeTest()
    {
        LedgerFixture f;
        TrackingLedgerModel &model = f.make();
        const QUuid colleague = QUuid::createUuid();
        for (int i = 0; i < LedgerSnapshotBuilder::selectedDayEntryLimit; ++i)
            f.entry({.start = f.at(9, 30).addSecs(i), .seconds = 1, .userId = colleague});
        TimeEntry *own = f.entry({.start = f.at(8)});
        model.appear();
        QCOMPARE(model.snapshot().selectedDayEntries, (std::vector<TimeEntry *> {own}));
    }

    void daySummariesCountEveryDayWithEntries()
    {
        LedgerFixture f;
        TrackingLedgerModel &model = f.make();
        f.entry({.start = f.at(9, 0, -20), .seconds = 1800});
        f.entry({.start = f.at(8), .seconds = 600});
        f.entry({.start = f.at(7), .seconds = 1200});
        model.appear();
        model.setSelectedDay(QDate(2026, 3, 4).addDays(-12));

        const QList<QDate> days = stripDays(model);
        QCOMPARE(days.size(), 11); // nine around today, the old entry's day and the selected day
        QCOMPARE(days.first(), QDate(2026, 3, 4).addDays(-20));
        QVERIFY(std::is_sorted(days.begin(), days.end()));
        const TaskRunDaySummary &today
            = model.snapshot().daySummaries.at(size_t(days.indexOf(QDate(2026, 3, 4))));
        QCOMPARE(today.runCount, 2);
        QCOMPARE(today.duration, 1800.0);
    }

    void proposalsFollowAccessSettingsAndDismissals()
    {
        LedgerFixture f;
        TrackingLedgerModel &model = f.make();
        f.calendar->setEvents({LedgerFixture::event(u"soon"_s, u"Review"_s, f.now().addSecs(600)),
            LedgerFixture::event(u"past"_s, u"Standup"_s, f.now().addSecs(-600)),
            LedgerFixture::event(u"tomorrow"_s, u"Plan"_s, f.at(9, 0, 1))});
        TimeEntry *entry = f.entry({.start = f.now().addSecs(-1800)});
        model.appear();
        QCOMPARE(f.itemIds(),
            (QStringList {u"calendar-soon"_s, u"calendar-past"_s,
                u"entry-"_s + entry->id().toString(QUuid::WithoutBraces).toUpper()}));

        model.ignoreProposal(u"soon"_s);
        QCOMPARE(f.itemIds().size(), 2);

        f.timer.settings.setValue(u"calendarEventsEnabled"_s, false);
        QCOMPARE(f.itemIds().size(), 1);
        f.timer.settings.setValue(u"calendarEventsEnabled"_s, true);
        QCOMPARE(f.itemIds().size(), 2);

        f.eventStore->setAuthorizationStatus(CalendarAuthorizationStatus::Denied);
        f.calendar->refreshAuthorizationStatus();
        QCOMPARE(f.itemIds().size(), 1);
    }

    void reloadsWhenEntriesChangeOrVanish()
    {
        LedgerFixture f;
        TrackingLedgerModel &model = f.make();
        model.appear();
        QVERIFY(model.snapshot().selectedDayEntries.empty());

        TimeEntry *entry = f.entry({.start = f.at(9)});
        f.timer.engine->postTimeEntriesChanged(entry->startedAt());
        QCOMPARE(model.snapshot().selectedDayEntries.size(), size_t(1));

        // Deleted by a pull, with no notice posted: the screen still lets it go.
        f.context().remove(entry);
        f.context().save(u"pull deleted row"_s);
        QVERIFY(model.snapshot().selectedDayEntries.empty());
    }

    // The entries of the scope left behind go at once; the new scope's are read on the next turn,
    // the placeholder standing in meanwhile.
    void reloadsWhenTheScopeMoves()
    {
        LedgerFixture f;
        TrackingLedgerModel &model = f.make();
        const QUuid otherWorkspace = QUuid::createUuid();
        TimeEntry *elsewhere = f.entry({.start = f.at(9), .workspaceId = otherWorkspace});
        f.entry({.start = f.at(10)});
        model.appear();
        QCOMPARE(model.snapshot().selectedDayEntries.size(), size_t(1));
        QVERIFY(model.hasShownContent());
        f.timer.engine->setCurrentWorkspaceId(otherWorkspace);
        QVERIFY(model.snapshot().selectedDayEntries.empty());
        QVERIFY(model.displayedEntries().empty());
        QVERIFY(!model.showsContent());
        QVERIFY(model.showsLoadingPlaceholder());
        QTRY_COMPARE(model.snapshot().selectedDayEntries, std::vector<TimeEntry *> {elsewhere});
        QVERIFY(!model.showsLoadingPlaceholder());
        model.setSessionPhase(TrackingLedgerModel::SessionPhase::SignedOut);
        QVERIFY(model.snapshot().selectedDayEntries.empty());
    }

    // Shown again, the ledger reuses what it held only while nothing it shows changed: entries saved
    // and the scope moved while it was hidden are there; the day strip counts them.
    void shownAgainItShowsWhatChangedWhileHidden_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("todayRuns");
        QTest::addColumn<int>("yesterdayRuns");
        QTest::addRow("nothing") << u"nothing"_s << 1 << 0;
        QTest::addRow("an entry added") << u"added"_s << 2 << 0;
        QTest::addRow("an entry moved to yesterday") << u"moved"_s << 0 << 1;
        QTest::addRow("the workspace left") << u"workspace"_s << 0 << 0;
        QTest::addRow("the workspace left and came back") << u"workspace back"_s << 1 << 0;
    }

    void shownAgainItShowsWhatChangedWhileHidden()
    {
        QFETCH(QString, change);
        QFETCH(int, todayRuns);
        QFETCH(int, yesterdayRuns);
        LedgerFixture f;
        TrackingLedgerModel &model = f.make();
        TimeEntry *entry = f.entry({.start = f.at(9)});
        model.appear();
        model.disappear();
        if (change == u"added") {
            f.entry({.start = f.at(11)});
        } else if (change == u"moved") {
            entry->setStartedAt(f.at(9, 0, -1));
            entry->setEndedAt(f.at(10, 0, -1));
            f.context().save(u"moved"_s);
        } else if (change.startsWith(u"workspace")) {
            f.timer.engine->setCurrentWorkspaceId(QUuid::createUuid());
            if (change.endsWith(u"back"))
                f.timer.engine->setCurrentWorkspaceId(f.workspace);
        }
        model.appear();
        const auto runsOn = [&](int daysFromToday) {
            for (const TaskRunDaySummary &summary : model.snapshot().daySummaries) {
                if (summary.day.toTimeZone(f.zone).date() == QDate(2026, 3, 4).addDays(daysFromToday))
                    return summary.runCount;
            }
            return -1;
        };
        QCOMPARE(runsOn(0), todayRuns);
        QCOMPARE(runsOn(-1), yesterdayRuns);
        QCOMPARE(model.snapshot().selectedDayEntries.size(), size_t(todayRuns));
        QCOMPARE(model.displayedEntries().size(), size_t(todayRuns + yesterdayRuns));
    }

    void placeholderHoldsForTheGraceThenGivesWay()
    {
        LedgerFixture f;
        TrackingLedgerModel &model = f.make();
        model.appear();
        QVERIFY(model.showsLoadingPlaceholder());
        f.timer.advance(1.4);
        QVERIFY(model.showsLoadingPlaceholder());
        f.timer.advance(0.2);
        QVERIFY(!model.showsLoadingPlaceholder());
        QVERIFY(!model.showsContent());

        // Once entries were shown, emptiness shows the empty state, not the placeholder.
        TimeEntry *entry = f.entry({.start = f.at(9)});
        f.timer.engine->postTimeEntriesChanged(entry->startedAt());
        QVERIFY(model.showsContent());
        QVERIFY(model.hasShownContent());
    }

    // A launch reads the older entries after its first screen. The ledger does not take them in
    // itself, which would hold the window until the store's reading thread is done: the placeholder
    // stands in, and then the strip counts the older days too.
    void aLaunchsLedgerWaitsForTheOlderEntries()
    {
        LedgerFixture f;
        f.timer.openStore(true);
        TaskItem *task = f.task(u"Build"_s);
        f.entry({.start = f.at(9, 0, -200), .task = task});
        TimeEntry *today = f.entry({.start = f.at(8), .task = task});
        const QString todayId = today->id().toString(QUuid::WithoutBraces);
        f.timer.quit();
        f.timer.openStoreAsALaunch();
        TrackingLedgerModel &model = f.make();
        QVERIFY(!f.context().holdsAll(TimeEntry::entity()));

        model.appear();
        QVERIFY(!f.context().isWhole());
        QVERIFY(model.showsLoadingPlaceholder());
        QVERIFY(!model.showsContent());
        QTRY_VERIFY(model.showsContent());
        QVERIFY(f.context().isWhole());
        QVERIFY(!model.showsLoadingPlaceholder());
        QVERIFY(stripDays(model).contains(QDate(2026, 3, 4).addDays(-200)));
        QCOMPARE(model.snapshot().selectedDayEntries.size(), size_t(1));
        QCOMPARE(model.snapshot().selectedDayEntries.front()->id().toString(QUuid::WithoutBraces), todayId);
    }

    // The launch's entries are read a turn before their days: an entry saved or deleted between the
    // two is shown as the store holds it, not as the first turn read it.
    void aLaunchsLedgerShowsWhatIsSavedBetweenItsTurns()
    {
        LedgerFixture f;
        f.timer.openStore(true);
        TaskItem *task = f.task(u"Build"_s);
        f.entry({.start = f.at(9, 0, -200), .task = task});
        f.entry({.start = f.at(8), .task = task});
        f.timer.quit();
        f.timer.openStoreAsALaunch();
        TrackingLedgerModel &model = f.make();
        model.appear();
        QVERIFY(!f.context().isWhole());
        // Queued behind the ledger's first read, so it runs between that and the days.
        QString addedId;
        QObject between;
        WholeStoreReads::of(f.context()).queue(&between, [&] {
            for (TimeEntry *entry : f.timer.entries()) {
                if (entry->startedAt() == f.at(8))
                    f.context().remove(entry);
            }
            f.context().save(u"test delete"_s);
            TaskItem *reread = f.context().fetch<TaskItem>().front();
            addedId = f.entry({.start = f.at(10), .task = reread})->id().toString(QUuid::WithoutBraces);
        });
        QTRY_VERIFY(model.showsContent());
        QVERIFY(!addedId.isEmpty());
        QVERIFY(stripDays(model).contains(QDate(2026, 3, 4).addDays(-200)));
        QCOMPARE(model.snapshot().selectedDayEntries.size(), size_t(1));
        QCOMPARE(model.snapshot().selectedDayEntries.front()->id().toString(QUuid::WithoutBraces), addedId);
    }

    void placeholderWaitsForAWorkspace()
    {
        LedgerFixture f;
        TrackingLedgerModel &model = f.make();
        f.timer.engine->setCurrentWorkspaceId(std::nullopt);
        model.appear();
        f.timer.advance(5);
        QVERIFY(model.showsLoadingPlaceholder()); // no grace without a workspace
        f.timer.engine->setCurrentWorkspaceId(f.workspace);
        QVERIFY(model.showsLoadingPlaceholder());
        EventLoopWaits::runDueEvents();
        QVERIFY(model.showsLoadingPlaceholder());
        f.timer.advance(1.6);
        QVERIFY(!model.showsLoadingPlaceholder());
        model.setSessionPhase(TrackingLedgerModel::SessionPhase::SignedOut);
        QVERIFY(!model.showsLoadingPlaceholder());
    }
};

QTEST_MAIN(LedgerSnapshotTest)
#include "tst_ledgersnapshot.moc"
