// The row queries, the totals procedure and the network watch of the sync service.
#include "EventLoopWaits.h"
#include "TimeEntrySyncTestBackend.h"

#include "platform/foundation/Iso8601.h"
#include "platform/foundation/Logging.h"
#include "platform/foundation/UuidText.h"
#include "platform/supabase/SupabaseError.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QList<QUuid> ids(const QList<RemoteTimeEntryRow> &rows)
{
    QList<QUuid> list;
    for (const RemoteTimeEntryRow &row : rows)
        list.append(row.id);
    return list;
}

} // namespace

class TimeEntrySyncQueriesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TimeEntrySyncTestBackend> m_backend;
    TimeEntrySyncTestBackend::Account m_ann;
    std::unique_ptr<TimeEntrySyncService> m_sync;
    const QDateTime m_morning = QDateTime::currentDateTimeUtc().addDays(-1);

    QUuid addRow(int minutesAfterMorning, std::optional<int> lengthMinutes, QJsonObject extra = {})
    {
        const QUuid id = QUuid::createUuid();
        const QDateTime start = m_morning.addSecs(60 * minutesAfterMorning);
        QJsonObject p = TimeEntrySyncTestBackend::rowParameters(id, m_ann.userId, start,
            lengthMinutes ? std::optional(start.addSecs(60 * *lengthMinutes)) : std::nullopt);
        for (auto it = extra.begin(); it != extra.end(); ++it)
            p.insert(it.key(), it.value());
        TimeEntrySyncTestBackend::upsertRow(*m_ann.client, p);
        return id;
    }

