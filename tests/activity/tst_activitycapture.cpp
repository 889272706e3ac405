// The capture service on the test clock with a window layer the test controls: sampling, sessions,
// the interval and activation rules, the scope, quitting and relaunching, and the engine's calls.
#include "ActivityFixture.h"

#include "activity/StoreActivitySessionSource.h"
#include "models/TaskSuggestionSignal.h"
#include "notifications/NotificationService.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/idle/ManualIdleTimeSource.h"
#include "platform/notifications/ManualUserNotificationCenter.h"
#include "platform/power/PowerEvents.h"
#include "platform/power/RecordingActivityAssertion.h"
#include "timer/TimerEngine.h"
#include "timer/TimerEnvironment.h"

#include <QLoggingCategory>

using namespace Qt::StringLiterals;

namespace {

QStringList capturedLog;

void keepActivityLines(QtMsgType, const QMessageLogContext &, const QString &message)
{
    capturedLog << message;
}

} // namespace

class ActivityCaptureTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void nothingIsRecordedWithoutCaptureOrARunningEntry()
    {
        ActivityFixture f;
        ActivityContextService &service = f.makeService(false);
        f.show(u"org.gnome.TextEditor"_s, u"Text Editor"_s, u"notes.txt"_s);
        service.start(*f.runningEntry());
        QVERIFY(!service.trackingEntry());
        QVERIFY(!service.isCapturing());

        // Switched on, but no timer: a burst of switches records nothing.
        f.settings.setValue(u"activityContextEnabled"_s, true);
        f.show(u"org.gnome.Terminal"_s, u"Terminal"_s);
        f.advance(1);
        QVERIFY(f.sessions().empty());
        QCOMPARE(service.lastSnapshotDescription(), u"No activity captured yet"_s);
    }

    void sessionsFollowTheWindowInFront()
    {
        ActivityFixture f;
        ActivityContextService &service = f.makeService();
        TaskItem *task = f.addTask(u"Build"_s);
        TimeEntry *entry = f.runningEntry(task);
        f.show(u"org.gnome.TextEditor"_s, u"Text Editor"_s, u"notes.txt"_s, false);
        service.start(*entry);
        QVERIFY(service.isCapturing());
        QCOMPARE(f.sessions().size(), 1u);
        ActivitySession *first = f.sessions().front();
        QCOMPARE(first->timeEntry(), entry);
        QCOMPARE(first->capturedTask(), task);
        QCOMPARE(service.lastSnapshotDescription(), u"Text Editor - notes.txt"_s);

        // Polls that find the same window write nothing.
        f.advance(16);
        f.advance(16);
        QCOMPARE(f.sessions().size(), 1u);
        QVERIFY(!first->endedAt());

        // A switch within 15 s of the last sample waits for the next poll.
        f.advance(5);
        f.show(u"org.mozilla.firefox"_s, u"Firefox"_s, u"example.com | Dashboard"_s);
        f.advance(1);
        QCOMPARE(f.sessions().size(), 1u);
        f.advance(10);
        QCOMPARE(f.sessions().size(), 2u);
        QVERIFY(first->endedAt());
        ActivitySession *second = f.sessions().back();
        QCOMPARE(second->domain(), u"example.com"_s);
        QCOMPARE(second->timeEntry(), entry);

        // An excluded window changes nothing; coming back continues the same session.
        f.advance(16);
        f.show(u"xfce4-panel"_s, u"Panel"_s);
        f.advance(16);
        f.show(u"org.mozilla.firefox"_s, u"Firefox"_s, u"example.com | Dashboard"_s);
        f.advance(16);
        QCOMPARE(f.sessions().size(), 2u);
        QVERIFY(!second->endedAt());

        service.stop();
        QVERIFY(second->endedAt());
        QVERIFY(!service.isCapturing());
        QCOMPARE(service.lastSnapshotDescription(), u"Firefox - example.com | Dashboard"_s);
    }

    void activationsWaitForTheBurstAndTheInterval()
    {
        ActivityFixture f;
        ActivityContextService &service = f.makeService();
        f.show(u"a.one"_s, u"One"_s, std::nullopt, false);
        service.start(*f.runningEntry());
        f.advance(16);
        const int reads = f.layer.reads();
        // A burst of switches asks for one sample 0.75 s after the last; within 15 s of the
        // previous sample it is dropped before the window is even read, and the next poll records.
        f.show(u"a.two"_s, u"Two"_s);
        f.advance(0.2);
        f.show(u"a.three"_s, u"Three"_s);
        f.advance(0.2);
        f.show(u"a.four"_s, u"Four"_s);
        f.advance(1);
        QCOMPARE(f.layer.reads(), reads);
        QCOMPARE(f.sessions().size(), 1u);
        f.advance(14);
        QCOMPARE(f.sessions().size(), 2u);
        QCOMPARE(f.sessions().back()->bundleIdentifier(), u"a.four"_s);

        // Stopping within the delay cancels the pending sample.
        f.show(u"a.five"_s, u"Five"_s);
        service.stop();
        f.advance(20);
        QCOMPARE(f.sessions().size(), 2u);
    }

    void globallyIgnoredActivityOpensNothing()
    {
        ActivityFixture f;
        ActivityContextService &service = f.makeService();
        f.addRule(ActivityRuleMatchKind::BundleIdentifier, u"org.secret"_s,
            {.note = ActivityRule::globalIgnoreMarker.toString()});
        ActivityCategory *design = f.addCategory(u"Design"_s, u"design"_s);
        f.addRule(ActivityRuleMatchKind::BundleIdentifier, u"org.inkscape"_s, {.category = design});
        f.show(u"org.inkscape"_s, u"Inkscape"_s, std::nullopt, false);
        service.start(*f.runningEntry());
        ActivitySession *reviewed = f.sessions().front();
        QCOMPARE(reviewed->reviewStateRaw(), u"accepted"_s);
        QCOMPARE(reviewed->suggestionReason(), u"Auto-reviewed from remembered app rule: Design"_s);
        QCOMPARE(reviewed->workTypeRaw(), u"design"_s);

        f.advance(16);
        f.show(u"org.secret"_s, u"Secret"_s);
        f.advance(16);
        QVERIFY(reviewed->endedAt());
        QCOMPARE(f.sessions().size(), 1u);
        QVERIFY(!service.currentSuggestion());
    }

    void aChangeOfScopeClosesTheSessionAndRecordsNothingOutsideIt()
    {
        ActivityFixture f;
        ActivityContextService &service = f.makeService();
        f.show(u"a.one"_s, u"One"_s, std::nullopt, false);
        TimeEntry *entry = f.runningEntry();
        service.start(*entry);
        ActivitySession *open = f.sessions().front();
        service.setScope(f.userId, QUuid::createUuid());
        QVERIFY(open->endedAt());
        QCOMPARE(open->workspaceId(), f.workspaceId);
        QVERIFY(!service.lastSnapshot());
        // The running entry belongs to the old workspace: nothing more is recorded for it.
        f.advance(16);
        f.show(u"a.two"_s, u"Two"_s);
        f.advance(16);
        QCOMPARE(f.sessions().size(), 1u);
    }

    void quittingAndRelaunching()
    {
        ActivityFixture f;
        ActivityContextService &service = f.makeService();
        f.show(u"a.one"_s, u"One"_s, std::nullopt, false);
        TimeEntry *entry = f.runningEntry();
        service.start(*entry);
        f.advance(30);
        service.closeForQuit();
        QCOMPARE(f.sessions().front()->endedAt(), f.clock.now());

        // A session an earlier run left open ends at its entry's end, else when it last changed.
        const QDateTime then = f.clock.now();
        auto leftOpen = [&](TimeEntry *owner) {
            return f.context().insert(ActivitySession::make({.startedAt = then,
                .appName = u"A"_s,
                .bundleIdentifier = u"a"_s,
                .createdAt = then,
                .updatedAt = then.addSecs(40),
                .timeEntry = owner}));
        };
        entry->setEndedAt(then.addSecs(90));
        ActivitySession *withEntry = leftOpen(entry);
        ActivitySession *without = leftOpen(nullptr);
        ActivitySession *ancient = f.context().insert(ActivitySession::make({.startedAt = then.addDays(-40),
            .endedAt = then.addDays(-40).addSecs(5),
            .appName = u"A"_s,
            .bundleIdentifier = u"a"_s}));
        const QUuid ancientId = ancient->id();
        f.context().save(u"test"_s);
        f.advance(600);
        f.makeService().closeSessionsLeftOpen();
        QCOMPARE(withEntry->endedAt(), then.addSecs(90));
        QCOMPARE(without->endedAt(), then.addSecs(40));
        QVERIFY(!f.context().find<ActivitySession>(ancientId));
    }

    void retentionPruneKeepsOpenSessions()
    {
        ActivityFixture f;
        f.settings.setValue(u"activityRetentionDays"_s, 7);
        const QDateTime now = f.clock.now();
        auto add = [&](int daysAgo, bool open) {
            return f.context()
                .insert(ActivitySession::make({.startedAt = now.addDays(-daysAgo),
                    .endedAt = open ? std::nullopt : std::optional(now.addDays(-daysAgo).addSecs(60)),
                    .appName = u"A"_s,
                    .bundleIdentifier = u"a"_s}))
                ->id();
        };
        const QUuid old = add(8, false), openOld = add(300, true), recent = add(6, false);
        f.context().insert(TaskSuggestionSignal::make({.appName = u"A"_s, .createdAt = now.addDays(-8)}));
        f.context().save(u"test"_s);
        f.makeService().pruneExpiredActivity(now);
        QVERIFY(!f.context().find<ActivitySession>(old));
        QVERIFY(f.context().find<ActivitySession>(openOld));
        QVERIFY(f.context().find<ActivitySession>(recent));
        QCOMPARE(f.context().fetchCount<TaskSuggestionSignal>(), 0);
    }

    void suggestionsArePublishedAndRecorded()
    {
        ActivityFixture f;
        ActivityContextService &service = f.makeService();
        TaskItem *running = f.addTask(u"Build"_s, nullptr, 1);
        TaskItem *other = f.addTask(u"Zzz"_s, nullptr, 72);
        f.addRule(ActivityRuleMatchKind::Domain, u"example.com"_s, {.task = other});
        f.show(u"org.mozilla.firefox"_s, u"Firefox"_s, u"docs.example.com guide"_s, false);
        service.start(*f.runningEntry(running));
        QVERIFY(service.currentSuggestion());
        QCOMPARE(service.currentSuggestion()->taskId, other->id());
        QCOMPARE(service.currentSuggestion()->reason, u"learned domain rule"_s);
        QCOMPARE(f.sessions().front()->suggestedTask(), other);
        QCOMPARE(f.context().fetchCount<TaskSuggestionSignal>(), 1);
    }

    void theEngineDrivesCaptureAndStampsTheCategory()
    {
        ActivityFixture f;
        ActivityContextService &service = f.makeService();
        NotificationCenter notifications;
        RecordingActivityAssertion assertion;
        ManualIdleTimeSource idle;
        ManualPowerEvents power;
        ManualUserNotificationCenter userNotifications {&f.clock};
        NotificationService notificationService {&userNotifications, &f.clock};
        TimerEnvironment environment;
        environment.settings = &f.settings;
        environment.clock = &f.clock;
        environment.notifications = &notifications;
        environment.activityAssertion = &assertion;
        environment.idleTimeSource = &idle;
        environment.powerEvents = &power;
        environment.notificationService = &notificationService;
        TimerEngine engine(f.context(), environment);
        engine.setActivityCapture(&service);
        engine.setCurrentUserId(f.userId);
        engine.setCurrentWorkspaceId(f.workspaceId);
        TaskItem *task = f.addTask(u"Refactor"_s);
        f.show(u"com.visualstudio.code"_s, u"Code"_s, u"main.cpp"_s, false);
        engine.start(*task);
        f.advance(0.1);
        QVERIFY(service.isCapturing());
        QCOMPARE(f.sessions().size(), 1u);
        f.advance(120);
        engine.stop();
        f.advance(0.1);
        QVERIFY(!service.isCapturing());
        QVERIFY(f.sessions().front()->endedAt());
        TimeEntry *entry = f.context().fetch<TimeEntry>().front();
        QCOMPARE(entry->categorySource(), u"activity_work_type"_s);
        QCOMPARE(entry->categorySystemKeyRaw(), u"development"_s);
    }

    void theLedgerReadsStoredSessions()
    {
        ActivityFixture f;
        ActivityContextService &service = f.makeService();
        StoreActivitySessionSource source(f.context());
        int changes = 0;
        connect(&source, &ActivitySessionSource::sessionsChanged, this, [&changes] { ++changes; });
        f.show(u"a.one"_s, u"One"_s, u"Title"_s, false);
        TimeEntry *entry = f.runningEntry();
        service.start(*entry);
        QVERIFY(changes > 0);
        const auto copies = source.sessions(f.clock.now().addSecs(-60), f.clock.now().addSecs(60));
        QCOMPARE(copies.size(), 1u);
        QCOMPARE(copies.front().timeEntryId, entry->id());
        QCOMPARE(copies.front().windowTitle, u"Title"_s);
    }

    void titlesAndNamesNeverReachTheLog()
    {
        capturedLog.clear();
        QLoggingCategory::setFilterRules(u"*.info=true"_s);
        const QtMessageHandler previous = qInstallMessageHandler(keepActivityLines);
        {
            ActivityFixture f;
            f.layer.setAvailability({false, u"Wayland does not let programs see other windows"_s});
            ActivityContextService &service = f.makeService();
            service.start(*f.runningEntry());
            service.stop();
            service.start(*f.runningEntry());
            f.layer.setAvailability({true, {}});
            f.settings.setValue(u"activityRetentionDays"_s, 1);
            f.show(u"org.MARKER-app"_s, u"MARKER-name"_s, u"MARKER-title example.com"_s, false);
            service.start(*f.runningEntry());
            f.advance(16);
            service.ignoreEverywhere(*f.sessions().front());
            service.stop();
        }
        qInstallMessageHandler(previous);
        QCOMPARE(capturedLog.filter(u"Capture unavailable"_s).size(), 1);
        QVERIFY2(capturedLog.filter(u"MARKER"_s, Qt::CaseInsensitive).isEmpty(),
            qPrintable(capturedLog.join(u'\n')));
        QVERIFY2(capturedLog.filter(u"example.com"_s).isEmpty(), qPrintable(capturedLog.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(ActivityCaptureTest)
#include "tst_activitycapture.moc"
