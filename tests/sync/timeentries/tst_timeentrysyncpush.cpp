// Upload and remote delete against the local backend: attempts, the fallback without a task the
// server lost, edits made while a push is in flight, and rows of other users.
#include "TimeEntrySyncTestBackend.h"

#include "platform/foundation/Logging.h"
#include "platform/foundation/ManualClock.h"
#include "platform/foundation/UuidText.h"
#include "sync/ServerClockOffset.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

template <typename T> TimeEntrySyncError syncErrorOf(QCoro::Task<T> &&task)
{
    try {
        awaitBlocking(std::move(task));
    } catch (const TimeEntrySyncError &error) {
        return error;
    }
    qFatal("the operation did not fail");
}

QStringList linesContaining(const LogCapture &log, const QString &text)
{
    return log.messages().filter(text);
}

} // namespace

class TimeEntrySyncPushTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TimeEntrySyncTestBackend> m_backend;
    TimeEntrySyncTestBackend::Account m_ann;
    std::unique_ptr<ControllableNetworkReachability> m_network;
    std::unique_ptr<TimeEntrySyncService> m_sync;

    std::optional<RemoteTimeEntryRow> serverRow(const QUuid &id)
    {
        return awaitBlocking(m_sync->fetchEntry(id));
    }

    void goOffline()
    {
        m_network->report(false);
        QTRY_VERIFY(!m_sync->isOnline());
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
    }

    void cleanup()
    {
        m_sync.reset();
        m_network.reset();
        m_ann = {};
        m_backend.reset();
    }

    void pushWritesTheRowAndMarksTheEntrySynced()
    {
        TimeEntry *entry = m_backend->makeEntry(m_ann.userId, u"Kick-off"_s);
        entry->setSyncAttempts(3);
        entry->setLastSyncError(u"earlier failure"_s);
        LogCapture log;
        awaitBlocking(m_sync->push(*entry));

        QVERIFY(!entry->needsSync());
        QCOMPARE(entry->syncAttempts(), 0);
        QCOMPARE(entry->lastSyncError(), std::nullopt);
        QVERIFY(entry->lastSyncedAt());
        QCOMPARE(m_sync->lastPushedAt(), entry->lastSyncedAt());
        QVERIFY(!m_sync->lastError());
        QVERIFY(log.contains(
            u"[TimeEntrySyncService] ✅ Pushed stopped entry %1 via RPC on attempt 1 (task: nil)"_s.arg(
                UuidText::upper(entry->id()))));

        const std::optional<RemoteTimeEntryRow> row = serverRow(entry->id());
        QVERIFY(row);
        QCOMPARE(row->note, u"Kick-off"_s);
        QCOMPARE(row->userId, m_ann.userId);
        QCOMPARE(row->startedAt, entry->startedAt());
        QCOMPARE(row->endedAt, entry->endedAt());
        QCOMPARE(row->durationSeconds, 3600.0);
        QCOMPARE(row->isBillable, true);
    }

    // A device relaunched with its clock 501 s behind the server's, which has not heard from the
    // server since: its first upload still dates the change on the server's clock, or an earlier
    // edit made elsewhere would beat it.
    void firstUploadAfterALaunchIsDatedOnTheServersClock_data()
    {
        QTest::addColumn<bool>("onServer");
        QTest::newRow("new entry") << false;
        QTest::newRow("edit of an entry on the server") << true;
    }
    void firstUploadAfterALaunchIsDatedOnTheServersClock()
    {
        QFETCH(bool, onServer);
        const QDateTime serverNow = QDateTime::currentDateTimeUtc();
        TimeEntry *entry = m_backend->makeEntry(m_ann.userId, u"Kick-off"_s);
        entry->setUpdatedAt(serverNow.addSecs(-600));
        if (onServer)
            awaitBlocking(m_sync->push(*entry));
        ManualClock clock(serverNow.addSecs(-501));
        TimeEntrySyncTestBackend::Device relaunched = m_backend->signInDevice(u"ann@example.com"_s);
        relaunched.sync->setClock(&clock);
        entry->setNote(u"Kick-off, edited"_s);
        entry->setUpdatedAt(clock.now().addSecs(-60));
        entry->setNeedsSync(true);
        awaitBlocking(relaunched.sync->push(*entry));

        const std::optional<RemoteTimeEntryRow> row = serverRow(entry->id());
        QVERIFY(row && row->changedAt);
        QCOMPARE(row->note, u"Kick-off, edited"_s);
        QVERIFY2(qAbs(row->changedAt->secsTo(serverNow.addSecs(-60))) <= 2,
            qPrintable(row->changedAt->toString(Qt::ISODateWithMs) + u" against "_s
                + serverNow.addSecs(-60).toString(Qt::ISODateWithMs)));
    }

    void entriesThatAreNotSent()
    {
        // Without a user: refused before any call, the entry untouched.
        TimeEntry *orphan = m_backend->makeEntry(m_ann.userId);
        orphan->setUserId(std::nullopt);
        const TimeEntrySyncError missing = syncErrorOf(m_sync->push(*orphan));
        QCOMPARE(missing.kind(), TimeEntrySyncError::Kind::MissingUserId);
        QCOMPARE(m_sync->lastError()->kind(), TimeEntrySyncError::Kind::MissingUserId);
        QVERIFY(orphan->needsSync());
        QCOMPARE(orphan->lastSyncError(), std::nullopt);

        // Zero length: skipped and no longer due, and the previous error is cleared.
        TimeEntry *empty = m_backend->makeEntry(m_ann.userId);
        empty->setEndedAt(empty->startedAt());
        awaitBlocking(m_sync->push(*empty));
        QVERIFY(!empty->needsSync());
        QCOMPARE(empty->lastSyncError(), u"Skipped zero-duration time entry"_s);
        QCOMPARE(empty->lastSyncedAt(), std::nullopt);
        QVERIFY(!m_sync->lastError());
        QVERIFY(!serverRow(orphan->id()));
        QVERIFY(!serverRow(empty->id()));
    }

    void anEntryEmptiedAfterItReachedTheServerIsSent()
    {
        // On the server with an hour; merging emptied it here, and the server must lose the hour.
        TimeEntry *entry = m_backend->makeEntry(m_ann.userId);
        awaitBlocking(m_sync->push(*entry));
        QCOMPARE(serverRow(entry->id())->durationSeconds, 3600.0);
        entry->setEndedAt(entry->startedAt());
        entry->setDurationSeconds(0);
        entry->setNeedsSync(true);

        awaitBlocking(m_sync->push(*entry));

        QVERIFY(!entry->needsSync());
        QCOMPARE(entry->lastSyncError(), std::nullopt);
        const std::optional<RemoteTimeEntryRow> row = serverRow(entry->id());
        QCOMPARE(row->endedAt, std::optional(entry->startedAt()));
        QCOMPARE(row->durationSeconds, 0.0);
    }

    void failedAttempts_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<int>("attempts");
        QTest::addRow("online: two attempts") << true << 2;
        QTest::addRow("offline: one attempt, no wait") << false << 1;
    }

    void failedAttempts()
    {
        QFETCH(bool, online);
        QFETCH(int, attempts);
        if (!online)
            goOffline();
        // The server refuses a workspace that does not exist, every time.
        TimeEntry *entry = m_backend->makeEntry(m_ann.userId);
        entry->setWorkspaceId(QUuid::createUuid());
        entry->setSyncAttempts(1);
        LogCapture log;
        const TimeEntrySyncError error = syncErrorOf(m_sync->push(*entry));

        QCOMPARE(error.kind(), TimeEntrySyncError::Kind::PushFailed);
        QVERIFY(error.message().startsWith(u"Failed to push time entry to Supabase: "_s));
        QCOMPARE(m_sync->lastError()->kind(), TimeEntrySyncError::Kind::PushFailed);
        QVERIFY(entry->needsSync());
        QCOMPARE(entry->syncAttempts(), 1 + attempts);
        QCOMPARE(entry->lastSyncError(), error.underlying()->localizedDescription);
        QVERIFY(entry->lastSyncError()->contains(u"foreign key"_s));
        const QStringList failures = linesContaining(log, u"❌ Push failed for entry "_s);
        QCOMPARE(failures.size(), attempts);
        for (int attempt = 1; attempt <= attempts; ++attempt)
            QVERIFY(failures.at(attempt - 1).contains(u"(attempt %1/%2): "_s.arg(attempt).arg(attempts)));
        QCOMPARE(m_sync->lastPushedAt(), std::nullopt);
    }

    void secondAttemptSucceeds()
    {
        const QUuid workspace = QUuid::createUuid();
        TimeEntry *entry = m_backend->makeEntry(m_ann.userId);
        entry->setWorkspaceId(workspace);
        LogCapture log;
        QCoro::Task<> push = m_sync->push(*entry);
        QTRY_COMPARE(entry->syncAttempts(), 1);
        // The workspace appears during the pause before the second attempt.
        TimeEntrySyncTestBackend::createWorkspace(*m_ann.client, workspace);
        awaitBlocking(std::move(push));

        QVERIFY(!entry->needsSync());
        QCOMPARE(entry->syncAttempts(), 0);
        QCOMPARE(entry->lastSyncError(), std::nullopt);
        QCOMPARE(linesContaining(log, u"via RPC on attempt 2"_s).size(), 1);
        QCOMPARE(serverRow(entry->id())->workspaceId, workspace);
    }

    void taskTheServerLostIsLeftOutButKept()
    {
        TaskItem *task = m_backend->context().insert(
            TaskItem::make({.supabaseId = QUuid::createUuid(), .name = u"Deleted on another device"_s}));
        TimeEntry *entry = m_backend->makeEntry(m_ann.userId);
        entry->setTask(task);
        LogCapture log;
        awaitBlocking(m_sync->push(*entry));

        QVERIFY(!entry->needsSync());
        QCOMPARE(entry->syncAttempts(), 0);
        QCOMPARE(entry->task(), task);
        QVERIFY(log.contains(
            u"[TimeEntrySyncService] ✅ Pushed entry %1 via RPC without deleted remote task reference"_s.arg(
                UuidText::upper(entry->id()))));
        QCOMPARE(serverRow(entry->id())->taskId, std::nullopt);
    }

    void editDuringThePushKeepsTheEntryQueued_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addRow("note") << u"note"_s;
        QTest::addRow("billing state only, no time stamp") << u"billing"_s;
        QTest::addRow("end moved by the stop") << u"end"_s;
    }

    void editDuringThePushKeepsTheEntryQueued()
    {
        QFETCH(QString, edit);
        TimeEntry *entry = m_backend->makeEntry(m_ann.userId, u"before"_s);
        const QDateTime sentEnd = *entry->endedAt();
        // Heard from the server already: the push goes out at once.
        awaitBlocking(ServerClockOffset::of(*m_ann.client, nullptr).measured());
        QCoro::Task<> push = m_sync->push(*entry);
        // The request is on its way; the user edits the entry before the answer.
        if (edit == u"note"_s) {
            entry->setNote(u"after"_s);
            entry->setUpdatedAt(QDateTime::currentDateTimeUtc().addSecs(1));
        } else if (edit == u"billing"_s) {
            entry->setBillingStatus(BillingStatus::NonBillable);
        } else {
            entry->setEndedAt(sentEnd.addSecs(600));
            entry->setDurationSeconds(4200);
        }
        awaitBlocking(std::move(push));

        QVERIFY2(entry->needsSync(), "an edit the server has not seen must stay queued");
        QCOMPARE(entry->syncAttempts(), 0);
        QCOMPARE(entry->lastSyncError(), std::nullopt);
        const RemoteTimeEntryRow sent = *serverRow(entry->id());
        QCOMPARE(sent.note, u"before"_s);
        QCOMPARE(sent.endedAt, sentEnd);
        QVERIFY(sent.isBillable);

        awaitBlocking(m_sync->push(*entry));
        QVERIFY(!entry->needsSync());
        const RemoteTimeEntryRow latest = *serverRow(entry->id());
        QCOMPARE(latest.note, entry->note());
        QCOMPARE(latest.endedAt, entry->endedAt());
        QCOMPARE(latest.isBillable, edit != u"billing"_s);
    }

    void anUploadWithoutAReadWritesOnlyOverTheRowLastAgreedOn()
    {
        // Sent without a read of its row (another upload of it took that read), an entry the server
        // has never goes over a change made elsewhere since the last agreement.
        TimeEntry *entry = m_backend->makeEntry(m_ann.userId, u"Kick-off"_s);
        awaitBlocking(m_sync->push(*entry));
        TimeEntrySyncTestBackend::Account laptop = m_backend->signIn(u"ann@example.com"_s);
        QJsonObject row = TimeEntrySyncTestBackend::rowParameters(
            entry->id(), m_ann.userId, entry->startedAt(), entry->endedAt());
        row.insert(u"p_note"_s, u"Kick-off, client call"_s);
        TimeEntrySyncTestBackend::upsertRow(*laptop.client, row);
        entry->setNote(u"Kick-off (billed)"_s);
        entry->setNeedsSync(true);

        QCOMPARE(syncErrorOf(m_sync->push(*entry)).kind(), TimeEntrySyncError::Kind::ChangedOnServer);
        QCOMPARE(serverRow(entry->id())->note, u"Kick-off, client call"_s);
        QVERIFY(entry->needsSync());

        // Once read (and merged), it goes up.
        awaitBlocking(m_sync->push(*entry, serverRow(entry->id())->updatedAt));
        QCOMPARE(serverRow(entry->id())->note, u"Kick-off (billed)"_s);
    }

    void anotherUsersEntryIsNotTakenOver()
    {
        TimeEntry *entry = m_backend->makeEntry(m_ann.userId, u"Ann's"_s);
        awaitBlocking(m_sync->push(*entry));

        TimeEntrySyncTestBackend::Account bob = m_backend->signIn(u"bob@example.com"_s);
        TimeEntrySyncService bobSync(bob.client.get(), nullptr);
        const auto copy = TimeEntry::make({.id = entry->id(),
            .startedAt = entry->startedAt(),
            .endedAt = entry->endedAt(),
            .note = u"Bob's"_s,
            .userId = bob.userId});
        const TimeEntrySyncError error = syncErrorOf(bobSync.push(*copy));
        QCOMPARE(error.kind(), TimeEntrySyncError::Kind::PushFailed);
        // Nor may Bob claim to be Ann.
        copy->setUserId(m_ann.userId);
        QCOMPARE(syncErrorOf(bobSync.push(*copy)).kind(), TimeEntrySyncError::Kind::PushFailed);

        QCOMPARE(serverRow(entry->id())->note, u"Ann's"_s);
        QCOMPARE(serverRow(entry->id())->userId, m_ann.userId);
    }

    void remoteDelete()
    {
        TimeEntry *entry = m_backend->makeEntry(m_ann.userId);
        awaitBlocking(m_sync->push(*entry));
        QVERIFY(serverRow(entry->id()));

        const std::optional<RemoteTimeEntryRow> before = awaitBlocking(m_sync->fetchEntry(entry->id()));
        QVERIFY(before);

        LogCapture log;
        // The row as the delete removed it: later rows of it are no longer the deleted one.
        const std::optional<RemoteTimeEntryRow> removed
            = awaitBlocking(m_sync->deleteRemoteEntry(entry->id()));
        QVERIFY(removed);
        QCOMPARE(removed->updatedAt, before->updatedAt);
        QVERIFY(!serverRow(entry->id()));
        QVERIFY(
            log.contains(u"[TimeEntrySyncService] ✅ Deleted remote entry "_s + UuidText::upper(entry->id())));
        // An id the server does not have: no failure, and no row.
        QCOMPARE(awaitBlocking(m_sync->deleteRemoteEntry(QUuid::createUuid())), std::nullopt);
        QVERIFY(!m_sync->lastError());

        m_backend->server().backend().stop();
        const TimeEntrySyncError error = syncErrorOf(m_sync->deleteRemoteEntry(entry->id()));
        QCOMPARE(error.kind(), TimeEntrySyncError::Kind::DeleteFailed);
        QVERIFY(error.message().startsWith(u"Failed to delete time entry from Supabase: "_s));
        QCOMPARE(m_sync->lastError()->kind(), TimeEntrySyncError::Kind::DeleteFailed);
    }
};

QTEST_GUILESS_MAIN(TimeEntrySyncPushTest)
#include "tst_timeentrysyncpush.moc"
