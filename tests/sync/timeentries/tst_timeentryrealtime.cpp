// The realtime channel of a user's entries against the local backend: changes made on another
// device arrive decoded and in order, other users' do not, and the subscription comes back
// after an outage that outlasted the client's own retries.
#include "EventLoopWaits.h"
#include "TimeEntrySyncTestBackend.h"

#include "platform/foundation/Logging.h"
#include "platform/foundation/UuidText.h"
#include "platform/supabase/RealtimeChangeStream.h"
#include "platform/supabase/RealtimeClient.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

struct Received {
    RemoteTimeEntryChange::Kind kind;
    QUuid id;
    std::optional<QString> note;
};

} // namespace

class TimeEntryRealtimeTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TimeEntrySyncTestBackend> m_backend;
    TimeEntrySyncTestBackend::Account m_ann;
    TimeEntrySyncTestBackend::Account m_annLaptop;
    std::unique_ptr<ControllableNetworkReachability> m_network;
    std::unique_ptr<TimeEntrySyncService> m_sync;
    QList<Received> m_received;

    TimeEntrySyncService::ChangeHandler recorder()
    {
        return [this](RemoteTimeEntryChange change) -> QCoro::Task<> {
            m_received.append({change.kind(), change.id(), change.row() ? change.row()->note : std::nullopt});
            co_return;
        };
    }

    QJsonObject annRow(const QUuid &id, const QString &note)
    {
        const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-3600);
        QJsonObject p = TimeEntrySyncTestBackend::rowParameters(id, m_ann.userId, start, start.addSecs(1800));
        p.insert(u"p_note"_s, note);
        return p;
    }

    /// A channel of Ann's rows on the service's own socket: what reaches it has come after every
    /// message the server sent that socket before.
    std::shared_ptr<RealtimeChangeStream> joinWitness()
    {
        RealtimeChannel *channel = m_ann.client->realtime().channel(u"witness"_s);
        auto stream = channel->onPostgresChanges(
            PostgresChangeFilter {PostgresChangeFilter::Event::All, u"public"_s, u"time_entries"_s, {}}.where(
                u"user_id"_s, PostgresChangeFilter::Operator::Eq, UuidText::upper(m_ann.userId)));
        awaitBlocking(channel->subscribe());
        return stream;
    }

