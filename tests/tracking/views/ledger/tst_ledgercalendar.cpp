// Calendar meetings in the ledger: the suggested task and project, the tracking sheet's four
// actions, and the meeting start alerts.
#include "EventLoopWaits.h"
#include "LedgerFixture.h"

#include "calendar/CalendarEventTracker.h"
#include "calendar/CalendarMatcher.h"
#include "calendar/CalendarTaskCorrectionStore.h"
#include "models/Client.h"
#include "models/Project.h"
#include "platform/foundation/AppNotificationName.h"
#include "tracking/views/ledger/MeetingStartAlerts.h"

class LedgerCalendarTest : public QObject {
    Q_OBJECT

    /// Shows the screen and waits for the first match index, whose build starts a turn later.
    static void showAndIndex(LedgerFixture &f)
    {
        QSignalSpy indexed(&f.model->matcher(), &CalendarMatcher::indexChanged);
        f.model->appear();
        EventLoopWaits::runDueEvents(1);
        if (indexed.isEmpty() && f.model->matcher().isBuildingIndex())
            QVERIFY(indexed.wait(2000));
    }

    static void reindex(LedgerFixture &f)
    {
        QSignalSpy indexed(&f.model->matcher(), &CalendarMatcher::indexChanged);
        f.model->matcher().refreshCalendarMatchIndex();
        if (f.model->matcher().isBuildingIndex())
            QVERIFY(indexed.wait(2000));
    }

    static TimeEntry *onlyEntry(LedgerFixture &f)
    {
        const std::vector<TimeEntry *> entries = f.timer.entries();
        return entries.size() == 1 ? entries.front() : nullptr;
    }

private Q_SLOTS:
    // The index is built again only when tasks, projects or clients were saved, but then also for a
    // change saved while the screen was hidden, and after leaving stopped a build half-way.
    void theIndexFollowsTasksSavedWhileHidden()
    {
        LedgerFixture f;
        TrackingLedgerModel &model = f.make();
        TaskItem *task = f.task(u"Draft"_s);
        const CalendarEventSnapshot retro = LedgerFixture::event(u"e1"_s, u"Retro"_s, f.now());
        f.calendar->setEvents({retro});
        model.appear();
        model.disappear(); // the first build is stopped before it lands
        QVERIFY(!model.matcher().isBuildingIndex());
        showAndIndex(f);
        QCOMPARE(model.matcher().suggestTask(retro), nullptr);
        QCOMPARE(model.matcher().suggestTask(LedgerFixture::event(u"e2"_s, u"Draft"_s, f.now())), task);

        model.disappear();
        task->setName(u"Retro"_s);
        f.context().save(u"renamed elsewhere"_s);
        showAndIndex(f);
        QCOMPARE(model.matcher().suggestTask(retro), task);
        model.disappear();
        showAndIndex(f);
        QVERIFY(!model.matcher().isBuildingIndex());
        QCOMPARE(model.matcher().suggestTask(retro), task);
    }

    // The index serves only the meetings the calendar shows: without one, or without access to the
    // calendar, it is not built; a meeting that comes in while shown has it built then.
    void theIndexWaitsForAMeetingToMatch()
    {
        LedgerFixture f;
        TrackingLedgerModel &model = f.make();
        TaskItem *task = f.task(u"Retro"_s);
        const CalendarEventSnapshot retro = LedgerFixture::event(u"e1"_s, u"Retro"_s, f.now());
        f.eventStore->setAuthorizationStatus(CalendarAuthorizationStatus::Denied);
        f.calendar->refreshAuthorizationStatus();
        f.calendar->setEvents({retro});
        model.appear();
        EventLoopWaits::runDueEvents(2);
        QVERIFY(!model.matcher().isBuildingIndex());
        QCOMPARE(model.matcher().suggestTask(retro), nullptr);
        model.disappear();

        f.eventStore->setAuthorizationStatus(CalendarAuthorizationStatus::FullAccess);
        f.calendar->refreshAuthorizationStatus();
        f.calendar->setEvents({});
        model.appear();
        EventLoopWaits::runDueEvents(2);
        QVERIFY(!model.matcher().isBuildingIndex());
        QCOMPARE(model.matcher().suggestTask(retro), nullptr);

        QSignalSpy indexed(&model.matcher(), &CalendarMatcher::indexChanged);
        f.calendar->setEvents({retro});
        QVERIFY(indexed.wait(2000));
        QCOMPARE(model.matcher().suggestTask(retro), task);
    }

