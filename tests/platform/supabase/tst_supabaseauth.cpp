#include "AwaitBlocking.h"
#include "EventLoopWaits.h"
#include "LoopbackProxy.h"
#include "ProviderPagePerson.h"
#include "SupabaseTestBackend.h"

#include "platform/supabase/AuthCrypto.h"
#include "platform/supabase/SessionStore.h"
#include "platform/supabase/SupabaseAuth.h"
#include "platform/supabase/SupabaseError.h"
#include "platform/webauth/HttpRedirectWebAuthenticationSession.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QUrl callbackUrl(u"velto://oauth-callback"_s);

// Waits for the next event of one kind; the events before it are dropped.
std::optional<AuthSession> awaitEvent(QSignalSpy &spy, AuthEvent wanted, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        while (!spy.isEmpty()) {
            const QList<QVariant> arguments = spy.takeFirst();
            if (arguments.at(0).value<AuthEvent>() == wanted)
                return arguments.at(1).value<std::optional<AuthSession>>().value_or(AuthSession());
        }
        spy.wait(int(std::max<qint64>(1, deadline.remainingTime())));
    }
    return std::nullopt;
}

template <typename T> SupabaseError errorOf(QCoro::Task<T> &&task)
{
    try {
        awaitBlocking(std::move(task));
    } catch (const SupabaseError &error) {
        return error;
    }
    return SupabaseError(SupabaseError::Kind::Decoding, u"no error"_s);
}

} // namespace

Q_DECLARE_METATYPE(std::optional<AuthSession>)

/// Every sign-in flow, the kept session, renewal and sign-out against the local backend.
class SupabaseAuthTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SupabaseTestBackend> m_backend;
    std::shared_ptr<InMemorySessionStore> m_store;

    std::unique_ptr<SupabaseClient> clientWithStore(const QUrl &through = {})
    {
        SupabaseClientOptions options;
        options.sessionStore = m_store;
        return m_backend->client(std::move(options), through);
    }

    QJsonObject storedSession() const
    {
        return QJsonDocument::fromJson(m_store->value(u"supabase.auth.token"_s)).object();
    }

    void changeStoredSession(const QString &field, const QJsonValue &value)
    {
        QJsonObject stored = storedSession();
        stored.insert(field, value);
        awaitBlocking(m_store->save(u"supabase.auth.token"_s, QJsonDocument(stored).toJson()));
    }

    static int restRequests(const LoopbackProxy &proxy, const QByteArray &bearer = {})
    {
        int count = 0;
        for (const LoopbackProxy::Request &request : proxy.requests()) {
            if (request.path.startsWith("/rest/v1/")
                && (bearer.isEmpty() || request.headers.value("authorization") == "Bearer " + bearer))
                ++count;
        }
        return count;
    }

