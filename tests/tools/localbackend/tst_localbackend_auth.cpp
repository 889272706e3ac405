#include "LocalBackendFixture.h"

#include "localbackend/DemoSeeder.h"
#include "localbackend/TokenSigner.h"
#include "platform/webauth/WebForm.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonDocument>
#include <QTest>
#include <QUrlQuery>

using namespace Qt::StringLiterals;
using namespace localbackend;

class LocalBackendAuthTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void signUpSignInAndRefreshRotate();
    void rejectsBadCredentialsAndDuplicates();
    void rejectsBadTokens_data();
    void rejectsBadTokens();
    void requiresTheApiKey();
    void signOutEndsTheSession();
    void oneTimeCodeFromTheMailbox();
    void oauthCodeNeedsTheMatchingVerifier();
    void oauthLinksAnAccountOnlyAfterProof();
    void invitedAddressIsConfirmedBeforeItJoins();
    void updatesUserMetadata();
    void signUpWithConfirmationCode();
    void demoAccountSignsIn();
    void requestRateIsLimited();
    void idTokenFromTheProviderStandIn();
};

void LocalBackendAuthTest::signUpSignInAndRefreshRotate()
{
    LocalBackendFixture f;
    const QJsonObject signedUp = f.signUp(u"ann@example.com"_s, u"correct horse"_s);
    QVERIFY(!LocalBackendFixture::accessToken(signedUp).isEmpty());
    QCOMPARE(signedUp.value(u"token_type"_s).toString(), u"bearer"_s);
    QCOMPARE(signedUp.value(u"user"_s).toObject().value(u"email"_s).toString(), u"ann@example.com"_s);

    const Reply signIn = f.post(u"/auth/v1/token?grant_type=password"_s,
        QJsonObject {{u"email"_s, u"Ann@Example.com"_s}, {u"password"_s, u"correct horse"_s}});
    QCOMPARE(signIn.status, 200);
    const QString refresh = signIn.object().value(u"refresh_token"_s).toString();

    const Reply user = f.get(u"/auth/v1/user"_s, signIn.object().value(u"access_token"_s).toString());
    QCOMPARE(user.status, 200);
    QCOMPARE(user.object().value(u"id"_s).toString(), LocalBackendFixture::userId(signedUp));

    const Reply rotated
        = f.post(u"/auth/v1/token?grant_type=refresh_token"_s, QJsonObject {{u"refresh_token"_s, refresh}});
    QCOMPARE(rotated.status, 200);
    QVERIFY(rotated.object().value(u"refresh_token"_s).toString() != refresh);
    QCOMPARE(f.get(u"/auth/v1/user"_s, rotated.object().value(u"access_token"_s).toString()).status, 200);

    // A refresh token works once; reusing it ends the session it belonged to.
    const Reply reused
        = f.post(u"/auth/v1/token?grant_type=refresh_token"_s, QJsonObject {{u"refresh_token"_s, refresh}});
    QCOMPARE(reused.status, 400);
    QCOMPARE(reused.object().value(u"error_code"_s).toString(), u"refresh_token_already_used"_s);
    const Reply ended = f.get(u"/auth/v1/user"_s, rotated.object().value(u"access_token"_s).toString());
    QCOMPARE(ended.status, 403);
    QCOMPARE(ended.object().value(u"error_code"_s).toString(), u"session_not_found"_s);

    // Passwords are stored salted and derived, never as given.
    const QString stored = f.backend()
                               .database()
                               .query(u"SELECT password_hash FROM auth_users"_s)
                               .rows.first()
                               .first()
                               .toString();
    QVERIFY(stored.startsWith(u"pbkdf2-sha256$"_s));
    QVERIFY(!stored.contains(u"correct horse"_s));
}