    void tasksAreSuggestedByScoreRecencyAndCorrection()
    {
        LedgerFixture f;
        TrackingLedgerModel &model = f.make();
        ModelContext &context = f.context();
        Client *larkspur = context.insert(Client::make({.name = u"Larkspur"_s}));
        Project *website = context.insert(Project::make({.name = u"Website"_s, .client = larkspur}));
        TaskItem *review = f.task(u"API Review"_s, website);
        TaskItem *older = f.task(u"Weekly"_s);
        TaskItem *newer = f.task(u"Weekly"_s);
        older->setLastUsedAt(f.now().addDays(-3));
        newer->setLastUsedAt(f.now().addDays(-1));
        TaskItem *archived = f.task(u"Archived"_s);
        archived->setArchived(true);
        context.save(u"test"_s);
        const CalendarEventSnapshot apiSync
            = LedgerFixture::event(u"e1"_s, u"API sync with Larkspur"_s, f.now());
        const CalendarEventSnapshot weekly = LedgerFixture::event(u"e2"_s, u"Weekly"_s, f.now());
        const CalendarEventSnapshot untitled = LedgerFixture::event(u"e3"_s, QString(), f.now());
        f.calendar->setEvents({apiSync, weekly, untitled});

        // Before the first index lands only corrections suggest. The build starts on the turn after
        // appear(), and one this small can finish on the pool within that turn.
        model.appear();
        QCOMPARE(model.matcher().suggestTask(apiSync), nullptr);
        EventLoopWaits::runDueEvents(1);
        if (model.matcher().isBuildingIndex())
            QCOMPARE(model.matcher().suggestTask(apiSync), nullptr);
        reindex(f);
        QCOMPARE(model.matcher().suggestTask(apiSync), review); // token "api" 1 + client 6
        QCOMPARE(model.matcher().suggestTask(weekly), newer);
        QCOMPARE(model.matcher().suggestTask(untitled), nullptr);

        CalendarTaskCorrectionStore corrections(&f.timer.settings);
        corrections.setCorrection(u"e3"_s, QString(), older->id(), f.workspace);
        corrections.setCorrection(u"e1"_s, apiSync.title, archived->id(), f.workspace);
        TrackingLedgerModel &fresh = f.make(); // a new screen reads the stored corrections
        f.calendar->setEvents({apiSync, weekly, untitled});
        showAndIndex(f);
        QCOMPARE(fresh.matcher().suggestTask(untitled), older);
        QCOMPARE(fresh.matcher().suggestTask(apiSync), review); // archived correction passed over

        // The prompt carries the task's project; without a scope no task is suggested at all.
        const CalendarStartPrompt prompt = fresh.makeCalendarStartPrompt(apiSync);
        QCOMPARE(prompt.suggestedProject(), website);
        QCOMPARE(fresh.makeCalendarStartPrompt(untitled).title, u"Meeting"_s);
        fresh.setSessionPhase(TrackingLedgerModel::SessionPhase::SignedOut);
        QCOMPARE(fresh.matcher().suggestTask(untitled), nullptr);
        QVERIFY(fresh.matcher().calendarTaskChoices().empty());
    }

    void projectsAreSuggestedByScoreThenName()
    {
        LedgerFixture f;
        TrackingLedgerModel &model = f.make();
        ModelContext &context = f.context();
        Project *alpha
            = context.insert(Project::make({.workspaceId = f.workspace, .name = u"alpha launch"_s}));
        Project *zeta = context.insert(Project::make({.workspaceId = f.workspace, .name = u"Zeta launch"_s}));
        Project *elsewhere
            = context.insert(Project::make({.workspaceId = QUuid::createUuid(), .name = u"Launch"_s}));
        Project *everywhere = context.insert(Project::make({.name = u"Budget"_s}));
        context.save(u"test"_s);
        const CalendarEventSnapshot launch
            = LedgerFixture::event(u"l"_s, u"Launch review: zeta alpha"_s, f.now());
        f.calendar->setEvents({launch});
        showAndIndex(f);
        QCOMPARE(model.matcher().suggestProject(launch), zeta); // equal score, "Zeta" < "alpha"
        QCOMPARE(
            model.matcher().suggestProject(LedgerFixture::event(u"b"_s, u"Budget"_s, f.now())), everywhere);
        const std::vector<Project *> choices = model.matcher().calendarProjectChoices();
        QCOMPARE(choices, (std::vector<Project *> {alpha, everywhere, zeta}));
        QVERIFY(std::find(choices.begin(), choices.end(), elsewhere) == choices.end());
    }

