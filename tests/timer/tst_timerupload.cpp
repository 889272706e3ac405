// The catch-up upload against the local backend: which entries a pass uploads, holds back or skips,
// the judgement of running rows against the server's and the engine's running timer, the cleanup
// of running duplicates, and the sync issues of entries whose upload failed.
#include "TimeEntrySyncTestBackend.h"
#include "TimerFixture.h"

#include "models/SyncTombstone.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/Logging.h"
#include "platform/foundation/UuidText.h"
#include "timer/TimerLogging.h"

#include <climits>

using namespace Qt::StringLiterals;

namespace {

enum class Owner { Signed, None, Other, SignedOut };
enum class Place { Current, None, Other };
/// Whether the server's running row is an entry this device holds too.
enum class OwnRow { No, StoppedHere, StoppedHereBesideACopy };

const QString staleLocalText
    = u"Stale running entry \u2014 preserved locally; needs manual stop/review before upload"_s;

} // namespace

class TimerUploadTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TimeEntrySyncTestBackend> m_backend;
    TimeEntrySyncTestBackend::Account m_ann;
    std::unique_ptr<ControllableNetworkReachability> m_network;
    std::unique_ptr<TimeEntrySyncService> m_sync;
    std::unique_ptr<TimerFixture> m_f;
    QUuid m_workspace;
    QUuid m_serverTaskId;
    QUuid m_serverProjectId;
    TaskItem *m_task = nullptr;

    TimerEngine &engine() { return *m_f->engine; }
    QDateTime now() const { return m_f->clock.now(); }

    std::optional<RemoteTimeEntryRow> serverRow(const QUuid &id)
    {
        return awaitBlocking(m_sync->fetchEntry(id));
    }

    /// The engine's first comparison with the server's running row has finished.
    void confirmRemoteRunningEntry() { engine().setHasFetchedInitialRemoteRunningEntry(true); }

    TimeEntry *addPending(const QDateTime &start, std::optional<QDateTime> end, std::optional<QUuid> userId,
        std::optional<QUuid> workspaceId, TaskItem *task = nullptr, const QUuid &id = QUuid::createUuid())
    {
        TimeEntry::Values values;
        values.id = id;
        values.startedAt = start;
        values.endedAt = end;
        if (end)
            values.durationSeconds = double(start.secsTo(*end));
        values.userId = userId;
        values.workspaceId = workspaceId;
        values.task = task;
        values.updatedAt = now();
        TimeEntry *entry = m_f->context().insert(TimeEntry::make(values));
        entry->setNeedsSync(true);
        m_f->context().save(u"test entry"_s);
        return entry;
    }

    TimeEntry *addFinished(const QDateTime &start)
    {
        return addPending(start, start.addSecs(1800), m_ann.userId, m_workspace);
    }

    /// A row written by another device of the same user.
    void addServerRow(const QDateTime &start, std::optional<QDateTime> end, std::optional<QUuid> taskId,
        const QUuid &id = QUuid::createUuid())
    {
        QJsonObject parameters = TimeEntrySyncTestBackend::rowParameters(id, m_ann.userId, start, end);
        parameters.insert(u"p_workspace_id"_s, UuidText::upper(m_workspace));
        if (taskId)
            parameters.insert(u"p_task_id"_s, UuidText::upper(*taskId));
        TimeEntrySyncTestBackend::upsertRow(*m_ann.client, parameters);
    }

    void insertServer(const QString &table, const QJsonObject &row)
    {
        awaitBlocking(m_ann.client->from(table).insert(row).execute());
    }

    static QString summary(
        int pushed, int discarded, int closedStale, int unresolvable, int failed, int total)
    {
        return u"pushUnsyncedEntries: pushed=%1 discarded=%2 closedStale=%3 unresolvable=%4 failed=%5 total=%6"_s
            .arg(pushed)
            .arg(discarded)
            .arg(closedStale)
            .arg(unresolvable)
            .arg(failed)
            .arg(total);
    }