void LocalBackendAuthTest::rejectsBadCredentialsAndDuplicates()
{
    LocalBackendFixture f;
    f.signUp(u"bob@example.com"_s);
    const Reply wrong = f.post(u"/auth/v1/token?grant_type=password"_s,
        QJsonObject {{u"email"_s, u"bob@example.com"_s}, {u"password"_s, u"nope-nope"_s}});
    QCOMPARE(wrong.status, 400);
    QCOMPARE(wrong.object().value(u"error_code"_s).toString(), u"invalid_credentials"_s);
    QCOMPARE(wrong.object().value(u"msg"_s).toString(), u"Invalid login credentials"_s);
    const Reply unknown = f.post(u"/auth/v1/token?grant_type=password"_s,
        QJsonObject {{u"email"_s, u"nobody@example.com"_s}, {u"password"_s, u"nope-nope"_s}});
    QCOMPARE(unknown.body, wrong.body);

    const Reply duplicate = f.post(u"/auth/v1/signup"_s,
        QJsonObject {{u"email"_s, u"BOB@example.com"_s}, {u"password"_s, u"password2"_s}});
    QCOMPARE(duplicate.status, 422);
    QCOMPARE(duplicate.object().value(u"error_code"_s).toString(), u"user_already_exists"_s);
    const Reply weak = f.post(
        u"/auth/v1/signup"_s, QJsonObject {{u"email"_s, u"c@example.com"_s}, {u"password"_s, u"123"_s}});
    QCOMPARE(weak.status, 422);
    const Reply badEmail = f.post(
        u"/auth/v1/signup"_s, QJsonObject {{u"email"_s, u"not-an-email"_s}, {u"password"_s, u"password1"_s}});
    QCOMPARE(badEmail.status, 400);
    const Reply malformed = f.send("POST", u"/auth/v1/signup"_s, "{\"email\":");
    QCOMPARE(malformed.status, 400);
    QCOMPARE(f.rowCount(u"auth_users"_s), 1);
}

void LocalBackendAuthTest::rejectsBadTokens_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("restCode");
    QTest::newRow("expired") << u"expired"_s << u"PGRST303"_s;
    QTest::newRow("signed with another secret") << u"forged"_s << u"PGRST301"_s;
    QTest::newRow("alg none") << u"none"_s << u"PGRST301"_s;
    QTest::newRow("garbage") << u"garbage"_s << u"PGRST301"_s;
}

void LocalBackendAuthTest::rejectsBadTokens()
{
    QFETCH(QString, kind);
    QFETCH(QString, restCode);
    LocalBackendFixture f;
    const QJsonObject session = f.signUp(u"eve@example.com"_s);
    const QString sessionId
        = f.backend().database().query(u"SELECT id FROM auth_sessions"_s).rows.first().first().toString();
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QJsonObject claims {{u"sub"_s, LocalBackendFixture::userId(session)}, {u"role"_s, u"authenticated"_s},
        {u"session_id"_s, sessionId}, {u"exp"_s, now + 3600}};
    QByteArray token;
    if (kind == u"expired"_s) {
        claims.insert(u"exp"_s, now - 10);
        token = TokenSigner(f.backend().settings().jwtSecret).sign(claims);
    } else if (kind == u"forged"_s) {
        token = TokenSigner("another-secret-of-sufficient-length-000").sign(claims);
    } else if (kind == u"none"_s) {
        const auto b64 = [](const QByteArray &b) {
            return b.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
        };
        token = b64(R"({"alg":"none","typ":"JWT"})") + '.'
            + b64(QJsonDocument(claims).toJson(QJsonDocument::Compact)) + '.';
    } else {
        token = "not.a.token";
    }
    const Reply rest = f.get(u"/rest/v1/notes"_s, QString::fromLatin1(token));
    QCOMPARE(rest.status, 401);
    QCOMPARE(rest.object().value(u"code"_s).toString(), restCode);
    QVERIFY(rest.object().contains(u"hint"_s));
    const Reply user = f.get(u"/auth/v1/user"_s, QString::fromLatin1(token));
    QCOMPARE(user.status, 403);
    QCOMPARE(user.object().value(u"error_code"_s).toString(), u"bad_jwt"_s);
}

void LocalBackendAuthTest::requiresTheApiKey()
{
    LocalBackendFixture f;
    const Reply missing = f.send("GET", u"/rest/v1/notes"_s, {}, {{"apikey", {}}});
    QCOMPARE(missing.status, 401);
    QCOMPARE(missing.object().value(u"message"_s).toString(), u"No API key found in request"_s);
    const Reply wrong = f.send("GET", u"/rest/v1/notes"_s, {}, {{"apikey", "wrong-key"}});
    QCOMPARE(wrong.status, 401);
    QCOMPARE(wrong.object().value(u"message"_s).toString(), u"Invalid API key"_s);
    // The anon key alone reaches the service but sees no rows.
    const Reply anon = f.get(u"/rest/v1/notes"_s, QString::fromLatin1(LocalBackendFixture::anonKey));
    QCOMPARE(anon.status, 200);
    QCOMPARE(anon.array().size(), 0);
}