private Q_SLOTS:
    void init()
    {
        m_backend = std::make_unique<TimeEntrySyncTestBackend>();
        m_ann = m_backend->signIn(u"ann@example.com"_s);
        m_sync = std::make_unique<TimeEntrySyncService>(m_ann.client.get(), nullptr);
    }

    void cleanup()
    {
        m_sync.reset();
        m_ann = {};
        m_backend.reset();
    }

    void runningEntry()
    {
        QVERIFY(!awaitBlocking(m_sync->fetchRunningEntry(m_ann.userId)));
        addRow(0, 30);
        const QUuid older = addRow(60, std::nullopt);
        const QUuid newer = addRow(120, std::nullopt);
        // Bob's running row is not Ann's.
        TimeEntrySyncTestBackend::Account bob = m_backend->signIn(u"bob@example.com"_s);
        TimeEntrySyncTestBackend::upsertRow(*bob.client,
            TimeEntrySyncTestBackend::rowParameters(
                QUuid::createUuid(), bob.userId, m_morning.addSecs(3 * 3600)));

        LogCapture log;
        const std::optional<RemoteTimeEntryRow> running
            = awaitBlocking(m_sync->fetchRunningEntry(m_ann.userId));
        QVERIFY(running);
        QCOMPARE(running->id, newer);
        QCOMPARE(running->taskId, std::nullopt);
        QVERIFY(log.contains(u"[TimeEntrySync] fetchRunningEntry result: count=1"_s));
        QVERIFY(log.contains(
            u"[TimeEntrySync] fetchRunningEntry FOUND: id=%1 task=nil startedAt=%2 endedAt=nil"_s.arg(
                UuidText::upper(newer).left(8),
                running->startedAt.toString(u"yyyy-MM-dd HH:mm:ss"_s) + u" +0000"_s)));
        Q_UNUSED(older);
    }

    void recentEntries()
    {
        const QUuid studio = QUuid::createUuid();
        TimeEntrySyncTestBackend::createWorkspace(*m_ann.client, studio);
        const QUuid first = addRow(0, 30);
        const QUuid second = addRow(60, 30, {{u"p_workspace_id"_s, UuidText::upper(studio)}});
        const QUuid third = addRow(120, std::nullopt, {{u"p_workspace_id"_s, UuidText::upper(studio)}});
        const QUuid fourth = addRow(180, 30);

        QCOMPARE(ids(awaitBlocking(m_sync->fetchRecentEntries(m_ann.userId, std::nullopt, 500))),
            (QList<QUuid> {fourth, third, second, first}));
        QCOMPARE(ids(awaitBlocking(m_sync->fetchRecentEntries(m_ann.userId, std::nullopt, 2))),
            (QList<QUuid> {fourth, third}));
        QCOMPARE(ids(awaitBlocking(m_sync->fetchRecentEntries(m_ann.userId, studio, 500))),
            (QList<QUuid> {third, second}));
        QVERIFY(awaitBlocking(m_sync->fetchRecentEntries(QUuid::createUuid(), std::nullopt, 500)).isEmpty());
    }

    void recentEntriesReadPastTheServersRowCap()
    {
        // 2 500 rows, five to a start, so pages end between rows of the same start; full pages are
        // read on a worker thread, and each row keeps its own note.
        QJsonArray rows;
        QHash<QUuid, QString> notes;
        for (int i = 0; i < 2500; ++i) {
            const QDateTime start = m_morning.addSecs(-60 * (i / 5));
            const QUuid id = QUuid::createUuid();
            notes.insert(id, u"Row %1"_s.arg(i));
            rows.append(QJsonObject {{u"id"_s, UuidText::upper(id)},
                {u"user_id"_s, UuidText::upper(m_ann.userId)},
                {u"started_at"_s, Iso8601::withMilliseconds(start)},
                {u"ended_at"_s, Iso8601::withMilliseconds(start.addSecs(30))}, {u"note"_s, notes.value(id)}});
        }
        awaitBlocking(m_ann.client->from(u"time_entries"_s).insert(rows).execute());

        const QList<RemoteTimeEntryRow> some
            = awaitBlocking(m_sync->fetchRecentEntries(m_ann.userId, std::nullopt, 2100));
        const QList<RemoteTimeEntryRow> all
            = awaitBlocking(m_sync->fetchRecentEntries(m_ann.userId, std::nullopt, 5000));

        QCOMPARE(some.size(), 2100);
        QCOMPARE(all.size(), 2500);
        const QList<QUuid> allIds = ids(all);
        QCOMPARE(QSet<QUuid>(allIds.cbegin(), allIds.cend()).size(), 2500);
        QCOMPARE(ids(some), allIds.mid(0, 2100));
        for (qsizetype i = 1; i < all.size(); ++i)
            QVERIFY(all.at(i - 1).startedAt >= all.at(i).startedAt);
        for (const RemoteTimeEntryRow &row : all)
            QCOMPARE(row.note, std::optional(notes.value(row.id)));
    }

    void entryById()
    {
        const QUuid id = addRow(0, 45, {{u"p_note"_s, u"Call"_s}, {u"p_hourly_rate"_s, u"85.50"_s}});
        const std::optional<RemoteTimeEntryRow> row = awaitBlocking(m_sync->fetchEntry(id));
        QVERIFY(row);
        QCOMPARE(row->note, u"Call"_s);
        QCOMPARE(row->hourlyRate, Decimal::fromString(u"85.5"_s));
        QCOMPARE(row->endedAt, row->startedAt.addSecs(45 * 60));
        QVERIFY(!awaitBlocking(m_sync->fetchEntry(QUuid::createUuid())));
    }

    void workspaceOfTheUser()
    {
        QCOMPARE(awaitBlocking(m_sync->resolveWorkspaceId(m_ann.userId)), std::nullopt);
        const QUuid studio = QUuid::createUuid();
        TimeEntrySyncTestBackend::createWorkspace(*m_ann.client, studio);
        awaitBlocking(m_ann.client->from(u"workspace_members"_s)
                          .insert(QJsonObject {{u"workspace_id"_s, UuidText::upper(studio)},
                              {u"user_id"_s, UuidText::upper(m_ann.userId)}, {u"role"_s, u"owner"_s}})
                          .execute());
        QCOMPARE(awaitBlocking(m_sync->resolveWorkspaceId(m_ann.userId)), studio);
    }

    void failuresOfTheQueries()
    {
        m_backend->server().backend().stop();
        const auto expectRealtimeFailed = [this](auto &&task) {
            try {
                awaitBlocking(std::move(task));
                QFAIL("the query did not fail");
            } catch (const TimeEntrySyncError &error) {
                QCOMPARE(error.kind(), TimeEntrySyncError::Kind::RealtimeFailed);
                QCOMPARE(m_sync->lastError()->kind(), TimeEntrySyncError::Kind::RealtimeFailed);
            }
        };
        expectRealtimeFailed(m_sync->fetchRunningEntry(m_ann.userId));
        expectRealtimeFailed(m_sync->fetchRecentEntries(m_ann.userId, std::nullopt, 10));
        expectRealtimeFailed(m_sync->fetchEntry(QUuid::createUuid()));

        // The workspace lookup passes the client's error on and leaves lastError alone.
        m_sync.reset();
        m_sync = std::make_unique<TimeEntrySyncService>(m_ann.client.get(), nullptr);
        QVERIFY_THROWS_EXCEPTION(SupabaseError, awaitBlocking(m_sync->resolveWorkspaceId(m_ann.userId)));
        QVERIFY(!m_sync->lastError());
    }

    void totals()
    {
        const QUuid studio = QUuid::createUuid();
        TimeEntrySyncTestBackend::createWorkspace(*m_ann.client, studio);
        const QJsonObject inStudio {{u"p_workspace_id"_s, UuidText::upper(studio)}};
        QJsonObject billable = inStudio;
        billable.insert(u"p_hourly_rate"_s, u"12.50"_s);
        addRow(0, 60, billable);
        QJsonObject nonBillable = inStudio;
        nonBillable.insert(u"p_is_billable"_s, u"false"_s);
        addRow(120, 30, nonBillable);
        addRow(240, 15); // another workspace

        LogCapture log;
        const TimeTotals all
            = awaitBlocking(m_sync->fetchTotals(m_ann.userId, studio, m_morning.addSecs(-60)));
        QCOMPARE(all.totalSeconds, 5400);
        QCOMPARE(all.billableSeconds, 3600);
        QCOMPARE(all.revenue, Decimal::fromString(u"12.5"_s));
        QCOMPARE(all.entryCount, 2);
        QCOMPARE(all.uniqueTaskCount, 0);
        QVERIFY(!all.hasRunning);
        const QStringList params = log.messages().filter(u"[TimeEntrySync] fetchTotals params: "_s);
        QCOMPARE(params.size(), 1);
        QVERIFY(!params.first().contains(u"p_end_date"_s));
        QVERIFY(params.first().contains(Iso8601::withMilliseconds(m_morning.addSecs(-60))));
        QVERIFY(log.contains(u"[TimeEntrySync] fetchTotals returned 1 rows, total_seconds=5400"_s));

        const TimeTotals firstHour = awaitBlocking(
            m_sync->fetchTotals(m_ann.userId, studio, m_morning.addSecs(-60), m_morning.addSecs(3600)));
        QCOMPARE(firstHour.entryCount, 1);
        QCOMPARE(firstHour.totalSeconds, 3600);
        QVERIFY(!m_sync->lastError());
    }

    void networkRestoredCallsTheHandler_data()
    {
        QTest::addColumn<QList<bool>>("reports");
        QTest::addColumn<int>("calls");
        QTest::addRow("up at start") << QList<bool> {true} << 0;
        QTest::addRow("offline at start, then back") << QList<bool> {false, true} << 1;
        QTest::addRow("flapping") << QList<bool> {true, false, true, false, true} << 2;
        QTest::addRow("two online reports in a row") << QList<bool> {false, true, true} << 1;
        QTest::addRow("ends offline") << QList<bool> {true, false} << 0;
    }

    void networkRestoredCallsTheHandler()
    {
        QFETCH(QList<bool>, reports);
        QFETCH(int, calls);
        ControllableNetworkReachability network(reports.first());
        TimeEntrySyncService sync(nullptr, &network);
        QSignalSpy onlineChanges(&sync, &TimeEntrySyncService::isOnlineChanged);
        int handled = 0;
        sync.setOnReachabilityRestored([&handled]() -> QCoro::Task<> {
            ++handled;
            co_return;
        });
        LogCapture log;
        // The first report is queued at the start; each later one is handled in turn.
        EventLoopWaits::runDueEvents();
        for (qsizetype i = 1; i < reports.size(); ++i) {
            network.report(reports.at(i));
            EventLoopWaits::runDueEvents();
        }
        QCOMPARE(handled, calls);
        QCOMPARE(log.messages()
                     .filter(u"[TimeEntrySyncService] 🌐 Network restored — flushing queued mutations"_s)
                     .size(),
            calls);
        QCOMPARE(sync.isOnline(), reports.last());
        int changes = 0;
        bool previous = true;
        for (bool online : reports) {
            changes += online != previous;
            previous = online;
        }
        QCOMPARE(onlineChanges.size(), changes);
    }

    void reportAfterTheServiceIsGone()
    {
        ControllableNetworkReachability network(false);
        auto sync = std::make_unique<TimeEntrySyncService>(nullptr, &network);
        network.report(true);
        sync.reset();
        QVERIFY(!network.isStarted());
        EventLoopWaits::runDueEvents(); // the queued report finds no service and does nothing
    }
};

QTEST_GUILESS_MAIN(TimeEntrySyncQueriesTest)
#include "tst_timeentrysyncqueries.moc"