private Q_SLOTS:
    void initTestCase()
    {
        qRegisterMetaType<AuthEvent>();
        qRegisterMetaType<std::optional<AuthSession>>();
    }

    void init()
    {
        m_backend = std::make_unique<SupabaseTestBackend>(
            [](localbackend::LocalBackendSettings &settings) { settings.accessTokenSeconds = 4; });
        m_store = std::make_shared<InMemorySessionStore>();
    }

    void cleanup() { m_backend.reset(); }

    void passwordSignInKeepsTheSession()
    {
        m_backend->signUp(u"ann@example.com"_s);
        auto client = clientWithStore();
        QSignalSpy events(&client->auth(), &SupabaseAuth::authStateChanged);
        const AuthSession session = awaitBlocking(client->auth().signInWithPassword(
            u"ann@example.com"_s, QString::fromLatin1(SupabaseTestBackend::password)));
        QCOMPARE(session.user.email, u"ann@example.com"_s);
        QCOMPARE(events.first().at(0).value<AuthEvent>(), AuthEvent::SignedIn);
        const QJsonObject stored = QJsonDocument::fromJson(m_store->value(u"supabase.auth.token"_s)).object();
        QCOMPARE(stored.value(u"refresh_token"_s).toString(), session.refreshToken);

        auto restarted = clientWithStore();
        QSignalSpy restartedEvents(&restarted->auth(), &SupabaseAuth::authStateChanged);
        QCOMPARE(awaitBlocking(restarted->auth().session()).user.id, session.user.id);
        QVERIFY(restartedEvents.isEmpty()); // no initial-session event from the stored one

        const SupabaseError wrong
            = errorOf(client->auth().signInWithPassword(u"ann@example.com"_s, u"not-it"_s));
        QCOMPARE(wrong.kind(), SupabaseError::Kind::Http);
        QVERIFY2(wrong.description().toLower().contains(u"invalid login credentials"_s),
            qPrintable(wrong.description()));
    }

    void oneTimeCodes_data()
    {
        QTest::addColumn<bool>("existingUser");
        QTest::addColumn<int>("type");
        QTest::addRow("new address, signup") << false << int(SupabaseAuth::OtpType::Signup);
        QTest::addRow("new address, email") << false << int(SupabaseAuth::OtpType::Email);
        QTest::addRow("known address, magiclink") << true << int(SupabaseAuth::OtpType::Magiclink);
        QTest::addRow("known address, email") << true << int(SupabaseAuth::OtpType::Email);
    }

    void oneTimeCodes()
    {
        QFETCH(bool, existingUser);
        QFETCH(int, type);
        const QString email = u"otp@example.com"_s;
        if (existingUser)
            m_backend->signUp(email);
        auto client = m_backend->client();
        awaitBlocking(client->auth().signInWithOtp(email, true));
        const QString code = m_backend->backend().mailbox().latestCode(email);
        QVERIFY(!code.isEmpty());
        const SupabaseError wrongCode = errorOf(client->auth().verifyOtp(
            email, u"000000"_s == code ? u"111111"_s : u"000000"_s, SupabaseAuth::OtpType(type)));
        QCOMPARE(wrongCode.status(), 403);
        const AuthSession session
            = awaitBlocking(client->auth().verifyOtp(email, code, SupabaseAuth::OtpType(type)));
        QCOMPARE(session.user.email, email);
        QVERIFY(client->auth().currentSession());
    }

    void oauthExchangesOnlyItsOwnCodes()
    {
        auto client = m_backend->client();
        HttpRedirectWebAuthenticationSession browser(
            client->network(), ProviderPagePerson {&m_backend->backend().mailbox(), {}, {}});
        const QList<QPair<QString, QString>> hint {{u"login_hint"_s, u"gia@example.com"_s}};
        const AuthSession session
            = awaitBlocking(client->auth().signInWithOAuth(u"github"_s, callbackUrl, browser, {}, hint));
        QCOMPARE(session.user.email, u"gia@example.com"_s);

        // A code fetched for one verifier, exchanged after a newer sign-in replaced it.
        const QUrl first = awaitBlocking(browser.authenticate(
            client->auth().authorizeUrl(u"google"_s, callbackUrl, {}, hint), u"velto"_s));
        const QUrl second = awaitBlocking(browser.authenticate(
            client->auth().authorizeUrl(u"google"_s, callbackUrl, {}, hint), u"velto"_s));
        const SupabaseError mismatched = errorOf(client->auth().exchangeCodeForSession(first));
        QCOMPARE(mismatched.kind(), SupabaseError::Kind::Http);
        QCOMPARE(mismatched.code(), u"bad_code_verifier"_s);

        // The verifier is spent: neither the replaced nor the current callback is sent again.
        QCOMPARE(errorOf(client->auth().exchangeCodeForSession(second)).kind(),
            SupabaseError::Kind::InvalidRequest);
        auto stranger = m_backend->client();
        QCOMPARE(
            errorOf(stranger->auth().exchangeCodeForSession(QUrl(u"velto://oauth-callback?code=planted"_s)))
                .kind(),
            SupabaseError::Kind::InvalidRequest);
    }

    void callbacksWithoutAUsableCodeAreRefused_data()
    {
        QTest::addColumn<QUrl>("callback");
        QTest::addRow("tokens in the fragment")
            << QUrl(u"velto://oauth-callback#access_token=a&refresh_token=b&expires_in=3600"_s);
        QTest::addRow("another target") << QUrl(u"velto://work-management-callback?code=abc"_s);
        QTest::addRow("no code") << QUrl(u"velto://oauth-callback"_s);
        QTest::addRow("provider error")
            << QUrl(u"velto://oauth-callback?error=access_denied&error_description=User%20cancelled"_s);
    }

    void callbacksWithoutAUsableCodeAreRefused()
    {
        QFETCH(QUrl, callback);
        auto client = m_backend->client();
        client->auth().authorizeUrl(u"google"_s, callbackUrl);
        const SupabaseError error = errorOf(client->auth().exchangeCodeForSession(callback));
        QVERIFY(error.kind() == SupabaseError::Kind::InvalidRequest
            || error.kind() == SupabaseError::Kind::NotAuthenticated);
        QVERIFY(!client->auth().currentSession());
    }

    void idTokenSignInChecksTheNonce()
    {
        auto client = m_backend->client();
        const QString nonce = AuthCrypto::randomNonce();
        const QString idToken = QString::fromLatin1(m_backend->backend().auth().idTokens().sign(
            QJsonObject {{u"email"_s, u"ida@example.com"_s}, {u"nonce"_s, AuthCrypto::hashedNonce(nonce)},
                {u"exp"_s, QDateTime::currentSecsSinceEpoch() + 600}}));
        QCOMPARE(
            errorOf(client->auth().signInWithIdToken(u"apple"_s, idToken, u"another-nonce"_s)).status(), 400);
        const AuthSession session
            = awaitBlocking(client->auth().signInWithIdToken(u"apple"_s, idToken, nonce));
        QCOMPARE(session.user.email, u"ida@example.com"_s);
    }

    void userMetadataSendsExplicitNulls()
    {
        auto client = m_backend->signedInClient(u"meta@example.com"_s);
        QSignalSpy events(&client->auth(), &SupabaseAuth::authStateChanged);
        awaitBlocking(client->auth().updateUser(UserAttributes {{}, {},
            QJsonObject {
                {u"full_name"_s, u"Meta Person"_s}, {u"avatar_url"_s, u"https://cdn.example/a.png"_s}}}));
        // The service merges metadata, so only a null that is sent clears the address.
        const AuthUser updated = awaitBlocking(client->auth().updateUser(UserAttributes {
            {}, {}, QJsonObject {{u"full_name"_s, u"Meta Person"_s}, {u"avatar_url"_s, QJsonValue::Null}}}));
        QCOMPARE(updated.userMetadata.value(u"full_name"_s).toString(), u"Meta Person"_s);
        QVERIFY(updated.userMetadata.value(u"avatar_url"_s).toString().isEmpty());
        QCOMPARE(events.first().at(0).value<AuthEvent>(), AuthEvent::UserUpdated);
        QCOMPARE(awaitBlocking(client->auth().user()), updated);
        QCOMPARE(client->auth().currentSession()->user, updated);
    }

    void renewsBeforeExpiryDuringARun()
    {
        m_backend->signUp(u"ren@example.com"_s);
        auto client = clientWithStore();
        QSignalSpy events(&client->auth(), &SupabaseAuth::authStateChanged);
        const AuthSession first = awaitBlocking(client->auth().signInWithPassword(
            u"ren@example.com"_s, QString::fromLatin1(SupabaseTestBackend::password)));
        const auto renewed = awaitEvent(events, AuthEvent::TokenRefreshed, 8000);
        QVERIFY(renewed);
        QVERIFY(renewed->accessToken != first.accessToken);
        QCOMPARE(QJsonDocument::fromJson(m_store->value(u"supabase.auth.token"_s))
                     .object()
                     .value(u"refresh_token"_s)
                     .toString(),
            renewed->refreshToken);
        QTRY_VERIFY_WITH_TIMEOUT(SupabaseTestBackend::hasExpired(first.accessToken), 10000);
        QVERIFY(awaitBlocking(client->from(u"e2e_tasks"_s)
                                  .insert(QJsonObject {{u"name"_s, u"after renewal"_s}})
                                  .select()
                                  .executeArray())
                    .size()
            == 1);

        HttpRequest stale = client->from(u"e2e_tasks"_s).select().buildRequest(client->restUrl());
        stale.setHeader("apikey", SupabaseTestBackend::anonKey);
        stale.setHeader("Authorization", "Bearer " + first.accessToken.toUtf8());
        const HttpResponse refused = awaitBlocking(client->transport().send(stale));
        QCOMPARE(refused.status, 401);
        QVERIFY(SupabaseError::fromHttpResponse(refused.status, refused.url, refused.body)
                    .description()
                    .contains(u"expired"_s));
    }

    // Two callers share one renewal (a request and the session check at launch): both get the
    // whole renewed session, the user record too.
    void everyCallerOfARenewalGetsTheWholeSession()
    {
        m_backend->signUp(u"two@example.com"_s);
        auto client = m_backend->client();
        awaitBlocking(client->auth().signInWithPassword(
            u"two@example.com"_s, QString::fromLatin1(SupabaseTestBackend::password)));
        std::optional<AuthSession> first;
        auto waiting = [](SupabaseAuth &auth, std::optional<AuthSession> &out) -> QCoro::Task<> {
            out = co_await auth.refreshSession();
        }(client->auth(), first);
        const AuthSession second = awaitBlocking(client->auth().refreshSession());
        QTRY_VERIFY(first.has_value());
        QCOMPARE(first->accessToken, second.accessToken);
        QCOMPARE(first->user.email, u"two@example.com"_s);
        QCOMPARE(second.user.email, u"two@example.com"_s);
    }

    void signOutEndsSessionsByScope()
    {
        m_backend->signUp(u"out@example.com"_s);
        const QString password = QString::fromLatin1(SupabaseTestBackend::password);
        auto laptop = clientWithStore();
        auto desktop = m_backend->client();
        auto phone = m_backend->client();
        awaitBlocking(laptop->auth().signInWithPassword(u"out@example.com"_s, password));
        awaitBlocking(desktop->auth().signInWithPassword(u"out@example.com"_s, password));
        awaitBlocking(phone->auth().signInWithPassword(u"out@example.com"_s, password));

        QSignalSpy laptopEvents(&laptop->auth(), &SupabaseAuth::authStateChanged);
        awaitBlocking(laptop->auth().signOut(SupabaseAuth::SignOutScope::Local));
        QCOMPARE(laptopEvents.first().at(0).value<AuthEvent>(), AuthEvent::SignedOut);
        QVERIFY(!m_store->contains(u"supabase.auth.token"_s));
        QCOMPARE(errorOf(laptop->auth().session()).kind(), SupabaseError::Kind::NotAuthenticated);
        awaitBlocking(desktop->auth().refreshSession()); // other sessions live on

        awaitBlocking(desktop->auth().signOut(SupabaseAuth::SignOutScope::Global));
        QSignalSpy phoneEvents(&phone->auth(), &SupabaseAuth::authStateChanged);
        QCOMPARE(errorOf(phone->auth().refreshSession()).kind(), SupabaseError::Kind::NotAuthenticated);
        QCOMPARE(phoneEvents.first().at(0).value<AuthEvent>(), AuthEvent::SignedOut);
        QVERIFY(!phone->auth().currentSession());
    }

    void signOutEndsARenewalInFlight_data()
    {
        QTest::addColumn<int>("scope");
        QTest::addRow("local") << int(SupabaseAuth::SignOutScope::Local);
        QTest::addRow("global") << int(SupabaseAuth::SignOutScope::Global);
    }

    void signOutEndsARenewalInFlight()
    {
        QFETCH(int, scope);
        m_backend->signUp(u"out@example.com"_s);
        LoopbackProxy proxy(m_backend->url());
        auto client = clientWithStore(proxy.url());
        awaitBlocking(client->auth().signInWithPassword(
            u"out@example.com"_s, QString::fromLatin1(SupabaseTestBackend::password)));

        // The backend renews; its answer is still on the way when the person signs out.
        proxy.setRule("/auth/v1/token", LoopbackProxy::Action::Hold);
        auto renewal = client->auth().refreshSession();
        QTRY_COMPARE(proxy.heldAnswers(), 1);
        QSignalSpy events(&client->auth(), &SupabaseAuth::authStateChanged);
        awaitBlocking(client->auth().signOut(SupabaseAuth::SignOutScope(scope)));
        QCOMPARE(errorOf(std::move(renewal)).kind(), SupabaseError::Kind::NotAuthenticated);
        proxy.release();
        QTRY_COMPARE(proxy.heldAnswers(), 0);
        // The renewal's answer has come and been handled: a renewed session would be adopted by now.
        QVERIFY(EventLoopWaits::settleNetwork(*client->network()));

        QVERIFY(!client->auth().currentSession());
        QVERIFY(!m_store->contains(u"supabase.auth.token"_s));
        QCOMPARE(events.size(), 1);
        QCOMPARE(events.first().at(0).value<AuthEvent>(), AuthEvent::SignedOut);
        QCOMPARE(errorOf(client->auth().session()).kind(), SupabaseError::Kind::NotAuthenticated);
    }

    void passingRenewalFailureFailsWaitingRequests()
    {
        m_backend->signUp(u"net@example.com"_s);
        auto first = clientWithStore();
        awaitBlocking(first->auth().signInWithPassword(
            u"net@example.com"_s, QString::fromLatin1(SupabaseTestBackend::password)));
        awaitBlocking(first->from(u"e2e_tasks"_s).insert(QJsonObject {{u"name"_s, u"kept"_s}}).execute());
        changeStoredSession(u"expires_at"_s, 1000);

        // The next launch must renew before its first request, and the network fails it.
        LoopbackProxy proxy(m_backend->url());
        proxy.setRule("/auth/v1/token", LoopbackProxy::Action::Drop);
        auto client = clientWithStore(proxy.url());
        std::vector<QCoro::Task<QJsonArray>> reads;
        for (int i = 0; i < 3; ++i)
            reads.push_back(client->from(u"e2e_tasks"_s).select().executeArray());
        for (QCoro::Task<QJsonArray> &read : reads) {
            const SupabaseError error = errorOf(std::move(read));
            QCOMPARE(error.kind(), SupabaseError::Kind::Network);
        }
        QCOMPARE(restRequests(proxy), 0);
        QVERIFY(client->auth().currentSession()); // a passing failure ends nothing

        proxy.clearRules();
        QCOMPARE(awaitBlocking(client->from(u"e2e_tasks"_s).select().executeArray()).size(), 1);
        QCOMPARE(restRequests(proxy, SupabaseTestBackend::anonKey), 0);
    }

    void requestRefusedForItsTokenRenewsOnce_data()
    {
        QTest::addColumn<bool>("sessionKnown");
        QTest::addRow("token refused, session known") << true;
        QTest::addRow("session the backend no longer knows") << false;
    }

    void requestRefusedForItsTokenRenewsOnce()
    {
        QFETCH(bool, sessionKnown);
        m_backend->signUp(u"jwt@example.com"_s);
        auto first = clientWithStore();
        const AuthSession session = awaitBlocking(first->auth().signInWithPassword(
            u"jwt@example.com"_s, QString::fromLatin1(SupabaseTestBackend::password)));
        if (sessionKnown)
            changeStoredSession(u"access_token"_s, u"not-a-token"_s);
        else
            m_backend->backend().auth().store().endSessions(
                session.user.id.toString(QUuid::WithoutBraces), QString(), u"global"_s);

        LoopbackProxy proxy(m_backend->url());
        auto client = clientWithStore(proxy.url());
        QSignalSpy events(&client->auth(), &SupabaseAuth::authStateChanged);
        auto read = client->from(u"e2e_tasks"_s).select().executeArray();
        if (sessionKnown) {
            QCOMPARE(awaitBlocking(std::move(read)).size(), 0);
            QCOMPARE(restRequests(proxy), 2);
            QCOMPARE(events.first().at(0).value<AuthEvent>(), AuthEvent::TokenRefreshed);
            QVERIFY(storedSession().value(u"access_token"_s).toString() != u"not-a-token"_s);
            return;
        }
        QCOMPARE(errorOf(std::move(read)).kind(), SupabaseError::Kind::NotAuthenticated);
        QCOMPARE(restRequests(proxy), 1);
        QCOMPARE(events.first().at(0).value<AuthEvent>(), AuthEvent::SignedOut);
        QVERIFY(!client->auth().currentSession());
        QVERIFY(!m_store->contains(u"supabase.auth.token"_s));
    }
};

QTEST_GUILESS_MAIN(SupabaseAuthTest)
#include "tst_supabaseauth.moc"
