#include "AuthTestHarness.h"

#include "backend/AppleIdCredential.h"
#include "localbackend/RpcRegistry.h"
#include "platform/foundation/Logging.h"
#include "platform/foundation/UuidText.h"
#include "platform/supabase/AwaitBlocking.h"

#include <QTest>

using namespace Qt::StringLiterals;

/// Signing in by password and with Apple against the local backend, and the workspace the
/// person lands in: the first one created once, invitations joined, the one they chose kept.
class AuthSignInTest : public QObject {
    Q_OBJECT

    static QString upper(const QString &id) { return UuidText::upper(*UuidText::parse(id)); }

private Q_SLOTS:
    void firstSignInCreatesOneWorkspace()
    {
        AuthTestHarness h;
        const QString userId = h.createUser(u"studio@example.com"_s);
        AuthController &auth = h.controller();
        // As at launch: the restore finds nothing, and its event listener then sees the sign-in
        // too, so two post-sign-in sequences run side by side.
        awaitBlocking(auth.restoreSession());
        QCOMPARE(auth.authState().kind(), AuthState::Kind::SignedOut);
        QVERIFY(auth.hasAuthListener());

        LogCapture log;
        h.signIn(u"studio@example.com"_s);
        // Both sequences end by applying the workspace.
        const auto applied = [&log] {
            return log.messages()
                .filter(u"[AuthController] ✅ Role: owner in workspace studio's Workspace"_s)
                .size();
        };
        QTRY_COMPARE_WITH_TIMEOUT(applied(), 2, 10000);

        QCOMPARE(auth.authState().userIdText(), userId);
        QCOMPARE(h.count(u"SELECT count(*) FROM workspaces"_s), 1);
        QCOMPARE(auth.workspaceName(), u"studio's Workspace"_s);
        QCOMPARE(auth.userRole(), UserRole::Owner);
        QCOMPARE(auth.workspaceOptions().size(), 1);
        QCOMPARE(h.settings().text(AuthController::selectedWorkspaceDefaultsKey),
            UuidText::upper(*auth.workspaceId()));
        QCOMPARE(auth.workspaceSetupError(), std::nullopt);
        // The address is named only masked.
        QVERIFY(log.contains(u"[AuthController] ✅ Signed in as s***@example.com"_s));
        QCOMPARE(log.messages().filter(u"studio@example.com"_s), QStringList());
    }

    void emptyMembershipAfterCreationIsReported()
    {
        AuthTestHarness h;
        h.createUser(u"ann@example.com"_s);
        int creations = 0;
        // A backend that answers an id but does not show the membership yet.
        h.backend().rpcs().add(u"create_workspace"_s, [&creations](localbackend::RpcCall &) -> QJsonValue {
            ++creations;
            return QUuid::createUuid().toString(QUuid::WithoutBraces);
        });
        AuthController &auth = h.controller();
        h.signIn(u"ann@example.com"_s);
        QCOMPARE(creations, 1);
        QCOMPARE(auth.workspaceId(), std::nullopt);
        QCOMPARE(auth.workspaceSetupError(),
            u"Failed to create your workspace: The new workspace is not listed among your workspaces yet."_s);

        awaitBlocking(auth.retryWorkspaceSetup());
        QCOMPARE(creations, 1);
        QVERIFY(auth.workspaceSetupError().has_value());
        QVERIFY(!auth.isSettingUpWorkspace());
    }

