#include "AwaitBlocking.h"
#include "EventLoopWaits.h"
#include "SupabaseTestBackend.h"

#include "platform/supabase/RealtimeChangeStream.h"
#include "platform/supabase/RealtimeChannel.h"
#include "platform/supabase/RealtimeClient.h"
#include "platform/supabase/SessionStore.h"
#include "platform/supabase/SupabaseAuth.h"
#include "platform/supabase/SupabaseError.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QString userId(SupabaseClient &client)
{
    return client.auth().currentSession()->user.id.toString(QUuid::WithoutBraces);
}

// The next change, or none when nothing arrives within the time.
std::optional<PostgresChange> nextChange(RealtimeChangeStream &stream, int timeoutMs = 5000)
{
    if (stream.pendingCount() == 0 && !stream.isFinished()) {
        QSignalSpy arrived(&stream, &RealtimeChangeStream::changeArrived);
        arrived.wait(timeoutMs);
    }
    if (stream.pendingCount() == 0)
        return std::nullopt;
    return awaitBlocking(stream.next());
}

} // namespace

/// Row changes over the realtime socket: delivery by owner, leaving, refusal, and keeping
/// the subscription through token renewal and a backend restart.
class SupabaseRealtimeTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SupabaseTestBackend> m_backend;

    struct Subscription {
        RealtimeChannel *channel = nullptr;
        std::shared_ptr<RealtimeChangeStream> stream;
    };

    Subscription subscribe(
        SupabaseClient &client, const QString &ownerId, const QString &topic = u"time-entries:all:"_s)
    {
        RealtimeChannel *channel = client.realtime().channel(topic + ownerId);
        const PostgresChangeFilter filter = PostgresChangeFilter {PostgresChangeFilter::Event::All,
            u"public"_s, u"e2e_entries"_s,
            {}}.where(u"user_id"_s, PostgresChangeFilter::Operator::Eq, ownerId);
        auto stream = channel->onPostgresChanges(filter);
        awaitBlocking(channel->subscribe());
        return {channel, stream};
    }

    static QJsonObject insertEntry(SupabaseClient &client, const QString &note)
    {
        return awaitBlocking(
            client.from(u"e2e_entries"_s)
                .insert(QJsonObject {{u"started_at"_s, u"2024-03-05T06:07:08.900"_s}, {u"note"_s, note}})
                .select()
                .single()
                .executeObject());
    }