private Q_SLOTS:
    void init()
    {
        m_backend = std::make_unique<TimeEntrySyncTestBackend>();
        m_ann = m_backend->signIn(u"ann@example.com"_s, std::chrono::seconds(2));
        m_annLaptop = m_backend->signIn(u"ann@example.com"_s);
        m_network = std::make_unique<ControllableNetworkReachability>(true);
        QSignalSpy firstReport(m_network.get(), &NetworkReachability::pathReported);
        m_sync = std::make_unique<TimeEntrySyncService>(m_ann.client.get(), m_network.get());
        QVERIFY(firstReport.wait(1000));
        m_received.clear();
    }

    void cleanup()
    {
        m_sync.reset();
        m_network.reset();
        m_ann = {};
        m_annLaptop = {};
        m_backend.reset();
    }

    void eventsAreLoggedWithoutTheirContent()
    {
        LogCapture log;
        m_sync->subscribeToRealtime(m_ann.userId, std::nullopt, recorder());
        QTRY_VERIFY(m_sync->isRealtimeSubscribed());
        const QUuid id = QUuid::createUuid();
        QJsonObject row = annRow(id, u"Lunch with Ms Quill about the merger"_s);
        row.insert(u"p_hourly_rate"_s, u"987.65"_s);
        TimeEntrySyncTestBackend::upsertRow(*m_annLaptop.client, row);
        awaitBlocking(m_annLaptop.client->from(u"time_entries"_s).eq(u"id"_s, id).remove().execute());
        QTRY_COMPARE(m_received.size(), 2);

        const QStringList lines = log.messages();
        QCOMPARE(lines.filter(id.toString(QUuid::WithoutBraces), Qt::CaseInsensitive).isEmpty(), false);
        QCOMPARE(lines.filter(u"INSERT public.time_entries"_s).size(), 1);
        QCOMPARE(lines.filter(u"DELETE public.time_entries"_s).size(), 1);
        for (const QString &content : {u"Quill"_s, u"987.65"_s, u"\"hourly_rate\""_s, u"\"note\""_s})
            QCOMPARE(lines.filter(content).join(u'\n'), QString());
    }

    void changesOfAnotherDeviceArriveDecoded()
    {
        LogCapture log;
        m_sync->subscribeToRealtime(m_ann.userId, std::nullopt, recorder());
        QCOMPARE(m_sync->realtimeChannel()->topic(),
            u"realtime:time-entries:all:"_s + UuidText::upper(m_ann.userId));
        QVERIFY(!m_sync->isRealtimeSubscribed()); // returns before the join
        QTRY_VERIFY(m_sync->isRealtimeSubscribed());
        QVERIFY(log.contains(u"[TimeEntrySync] ✅ Realtime subscription SUCCESS for userId="_s
            + UuidText::upper(m_ann.userId).left(8)));

        // Bob's entry comes first; only Ann's may arrive.
        TimeEntrySyncTestBackend::Account bob = m_backend->signIn(u"bob@example.com"_s);
        const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-600);
        TimeEntrySyncTestBackend::upsertRow(
            *bob.client, TimeEntrySyncTestBackend::rowParameters(QUuid::createUuid(), bob.userId, start));

        const QUuid id = QUuid::createUuid();
        TimeEntrySyncTestBackend::upsertRow(*m_annLaptop.client, annRow(id, u"first"_s));
        TimeEntrySyncTestBackend::upsertRow(*m_annLaptop.client, annRow(id, u"second"_s));
        awaitBlocking(m_annLaptop.client->from(u"time_entries"_s).eq(u"id"_s, id).remove().execute());

        QTRY_COMPARE(m_received.size(), 3);
        QCOMPARE(m_received.at(0).kind, RemoteTimeEntryChange::Kind::Upsert);
        QCOMPARE(m_received.at(0).id, id);
        QCOMPARE(m_received.at(0).note, u"first"_s);
        QCOMPARE(m_received.at(1).kind, RemoteTimeEntryChange::Kind::Upsert);
        QCOMPARE(m_received.at(1).note, u"second"_s);
        QCOMPARE(m_received.at(2).kind, RemoteTimeEntryChange::Kind::Delete);
        QCOMPARE(m_received.at(2).id, id);
        // A row written last arrives next: nothing else came in between.
        TimeEntrySyncTestBackend::upsertRow(*m_annLaptop.client, annRow(QUuid::createUuid(), u"last"_s));
        QTRY_COMPARE(m_received.size(), 4);
        EventLoopWaits::runDueEvents();
        QCOMPARE(m_received.size(), 4);
        QCOMPARE(m_received.at(3).note, u"last"_s);
    }

    void subscribingAgain()
    {
        m_sync->subscribeToRealtime(m_ann.userId, std::nullopt, recorder());
        QTRY_VERIFY(m_sync->isRealtimeSubscribed());
        RealtimeChannel *first = m_sync->realtimeChannel();

        // Same scope: skipped, and the second handler is never called.
        int secondHandlerCalls = 0;
        LogCapture log;
        m_sync->subscribeToRealtime(
            m_ann.userId, std::nullopt, [&secondHandlerCalls](RemoteTimeEntryChange) -> QCoro::Task<> {
                ++secondHandlerCalls;
                co_return;
            });
        QCOMPARE(m_sync->realtimeChannel(), first);
        QVERIFY(log.contains(
            u"[TimeEntrySync] ℹ️ subscribeToRealtime: already subscribed for userId=%1 workspaceId=nil, skipping"_s
                .arg(UuidText::upper(m_ann.userId).left(8))));

        // A workspace: a new channel named after it, still carrying every workspace's rows.
        const QUuid studio = QUuid::createUuid();
        m_sync->subscribeToRealtime(m_ann.userId, studio, recorder());
        QVERIFY(m_sync->realtimeChannel() != first);
        QCOMPARE(m_sync->realtimeChannel()->topic(),
            u"realtime:time-entries:%1:%2"_s.arg(UuidText::upper(studio), UuidText::upper(m_ann.userId)));
        QTRY_VERIFY(m_sync->isRealtimeSubscribed());
        TimeEntrySyncTestBackend::upsertRow(
            *m_annLaptop.client, annRow(QUuid::createUuid(), u"no workspace"_s));
        QTRY_COMPARE(m_received.size(), 1);
        QCOMPARE(secondHandlerCalls, 0);

        // No user: back to idle.
        const std::shared_ptr<RealtimeChangeStream> witness = joinWitness();
        m_sync->subscribeToRealtime(std::nullopt, std::nullopt, recorder());
        QVERIFY(!m_sync->isRealtimeSubscribed());
        QVERIFY(!m_sync->realtimeChannel());
        QVERIFY(!m_sync->realtimeUserId());
        TimeEntrySyncTestBackend::upsertRow(*m_annLaptop.client, annRow(QUuid::createUuid(), u"after"_s));
        QTRY_VERIFY(witness->pendingCount() > 0);
        EventLoopWaits::runDueEvents();
        QCOMPARE(m_received.size(), 1);
    }

    void resubscribesWhenTheNetworkReturns()
    {
        // The outage starts before the join and lasts longer than the client tries to join.
        const quint16 port = m_backend->server().backend().port();
        m_backend->server().backend().stop();
        m_sync->subscribeToRealtime(m_ann.userId, std::nullopt, recorder());
        QTRY_VERIFY_WITH_TIMEOUT(m_sync->lastError().has_value(), 10000);
        QCOMPARE(m_sync->lastError()->kind(), TimeEntrySyncError::Kind::RealtimeFailed);
        QVERIFY(!m_sync->isRealtimeSubscribed());
        m_network->report(false);

        QSignalSpy reconnected(&m_ann.client->realtime(), &RealtimeClient::connected);
        QVERIFY(m_backend->server().backend().listen(port));
        // The socket is back, and a join sent on it now is answered: one the service sent when the
        // socket came back would have been answered first.
        QVERIFY(reconnected.wait(10000));
        EventLoopWaits::runDueEvents();
        joinWitness();
        EventLoopWaits::runDueEvents();
        QVERIFY2(!m_sync->isRealtimeSubscribed(), "the client does not join again by itself");

        m_network->report(true);
        QTRY_VERIFY_WITH_TIMEOUT(m_sync->isRealtimeSubscribed(), 10000);
        QVERIFY(!m_sync->lastError());
        const QUuid id = QUuid::createUuid();
        TimeEntrySyncTestBackend::upsertRow(*m_annLaptop.client, annRow(id, u"after the outage"_s));
        QTRY_COMPARE(m_received.size(), 1);
        QCOMPARE(m_received.first().id, id);

        // A working subscription is kept through a short outage.
        RealtimeChannel *working = m_sync->realtimeChannel();
        m_network->report(false);
        m_network->report(true);
        EventLoopWaits::runDueEvents();
        QCOMPARE(m_sync->realtimeChannel(), working);
        QVERIFY(m_sync->isRealtimeSubscribed());
    }

    void undecodableChangeIsSkipped()
    {
        m_sync->subscribeToRealtime(m_ann.userId, std::nullopt, recorder());
        QTRY_VERIFY(m_sync->isRealtimeSubscribed());
        // A row the program cannot read, as the server would frame it; the local backend
        // itself only stores readable rows.
        const QJsonObject badRow {{u"id"_s, UuidText::upper(QUuid::createUuid())},
            {u"user_id"_s, UuidText::upper(m_ann.userId)}, {u"started_at"_s, u"yesterday"_s},
            {u"is_billable"_s, true}, {u"created_at"_s, u"2025-03-04T09:00:00Z"_s},
            {u"updated_at"_s, u"2025-03-04T09:00:00Z"_s}};
        LogCapture log;
        m_sync->realtimeChannel()->handleMessage(QJsonObject {{u"event"_s, u"postgres_changes"_s},
            {u"payload"_s,
                QJsonObject {{u"data"_s,
                    QJsonObject {{u"type"_s, u"INSERT"_s}, {u"schema"_s, u"public"_s},
                        {u"table"_s, u"time_entries"_s}, {u"record"_s, badRow}}}}}});
        const QUuid good = QUuid::createUuid();
        TimeEntrySyncTestBackend::upsertRow(*m_annLaptop.client, annRow(good, u"good"_s));

        QTRY_COMPARE(m_received.size(), 1);
        QCOMPARE(m_received.first().id, good);
        QVERIFY(log.contains(u"[TimeEntrySync] ❌ Realtime decode error: Invalid ISO8601 date: yesterday"_s));
        QVERIFY(m_sync->isRealtimeSubscribed());
        // A later confirmed join would clear it; a decode failure leaves the subscription up.
        QCOMPARE(m_sync->lastError()->message(),
            u"Time entry realtime sync failed: Invalid ISO8601 date: yesterday"_s);
    }
};

QTEST_GUILESS_MAIN(TimeEntryRealtimeTest)
#include "tst_timeentryrealtime.moc"
