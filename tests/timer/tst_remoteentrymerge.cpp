// Merging one server row into the real store: which fields the row sets, which local edits it
// must not overwrite, and the rows it refuses.
#include "TimerFixture.h"

#include "models/BillingStatus.h"
#include "platform/foundation/Logging.h"
#include "timer/RemoteEntryMerge.h"

using namespace Qt::StringLiterals;

class RemoteEntryMergeTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TimerFixture> m_f;
    QUuid m_user = QUuid::createUuid();
    QUuid m_workspace = QUuid::createUuid();

    QDateTime t0() const { return TimerFixture::startTime(); }

    RemoteTimeEntryRow row(const QUuid &id) const
    {
        RemoteTimeEntryRow r;
        r.id = id;
        r.userId = m_user;
        r.workspaceId = m_workspace;
        r.startedAt = t0();
        r.endedAt = t0().addSecs(3600);
        r.durationSeconds = 3600;
        r.note = u"Remote note"_s;
        r.createdAt = t0();
        r.updatedAt = t0().addSecs(3600);
        return r;
    }

    /// A local entry as an earlier merge or upload left it, edited here when `pending`.
    TimeEntry *localEntry(const QUuid &id, bool pending, TaskItem *task = nullptr)
    {
        TimeEntry::Values values;
        values.id = id;
        values.startedAt = t0().addSecs(-600);
        values.endedAt = t0().addSecs(1200);
        values.note = u"Local note"_s;
        values.task = task;
        values.taskSupabaseId = task ? task->supabaseId() : std::nullopt;
        values.userId = QUuid::createUuid();
        values.workspaceId = QUuid::createUuid();
        values.updatedAt = t0().addSecs(3600);
        TimeEntry *entry = m_f->context().insert(TimeEntry::make(values));
        entry->setNeedsSync(pending);
        entry->setLastSyncedAt(t0());
        entry->setSyncAttempts(2);
        entry->setLastSyncError(pending ? std::optional(u"offline"_s) : std::nullopt);
        m_f->context().save(u"test entry"_s);
        return entry;
    }

    RemoteEntryMerge merge() { return RemoteEntryMerge(m_f->context()); }