private Q_SLOTS:
    void init() { m_backend = std::make_unique<SupabaseTestBackend>(); }

    void cleanup() { m_backend.reset(); }

    void deliversOwnChangesOnly()
    {
        auto ann = m_backend->signedInClient(u"ann@example.com"_s);
        auto bob = m_backend->signedInClient(u"bob@example.com"_s);
        const Subscription annSeesAnn = subscribe(*ann, userId(*ann));
        QCOMPARE(annSeesAnn.channel->state(), RealtimeChannel::State::Joined);
        const Subscription bobSpiesOnAnn = subscribe(*bob, userId(*ann));

        const QJsonObject row = insertEntry(*ann, u"first"_s);
        const auto inserted = nextChange(*annSeesAnn.stream);
        QVERIFY(inserted);
        QCOMPARE(inserted->kind, PostgresChange::Kind::Insert);
        QCOMPARE(inserted->table, u"e2e_entries"_s);
        QCOMPARE(inserted->record.value(u"id"_s).toString(), row.value(u"id"_s).toString());
        QCOMPARE(inserted->record.value(u"note"_s).toString(), u"first"_s);

        awaitBlocking(ann->from(u"e2e_entries"_s)
                          .update(QJsonObject {{u"note"_s, u"second"_s}})
                          .eq(u"id"_s, row.value(u"id"_s).toString())
                          .execute());
        const auto updated = nextChange(*annSeesAnn.stream);
        QCOMPARE(updated->kind, PostgresChange::Kind::Update);
        QCOMPARE(updated->record.value(u"note"_s).toString(), u"second"_s);

        awaitBlocking(
            ann->from(u"e2e_entries"_s).remove().eq(u"id"_s, row.value(u"id"_s).toString()).execute());
        const auto deleted = nextChange(*annSeesAnn.stream);
        QCOMPARE(deleted->kind, PostgresChange::Kind::Delete);
        QCOMPARE(deleted->oldRecord.value(u"id"_s).toString(), row.value(u"id"_s).toString());

        insertEntry(*bob, u"bob's own"_s);
        QVERIFY(!nextChange(*annSeesAnn.stream, 500));
        QCOMPARE(bobSpiesOnAnn.stream->pendingCount(), 0);
    }

    void matchesUpperCaseUuidFilters()
    {
        // The program names users in upper case; Postgres compares uuid columns regardless of case.
        auto ann = m_backend->signedInClient(u"ann@example.com"_s);
        const Subscription subscription = subscribe(*ann, userId(*ann).toUpper());
        insertEntry(*ann, u"upper"_s);
        QVERIFY(nextChange(*subscription.stream, 1000));
    }

    void leavingEndsTheStream()
    {
        auto ann = m_backend->signedInClient(u"ann@example.com"_s);
        const Subscription subscription = subscribe(*ann, userId(*ann));
        const Subscription witness = subscribe(*ann, userId(*ann), u"witness:"_s);
        awaitBlocking(ann->realtime().removeChannel(subscription.channel));
        QVERIFY(subscription.stream->isFinished());
        QVERIFY(!awaitBlocking(subscription.stream->next()));
        insertEntry(*ann, u"after leaving"_s);
        // The channel still joined on the same socket hears of it: the left one would have by now.
        QVERIFY(nextChange(*witness.stream));
        EventLoopWaits::runDueEvents();
        QCOMPARE(subscription.stream->pendingCount(), 0);
    }

    void aNewChannelOutlivesTheCloseOfTheOneItReplaces()
    {
        // A resubscription leaves the old channel and joins a new one of the same topic; the old
        // one's close, answered after the new join went out, is not the new channel's.
        auto ann = m_backend->signedInClient(u"ann@example.com"_s);
        const Subscription old = subscribe(*ann, userId(*ann));
        RealtimeChannel *channel = ann->realtime().channel(u"time-entries:all:"_s + userId(*ann));
        auto stream
            = channel->onPostgresChanges(PostgresChangeFilter {PostgresChangeFilter::Event::All, u"public"_s,
                u"e2e_entries"_s, {}}.where(u"user_id"_s, PostgresChangeFilter::Operator::Eq, userId(*ann)));
        auto leaving = ann->realtime().removeChannel(old.channel);
        awaitBlocking(channel->subscribe());
        awaitBlocking(std::move(leaving));
        QCOMPARE(channel->state(), RealtimeChannel::State::Joined);
        insertEntry(*ann, u"after the swap"_s);
        QVERIFY(nextChange(*stream));
    }

    void refusesAJoinWithAForgedToken()
    {
        auto client = m_backend->client();
        client->realtime().setAccessToken(u"eyJhbGciOiJub25lIn0.eyJzdWIiOiJ4In0."_s);
        RealtimeChannel *channel = client->realtime().channel(u"forged"_s);
        channel->onPostgresChanges(
            PostgresChangeFilter {PostgresChangeFilter::Event::All, u"public"_s, u"e2e_entries"_s, {}});
        try {
            awaitBlocking(channel->subscribe());
            QFAIL("a forged token must not join");
        } catch (const SupabaseError &error) {
            QCOMPARE(error.kind(), SupabaseError::Kind::Realtime);
            QVERIFY(error.message().contains(u"refused"_s));
        }
        QCOMPARE(channel->state(), RealtimeChannel::State::Errored);
    }

    void rejoinsAfterTheBackendRestarts()
    {
        auto ann = m_backend->signedInClient(u"ann@example.com"_s);
        const Subscription subscription = subscribe(*ann, userId(*ann));
        QSignalSpy rejoined(subscription.channel, &RealtimeChannel::rejoined);
        m_backend->restart();
        QVERIFY(rejoined.wait(15000));
        QCOMPARE(subscription.channel->state(), RealtimeChannel::State::Joined);
        insertEntry(*ann, u"after restart"_s);
        const auto change = nextChange(*subscription.stream);
        QVERIFY(change);
        QCOMPARE(change->record.value(u"note"_s).toString(), u"after restart"_s);
    }

    void keepsDeliveringAcrossTokenRenewal()
    {
        m_backend = std::make_unique<SupabaseTestBackend>(
            [](localbackend::LocalBackendSettings &settings) { settings.accessTokenSeconds = 3; });
        auto ann = m_backend->signedInClient(u"ann@example.com"_s);
        const QString firstToken = ann->auth().currentSession()->accessToken;
        const Subscription subscription = subscribe(*ann, userId(*ann));
        QTRY_VERIFY_WITH_TIMEOUT(ann->auth().currentSession()->accessToken != firstToken, 6000);
        QCOMPARE(ann->realtime().accessToken(), ann->auth().currentSession()->accessToken);
        QTRY_VERIFY_WITH_TIMEOUT(SupabaseTestBackend::hasExpired(firstToken), 10000);
        insertEntry(*ann, u"renewed"_s);
        const auto change = nextChange(*subscription.stream);
        QVERIFY(change);
        QCOMPARE(subscription.channel->state(), RealtimeChannel::State::Joined);
    }

    void restoredSessionReceivesChanges()
    {
        auto store = std::make_shared<InMemorySessionStore>();
        m_backend->signUp(u"ann@example.com"_s);
        SupabaseClientOptions options;
        options.sessionStore = store;
        auto laptop = m_backend->client(options);
        awaitBlocking(laptop->auth().signInWithPassword(
            u"ann@example.com"_s, QString::fromLatin1(SupabaseTestBackend::password)));

        // The next launch takes the kept session and subscribes before any request.
        auto relaunched = m_backend->client(options);
        const AuthSession restored = awaitBlocking(relaunched->auth().session());
        QCOMPARE(relaunched->realtime().accessToken(), restored.accessToken);
        const Subscription subscription = subscribe(*relaunched, userId(*relaunched));
        insertEntry(*laptop, u"from the other launch"_s);
        const auto change = nextChange(*subscription.stream, 1000);
        QVERIFY(change);
        QCOMPARE(change->record.value(u"note"_s).toString(), u"from the other launch"_s);
    }

    void signOutEndsTheStreams()
    {
        auto ann = m_backend->signedInClient(u"ann@example.com"_s);
        const Subscription subscription = subscribe(*ann, userId(*ann));
        awaitBlocking(ann->auth().signOut());
        QVERIFY(subscription.stream->isFinished());
        QVERIFY(ann->realtime().channels().isEmpty());
        QCOMPARE(subscription.channel->state(), RealtimeChannel::State::Closed);
        awaitBlocking(ann->realtime().removeChannel(subscription.channel)); // still safe to remove
    }
};

QTEST_GUILESS_MAIN(SupabaseRealtimeTest)
#include "tst_supabaserealtime.moc"