void LocalBackendAuthTest::signOutEndsTheSession()
{
    LocalBackendFixture f;
    const QJsonObject first = f.signUp(u"sam@example.com"_s);
    const Reply second = f.post(u"/auth/v1/token?grant_type=password"_s,
        QJsonObject {{u"email"_s, u"sam@example.com"_s}, {u"password"_s, u"password1"_s}});
    const QString firstToken = LocalBackendFixture::accessToken(first);
    const QString secondToken = second.object().value(u"access_token"_s).toString();

    QCOMPARE(f.send("POST", u"/auth/v1/logout?scope=local"_s, {}, {}, firstToken).status, 204);
    QCOMPARE(f.get(u"/rest/v1/notes"_s, firstToken).status, 401);
    QCOMPARE(f.get(u"/rest/v1/notes"_s, secondToken).status, 200);
    const Reply refresh = f.post(u"/auth/v1/token?grant_type=refresh_token"_s,
        QJsonObject {{u"refresh_token"_s, first.value(u"refresh_token"_s)}});
    QCOMPARE(refresh.status, 400);

    QCOMPARE(f.send("POST", u"/auth/v1/logout?scope=global"_s, {}, {}, secondToken).status, 204);
    QCOMPARE(f.get(u"/rest/v1/notes"_s, secondToken).status, 401);
}

void LocalBackendAuthTest::oneTimeCodeFromTheMailbox()
{
    LocalBackendFixture f;
    const Reply refused = f.post(
        u"/auth/v1/otp"_s, QJsonObject {{u"email"_s, u"new@example.com"_s}, {u"create_user"_s, false}});
    QCOMPARE(refused.status, 422);
    QVERIFY(f.backend().mailbox().messages().isEmpty());

    QCOMPARE(
        f.post(u"/auth/v1/otp"_s, QJsonObject {{u"email"_s, u"new@example.com"_s}, {u"create_user"_s, true}})
            .status,
        200);
    const QString code = f.backend().mailbox().latestCode(u"new@example.com"_s);
    QCOMPARE(code.size(), 6);

    const QString wrongCode = code == u"000000"_s ? u"111111"_s : u"000000"_s;
    const Reply wrong = f.post(u"/auth/v1/verify"_s,
        QJsonObject {{u"type"_s, u"email"_s}, {u"email"_s, u"new@example.com"_s}, {u"token"_s, wrongCode}});
    QCOMPARE(wrong.status, 403);
    QCOMPARE(wrong.object().value(u"error_code"_s).toString(), u"otp_expired"_s);

    const Reply verified = f.post(u"/auth/v1/verify"_s,
        QJsonObject {{u"type"_s, u"email"_s}, {u"email"_s, u"new@example.com"_s}, {u"token"_s, code}});
    QCOMPARE(verified.status, 200);
    QVERIFY(!verified.object().value(u"access_token"_s).toString().isEmpty());
    QVERIFY(!verified.object().value(u"user"_s).toObject().value(u"email_confirmed_at"_s).isNull());

    // Codes are single-use.
    const Reply again = f.post(u"/auth/v1/verify"_s,
        QJsonObject {{u"type"_s, u"email"_s}, {u"email"_s, u"new@example.com"_s}, {u"token"_s, code}});
    QCOMPARE(again.status, 403);

    // A confirmed address gets a magic-link code: "signup" refuses it without using it up.
    QCOMPARE(f.post(u"/auth/v1/otp"_s, QJsonObject {{u"email"_s, u"new@example.com"_s}}).status, 200);
    const QString second = f.backend().mailbox().latestCode(u"new@example.com"_s);
    const auto verifyAs = [&](const QString &type) {
        return f
            .post(u"/auth/v1/verify"_s,
                QJsonObject {{u"type"_s, type}, {u"email"_s, u"new@example.com"_s}, {u"token"_s, second}})
            .status;
    };
    QCOMPARE(verifyAs(u"signup"_s), 403);
    QCOMPARE(verifyAs(u"magiclink"_s), 200);
}

