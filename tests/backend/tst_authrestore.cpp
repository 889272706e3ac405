#include "AuthTestHarness.h"
#include "EventLoopWaits.h"

#include "backend/BackendConnection.h"
#include "platform/foundation/Logging.h"
#include "platform/supabase/AwaitBlocking.h"
#include "platform/supabase/SupabaseAuth.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// Fails with the session's state, the backend's and the last lines of `log` (a LogCapture
// pointer, or nullptr): the failure line alone tells what the program did.
#define VERIFY_SESSION(condition, log) QVERIFY2(condition, qPrintable(h.describe(log)))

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
        VERIFY_SESSION(h.controller().authState().kind() == AuthState::Kind::SignedOut, &log);
        VERIFY_SESSION(changes.count() == 2, &log); // authenticating, then signed out
        VERIFY_SESSION(log.contains(u"[AuthController] No stored session: Auth session missing"_s), &log);
        // The watchdog later finds the restore finished.
        h.clock().advance(12000);
        EventLoopWaits::runDueEvents();
        VERIFY_SESSION(changes.count() == 2, &log);
    }

    void keptSessionIsRestoredWithItsWorkspace()
    {
        AuthTestHarness h;
        LogCapture log;
        const QString userId = h.createUser(u"ann@example.com"_s);
        h.signIn(u"ann@example.com"_s);
        const std::optional<QUuid> workspace = h.controller().workspaceId();
        VERIFY_SESSION(workspace, &log);

        h.relaunch();
        awaitBlocking(h.controller().restoreSession());
        VERIFY_SESSION(h.controller().authState().userIdText() == userId, &log);
        VERIFY_SESSION(h.controller().workspaceId() == workspace, &log);
        VERIFY_SESSION(h.controller().lastSignedInUserId() == h.controller().authState().userId(), &log);
        // Already signed in: a second restore does nothing.
        QSignalSpy generations(&h.controller(), &AuthController::authOperationGenerationChanged);
        awaitBlocking(h.controller().restoreSession());
        VERIFY_SESSION(generations.count() == 0, &log);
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
        VERIFY_SESSION(h.controller().workspaceIdText() == second, nullptr);
        const QList<WorkspaceOption> options = h.controller().workspaceOptions();
        VERIFY_SESSION(options.size() == 3, nullptr);
        const quint16 port = h.backend().port();

        h.relaunch();
        if (tokenExpired)
            h.expireStoredSession();
        h.backend().stop();
        LogCapture log;
        awaitBlocking(h.controller().restoreSession());
        VERIFY_SESSION(h.controller().authState().kind() == AuthState::Kind::SignedIn, &log);
        VERIFY_SESSION(h.controller().authState().userIdText() == userId, &log);
        VERIFY_SESSION(h.controller().workspaceIdText() == second, &log);
        VERIFY_SESSION(h.controller().workspaceDisplayName() == u"Second Studio"_s, &log);
        VERIFY_SESSION(h.controller().userRole() == UserRole::Owner, &log);
        VERIFY_SESSION(h.controller().workspaceOptions().first().id != QUuid(second), &log);
        VERIFY_SESSION(h.controller().workspaceOptions() == options, &log);
        VERIFY_SESSION(!h.controller().workspaceSetupError(), &log);
        VERIFY_SESSION(h.controller().isRetryScheduled(), &log);

        QVERIFY2(h.backend().listen(port), qPrintable(h.backend().errorString()));
        if (revokedMeanwhile)
            h.backend().auth().store().endSessions(userId, QString(), u"global"_s);
        h.backend().database().query(
            u"UPDATE workspaces SET name = 'Second Studio Ltd' WHERE id = ?"_s, {second});
        h.clock().advance(10000);
        if (revokedMeanwhile) {
            QTRY_VERIFY2_WITH_TIMEOUT(h.controller().authState().kind() == AuthState::Kind::SignedOut,
                qPrintable(h.describe(&log)), 5000);
            return;
        }
        // Back: the memberships are read again, and the workspace stays the one in use.
        QTRY_VERIFY2_WITH_TIMEOUT(h.controller().workspaceDisplayName() == u"Second Studio Ltd"_s,
            qPrintable(h.describe(&log)), 5000);
        QTRY_VERIFY2(!h.controller().isRetryScheduled(), qPrintable(h.describe(&log)));
        VERIFY_SESSION(h.controller().workspaceIdText() == second, &log);
        VERIFY_SESSION(h.controller().authState().userIdText() == userId, &log);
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
        VERIFY_SESSION(attempts() == 1, &log);
        int tried = 1;
        for (const int seconds : {10, 20, 40, 60, 60}) {
            // Not a moment early: an attempt started now would have failed and said so.
            h.clock().advance(seconds * 1000 - 1);
            QVERIFY(EventLoopWaits::settleNetwork(*h.client().network()));
            VERIFY_SESSION(attempts() == tried, &log);
            h.clock().advance(1);
            ++tried;
            QTRY_VERIFY2(attempts() == tried, qPrintable(h.describe(&log)));
        }
        VERIFY_SESSION(!connection.isReachable(), &log);
        QVERIFY2(h.backend().listen(port), qPrintable(h.backend().errorString()));
        connection.noteNetworkPath(true);
        QTRY_VERIFY2_WITH_TIMEOUT(
            connection.isReachable() && log.messages().join(u'\n').contains(u"✅ Role: owner"_s),
            qPrintable(h.describe(&log)), 5000);
        VERIFY_SESSION(!h.controller().isRetryScheduled(), &log);
        VERIFY_SESSION(h.controller().workspaceId(), &log);
    }

    void restoredSessionTheBackendRefusesSignsOut()
    {
        AuthTestHarness h;
        LogCapture log;
        const QString userId = h.createUser(u"ann@example.com"_s);
        h.signIn(u"ann@example.com"_s);

        // The backend forgot the session while the program was closed; its token still looks valid.
        h.relaunch();
        h.backend().auth().store().endSessions(userId, QString(), u"global"_s);
        awaitBlocking(h.controller().restoreSession());
        QTRY_VERIFY2(
            h.controller().authState().kind() == AuthState::Kind::SignedOut, qPrintable(h.describe(&log)));
        // What the refused sequence still had running changes nothing.
        QVERIFY(EventLoopWaits::settleNetwork(*h.client().network()));
        VERIFY_SESSION(h.controller().authState().kind() == AuthState::Kind::SignedOut, &log);
        VERIFY_SESSION(!h.controller().workspaceId(), &log);
        VERIFY_SESSION(!h.controller().workspaceSetupError(), &log);
        VERIFY_SESSION(!h.sessionStore().contains(u"supabase.auth.token"_s), &log);
    }

    void tokenRefreshCarriesTheNewUserRecord()
    {
        AuthTestHarness h;
        LogCapture log;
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
        VERIFY_SESSION(changes.count() == 0, &log);
    }

    void revokedSessionSignsOutWithoutTheBackend()
    {
        AuthTestHarness h;
        LogCapture log;
        const QString userId = h.createUser(u"ann@example.com"_s);
        h.signIn(u"ann@example.com"_s);
        VERIFY_SESSION(h.settings().contains(AuthController::selectedWorkspaceDefaultsKey), &log);

        h.backend().auth().store().endSessions(userId, QString(), u"global"_s);
        try {
            awaitBlocking(h.client().auth().refreshSession());
        } catch (const std::exception &) {
        }
        QTRY_VERIFY2(
            h.controller().authState().kind() == AuthState::Kind::SignedOut, qPrintable(h.describe(&log)));
        VERIFY_SESSION(!h.controller().workspaceId(), &log);
        VERIFY_SESSION(h.controller().workspaceOptions().isEmpty(), &log);
        VERIFY_SESSION(!h.settings().contains(AuthController::selectedWorkspaceDefaultsKey), &log);
    }

    void userRefreshFailureKeepsTheUser()
    {
        AuthTestHarness h;
        h.createUser(u"ann@example.com"_s);
        h.signIn(u"ann@example.com"_s);
        h.backend().stop();
        LogCapture log;
        awaitBlocking(h.controller().refreshCurrentUser());
        VERIFY_SESSION(h.controller().isSignedIn(), &log);
        VERIFY_SESSION(
            log.messages().join(u'\n').contains(u"[AuthController] refreshCurrentUser failed: "_s), &log);
    }
};

QTEST_GUILESS_MAIN(AuthRestoreTest)
#include "tst_authrestore.moc"