private Q_SLOTS:
    void init()
    {
        m_backend = std::make_unique<TimeEntrySyncTestBackend>();
        m_ann = m_backend->signIn(u"ann@example.com"_s);
        m_network = std::make_unique<ControllableNetworkReachability>(true);
        QSignalSpy firstReport(m_network.get(), &NetworkReachability::pathReported);
        m_sync = std::make_unique<TimeEntrySyncService>(m_ann.client.get(), m_network.get());
        QVERIFY(firstReport.wait(1000));

        m_workspace = QUuid::createUuid();
        TimeEntrySyncTestBackend::createWorkspace(*m_ann.client, m_workspace);
        const QUuid client = QUuid::createUuid();
        const QUuid project = QUuid::createUuid();
        m_serverProjectId = project;
        m_serverTaskId = QUuid::createUuid();
        const QString workspace = UuidText::upper(m_workspace);
        insertServer(u"clients"_s,
            {{u"id"_s, UuidText::upper(client)}, {u"workspace_id"_s, workspace}, {u"name"_s, u"Acme"_s}});
        insertServer(u"projects"_s,
            {{u"id"_s, UuidText::upper(project)}, {u"workspace_id"_s, workspace},
                {u"client_id"_s, UuidText::upper(client)}, {u"name"_s, u"Site"_s},
                {u"color_hex"_s, u"#336699"_s}});
        insertServer(u"tasks"_s,
            {{u"id"_s, UuidText::upper(m_serverTaskId)}, {u"workspace_id"_s, workspace},
                {u"project_id"_s, UuidText::upper(project)}, {u"name"_s, u"Build"_s}});

        m_f = std::make_unique<TimerFixture>();
        m_f->openStore();
        m_task = m_f->addTask(u"Build"_s);
        m_task->setSupabaseId(m_serverTaskId);
        TimerEngine &engine = m_f->makeEngine();
        engine.setTimeEntrySyncService(m_sync.get());
        engine.setCurrentUserId(m_ann.userId);
        engine.setCurrentWorkspaceId(m_workspace);
    }

    void cleanup()
    {
        m_f.reset();
        m_sync.reset();
        m_network.reset();
        m_ann = {};
        m_backend.reset();
    }

    void passDecidesByOwnerAndWorkspace_data()
    {
        QTest::addColumn<Owner>("owner");
        QTest::addColumn<Place>("place");
        QTest::addColumn<QString>("heldWith");

        QTest::addRow("own entry") << Owner::Signed << Place::Current << QString();
        QTest::addRow("no user: adopts the signed-in one") << Owner::None << Place::Current << QString();
        QTest::addRow("no workspace: takes the current one") << Owner::Signed << Place::None << QString();
        QTest::addRow("another user")
            << Owner::Other << Place::Current << u"Skipped: entry belongs to a different signed-in user"_s;
        QTest::addRow("another workspace")
            << Owner::Signed << Place::Other << u"Skipped: entry belongs to a different workspace"_s;
        QTest::addRow("signed out") << Owner::SignedOut << Place::Current
                                    << u"Cannot sync: entry has no userId and no current session"_s;
    }

    void passDecidesByOwnerAndWorkspace()
    {
        QFETCH(Owner, owner);
        QFETCH(Place, place);
        QFETCH(QString, heldWith);
        const QUuid otherUser = QUuid::createUuid();
        const QUuid otherWorkspace = QUuid::createUuid();
        std::optional<QUuid> userId = m_ann.userId;
        if (owner == Owner::None)
            userId.reset();
        else if (owner == Owner::Other)
            userId = otherUser;
        std::optional<QUuid> workspaceId = m_workspace;
        if (place == Place::None)
            workspaceId.reset();
        else if (place == Place::Other)
            workspaceId = otherWorkspace;
        TimeEntry *entry = addPending(now().addSecs(-3600), now().addSecs(-1800), userId, workspaceId);
        if (owner == Owner::SignedOut)
            engine().setCurrentUserId(std::nullopt);
        LogCapture log;

        awaitBlocking(engine().pushUnsyncedEntries(10));

        const bool uploaded = heldWith.isEmpty();
        QCOMPARE(entry->needsSync(), !uploaded);
        QCOMPARE(serverRow(entry->id()).has_value(), uploaded);
        QCOMPARE(entry->lastSyncError(), uploaded ? std::nullopt : std::optional(heldWith));
        // A held-back entry keeps its owner and workspace; an uploaded one gets the signed-in scope.
        QCOMPARE(entry->userId(), uploaded ? std::optional(m_ann.userId) : userId);
        QCOMPARE(entry->workspaceId(), uploaded ? std::optional(m_workspace) : workspaceId);
        QCOMPARE(log.messages().filter(summary(uploaded, 0, 0, !uploaded, 0, 1)).size(), 1);
        QCOMPARE(m_f->saves.count(u"pushUnsyncedEntries"_s), 1);
    }

    void limitTakesTheNewestUploadableEntries()
    {
        std::vector<TimeEntry *> own;
        for (int i = 0; i < 12; ++i) // newest first
            own.push_back(addFinished(now().addSecs(-3600 * (i + 2))));
        // Newer than all of them, and never uploadable from this scope.
        std::vector<TimeEntry *> foreign;
        for (int i = 0; i < 3; ++i)
            foreign.push_back(
                addPending(now().addSecs(-60 * (i + 1)), now(), QUuid::createUuid(), m_workspace));
        LogCapture log;

        awaitBlocking(engine().pushUnsyncedEntries(10));

        for (int i = 0; i < 12; ++i)
            QCOMPARE(own[size_t(i)]->needsSync(), i >= 10);
        QVERIFY(!own[10]->lastSyncError());
        for (TimeEntry *entry : foreign)
            QCOMPARE(entry->lastSyncError(),
                std::optional(u"Skipped: entry belongs to a different signed-in user"_s));
        QCOMPARE(log.messages().filter(summary(10, 0, 0, 3, 0, 13)).size(), 1);
        QCOMPARE(log.messages().filter(u"refetchServerTotals: "_s).size(), 1);

        // The next pass reaches the older entries the held-back ones would otherwise block for ever.
        awaitBlocking(engine().pushUnsyncedEntries(10));
        QVERIFY(!own[11]->needsSync());
    }

    void nothingPendingDoesNothing()
    {
        LogCapture log;
        awaitBlocking(engine().pushUnsyncedEntries(10));
        QVERIFY(m_f->saves.isEmpty());
        QVERIFY(log.messages().filter(u"pushUnsyncedEntries: pushed="_s).isEmpty());
    }

    void workspaceFromTheMembershipIsLookedUpOnce()
    {
        engine().setCurrentWorkspaceId(std::nullopt);
        awaitBlocking(m_ann.client->from(u"workspace_members"_s)
                          .insert(QJsonObject {{u"workspace_id"_s, UuidText::upper(m_workspace)},
                              {u"user_id"_s, UuidText::upper(m_ann.userId)}, {u"role"_s, u"owner"_s}})
                          .execute());
        TimeEntry *first = addPending(now().addSecs(-3600), now().addSecs(-1800), m_ann.userId, std::nullopt);
        TimeEntry *second
            = addPending(now().addSecs(-7200), now().addSecs(-5400), m_ann.userId, std::nullopt);
        LogCapture log;

        awaitBlocking(engine().pushUnsyncedEntries(10));

        QCOMPARE(first->workspaceId(), std::optional(m_workspace));
        QCOMPARE(second->workspaceId(), std::optional(m_workspace));
        QVERIFY(!first->needsSync() && !second->needsSync());
        QCOMPARE(
            log.messages().filter(u"pushUnsyncedEntries: resolved fallback workspaceId for entry "_s).size(),
            2);
    }

    void failedPushesBecomeSyncIssues()
    {
        TimeEntry *older = addFinished(now().addSecs(-7200));
        m_f->clock.advance(1000);
        TimeEntry *newer
            = addPending(now().addSecs(-3600), now().addSecs(-1800), m_ann.userId, m_workspace, m_task);
        m_backend->server().backend().stop();
        LogCapture log;

        awaitBlocking(engine().pushUnsyncedEntries(10));

        // The backend cannot be reached: the pass stops at the newest entry, the other waits untried.
        QCOMPARE(log.messages().filter(summary(0, 0, 0, 0, 1, 2)).size(), 1);
        QCOMPARE(log.messages()
                     .filter(u"pushUnsyncedEntries: failed to push %1: "_s.arg(TimerLogText::id(newer->id())))
                     .size(),
            1);
        QVERIFY(log.messages().filter(u"refetchServerTotals"_s).isEmpty());
        QVERIFY(newer->needsSync() && newer->lastSyncError());
        QVERIFY(older->needsSync() && !older->lastSyncError());

        const std::vector<PendingTimeEntrySyncIssue> issues = engine().pendingSyncIssues();
        QCOMPARE(issues.size(), size_t(2));
        QCOMPARE(issues[0].id, newer->id()); // the latest change first
        QCOMPARE(issues[0].title, u"Build"_s);
        QCOMPARE(issues[1].title, u"Time entry"_s);
        QCOMPARE(issues[0].error, newer->lastSyncError());
        QCOMPARE(issues[0].attempts, newer->syncAttempts());
        QVERIFY(issues[0].attempts > 0);
        QCOMPARE(engine().firstPendingSyncError(), newer->lastSyncError());

        // Another failure shows as a different issue.
        awaitBlocking(engine().pushUnsyncedEntries(10));
        const PendingTimeEntrySyncIssue again = engine().makeSyncIssue(*newer);
        QVERIFY(again.attempts > issues[0].attempts);
        QVERIFY(again != issues[0]);
        QCOMPARE(engine().makeSyncIssue(*newer), again);
        QCOMPARE(qHash(engine().makeSyncIssue(*newer)), qHash(again));
    }

    void pendingScopeCountsEntriesWithoutOwnerOrWorkspace()
    {
        TimeEntry *bare = addPending(now().addSecs(-3600), now(), std::nullopt, std::nullopt);
        TimeEntry *foreignUser = addPending(now().addSecs(-3600), now(), QUuid::createUuid(), m_workspace);
        TimeEntry *foreignPlace = addPending(now().addSecs(-3600), now(), m_ann.userId, QUuid::createUuid());
        const auto listed = [this](const TimeEntry *entry) {
            const std::vector<TimeEntry *> pending = engine().pendingSyncEntries();
            return std::find(pending.begin(), pending.end(), entry) != pending.end();
        };
        QVERIFY(listed(bare));
        QVERIFY(!listed(foreignUser));
        QVERIFY(!listed(foreignPlace));

        engine().setCurrentWorkspaceId(std::nullopt);
        QVERIFY(listed(foreignPlace));
        QVERIFY(!listed(foreignUser));
        engine().setCurrentUserId(std::nullopt);
        QVERIFY(listed(foreignUser));
    }

    // Running rows

    void runningRows_data()
    {
        QTest::addColumn<double>("ageHours");
        QTest::addColumn<bool>("engineOwnsIt");
        QTest::addColumn<int>("engineStartMinutes"); // the engine's other timer, relative to the row's start
        QTest::addColumn<int>("serverStartMinutes"); // the server's running row, relative to the row's start
        QTest::addColumn<bool>("serverSameTask");
        QTest::addColumn<bool>("serverRowFinished");
        QTest::addColumn<QString>("outcome"); // running, stopped, deleted or the text it is held with
        QTest::addColumn<double>("endAfterHours"); // the end a stopped row gets, from its start
        QTest::addColumn<QString>("counts"); // discarded, closedStale, unresolvable

        const int none = INT_MIN;
        QTest::addRow("the engine's timer, server idle")
            << 1.0 << true << none << none << false << false << u"running"_s << 0.0 << u"0 0 0"_s;
        QTest::addRow("a stray row older than the cap ends at the cap")
            << 30.0 << false << none << none << false << false << u"stopped"_s << 8.0 << u"0 1 0"_s;
        QTest::addRow("a stray row younger than the cap ends now")
            << 1.0 << false << none << none << false << false << u"stopped"_s << 1.0 << u"0 1 0"_s;
        QTest::addRow("server runs a newer row of another task")
            << 2.0 << false << none << 30 << false << false << u"stopped"_s << 0.5 << u"0 1 0"_s;
        QTest::addRow("server runs an older row: the engine's newer timer goes up")
            << 2.0 << true << none << -30 << false << false << u"running"_s << 0.0 << u"0 0 0"_s;
        QTest::addRow("server runs the same task 2 minutes later")
            << 1.0 << true << none << 2 << true << false << u"deleted"_s << 0.0 << u"1 0 0"_s;
        QTest::addRow("a finished server row of the same task costs nothing")
            << 1.0 << false << none << 2 << true << true << u"stopped"_s << 1.0 << u"0 1 0"_s;
        QTest::addRow("the engine runs a newer timer")
            << 3.0 << false << 60 << none << false << false << u"stopped"_s << 1.0 << u"0 1 0"_s;
        QTest::addRow("the engine runs an older timer")
            << 3.0 << false << -60 << none << false << false << staleLocalText << 0.0 << u"0 0 1"_s;
    }

    void runningRows()
    {
        QFETCH(double, ageHours);
        QFETCH(bool, engineOwnsIt);
        QFETCH(int, engineStartMinutes);
        QFETCH(int, serverStartMinutes);
        QFETCH(bool, serverSameTask);
        QFETCH(bool, serverRowFinished);
        QFETCH(QString, outcome);
        QFETCH(double, endAfterHours);
        QFETCH(QString, counts);

        const QDateTime start = now().addSecs(qint64(-ageHours * 3600));
        if (engineStartMinutes != INT_MIN) {
            m_f->clock.setNow(start.addSecs(engineStartMinutes * 60));
            engine().start(*m_task);
            m_f->clock.setNow(start.addSecs(qint64(ageHours * 3600)));
        }
        TimeEntry *row = nullptr;
        if (engineOwnsIt) {
            m_f->clock.setNow(start);
            engine().start(*m_task);
            row = engine().currentEntry();
            m_f->clock.setNow(start.addSecs(qint64(ageHours * 3600)));
        } else {
            row = addPending(start, std::nullopt, m_ann.userId, m_workspace, m_task);
        }
        const QUuid rowId = row->id();
        if (serverStartMinutes != INT_MIN) {
            const QDateTime serverStart = start.addSecs(serverStartMinutes * 60);
            addServerRow(serverStart,
                serverRowFinished ? std::optional(serverStart.addSecs(600)) : std::nullopt,
                serverSameTask ? std::optional(m_serverTaskId) : std::nullopt);
        }
        confirmRemoteRunningEntry();
        LogCapture log;

        awaitBlocking(engine().pushUnsyncedEntries(10));

        const QStringList n = counts.split(u' ');
        const QString counters = u"discarded=%1 closedStale=%2 unresolvable=%3"_s.arg(n[0], n[1], n[2]);
        QCOMPARE(log.messages().filter(counters).size(), 1);
        if (outcome == u"deleted"_s) {
            QVERIFY(!m_f->context().find<TimeEntry>(rowId));
            QVERIFY(!engine().currentEntry());
            QCOMPARE(m_f->assertion.heldCount(), 0);
            return;
        }
        QCOMPARE(m_f->context().find<TimeEntry>(rowId), row);
        if (outcome == u"running"_s) {
            const std::optional<RemoteTimeEntryRow> uploaded = serverRow(rowId);
            QVERIFY(uploaded && !uploaded->endedAt);
            QVERIFY(!row->needsSync());
        } else if (outcome == u"stopped"_s) {
            const QDateTime end = start.addSecs(qint64(endAfterHours * 3600));
            QCOMPARE(row->endedAt(), std::optional(end));
            QCOMPARE(row->durationSeconds(), std::optional(endAfterHours * 3600));
            QCOMPARE(row->roundingMinutes(), std::optional(0));
            const std::optional<RemoteTimeEntryRow> uploaded = serverRow(rowId);
            QVERIFY(uploaded);
            QCOMPARE(uploaded->endedAt, std::optional(end));
            QVERIFY(!row->needsSync());
        } else {
            QVERIFY(row->isRunning());
            QVERIFY(row->needsSync());
            QCOMPARE(row->lastSyncError(), std::optional(outcome));
            QVERIFY(!serverRow(rowId));
        }
    }

    void anEntryWhoseTaskIsNotHereYetKeepsItOnUpload_data()
    {
        QTest::addColumn<bool>("onServer");
        QTest::newRow("first upload") << false;
        // The other device wrote it with its task and project; this one changes it after a fresh
        // store pulled the row before the task.
        QTest::newRow("over a row naming the project") << true;
    }

    void anEntryWhoseTaskIsNotHereYetKeepsItOnUpload()
    {
        QFETCH(bool, onServer);
        TimeEntry *entry = nullptr;
        if (onServer) {
            const QUuid id = QUuid::createUuid();
            QJsonObject parameters
                = TimeEntrySyncTestBackend::rowParameters(id, m_ann.userId, now().addSecs(-7200), now());
            parameters.insert(u"p_workspace_id"_s, UuidText::upper(m_workspace));
            parameters.insert(u"p_task_id"_s, UuidText::upper(m_serverTaskId));
            parameters.insert(u"p_project_id"_s, UuidText::upper(m_serverProjectId));
            TimeEntrySyncTestBackend::upsertRow(*m_ann.client, parameters);
            m_task->setSupabaseId(std::nullopt);
            awaitBlocking(engine().fetchAndUpsertRecentEntries(m_ann.userId, m_workspace, 50));
            entry = m_f->context().find<TimeEntry>(id);
            QVERIFY(entry && !entry->task() && !entry->needsSync());
            entry->setNote(u"Kickoff"_s);
            entry->setUpdatedAt(now());
            entry->setNeedsSync(true);
            m_f->context().save(u"test edit"_s);
        } else {
            // As a row pulled before the taxonomy brought its task: unlinked, its task's id kept.
            entry = addFinished(now().addSecs(-7200));
            entry->setTaskSupabaseId(m_serverTaskId);
        }
        confirmRemoteRunningEntry();

        awaitBlocking(engine().pushUnsyncedEntries(10));

        QVERIFY(!entry->needsSync());
        const std::optional<RemoteTimeEntryRow> row = serverRow(entry->id());
        QVERIFY(row);
        QCOMPARE(row->taskId, std::optional(m_serverTaskId));
        // The time keeps its project though this device cannot name it.
        QCOMPARE(row->projectId, std::optional(m_serverProjectId));
    }

    void anEntryWhoseTaskIsNotOnTheServerYetStaysQueued_data()
    {
        QTest::addColumn<bool>("echoedFirst");
        QTest::newRow("task written before the row comes back") << false;
        // The echo of the upload, arriving after its result, matches the entry field by field.
        QTest::newRow("row comes back while the task waits") << true;
    }

    void anEntryWhoseTaskIsNotOnTheServerYetStaysQueued()
    {
        QFETCH(bool, echoedFirst);
        // A task made offline: the entry goes up without it and follows once the task is written.
        TaskItem *task = m_f->addTask(u"Paint"_s);
        task->setSupabaseId(std::nullopt);
        task->setNeedsSync(true);
        TimeEntry *entry
            = addPending(now().addSecs(-7200), now().addSecs(-5400), m_ann.userId, m_workspace, task);
        confirmRemoteRunningEntry();

        awaitBlocking(engine().pushUnsyncedEntries(10));
        QCOMPARE(serverRow(entry->id())->taskId, std::nullopt);
        QVERIFY(entry->needsSync());
        if (echoedFirst) {
            awaitBlocking(engine().fetchAndUpsertRecentEntries(m_ann.userId, m_workspace, 50));
            QVERIFY(entry->needsSync());
        }

        const QUuid taskId = QUuid::createUuid();
        insertServer(u"tasks"_s,
            {{u"id"_s, UuidText::upper(taskId)}, {u"workspace_id"_s, UuidText::upper(m_workspace)},
                {u"project_id"_s, UuidText::upper(m_serverProjectId)}, {u"name"_s, u"Paint"_s}});
        task->setSupabaseId(taskId);
        task->setNeedsSync(false);
        // The row without the task, read back before the next upload, does not take the task away.
        awaitBlocking(engine().fetchAndUpsertRecentEntries(m_ann.userId, m_workspace, 50));
        QCOMPARE(entry->task(), task);

        awaitBlocking(engine().pushUnsyncedEntries(10));
        QVERIFY(!entry->needsSync());
        QCOMPARE(serverRow(entry->id())->taskId, std::optional(taskId));
    }

    void theProjectFollowsTheTask()
    {
        m_task->setProject(m_f->context().insert(
            Project::make({.supabaseId = m_serverProjectId, .workspaceId = m_workspace, .name = u"Site"_s})));
        TimeEntry *entry
            = addPending(now().addSecs(-7200), now().addSecs(-5400), m_ann.userId, m_workspace, m_task);
        confirmRemoteRunningEntry();
        awaitBlocking(engine().pushUnsyncedEntries(10));
        QCOMPARE(serverRow(entry->id())->projectId, std::optional(m_serverProjectId));
        // Another device, which did not have the task yet, writes the row without its project.
        QJsonObject parameters = TimeEntrySyncTestBackend::rowParameters(
            entry->id(), m_ann.userId, entry->startedAt(), entry->endedAt());
        parameters.insert(u"p_workspace_id"_s, UuidText::upper(m_workspace));
        parameters.insert(u"p_task_id"_s, UuidText::upper(m_serverTaskId));
        parameters.insert(u"p_duration_seconds"_s, u"1800"_s);
        TimeEntrySyncTestBackend::upsertRow(*m_ann.client, parameters);
        // The server names the task's project for it; a row it held from before it did lacks it.
        QCOMPARE(serverRow(entry->id())->projectId, std::optional(m_serverProjectId));
        m_backend->server().backend().database().query(
            u"UPDATE time_entries SET project_id = NULL WHERE id = ?"_s, {UuidText::lower(entry->id())});
        QCOMPARE(serverRow(entry->id())->projectId, std::nullopt);

        // Reading it is enough: no other upload pass may come, and the server would keep it so.
        awaitBlocking(engine().fetchAndUpsertRecentEntries(m_ann.userId, m_workspace, 50));
        QTRY_VERIFY(!entry->needsSync());
        QCOMPARE(serverRow(entry->id())->projectId, std::optional(m_serverProjectId));
    }

    void stopsGoUpBeforeTheRunningTimer()
    {
        // As after a switch made offline: the older entry stopped, the newer one running. Another
        // device that learns of the newer timer must already find the older one stopped.
        TimeEntry *stopped = addFinished(now().addSecs(-7200));
        engine().start(*m_task);
        TimeEntry *running = engine().currentEntry();
        confirmRemoteRunningEntry();
        LogCapture log;

        awaitBlocking(engine().pushUnsyncedEntries(10));

        const QStringList lines = log.messages();
        const auto pushed = [&lines](const TimeEntry *entry) {
            const QString id = UuidText::upper(entry->id());
            for (qsizetype i = 0; i < lines.size(); ++i) {
                if (lines[i].contains(u"Pushed"_s) && lines[i].contains(id))
                    return i;
            }
            return qsizetype(-1);
        };
        QVERIFY(pushed(stopped) >= 0);
        QVERIFY(pushed(running) > pushed(stopped));
    }

    void runningRowsWaitForTheServer()
    {
        // Before the engine's first comparison with the server, every running row waits.
        TimeEntry *a = addPending(now().addSecs(-3600), std::nullopt, m_ann.userId, m_workspace);
        TimeEntry *b = addPending(now().addSecs(-7200), std::nullopt, m_ann.userId, m_workspace);
        TimeEntry *finished = addFinished(now().addSecs(-9000));
        {
            LogCapture log;
            awaitBlocking(engine().pushUnsyncedEntries(10));
            for (TimeEntry *entry : {a, b})
                QCOMPARE(entry->lastSyncError(),
                    std::optional(u"Deferred: waiting for remote running entry confirmation"_s));
            QCOMPARE(log.messages().filter(u"until remote running entry is confirmed"_s).size(), 2);
            QVERIFY(!finished->needsSync());
        }

        // A failed look at the server's running row defers them all, with one line.
        confirmRemoteRunningEntry();
        m_backend->server().backend().stop();
        LogCapture failing;
        awaitBlocking(engine().pushUnsyncedEntries(10));
        for (TimeEntry *entry : {a, b}) {
            QVERIFY(entry->isRunning());
            QCOMPARE(entry->lastSyncError(),
                std::optional(u"Deferred: could not verify remote running timer before upload"_s));
        }
        QCOMPARE(failing.messages().filter(u"Could not verify remote running entry"_s).size(), 1);
        QCOMPARE(failing.messages().filter(summary(0, 0, 0, 2, 0, 2)).size(), 1);
    }

    void duplicateNeedsARunningServerRowWithinTolerance_data()
    {
        QTest::addColumn<int>("serverOffsetSeconds");
        QTest::addColumn<bool>("serverRowFinished");
        QTest::addColumn<bool>("sameTask");
        QTest::addColumn<OwnRow>("own");
        QTest::addColumn<bool>("removed");

        QTest::addRow("running, 4:59 later") << 299 << false << true << OwnRow::No << true;
        QTest::addRow("running, 5:00 earlier") << -300 << false << true << OwnRow::No << true;
        QTest::addRow("running, 5:01 later") << 301 << false << true << OwnRow::No << false;
        QTest::addRow("finished, 1 minute later") << 60 << true << true << OwnRow::No << false;
        QTest::addRow("running, another task") << 60 << false << false << OwnRow::No << false;
        // This device's own earlier timer, whose stop has not gone up: the entry running now is
        // the next piece of work, not a copy.
        QTest::addRow("running, stopped here 1 minute earlier")
            << -60 << false << true << OwnRow::StoppedHere << false;
        QTest::addRow("running, stopped here, beside another device's copy")
            << -60 << false << true << OwnRow::StoppedHereBesideACopy << true;
    }

    void duplicateNeedsARunningServerRowWithinTolerance()
    {
        QFETCH(int, serverOffsetSeconds);
        QFETCH(bool, serverRowFinished);
        QFETCH(bool, sameTask);
        QFETCH(OwnRow, own);
        QFETCH(bool, removed);
        const QDateTime start = now().addSecs(-1800);
        const QDateTime serverStart = start.addSecs(serverOffsetSeconds);
        const QUuid serverId = QUuid::createUuid();
        if (own != OwnRow::No)
            addPending(serverStart, start, m_ann.userId, m_workspace, m_task, serverId);
        m_f->clock.setNow(start);
        engine().start(*m_task);
        TimeEntry *entry = engine().currentEntry();
        const QUuid id = entry->id();
        m_f->clock.setNow(start.addSecs(1800));
        addServerRow(serverStart, serverRowFinished ? std::optional(serverStart.addSecs(60)) : std::nullopt,
            sameTask ? std::optional(m_serverTaskId) : std::nullopt, serverId);
        if (own == OwnRow::StoppedHereBesideACopy)
            addServerRow(start.addSecs(30), std::nullopt, m_serverTaskId);
        int changes = 0;
        auto observation = m_f->notifications.observe(
            AppNotificationName::timeEntriesChanged, &engine(), [&](const AppNotification &) { ++changes; });

        QCOMPARE(
            awaitBlocking(engine().removeLocalRunningDuplicateIfNeeded(ModelRef<TimeEntry>(entry))), removed);

        QCOMPARE(m_f->context().find<TimeEntry>(id) == nullptr, removed);
        QCOMPARE(engine().isRunning(), !removed);
        QCOMPARE(changes, removed ? 1 : 0);
        QCOMPARE(m_f->saves.contains(u"remove local running duplicate of server entry"_s), removed);
    }

    // The timer's first upload reached the server but its answer was lost, and another device's timer
    // on the same task began a minute later: this one goes as that timer's copy, there too, and the
    // next pull does not bring back the row the lost answer left (an older copy of the entry).
    void aDuplicateWhoseUploadsAnswerWasLostStaysGone()
    {
        confirmRemoteRunningEntry();
        const QDateTime start = now().addSecs(-1800);
        m_f->clock.setNow(start);
        engine().start(*m_task);
        const QUuid id = engine().currentEntry()->id();
        addServerRow(start, std::nullopt, m_serverTaskId, id);
        m_f->clock.setNow(start.addSecs(1800));
        addServerRow(start.addSecs(60), std::nullopt, m_serverTaskId);

        awaitBlocking(engine().pushUnsyncedEntries(10));
        QVERIFY(!m_f->context().find<TimeEntry>(id));
        awaitBlocking(engine().pushUnsyncedEntries(10));
        awaitBlocking(engine().fetchAndUpsertRecentEntries(m_ann.userId, m_workspace, 50));

        QVERIFY(!m_f->context().find<TimeEntry>(id));
        const SyncTombstone *tombstone = m_f->context().find<SyncTombstone>(id);
        QVERIFY(tombstone && tombstone->confirmedAt());
        const QJsonArray left = awaitBlocking(
            m_ann.client->from(u"time_entries"_s).select(u"id"_s).eq(u"id"_s, id).executeArray());
        QVERIFY(left.isEmpty());
    }

    void aServerTimerOfTheSameInstantIsSettledByTheGreaterId_data()
    {
        QTest::addColumn<bool>("uploaded"); // the row was on the server before (its own copy, running)
        QTest::addColumn<bool>("serverWins");
        QTest::newRow("this row's id is the greater: it goes up running") << false << false;
        // Never uploaded, it ran no time: it goes as a timer replaced too soon.
        QTest::newRow("the server's is the greater: a row never uploaded is discarded") << false << true;
        QTest::newRow("the server's is the greater: an uploaded row ends as it began") << true << true;
    }

    void aServerTimerOfTheSameInstantIsSettledByTheGreaterId()
    {
        QFETCH(bool, uploaded);
        QFETCH(bool, serverWins);
        // The engine's own timer, started two hours ago.
        const QDateTime start = now().addSecs(-7200);
        m_f->clock.setNow(start);
        engine().start(*m_task);
        TimeEntry *row = engine().currentEntry();
        const QUuid rowId = row->id();
        m_f->clock.setNow(start.addSecs(7200));
        if (uploaded) {
            awaitBlocking(m_sync->push(*row));
            row->setNeedsSync(true);
        }
        QUuid other = QUuid::createUuid();
        while ((other.toRfc4122() > rowId.toRfc4122()) != serverWins)
            other = QUuid::createUuid();
        // Another device's timer, begun in the same second.
        addServerRow(start, std::nullopt, std::nullopt, other);
        confirmRemoteRunningEntry();

        awaitBlocking(engine().pushUnsyncedEntries(10));

        if (!serverWins) {
            QVERIFY(row->isRunning());
            QVERIFY(!row->needsSync());
            const std::optional<RemoteTimeEntryRow> up = serverRow(rowId);
            QVERIFY(up && !up->endedAt);
            return;
        }
        QCOMPARE(engine().currentEntryId(), other);
        if (!uploaded) {
            QVERIFY(!m_f->context().find<TimeEntry>(rowId));
            QVERIFY(m_f->context().find<SyncTombstone>(rowId));
            QVERIFY(!serverRow(rowId));
            return;
        }
        QCOMPARE(row->endedAt(), std::optional(start));
        QTRY_VERIFY_WITH_TIMEOUT(!row->needsSync(), 5000);
        const std::optional<RemoteTimeEntryRow> up = serverRow(rowId);
        QVERIFY(up);
        QCOMPARE(up->endedAt, std::optional(start));
    }

    void staleCloseEndsAtTakeoverCapOrNow_data()
    {
        QTest::addColumn<double>("ageHours");
        QTest::addColumn<double>("takeoverHours"); // after the start; negative for none
        QTest::addColumn<double>("endHours"); // after the start; negative when not closed

        QTest::addRow("no takeover, 30 h old") << 30.0 << -1.0 << 8.0;
        QTest::addRow("no takeover, 2 h old ends now") << 2.0 << -1.0 << 2.0;
        QTest::addRow("takeover after 3 h") << 30.0 << 3.0 << 3.0;
        QTest::addRow("takeover after 20 h is capped") << 30.0 << 20.0 << 8.0;
        QTest::addRow("takeover ahead of now") << 1.0 << 3.0 << 1.0;
        QTest::addRow("takeover at the start (it won the tie) ends it as it began") << 30.0 << 0.0 << 0.0;
        QTest::addRow("started in the future") << -1.0 << -1.0 << -1.0;
    }

    void staleCloseEndsAtTakeoverCapOrNow()
    {
        QFETCH(double, ageHours);
        QFETCH(double, takeoverHours);
        QFETCH(double, endHours);
        const QDateTime start = now().addSecs(qint64(-ageHours * 3600));
        TimeEntry *entry = addPending(start, std::nullopt, m_ann.userId, m_workspace);
        entry->setLastSyncError(u"Deferred: waiting for remote running entry confirmation"_s);
        const std::optional<QDateTime> takeover
            = takeoverHours >= 0 ? std::optional(start.addSecs(qint64(takeoverHours * 3600))) : std::nullopt;

        const bool closed = engine().autoCloseStaleRunningEntry(
            *entry, takeover, u"the stale cap (no takeover timer remains)"_s);

        QCOMPARE(closed, endHours >= 0);
        if (!closed) {
            QVERIFY(entry->isRunning());
            return;
        }
        QCOMPARE(entry->endedAt(), std::optional(start.addSecs(qint64(endHours * 3600))));
        QCOMPARE(entry->durationSeconds(), std::optional(endHours * 3600));
        QVERIFY(!entry->lastSyncError());
        QVERIFY(entry->needsSync());
        QCOMPARE(
            m_f->saves.last(), u"close stale running entry (the stale cap (no takeover timer remains))"_s);
    }
};

QTEST_GUILESS_MAIN(TimerUploadTest)
#include "tst_timerupload.moc"