    void scheduledEntriesAreRoundedAndRated_data()
    {
        QTest::addColumn<int>("rounding");
        QTest::addColumn<double>("settingRate");
        QTest::addColumn<QString>("projectRate");
        QTest::addColumn<double>("duration");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("billing");
        QTest::addRow("quarter hours, no rate")
            << 15 << 0.0 << QString() << 2700.0 << QString() << u"nonBillable"_s;
        QTest::addRow("no rounding, default rate")
            << 0 << 120.0 << QString() << 1860.0 << u"120"_s << u"unbilled"_s;
        QTest::addRow("project rate wins") << 0 << 120.0 << u"95"_s << 1860.0 << u"95"_s << u"unbilled"_s;
    }

    void scheduledEntriesAreRoundedAndRated()
    {
        QFETCH(int, rounding);
        QFETCH(double, settingRate);
        QFETCH(QString, projectRate);
        QFETCH(double, duration);
        QFETCH(QString, rate);
        QFETCH(QString, billing);
        LedgerFixture f;
        TrackingLedgerModel &model = f.make();
        f.timer.settings.setValue(u"timeRoundingMinutes"_s, rounding);
        f.timer.settings.setValue(u"defaultHourlyRate"_s, settingRate);
        Project *project = f.context().insert(
            Project::make({.name = u"Site"_s, .defaultRate = Decimal::fromString(projectRate)}));
        TaskItem *task = f.task(u"Design"_s, project);
        const CalendarEventSnapshot meeting = LedgerFixture::event(u"m"_s, u"Review"_s, f.at(10), 31);
        model.appear();
        int notices = 0;
        const NotificationObservation watch
            = f.timer.notifications.observe(AppNotificationName::timeEntriesChanged, &f.timer.notifications,
                [&](const AppNotification &) { ++notices; });

        model.addScheduledEntry(
            model.makeCalendarStartPrompt(meeting), task, u"Review"_s, nullptr, u"Calendar: Review"_s);

        TimeEntry *entry = onlyEntry(f);
        QVERIFY(entry);
        QCOMPARE(entry->startedAt(), f.at(10));
        QCOMPARE(entry->endedAt(), std::optional(f.at(10, 31)));
        QCOMPARE(entry->durationSeconds(), std::optional(duration));
        QCOMPARE(entry->hourlyRate() ? entry->hourlyRate()->toString() : QString(), rate);
        QCOMPARE(entry->isBillable(), !rate.isEmpty());
        QCOMPARE(entry->billingStatusRaw(), std::optional(billing));
        QCOMPARE(entry->userId(), std::optional(f.user));
        QVERIFY(entry->needsSync());
        QVERIFY(notices >= 1);
        QCOMPARE(model.snapshot().selectedDayEntries, (std::vector<TimeEntry *> {entry}));
    }