    void failedSignInsSayWhy_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("message");
        QTest::addRow("wrong password")
            << u"wrong password"_s << u"Invalid email or password. Please try again."_s;
        QTest::addRow("empty password") << u"empty password"_s << u"Email and password are required."_s;
        QTest::addRow("configuration")
            << u"configuration"_s
            << u"Sign-in failed: Velto is missing its Supabase URL. This build cannot sign in."_s;
        QTest::addRow("backend down")
            << u"backend down"_s << u"Network error. Please check your connection."_s;
    }
    void failedSignInsSayWhy()
    {
        QFETCH(QString, situation);
        QFETCH(QString, message);
        AuthTestHarness h;
        h.createUser(u"ann@example.com"_s);
        QString password = u"password1"_s;
        if (situation == "wrong password"_L1)
            password = u"password2"_s;
        if (situation == "empty password"_L1)
            password.clear();
        if (situation == "configuration"_L1)
            h.controller().setConfigurationCheck([] {
                return std::optional<QString>(
                    u"Velto is missing its Supabase URL. This build cannot sign in."_s);
            });
        if (situation == "backend down"_L1)
            h.backend().stop();
        LogCapture log;
        h.signIn(u"ann@example.com"_s, password);
        QCOMPARE(h.controller().authState(), AuthState::error(message));
        // Refused before starting: no operation, no watchdog.
        const bool started = situation == "wrong password"_L1 || situation == "backend down"_L1;
        QCOMPARE(h.controller().authOperationGeneration(), started ? 1 : 0);
        QCOMPARE(h.controller().lastSignedInUserId(), std::nullopt);
    }

    void appleSignIn_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("message"); // empty: signed in
        QTest::addRow("matching nonce") << u"ok"_s << QString();
        QTest::addRow("nonce of another sign-in") << u"other nonce"_s << u"Sign-in failed: Nonces mismatch"_s;
        QTest::addRow("no nonce") << u"no nonce"_s
                                  << u"Sign in with Apple could not be verified. Please try again."_s;
        QTest::addRow("no token") << u"no token"_s << u"Failed to get identity token from Apple"_s;
        QTest::addRow("token not UTF-8") << u"bad token"_s << u"Failed to get identity token from Apple"_s;
    }
    void appleSignIn()
    {
        QFETCH(QString, situation);
        QFETCH(QString, message);
        AuthTestHarness h;
        const AppleSignInNonce nonce = AppleSignInNonce::generate();
        QCOMPARE(nonce.hashed.size(), 64);
        AppleIdCredential credential;
        credential.identityToken = h.identityToken(u"ann@example.com"_s, nonce.hashed);
        credential.fullName = PersonName {{}, u"Ann"_s, {}, u"Lee "_s, {}, {}};
        std::optional<QString> rawNonce = nonce.raw;
        if (situation == "other nonce"_L1)
            rawNonce = AppleSignInNonce::generate().raw;
        if (situation == "no nonce"_L1)
            rawNonce.reset();
        if (situation == "no token"_L1)
            credential.identityToken.reset();
        if (situation == "bad token"_L1)
            credential.identityToken = QByteArray("\xff\xfe");

        AuthController &auth = h.controller();
        awaitBlocking(auth.signInWithApple(credential, rawNonce));
        if (!message.isEmpty()) {
            QCOMPARE(auth.authState(), AuthState::error(message));
            return;
        }
        QVERIFY(auth.isSignedIn());
        QCOMPARE(auth.authState().userEmail(), u"ann@example.com"_s);
        QCOMPARE(auth.authState().user()->userMetadata.value("full_name"_L1).toString(), u"Ann Lee"_s);
        QCOMPARE(auth.userDisplayName(), u"Ann Lee"_s);
        QCOMPARE(auth.workspaceName(), u"ann's Workspace"_s);
    }

    void acceptedInvitationBecomesCurrent()
    {
        AuthTestHarness h;
        const QString owner = h.createUser(u"owner@example.com"_s);
        const QString guest = h.createUser(u"guest@example.com"_s);
        const QString teamId = h.createWorkspace(owner, u"Team"_s, u"2025-06-01T00:00:00Z"_s);
        const QString ownId = h.createWorkspace(guest, u"Own"_s, u"2026-01-01T00:00:00Z"_s);
        h.settings().setValue(AuthController::selectedWorkspaceDefaultsKey, upper(ownId));
        h.invite(teamId, u"Guest@Example.com"_s, u"admin"_s);

        LogCapture log;
        h.signIn(u"guest@example.com"_s);
        AuthController &auth = h.controller();
        QCOMPARE(auth.workspaceId(), UuidText::parse(teamId));
        QCOMPARE(auth.userRole(), UserRole::Admin);
        QCOMPARE(auth.workspaceName(), u"Team"_s);
        QCOMPARE(h.settings().text(AuthController::selectedWorkspaceDefaultsKey), upper(teamId));
        QCOMPARE(auth.workspaceOptions().size(), 2);
        QCOMPARE(auth.workspaceOptions().first().name, u"Own"_s); // joined first
        QVERIFY(log.contains(u"[AuthController] ✅ Accepted 1 pending workspace invite(s)"_s));
        QCOMPARE(h.count(u"SELECT count(*) FROM workspace_invites WHERE status = 'pending'"_s), 0);
    }

    void switchingIsRememberedAcrossLaunches()
    {
        AuthTestHarness h;
        const QString owner = h.createUser(u"owner@example.com"_s);
        const QString ann = h.createUser(u"ann@example.com"_s);
        const QString ownId = h.createWorkspace(ann, u"Own"_s, u"2025-01-01T00:00:00Z"_s);
        const QString teamId = h.createWorkspace(owner, u"Team"_s, u"2024-01-01T00:00:00Z"_s);
        h.addMember(teamId, ann, u"member"_s, u"2026-01-01T00:00:00Z"_s);

        h.signIn(u"ann@example.com"_s);
        AuthController &auth = h.controller();
        QCOMPARE(auth.workspaceId(), UuidText::parse(ownId)); // earliest membership, no selection

        WorkspaceOption unknown;
        unknown.id = QUuid::createUuid();
        awaitBlocking(auth.switchWorkspace(unknown));
        QCOMPARE(auth.workspaceId(), UuidText::parse(ownId));

        WorkspaceOption wanted;
        wanted.id = *UuidText::parse(teamId);
        wanted.name = u"Renamed locally"_s;
        awaitBlocking(auth.switchWorkspace(wanted));
        QCOMPARE(auth.workspaceId(), wanted.id);
        QCOMPARE(auth.workspaceName(), u"Team"_s);
        QCOMPARE(auth.userRole(), UserRole::Member);
        QVERIFY(!auth.isOwnerOrAdmin());
        QCOMPARE(h.settings().text(AuthController::selectedWorkspaceDefaultsKey), upper(teamId));

        h.relaunch();
        awaitBlocking(h.controller().restoreSession());
        QCOMPARE(h.controller().workspaceId(), wanted.id);
    }
};

QTEST_GUILESS_MAIN(AuthSignInTest)
#include "tst_authsignin.moc"