namespace {

/// The stand-in provider's page, filled as a person fills it: `typed` into its fields, and the
/// button for `action` pressed.
Reply submit(LocalBackendFixture &f, const Reply &page, const WebForm::Fields &typed, const QString &action)
{
    const std::optional<WebForm> form = WebForm::parse(page.body, f.backend().url());
    if (!form)
        return {};
    QByteArray body;
    for (const auto &[name, value] : form->filled(typed, {u"action"_s, action}))
        body += (body.isEmpty() ? "" : "&") + QUrl::toPercentEncoding(name) + '='
            + QUrl::toPercentEncoding(value);
    return f.send("POST", form->action.path(), body,
        {{"Content-Type", "application/x-www-form-urlencoded"}, {"apikey", {}}});
}

/// A sign-up that must be confirmed: it answers the user without a session, and the password
/// signs nobody in until the code from the mailbox is verified.
Reply unconfirmedSignUp(LocalBackendFixture &f, const QString &email)
{
    const Reply signedUp
        = f.post(u"/auth/v1/signup"_s, QJsonObject {{u"email"_s, email}, {u"password"_s, u"password1"_s}});
    [&] {
        QCOMPARE(signedUp.status, 200);
        QVERIFY(!signedUp.object().contains(u"access_token"_s));
        const Reply early = f.post(u"/auth/v1/token?grant_type=password"_s,
            QJsonObject {{u"email"_s, email}, {u"password"_s, u"password1"_s}});
        QCOMPARE(early.status, 400);
        QCOMPARE(early.object().value(u"error_code"_s).toString(), u"email_not_confirmed"_s);
    }();
    return signedUp;
}

QString codeIn(const Reply &redirect)
{
    return QUrlQuery(QUrl(QString::fromUtf8(redirect.header("location")))).queryItemValue(u"code"_s);
}

} // namespace

void LocalBackendAuthTest::oauthCodeNeedsTheMatchingVerifier()
{
    LocalBackendFixture f;
    const QByteArray verifier = "a-long-random-code-verifier-0123456789-abcdefghijkl";
    const QByteArray challenge
        = QCryptographicHash::hash(verifier, QCryptographicHash::Sha256)
              .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    const Reply page = f.send("GET",
        u"/auth/v1/authorize?provider=github&redirect_to=velto%3A%2F%2Foauth-callback"
        u"&code_challenge="_s
            + QString::fromLatin1(challenge) + u"&code_challenge_method=s256&login_hint=new%40example.com"_s,
        {}, {{"apikey", {}}});
    QCOMPARE(page.status, 200);
    QVERIFY(page.header("content-type").startsWith("text/html"));
    const Reply codeSent = submit(f, page, {}, u"send_code"_s);
    QCOMPARE(codeSent.status, 200);
    const Reply redirect = submit(
        f, codeSent, {{u"code"_s, f.backend().mailbox().latestCode(u"new@example.com"_s)}}, u"code"_s);
    QCOMPARE(redirect.status, 303);
    const QUrl location(QString::fromUtf8(redirect.header("location")));
    QCOMPARE(location.scheme(), u"velto"_s);
    QCOMPARE(location.host(), u"oauth-callback"_s);
    const QString code = codeIn(redirect);
    QVERIFY(!code.isEmpty());

    const Reply wrong = f.post(u"/auth/v1/token?grant_type=pkce"_s,
        QJsonObject {{u"auth_code"_s, code}, {u"code_verifier"_s, u"some-other-verifier-value-xyz"_s}});
    QCOMPARE(wrong.status, 400);
    QCOMPARE(wrong.object().value(u"error_code"_s).toString(), u"bad_code_verifier"_s);

    const Reply right = f.post(u"/auth/v1/token?grant_type=pkce"_s,
        QJsonObject {{u"auth_code"_s, code}, {u"code_verifier"_s, QString::fromLatin1(verifier)}});
    QCOMPARE(right.status, 200);
    const QJsonObject user = right.object().value(u"user"_s).toObject();
    QCOMPARE(user.value(u"email"_s).toString(), u"new@example.com"_s);
    QCOMPARE(user.value(u"app_metadata"_s).toObject().value(u"provider"_s).toString(), u"github"_s);
    QVERIFY(!user.value(u"email_confirmed_at"_s).isNull());
    // The code is spent.
    QCOMPARE(f.post(u"/auth/v1/token?grant_type=pkce"_s,
                  QJsonObject {{u"auth_code"_s, code}, {u"code_verifier"_s, QString::fromLatin1(verifier)}})
                 .status,
        404);

    const Reply openRedirect = f.send("GET",
        u"/auth/v1/authorize?provider=google&redirect_to=https%3A%2F%2Fevil.example"
        u"&code_challenge=abc&code_challenge_method=s256"_s);
    QCOMPARE(openRedirect.status, 400);
    const Reply lookalike = f.send("GET",
        u"/auth/v1/authorize?provider=google&redirect_to=http%3A%2F%2Flocalhost.evil.example%2F"
        u"&code_challenge=abc&code_challenge_method=s256"_s);
    QCOMPARE(lookalike.status, 400);
    // The form is checked as the address was: its hidden fields cannot be bent elsewhere.
    QCOMPARE(submit(f, page, {{u"redirect_to"_s, u"https://evil.example"_s}}, u"send_code"_s).status, 400);
}

