#include "AuthTestHarness.h"
#include "EventLoopWaits.h"

#include "backend/BackendConnection.h"
#include "platform/foundation/Logging.h"
#include "platform/supabase/AwaitBlocking.h"
#include "platform/supabase/SupabaseAuth.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

/// The launch-time restore of the kept session, and how the session follows the backend
/// client's events afterwards (token refresh, revocation).
class AuthRestoreTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void noKeptSessionSignsOut()
    {
        AuthTestHarness h;
        LogCapture log;
        QSignalSpy changes(&h.controller(), &AuthController::authStateChanged);
        awaitBlocking(h.controller().restoreSession());
        QCOMPARE(h.controller().authState().kind(), AuthState::Kind::SignedOut);
        QCOMPARE(changes.count(), 2); // authenticating, then signed out
        QVERIFY(log.contains(u"[AuthController] No stored session: Auth session missing"_s));
        // The watchdog later finds the restore finished.
        h.clock().advance(12000);
        EventLoopWaits::runDueEvents();
        QCOMPARE(changes.count(), 2);
    }

    void keptSessionIsRestoredWithItsWorkspace()
    {
        AuthTestHarness h;
        const QString userId = h.createUser(u"ann@example.com"_s);
        h.signIn(u"ann@example.com"_s);
        const std::optional<QUuid> workspace = h.controller().workspaceId();
        QVERIFY(workspace);

        h.relaunch();
        awaitBlocking(h.controller().restoreSession());
        QCOMPARE(h.controller().authState().userIdText(), userId);
        QCOMPARE(h.controller().workspaceId(), workspace);
        QCOMPARE(h.controller().lastSignedInUserId(), h.controller().authState().userId());
        // Already signed in: a second restore does nothing.
        QSignalSpy generations(&h.controller(), &AuthController::authOperationGenerationChanged);
        awaitBlocking(h.controller().restoreSession());
        QCOMPARE(generations.count(), 0);
    }

    // A launch that cannot reach the backend opens as the stored user in the workspace last
    // read, with its name, role and the whole list; only the backend's refusal signs out.
    void unreachableBackendKeepsTheStoredUserInTheLastWorkspace_data()
    {
        QTest::addColumn<bool>("tokenExpired");
        QTest::addColumn<bool>("revokedMeanwhile");
        QTest::addRow("token valid, backend returns") << false << false;
        QTest::addRow("token expired, backend returns") << true << false;
        QTest::addRow("token expired, session revoked while offline") << true << true;
        QTest::addRow("token valid, session revoked while offline") << false << true;
    }
    void unreachableBackendKeepsTheStoredUserInTheLastWorkspace()
    {
        QFETCH(bool, tokenExpired);
        QFETCH(bool, revokedMeanwhile);
        AuthTestHarness h;
        const QString userId = h.createUser(u"ann@example.com"_s);
        h.signIn(u"ann@example.com"_s);
        const QString second = h.createWorkspace(userId, u"Second Studio"_s, u"2027-02-01T00:00:00.000Z"_s);
        h.addMember(h.createWorkspace(h.createUser(u"bo@example.com"_s), u"Bo's"_s), userId, u"member"_s,
            u"2026-03-01T00:00:00.000Z"_s);
        awaitBlocking(h.controller().reloadWorkspaceAccess());
        // Another than the oldest membership, so the choice is seen to be kept.
        WorkspaceOption chosen;
        chosen.id = QUuid(second);
        awaitBlocking(h.controller().switchWorkspace(chosen));
        QCOMPARE(h.controller().workspaceIdText(), second);
        const QList<WorkspaceOption> options = h.controller().workspaceOptions();
        QCOMPARE(options.size(), 3);
        const quint16 port = h.backend().port();

        h.relaunch();
        if (tokenExpired)
            h.expireStoredSession();
        h.backend().stop();
        LogCapture log;
        awaitBlocking(h.controller().restoreSession());
        QCOMPARE(h.controller().authState().kind(), AuthState::Kind::SignedIn);
        QCOMPARE(h.controller().authState().userIdText(), userId);
        QCOMPARE(h.controller().workspaceIdText(), second);
        QCOMPARE(h.controller().workspaceDisplayName(), u"Second Studio"_s);
        QCOMPARE(h.controller().userRole(), UserRole::Owner);
        QVERIFY(h.controller().workspaceOptions().first().id != QUuid(second));
        QCOMPARE(h.controller().workspaceOptions(), options);
        QCOMPARE(h.controller().workspaceSetupError(), std::nullopt);
        QVERIFY(h.controller().isRetryScheduled());

        QVERIFY(h.backend().listen(port));
        if (revokedMeanwhile)
            h.backend().auth().store().endSessions(userId, QString(), u"global"_s);
        h.backend().database().query(
            u"UPDATE workspaces SET name = 'Second Studio Ltd' WHERE id = ?"_s, {second});
        h.clock().advance(10000);
        if (revokedMeanwhile) {
            QTRY_COMPARE_WITH_TIMEOUT(h.controller().authState().kind(), AuthState::Kind::SignedOut, 5000);
            return;
        }
        // Back: the memberships are read again, and the workspace stays the one in use.
        QTRY_COMPARE_WITH_TIMEOUT(h.controller().workspaceDisplayName(), u"Second Studio Ltd"_s, 5000);
        QTRY_VERIFY(!h.controller().isRetryScheduled());
        QCOMPARE(h.controller().workspaceIdText(), second);
        QCOMPARE(h.controller().authState().userIdText(), userId);
    }

    // Out of reach on each try: the wait doubles to its limit; the network coming back ends it.
    void retriesBackOffUntilTheBackendMayBeBack_data()
    {
        QTest::addColumn<bool>("tokenExpired");
        QTest::addColumn<QString>("attemptLine");
        QTest::addRow("the session cannot be renewed") << true << u"Session check failed"_s;
        QTest::addRow("the sequence cannot reach it") << false << u"Failed to fetch membership"_s;
    }
    void retriesBackOffUntilTheBackendMayBeBack()
    {
        QFETCH(bool, tokenExpired);
        QFETCH(QString, attemptLine);
        AuthTestHarness h;
        h.createUser(u"ann@example.com"_s);
        h.signIn(u"ann@example.com"_s);
        const quint16 port = h.backend().port();
        h.relaunch();
        if (tokenExpired)
            h.expireStoredSession();
        h.backend().stop();
        BackendConnection connection(&h.client(), &h.settings(), &h.clock());
        h.controller().setBackendConnection(&connection);
        LogCapture log;
        awaitBlocking(h.controller().restoreSession());
        const auto attempts = [&] { return log.messages().join(u'\n').count(attemptLine); };
        QCOMPARE(attempts(), 1);
        int tried = 1;
        for (const int seconds : {10, 20, 40, 60, 60}) {
            // Not a moment early: an attempt started now would have failed and said so.
            h.clock().advance(seconds * 1000 - 1);
            QVERIFY(EventLoopWaits::settleNetwork(*h.client().network()));
            QCOMPARE(attempts(), tried);
            h.clock().advance(1);
            ++tried;
            QTRY_COMPARE(attempts(), tried);
        }
        QVERIFY(!connection.isReachable());
        QVERIFY(h.backend().listen(port));
        connection.noteNetworkPath(true);
        QTRY_VERIFY_WITH_TIMEOUT(
            connection.isReachable() && log.messages().join(u'\n').contains(u"✅ Role: owner"_s), 5000);
        QVERIFY(!h.controller().isRetryScheduled());
        QVERIFY(h.controller().workspaceId());
    }

    void restoredSessionTheBackendRefusesSignsOut()
    {
        AuthTestHarness h;
        const QString userId = h.createUser(u"ann@example.com"_s);
        h.signIn(u"ann@example.com"_s);

        // The backend forgot the session while the program was closed; its token still looks valid.
        h.relaunch();
        h.backend().auth().store().endSessions(userId, QString(), u"global"_s);
        awaitBlocking(h.controller().restoreSession());
        QTRY_COMPARE(h.controller().authState().kind(), AuthState::Kind::SignedOut);
        // What the refused sequence still had running changes nothing.
        QVERIFY(EventLoopWaits::settleNetwork(*h.client().network()));
        QCOMPARE(h.controller().authState().kind(), AuthState::Kind::SignedOut);
        QCOMPARE(h.controller().workspaceId(), std::nullopt);
        QCOMPARE(h.controller().workspaceSetupError(), std::nullopt);
        QVERIFY(!h.sessionStore().contains(u"supabase.auth.token"_s));
    }

    void tokenRefreshCarriesTheNewUserRecord()
    {
        AuthTestHarness h;
        const QString userId = h.createUser(u"ann@example.com"_s);
        h.signIn(u"ann@example.com"_s);
        QCOMPARE(h.controller().userDisplayName(), u"ann"_s);

        auto user = h.backend().auth().store().userById(userId);
        user->userMetadata.insert(u"full_name"_s, u"Ann Lee"_s);
        h.backend().auth().store().saveProfile(*user);
        awaitBlocking(h.client().auth().refreshSession());
        QTRY_COMPARE(h.controller().userDisplayName(), u"Ann Lee"_s);

        // A refresh carrying the user record already held notifies nobody.
        QSignalSpy changes(&h.controller(), &AuthController::authStateChanged);
        AuthSession same = *h.client().auth().currentSession();
        same.user = *h.controller().authState().user();
        Q_EMIT h.client().auth().authStateChanged(AuthEvent::TokenRefreshed, same);
        EventLoopWaits::runDueEvents();
        QCOMPARE(changes.count(), 0);
    }

    void revokedSessionSignsOutWithoutTheBackend()
    {
        AuthTestHarness h;
        const QString userId = h.createUser(u"ann@example.com"_s);
        h.signIn(u"ann@example.com"_s);
        QVERIFY(h.settings().contains(AuthController::selectedWorkspaceDefaultsKey));

        h.backend().auth().store().endSessions(userId, QString(), u"global"_s);
        try {
            awaitBlocking(h.client().auth().refreshSession());
        } catch (const std::exception &) {
        }
        QTRY_COMPARE(h.controller().authState().kind(), AuthState::Kind::SignedOut);
        QCOMPARE(h.controller().workspaceId(), std::nullopt);
        QVERIFY(h.controller().workspaceOptions().isEmpty());
        QVERIFY(!h.settings().contains(AuthController::selectedWorkspaceDefaultsKey));
    }

    void userRefreshFailureKeepsTheUser()
    {
        AuthTestHarness h;
        h.createUser(u"ann@example.com"_s);
        h.signIn(u"ann@example.com"_s);
        h.backend().stop();
        LogCapture log;
        awaitBlocking(h.controller().refreshCurrentUser());
        QVERIFY(h.controller().isSignedIn());
        QVERIFY(log.messages().join(u'\n').contains(u"[AuthController] refreshCurrentUser failed: "_s));
    }
};

QTEST_GUILESS_MAIN(AuthRestoreTest)
#include "tst_authrestore.moc"