    void tasksMadeFromMeetingsAreNamedAfterThem_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("note");
        QTest::addRow("untitled") << QString() << QString() << u"Calendar meeting"_s
                                  << u"Calendar: Meeting"_s;
        QTest::addRow("with location")
            << u"Standup"_s << u"Room 4"_s << u"Standup"_s << u"Calendar: Standup • Room 4"_s;
        QTest::addRow("blank location") << u"Standup"_s << u"   "_s << u"Standup"_s << u"Calendar: Standup"_s;
    }

    void tasksMadeFromMeetingsAreNamedAfterThem()
    {
        QFETCH(QString, title);
        QFETCH(QString, location);
        QFETCH(QString, name);
        QFETCH(QString, note);
        LedgerFixture f;
        TrackingLedgerModel &model = f.make();
        const CalendarEventSnapshot meeting = LedgerFixture::event(
            u"m"_s, title, f.at(10), 30, location.isNull() ? std::nullopt : std::optional(location));
        TaskItem *task = model.tracker().createCalendarTask(meeting, u"  "_s, nullptr, u" "_s);
        QCOMPARE(task->name(), name);
        QCOMPARE(task->note(), std::optional(note));
        QCOMPARE(task->userId(), std::optional(f.user));
        QCOMPARE(task->workspaceId(), std::optional(f.workspace));
        QCOMPARE(task->supabaseId(), std::nullopt);
    }

    void sheetActionsCloseThePromptAndTrackOnce()
    {
        LedgerFixture f;
        TrackingLedgerModel &model = f.make();
        TaskItem *suggested = f.task(u"Standup"_s);
        TaskItem *other = f.task(u"Planning"_s);
        const CalendarEventSnapshot standup
            = LedgerFixture::event(u"s"_s, u"Standup"_s, f.now().addSecs(-60));
        f.calendar->setEvents({standup});
        showAndIndex(f);
        QCOMPARE(model.snapshot().selectedDayCalendarEvents.size(), 1);

        // Cancel closes the sheet and keeps the proposal.
        model.openProposal(u"s"_s);
        QVERIFY(model.calendarClickPrompt());
        QCOMPARE(model.calendarClickPrompt()->suggestedTask(), suggested);
        model.cancelCalendarPrompt();
        QVERIFY(!model.calendarClickPrompt());
        QCOMPARE(model.snapshot().selectedDayCalendarEvents.size(), 1);

        // Choosing the suggested task remembers nothing; starting hides the proposal.
        model.openProposal(u"s"_s);
        model.startExistingTask(*model.calendarClickPrompt(), *suggested, u"Calendar: Standup"_s);
        QCOMPARE(f.timer.engine->currentEntry()->task(), suggested);
        QVERIFY(
            !CalendarTaskCorrectionStore(&f.timer.settings).hasCorrection(u"s"_s, u"Standup"_s, f.workspace));
        QVERIFY(model.snapshot().selectedDayCalendarEvents.isEmpty());
        QVERIFY(model.alerts().alertedCalendarEventIds().contains(u"s"_s));

        // The same meeting again (a new screen): an entry of the task 4 min after the start exists,
        // so the sheet only closes; the other task is remembered for the meeting.
        TrackingLedgerModel &again = f.make();
        f.calendar->setEvents({standup});
        showAndIndex(f);
        const qsizetype before = qsizetype(f.timer.entries().size());
        const CalendarStartPrompt prompt = again.makeCalendarStartPrompt(standup);
        again.addScheduledEntry(prompt, suggested, u"Standup"_s, nullptr, u"Calendar: Standup"_s);
        QCOMPARE(qsizetype(f.timer.entries().size()), before);
        again.startExistingTask(again.makeCalendarStartPrompt(standup), *other, u"x"_s);
        QVERIFY(
            CalendarTaskCorrectionStore(&f.timer.settings).hasCorrection(u"s"_s, u"Standup"_s, f.workspace));
        QCOMPARE(f.timer.engine->currentEntry()->task(), other);
    }

    void choosingATaskOnAProposalRebuildsItsOpenPrompt()
    {
        LedgerFixture f;
        TrackingLedgerModel &model = f.make();
        TaskItem *chosen = f.task(u"Retro"_s);
        f.calendar->setEvents({LedgerFixture::event(u"a"_s, u"Sync"_s, f.now().addSecs(600)),
            LedgerFixture::event(u"b"_s, u"Other"_s, f.now().addSecs(1200))});
        showAndIndex(f);
        model.openProposal(u"a"_s);
        QCOMPARE(model.calendarClickPrompt()->suggestedTask(), nullptr);
        model.selectProposalTask(u"b"_s, *chosen);
        QCOMPARE(model.calendarClickPrompt()->suggestedTask(), nullptr); // another event's prompt stays
        model.selectProposalTask(u"a"_s, *chosen);
        QCOMPARE(model.calendarClickPrompt()->suggestedTask(), chosen);
        QVERIFY(model.hasTaskCorrection(*model.selectedDayEvent(u"a"_s)));
        model.clearProposalTaskCorrection(u"a"_s);
        QVERIFY(!model.hasTaskCorrection(*model.selectedDayEvent(u"a"_s)));
    }

    void meetingsAlertOnceWhenTheyStart_data()
    {
        QTest::addColumn<int>("startedSecondsAgo");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<bool>("alerts");
        QTest::addRow("started 90 s ago") << 90 << 30 << true;
        QTest::addRow("started 121 s ago") << 121 << 30 << false;
        QTest::addRow("ended inside the window") << 90 << 1 << false;
        QTest::addRow("not started") << -30 << 30 << false;
    }

    void meetingsAlertOnceWhenTheyStart()
    {
        QFETCH(int, startedSecondsAgo);
        QFETCH(int, minutes);
        QFETCH(bool, alerts);
        LedgerFixture f;
        TrackingLedgerModel &model = f.make();
        f.calendar->setEvents(
            {LedgerFixture::event(u"m"_s, u"Review"_s, f.now().addSecs(-startedSecondsAgo), minutes)});
        model.appear();
        QCOMPARE(model.calendarStartPrompt().has_value(), alerts);
        if (alerts) {
            QCOMPARE(model.calendarStartPrompt()->title, u"Review"_s);
            model.cancelCalendarPrompt();
            f.timer.advance(MeetingStartAlerts::checkPeriodSeconds);
            QVERIFY(!model.calendarStartPrompt()); // once per screen
        }
    }

    void meetingAlertsWaitForOpenSheetsAndTakeTurns()
    {
        LedgerFixture f;
        TrackingLedgerModel &model = f.make();
        f.calendar->setEvents({LedgerFixture::event(u"a"_s, u"First"_s, f.now()),
            LedgerFixture::event(u"b"_s, u"Second"_s, f.now())});
        model.appear();
        QCOMPARE(model.calendarStartPrompt()->id, u"a"_s);
        f.timer.advance(MeetingStartAlerts::checkPeriodSeconds);
        QCOMPARE(model.calendarStartPrompt()->id, u"a"_s); // a sheet is open: no check
        model.cancelCalendarPrompt();
        f.timer.advance(MeetingStartAlerts::checkPeriodSeconds); // b started 120 s ago: still inside
        QVERIFY(model.calendarStartPrompt());
        QCOMPARE(model.calendarStartPrompt()->id, u"b"_s);
    }

    void inTheBackgroundAMeetingPostsANotification()
    {
        LedgerFixture f;
        f.applicationActive = false;
        TrackingLedgerModel &model = f.make();
        TaskItem *review = f.task(u"Review"_s);
        CalendarTaskCorrectionStore(&f.timer.settings)
            .setCorrection(u"m"_s, u"Review"_s, review->id(), f.workspace);
        TrackingLedgerModel &fresh = f.make();
        Q_UNUSED(model);
        f.calendar->setEvents({LedgerFixture::event(u"m"_s, u"Review"_s, f.now().addSecs(-30))});
        fresh.appear();
        QVERIFY(!fresh.calendarStartPrompt());
        const QList<UserNotificationRequest> delivered = f.timer.userNotifications.deliveredRequests();
        QCOMPARE(delivered.size(), 1);
        QCOMPARE(delivered.first().title, u"Meeting starting"_s);
        QCOMPARE(delivered.first().body, u"\"Review\" is starting now. Suggested task: Review."_s);
        f.applicationActive = true;
        f.timer.advance(MeetingStartAlerts::checkPeriodSeconds);
        QVERIFY(!fresh.calendarStartPrompt()); // no sheet later for that meeting
    }

    void alertsOffKeepProposalsAndMonitoring()
    {
        LedgerFixture f;
        TrackingLedgerModel &model = f.make();
        f.timer.settings.setValue(MeetingStartAlerts::calendarStartAlertsEnabledKey, false);
        f.calendar->setEvents({LedgerFixture::event(u"m"_s, u"Review"_s, f.now().addSecs(-30))});
        model.appear();
        QVERIFY(!model.calendarStartPrompt());
        QCOMPARE(model.snapshot().selectedDayCalendarEvents.size(), 1);
        QVERIFY(model.alerts().isMonitoring());
        f.timer.settings.setValue(MeetingStartAlerts::calendarEventsEnabledKey, false);
        QVERIFY(!model.alerts().isMonitoring());
        f.timer.settings.setValue(MeetingStartAlerts::calendarEventsEnabledKey, true);
        QVERIFY(model.alerts().isMonitoring());
    }
};

QTEST_MAIN(LedgerCalendarTest)
#include "tst_ledgercalendar.moc"