void LocalBackendAuthTest::oauthLinksAnAccountOnlyAfterProof()
{
    LocalBackendFixture f;
    const QString annId = LocalBackendFixture::userId(f.signUp(u"ann@example.com"_s, u"ann-password"_s));
    const auto providers = [&] {
        return f.backend().auth().store().userById(annId)->appMetadata.value(u"providers"_s).toArray();
    };
    const auto flowStates = [&] { return f.rowCount(u"auth_flow_states"_s); };
    const Reply page = f.send("GET",
        u"/auth/v1/authorize?provider=google&redirect_to=velto%3A%2F%2Foauth-callback&code_challenge=c"
        u"&login_hint=ann%40example.com"_s,
        {}, {{"apikey", {}}});
    QCOMPARE(page.status, 200);
    QVERIFY(page.body.contains("value=\"ann@example.com\""));

    // Knowing the address is not enough: a wrong password, or a code guessed or asked for.
    QCOMPARE(submit(f, page, {{u"password"_s, u"guess-guess"_s}}, u"password"_s).status, 400);
    const Reply codeSent = submit(f, page, {}, u"send_code"_s);
    const QString mailed = f.backend().mailbox().latestCode(u"ann@example.com"_s);
    QCOMPARE(submit(f, codeSent, {{u"code"_s, mailed == u"000000"_s ? u"111111"_s : u"000000"_s}}, u"code"_s)
                 .status,
        400);
    QCOMPARE(flowStates(), 0);
    QCOMPARE(providers(), (QJsonArray {u"email"_s}));
    // A code mailed for the page is no code for the verify endpoint.
    QCOMPARE(
        f.post(u"/auth/v1/verify"_s,
             QJsonObject {{u"type"_s, u"email"_s}, {u"email"_s, u"ann@example.com"_s}, {u"token"_s, mailed}})
            .status,
        403);

    // The account's password, or the code from the mailbox, is proof.
    const Reply byPassword = submit(f, page, {{u"password"_s, u"ann-password"_s}}, u"password"_s);
    QCOMPARE(byPassword.status, 303);
    QVERIFY(!codeIn(byPassword).isEmpty());
    QCOMPARE(providers(), (QJsonArray {u"email"_s, u"google"_s}));
    submit(f, page, {}, u"send_code"_s);
    const Reply byCode = submit(
        f, codeSent, {{u"code"_s, f.backend().mailbox().latestCode(u"ann@example.com"_s)}}, u"code"_s);
    QCOMPARE(byCode.status, 303);
    QCOMPARE(flowStates(), 2);

    // An account whose address is not confirmed is not signed in by its password alone.
    LocalBackendSettings settings = LocalBackendFixture::defaultSettings();
    settings.requireEmailConfirmation = true;
    LocalBackendFixture confirming(settings);
    confirming.post(u"/auth/v1/signup"_s,
        QJsonObject {{u"email"_s, u"squat@example.com"_s}, {u"password"_s, u"squatter-pw"_s}});
    const Reply squatPage = confirming.send("GET",
        u"/auth/v1/authorize?provider=google&redirect_to=velto%3A%2F%2Foauth-callback&code_challenge=c"
        u"&login_hint=squat%40example.com"_s,
        {}, {{"apikey", {}}});
    QCOMPARE(submit(confirming, squatPage, {{u"password"_s, u"squatter-pw"_s}}, u"password"_s).status, 400);
    QCOMPARE(confirming.rowCount(u"auth_flow_states"_s), 0);
}

