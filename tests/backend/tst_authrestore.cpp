#include "AuthTestHarness.h"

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
        QTest::qWait(20);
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

    void unreachableBackendKeepsTheStoredUserAndRetries_data()
    {
        QTest::addColumn<bool>("revokedMeanwhile");
        QTest::addRow("backend returns") << false;
        QTest::addRow("session revoked while offline") << true;
    }
    void unreachableBackendKeepsTheStoredUserAndRetries()
    {
        QFETCH(bool, revokedMeanwhile);
        AuthTestHarness h;
        const QString userId = h.createUser(u"ann@example.com"_s);
        h.signIn(u"ann@example.com"_s);
        const std::optional<QUuid> workspace = h.controller().workspaceId();
        const quint16 port = h.backend().port();

        h.relaunch();
        h.expireStoredSession();
        h.backend().stop();
        LogCapture log;
        awaitBlocking(h.controller().restoreSession());
        QCOMPARE(h.controller().authState().kind(), AuthState::Kind::SignedIn);
        QCOMPARE(h.controller().authState().userIdText(), userId);
        QCOMPARE(h.controller().workspaceId(), std::nullopt);
        QVERIFY(log.messages().join(u'\n').contains(u"Session check failed"_s));

        QVERIFY(h.backend().listen(port));
        if (revokedMeanwhile)
            h.backend().auth().store().endSessions(userId, QString(), u"global"_s);
        h.clock().advance(10000);
        if (revokedMeanwhile) {
            QTRY_COMPARE_WITH_TIMEOUT(h.controller().authState().kind(), AuthState::Kind::SignedOut, 5000);
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(h.controller().workspaceId(), workspace, 5000);
        QCOMPARE(h.controller().authState().userIdText(), userId);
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
        QTest::qWait(100); // what the refused sequence still had running changes nothing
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
        QTest::qWait(50);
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
