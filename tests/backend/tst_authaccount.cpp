#include "AuthTestHarness.h"

#include "backend/AuthErrors.h"
#include "localbackend/FunctionRegistry.h"
#include "localbackend/HttpRequest.h"
#include "platform/foundation/Logging.h"
#include "platform/foundation/UuidText.h"
#include "platform/supabase/AwaitBlocking.h"
#include "platform/supabase/SupabaseAuth.h"
#include "platform/supabase/SupabaseError.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QByteArray pngHeader("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);

} // namespace

/// Signing out, deleting the account, and the avatar and workspace logo pictures.
class AuthAccountTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_files;

    QUrl writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_files.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write picture fixture");
        file.write(bytes);
        return QUrl::fromLocalFile(path);
    }

private Q_SLOTS:
    void signOutClearsTheSessionEvenOffline_data()
    {
        QTest::addColumn<bool>("offline");
        QTest::addRow("online") << false;
        QTest::addRow("offline") << true;
    }
    void signOutClearsTheSessionEvenOffline()
    {
        QFETCH(bool, offline);
        AuthTestHarness h;
        h.createUser(u"ann@example.com"_s);
        h.signIn(u"ann@example.com"_s);
        h.settings().setValue(u"userAvatarPath"_s, u"x"_s);
        if (offline)
            h.backend().stop();
        LogCapture log;
        awaitBlocking(h.controller().signOut());
        QCOMPARE(h.controller().authState().kind(), AuthState::Kind::SignedOut);
        QCOMPARE(h.controller().workspaceId(), std::nullopt);
        QCOMPARE(h.controller().lastSignedInUserId(), std::nullopt);
        QVERIFY(!h.controller().hasAuthListener());
        QVERIFY(!h.settings().contains(AuthController::selectedWorkspaceDefaultsKey));
        QVERIFY(!h.settings().contains(u"userAvatarPath"_s));
        QVERIFY(!h.client().auth().currentSession());
        QVERIFY(log.contains(u"[AuthController] ℹ️  Signed out"_s));
        if (!offline)
            QCOMPARE(h.count(u"SELECT count(*) FROM auth_sessions"_s), 0);
    }

    void deletesOnlyTheSignedInAccount()
    {
        AuthTestHarness h;
        h.createUser(u"ann@example.com"_s);
        h.createUser(u"bo@example.com"_s);
        h.signIn(u"ann@example.com"_s);
        awaitBlocking(h.controller().deleteAccount());
        QCOMPARE(h.controller().authState().kind(), AuthState::Kind::SignedOut);
        QCOMPARE(h.count(u"SELECT count(*) FROM auth_users WHERE email = 'ann@example.com'"_s), 0);
        QCOMPARE(h.count(u"SELECT count(*) FROM auth_users"_s), 1);
        QCOMPARE(h.count(u"SELECT count(*) FROM workspaces"_s), 0);

        try {
            awaitBlocking(h.controller().deleteAccount());
            QFAIL("deleting without a session must fail");
        } catch (const AccountDeletionError &error) {
            QCOMPARE(error, AccountDeletionError::notAuthenticated());
            QCOMPARE(error.message(), u"Please sign in again before deleting your account."_s);
        }
    }

    void refusedDeletionKeepsTheSession_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::addRow("json error") << 500 << QByteArray("{\"error\":\"  Try later \\n\"}") << u"Try later"_s;
        QTest::addRow("empty body") << 403 << QByteArray() << u"Account deletion failed with status 403."_s;
    }
    void refusedDeletionKeepsTheSession()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        AuthTestHarness h;
        h.createUser(u"ann@example.com"_s);
        h.signIn(u"ann@example.com"_s);
        h.backend().functions().add(u"delete-account"_s,
            [status, body](localbackend::FunctionCall &, localbackend::HttpResponder responder) {
                responder.send(localbackend::HttpResponse::json(status, body));
            });
        try {
            awaitBlocking(h.controller().deleteAccount());
            QFAIL("the deletion was refused");
        } catch (const AccountDeletionError &error) {
            QCOMPARE(error.kind(), AccountDeletionError::Kind::RequestFailed);
            QCOMPARE(error.message(), message);
        }
        QVERIFY(h.controller().isSignedIn());
        QVERIFY(h.controller().workspaceId());
    }

    void avatarIsStoredUnderASafePathWithItsRealType()
    {
        AuthTestHarness h;
        const QString userId = h.createUser(u"ann@example.com"_s);
        h.signIn(u"ann@example.com"_s);
        AuthController &auth = h.controller();
        const QUrl file = writeFile(u"my photo #1?&.JPG"_s, pngHeader + QByteArray(200, 'x'));

        const QUrl url = awaitBlocking(auth.uploadAvatar(file));
        const QString expectedPath = u"users/"_s + userId + u"/avatar-"_s
            + QString::number(h.clock().now().toSecsSinceEpoch()) + u".png"_s;
        const auto stored = h.backend().database().query(u"SELECT path, content_type FROM storage_objects"_s);
        QCOMPARE(stored.rows.size(), 1);
        QCOMPARE(stored.rows.first().at(0).toString(), expectedPath);
        QCOMPARE(stored.rows.first().at(1).toString(), u"image/png"_s);
        QVERIFY(url.toString().endsWith(u"/storage/v1/object/public/avatars/"_s + expectedPath));
        QCOMPARE(auth.authState().user()->userMetadata.value("avatar_url"_L1).toString(), url.toString());
        QCOMPARE(auth.userAvatarURL(), url);
        QCOMPARE(h.settings().text(u"userAvatarURL."_s + userId), url.toString());

        // Same second, same path: the bucket refuses to overwrite.
        QVERIFY_THROWS_EXCEPTION(SupabaseError, awaitBlocking(auth.uploadAvatar(file)));

        awaitBlocking(auth.removeAvatar());
        QCOMPARE(auth.userAvatarURL(), std::nullopt);
        QVERIFY(!h.settings().contains(u"userAvatarURL."_s + userId));
    }

    void picturesAreCheckedBeforeUpload_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::addRow("too large") << pngHeader + QByteArray(AuthController::maximumImageBytes, 'x')
                                   << int(ProfileImageError::Kind::TooLarge)
                                   << u"The image is too large (2.0 MB). Choose an image of 2 MB or less."_s;
        QTest::addRow("not a picture")
            << QByteArray("#!/bin/sh\necho hi\n") << int(ProfileImageError::Kind::UnsupportedFormat)
            << u"This image format isn’t supported. Choose a PNG, JPEG, WebP or GIF image."_s;
    }
    void picturesAreCheckedBeforeUpload()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, kind);
        QFETCH(QString, message);
        AuthTestHarness h;
        h.createUser(u"ann@example.com"_s);
        h.signIn(u"ann@example.com"_s);
        try {
            awaitBlocking(h.controller().uploadAvatar(writeFile(u"picked.png"_s, bytes)));
            QFAIL("the picture must be refused");
        } catch (const ProfileImageError &error) {
            QCOMPARE(int(error.kind()), kind);
            QCOMPARE(error.message(), message);
        }
        QCOMPARE(h.count(u"SELECT count(*) FROM storage_objects"_s), 0);
    }

    void workspaceLogoFollowsUploadAndRemoval()
    {
        AuthTestHarness h;
        const QString userId = h.createUser(u"ann@example.com"_s);
        const QString otherId = h.createWorkspace(userId, u"Side"_s, u"2027-01-01T00:00:00Z"_s);
        h.signIn(u"ann@example.com"_s);
        AuthController &auth = h.controller();
        QCOMPARE(auth.workspaceOptions().size(), 1); // Side only: no default workspace needed
        const QUuid workspaceId = *auth.workspaceId();
        QCOMPARE(workspaceId, *UuidText::parse(otherId));

        const QUrl url = awaitBlocking(
            auth.uploadWorkspaceLogo(writeFile(u"logo.jpg"_s, QByteArray("\xff\xd8\xff\xe0jfif"))));
        QVERIFY(url.path().contains(u"/workspaces/"_s + UuidText::lower(workspaceId) + u"/logo-"_s));
        QVERIFY(url.path().endsWith(u".jpeg"_s));
        QCOMPARE(auth.workspaceLogoURL(), url);
        QCOMPARE(auth.workspaceOptions().first().logoURL, url);
        QCOMPARE(h.backend()
                     .database()
                     .query(u"SELECT logo_url FROM workspaces"_s)
                     .rows.first()
                     .first()
                     .toString(),
            url.toString());

        awaitBlocking(auth.removeWorkspaceLogo());
        QCOMPARE(auth.workspaceLogoURL(), std::nullopt);
        QCOMPARE(auth.workspaceOptions().first().logoURL, std::nullopt);
        QVERIFY(
            h.backend().database().query(u"SELECT logo_url FROM workspaces"_s).rows.first().first().isNull());
    }

    void picturesNeedASessionAndAWorkspace()
    {
        AuthTestHarness h;
        const QUrl file = writeFile(u"a.png"_s, pngHeader);
        try {
            awaitBlocking(h.controller().uploadAvatar(file));
            QFAIL("signed out");
        } catch (const ProfileImageError &error) {
            QCOMPARE(error.kind(), ProfileImageError::Kind::NotSignedIn);
        }
        try {
            awaitBlocking(h.controller().uploadWorkspaceLogo(file));
            QFAIL("no workspace");
        } catch (const ProfileImageError &error) {
            QCOMPARE(error.kind(), ProfileImageError::Kind::NoWorkspace);
        }
        awaitBlocking(h.controller().removeAvatar());
        awaitBlocking(h.controller().removeWorkspaceLogo());
    }
};

QTEST_GUILESS_MAIN(AuthAccountTest)
#include "tst_authaccount.moc"