void LocalBackendAuthTest::invitedAddressIsConfirmedBeforeItJoins()
{
    LocalBackendFixture f;
    const QJsonObject ann = f.signUp(u"ann@example.com"_s);
    const QString workspace = f.createWorkspace(ann, u"Studio"_s);
    QCOMPARE(f.post(u"/rest/v1/workspace_invites"_s,
                  QJsonObject {{u"workspace_id"_s, workspace}, {u"email"_s, u"New@Example.com"_s}},
                  LocalBackendFixture::accessToken(ann))
                 .status,
        201);
    const auto members = [&] {
        return f.backend()
            .database()
            .query(u"SELECT count(*) FROM workspace_members WHERE workspace_id = ?"_s, {workspace})
            .rows.first()
            .first()
            .toInt();
    };

    // Whoever registers the invited address first holds no session until the mailbox confirms it.
    const Reply signedUp = unconfirmedSignUp(f, u"new@example.com"_s);
    if (QTest::currentTestFailed())
        return;

    // Not even a session made by other means accepts the invitation (nothing, as the hosted procedure
    // answers).
    const QString newId = signedUp.object().value(u"id"_s).toString();
    const QString unconfirmed = LocalBackendFixture::accessToken(f.backend().auth().startSession(newId));
    const Reply refused
        = f.post(u"/rest/v1/rpc/team_accept_pending_invites_for_current_user"_s, QJsonObject {}, unconfirmed);
    QCOMPARE(refused.status, 200);
    QCOMPARE(refused.array(), QJsonArray());
    QCOMPARE(members(), 1);

    const Reply verified = f.post(u"/auth/v1/verify"_s,
        QJsonObject {{u"type"_s, u"signup"_s}, {u"email"_s, u"new@example.com"_s},
            {u"token"_s, f.backend().mailbox().latestCode(u"new@example.com"_s)}});
    QCOMPARE(verified.status, 200);
    const Reply accepted = f.post(u"/rest/v1/rpc/team_accept_pending_invites_for_current_user"_s,
        QJsonObject {}, LocalBackendFixture::accessToken(verified.object()));
    QCOMPARE(accepted.status, 200);
    QCOMPARE(accepted.array().size(), 1);
    QCOMPARE(members(), 2);

    // Without a pending invitation a sign-up is confirmed at once.
    QVERIFY(f.signUp(u"free@example.com"_s).contains(u"access_token"_s));
}

void LocalBackendAuthTest::updatesUserMetadata()
{
    LocalBackendFixture f;
    const QString token = LocalBackendFixture::accessToken(f.signUp(u"meta@example.com"_s));
    const Reply updated
        = f.send("PUT", u"/auth/v1/user"_s, R"({"data":{"full_name":"Meta Person"}})", {}, token);
    QCOMPARE(updated.status, 200);
    QCOMPARE(updated.object().value(u"user_metadata"_s).toObject().value(u"full_name"_s).toString(),
        u"Meta Person"_s);
    QCOMPARE(f.get(u"/auth/v1/user"_s, token)
                 .object()
                 .value(u"user_metadata"_s)
                 .toObject()
                 .value(u"full_name"_s)
                 .toString(),
        u"Meta Person"_s);
}