private Q_SLOTS:
    void init()
    {
        m_f = std::make_unique<TimerFixture>();
        m_f->openStore();
    }

    void cleanup() { m_f.reset(); }

    void billingStatusFollowsTheRow_data()
    {
        QTest::addColumn<bool>("billable");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("expected");
        QTest::newRow("not billable wins over paid")
            << false << u"paid"_s << rawValue(BillingStatus::NonBillable);
        QTest::newRow("absent") << true << QString() << rawValue(BillingStatus::Unbilled);
        QTest::newRow("unknown text") << true << u"draft"_s << rawValue(BillingStatus::Unbilled);
        QTest::newRow("invoiced") << true << u"invoiced"_s << rawValue(BillingStatus::Invoiced);
        QTest::newRow("paid") << true << u"paid"_s << rawValue(BillingStatus::Paid);
    }

    void billingStatusFollowsTheRow()
    {
        QFETCH(bool, billable);
        QFETCH(QString, status);
        QFETCH(QString, expected);
        RemoteTimeEntryRow r = row(QUuid::createUuid());
        r.isBillable = billable;
        r.billingStatus = status.isNull() ? std::nullopt : std::optional(status);
        TimeEntry *entry = merge().upsertLocalEntry(r);
        QVERIFY(entry);
        QCOMPARE(entry->billingStatusRaw(), std::optional(expected));
        QCOMPARE(entry->isBillable(), billable);
    }

    void pendingLocalEditsAreKept_data()
    {
        QTest::addColumn<bool>("pending");
        QTest::addColumn<int>("rowNewerBy");
        QTest::addColumn<bool>("kept");
        QTest::newRow("pending, same time") << true << 0 << true;
        QTest::newRow("pending, server clock later") << true << 60 << true;
        QTest::newRow("synced, row older") << false << -60 << false;
        QTest::newRow("synced, row newer") << false << 60 << false;
    }

    void pendingLocalEditsAreKept()
    {
        QFETCH(bool, pending);
        QFETCH(int, rowNewerBy);
        QFETCH(bool, kept);
        TaskItem *localTask = m_f->addTask(u"Local task"_s);
        TaskItem *remoteTask = m_f->addTask(u"Remote task"_s);
        const QUuid id = QUuid::createUuid();
        TimeEntry *entry = localEntry(id, pending, localTask);
        const std::optional<QUuid> localUser = entry->userId();
        const std::optional<QUuid> localWorkspace = entry->workspaceId();
        RemoteTimeEntryRow r = row(id);
        r.taskId = remoteTask->supabaseId();
        r.updatedAt = entry->updatedAt().addSecs(rowNewerBy);

        QCOMPARE(merge().upsertLocalEntry(r), entry);

        QCOMPARE(m_f->entries().size(), size_t(1));
        if (kept) {
            QCOMPARE(entry->note(), u"Local note"_s);
            QCOMPARE(entry->startedAt(), t0().addSecs(-600));
            QCOMPARE(entry->endedAt(), std::optional(t0().addSecs(1200)));
            QCOMPARE(entry->task(), localTask);
            QCOMPARE(entry->taskSupabaseId(), localTask->supabaseId());
            QCOMPARE(entry->workspaceId(), localWorkspace);
            QCOMPARE(entry->userId(), localUser);
            QVERIFY(entry->needsSync());
            QCOMPARE(entry->lastSyncError(), std::optional(u"offline"_s));
        } else {
            QCOMPARE(entry->note(), u"Remote note"_s);
            QCOMPARE(entry->startedAt(), r.startedAt);
            QCOMPARE(entry->endedAt(), r.endedAt);
            QCOMPARE(entry->task(), remoteTask);
            QCOMPARE(entry->workspaceId(), std::optional(m_workspace));
            QCOMPARE(entry->userId(), std::optional(m_user));
            QVERIFY(!entry->needsSync());
            QCOMPARE(entry->syncAttempts(), 0);
            QCOMPARE(entry->lastSyncError(), std::nullopt);
            QCOMPARE(entry->lastSyncedAt(), std::optional(r.updatedAt));
        }
    }

    void rowEndingBeforeItsStartIsRefused_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::addColumn<int>("endOffset");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("new, zero length") << false << 0 << true;
        QTest::newRow("new, ends a second early") << false << -1 << false;
        QTest::newRow("existing, zero length") << true << 0 << true;
        QTest::newRow("existing, ends a second early") << true << -1 << false;
    }

    void rowEndingBeforeItsStartIsRefused()
    {
        QFETCH(bool, existing);
        QFETCH(int, endOffset);
        QFETCH(bool, accepted);
        const QUuid id = QUuid::createUuid();
        TimeEntry *local = existing ? localEntry(id, false) : nullptr;
        RemoteTimeEntryRow r = row(id);
        r.endedAt = r.startedAt.addSecs(endOffset);
        LogCapture log;

        TimeEntry *merged = merge().upsertLocalEntry(r);

        if (accepted) {
            QVERIFY(merged);
            QCOMPARE(merged->endedAt(), r.endedAt);
            return;
        }
        QVERIFY(!merged);
        QCOMPARE(log.messages().filter(u"refused negative-duration"_s).size(), 1);
        if (existing) {
            QCOMPARE(local->endedAt(), std::optional(t0().addSecs(1200)));
            QVERIFY(!local->isRunning());
        } else {
            QVERIFY(m_f->entries().empty());
        }
    }

    void taskAndWorkspaceLinks()
    {
        Project::Values projectValues;
        projectValues.name = u"Site"_s;
        projectValues.workspaceId = QUuid::createUuid();
        Project *project = m_f->context().insert(Project::make(projectValues));
        TaskItem *task = m_f->addTask(u"Build"_s, true, project);
        task->setLastUsedAt(t0().addDays(1));

        // No workspace on the row: the task's project gives it; a later task use stays.
        RemoteTimeEntryRow withTask = row(QUuid::createUuid());
        withTask.workspaceId.reset();
        withTask.note.reset();
        withTask.taskId = task->supabaseId();
        withTask.projectId = QUuid::createUuid();
        TimeEntry *linked = merge().upsertLocalEntry(withTask);
        QCOMPARE(linked->task(), task);
        QCOMPARE(linked->workspaceId(), project->workspaceId());
        QCOMPARE(linked->note(), QString());
        QCOMPARE(task->lastUsedAt(), t0().addDays(1));

        // An unknown task keeps the link it had and the id for a later relink; no workspace at all
        // clears the entry's.
        RemoteTimeEntryRow unknownTask = withTask;
        const QUuid missingTaskId = QUuid::createUuid();
        unknownTask.taskId = missingTaskId;
        unknownTask.startedAt = t0().addDays(2);
        unknownTask.endedAt = t0().addDays(2).addSecs(60);
        LogCapture log;
        QCOMPARE(merge().upsertLocalEntry(unknownTask), linked);
        QCOMPARE(linked->task(), task);
        QCOMPARE(linked->taskSupabaseId(), std::optional(missingTaskId));
        QCOMPARE(linked->workspaceId(), std::nullopt);
        QCOMPARE(log.messages().filter(u"NO TASK FOUND"_s).size(), 1);

        // Without a task id: no task line and the link stays; a later start moves the task's use.
        RemoteTimeEntryRow noTask = withTask;
        noTask.taskId.reset();
        const qsizetype linesBefore = log.messages().size();
        QCOMPARE(merge().upsertLocalEntry(noTask), linked);
        QCOMPARE(linked->task(), task);
        QVERIFY(log.messages().mid(linesBefore).filter(u"[upsertLocalEntry]"_s).isEmpty());

        RemoteTimeEntryRow later = row(QUuid::createUuid());
        later.taskId = task->supabaseId();
        later.startedAt = t0().addDays(3);
        later.endedAt = t0().addDays(3).addSecs(60);
        merge().upsertLocalEntry(later);
        QCOMPARE(task->lastUsedAt(), t0().addDays(3));
    }

    void findTaskBySupabaseId()
    {
        TaskItem *first = m_f->addTask(u"First"_s);
        TaskItem *second = m_f->addTask(u"Second"_s);
        second->setSupabaseId(first->supabaseId());
        QCOMPARE(merge().findTaskBySupabaseId(std::nullopt), nullptr);
        QCOMPARE(merge().findTaskBySupabaseId(QUuid::createUuid()), nullptr);
        QCOMPARE(merge().findTaskBySupabaseId(first->supabaseId()), first);
    }
};

QTEST_GUILESS_MAIN(RemoteEntryMergeTest)
#include "tst_remoteentrymerge.moc"