void LocalBackendAuthTest::signUpWithConfirmationCode()
{
    LocalBackendSettings settings = LocalBackendFixture::defaultSettings();
    settings.requireEmailConfirmation = true;
    LocalBackendFixture f(settings);
    unconfirmedSignUp(f, u"conf@example.com"_s);
    if (QTest::currentTestFailed())
        return;

    const QString code = f.backend().mailbox().latestCode(u"conf@example.com"_s);
    const Reply verified = f.post(u"/auth/v1/verify"_s,
        QJsonObject {{u"type"_s, u"signup"_s}, {u"email"_s, u"conf@example.com"_s}, {u"token"_s, code}});
    QCOMPARE(verified.status, 200);
    QCOMPARE(f.post(u"/auth/v1/token?grant_type=password"_s,
                  QJsonObject {{u"email"_s, u"conf@example.com"_s}, {u"password"_s, u"password1"_s}})
                 .status,
        200);
}

void LocalBackendAuthTest::demoAccountSignsIn()
{
    LocalBackendFixture f;
    const QString userId = DemoSeeder::seed(f.backend(), u"demo@example.com"_s, u"demo-password"_s);
    QCOMPARE(DemoSeeder::seed(f.backend(), u"demo@example.com"_s, u"demo-password"_s), userId);
    const Reply signIn = f.post(u"/auth/v1/token?grant_type=password"_s,
        QJsonObject {{u"email"_s, u"demo@example.com"_s}, {u"password"_s, u"demo-password"_s}});
    QCOMPARE(signIn.status, 200);
    const QString token = signIn.object().value(u"access_token"_s).toString();
    const QJsonArray workspaces
        = f.get(u"/rest/v1/workspaces?select=name,workspace_members(role)"_s, token).array();
    QCOMPARE(workspaces.size(), 1);
    QCOMPARE(workspaces.first()
                 .toObject()
                 .value(u"workspace_members"_s)
                 .toArray()
                 .first()
                 .toObject()
                 .value(u"role"_s)
                 .toString(),
        u"owner"_s);
}

void LocalBackendAuthTest::requestRateIsLimited()
{
    LocalBackendSettings settings = LocalBackendFixture::defaultSettings();
    settings.requestsPerSecond = 1;
    settings.requestBurst = 3;
    LocalBackendFixture f(settings);
    QList<int> statuses;
    for (int i = 0; i < 5; ++i)
        statuses.append(f.get(u"/rest/v1/notes"_s, {}).status);
    QCOMPARE(statuses.mid(0, 3), (QList<int> {200, 200, 200}));
    QCOMPARE(statuses.last(), 429);
}

void LocalBackendAuthTest::idTokenFromTheProviderStandIn()
{
    LocalBackendFixture f;
    const QByteArray nonce = "raw-nonce-123";
    const QJsonObject claims {{u"iss"_s, u"localbackend-provider"_s}, {u"sub"_s, u"provider-user-1"_s},
        {u"email"_s, u"apple@example.com"_s},
        {u"nonce"_s,
            QString::fromLatin1(QCryptographicHash::hash(nonce, QCryptographicHash::Sha256).toHex())},
        {u"exp"_s, QDateTime::currentSecsSinceEpoch() + 600}};
    const QString idToken = QString::fromLatin1(f.backend().auth().idTokens().sign(claims));
    const Reply wrongNonce = f.post(u"/auth/v1/token?grant_type=id_token"_s,
        QJsonObject {{u"provider"_s, u"apple"_s}, {u"id_token"_s, idToken}, {u"nonce"_s, u"other"_s}});
    QCOMPARE(wrongNonce.status, 400);
    const Reply signedIn = f.post(u"/auth/v1/token?grant_type=id_token"_s,
        QJsonObject {
            {u"provider"_s, u"apple"_s}, {u"id_token"_s, idToken}, {u"nonce"_s, QString::fromLatin1(nonce)}});
    QCOMPARE(signedIn.status, 200);
    QCOMPARE(
        signedIn.object().value(u"user"_s).toObject().value(u"email"_s).toString(), u"apple@example.com"_s);
    const QString forged
        = QString::fromLatin1(TokenSigner("someone-elses-provider-secret-0000000").sign(claims));
    QCOMPARE(f.post(u"/auth/v1/token?grant_type=id_token"_s,
                  QJsonObject {{u"provider"_s, u"apple"_s}, {u"id_token"_s, forged},
                      {u"nonce"_s, QString::fromLatin1(nonce)}})
                 .status,
        400);
}

QTEST_GUILESS_MAIN(LocalBackendAuthTest)
#include "tst_localbackend_auth.moc"
