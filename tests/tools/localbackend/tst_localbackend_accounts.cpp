// Accounts that cannot be taken: where the stand-in provider sends codes, who owns an address that
// someone else registered first, who accepts an invitation, and what counts as an ID token.
#include "LocalBackendFixture.h"

#include "localbackend/TokenSigner.h"
#include "platform/webauth/WebForm.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QTest>
#include <QUrlQuery>

using namespace Qt::StringLiterals;
using namespace localbackend;

namespace {

QString authorizePath(const QString &redirectTo, const QString &email = {})
{
    QUrlQuery query {
        {u"provider"_s, u"google"_s}, {u"redirect_to"_s, redirectTo}, {u"code_challenge"_s, u"c"_s}};
    if (!email.isEmpty())
        query.addQueryItem(u"login_hint"_s, email);
    return u"/auth/v1/authorize?"_s + query.toString(QUrl::FullyEncoded);
}

/// The provider page filled as a person fills it, and the button for `action` pressed.
Reply submitPage(
    LocalBackendFixture &f, const Reply &page, const WebForm::Fields &typed, const QString &action)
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

/// The address's holder proves it on the provider page with the code from the mailbox.
Reply proveOnProviderPage(LocalBackendFixture &f, const QString &email)
{
    const Reply page = f.send("GET", authorizePath(u"velto://oauth-callback"_s, email), {}, {{"apikey", {}}});
    const Reply codeSent = submitPage(f, page, {}, u"send_code"_s);
    return submitPage(f, codeSent, {{u"code"_s, f.backend().mailbox().latestCode(email)}}, u"code"_s);
}

/// The holder proves it with a one-time code, as the program's code sign-in does.
Reply proveByCode(LocalBackendFixture &f, const QString &email)
{
    f.post(u"/auth/v1/otp"_s, QJsonObject {{u"email"_s, email}});
    return f.post(u"/auth/v1/verify"_s,
        QJsonObject {{u"type"_s, u"email"_s}, {u"email"_s, email},
            {u"token"_s, f.backend().mailbox().latestCode(email)}});
}

int passwordSignIn(LocalBackendFixture &f, const QString &email, const QString &password)
{
    return f
        .post(u"/auth/v1/token?grant_type=password"_s,
            QJsonObject {{u"email"_s, email}, {u"password"_s, password}})
        .status;
}

QString invite(
    LocalBackendFixture &f, const QJsonObject &owner, const QString &workspace, const QString &email)
{
    return f
        .post(u"/rest/v1/workspace_invites"_s,
            QJsonObject {{u"workspace_id"_s, workspace}, {u"email"_s, email}},
            LocalBackendFixture::accessToken(owner), {{"Prefer", "return=representation"}})
        .array()
        .first()
        .toObject()
        .value(u"id"_s)
        .toString();
}

QJsonArray accept(LocalBackendFixture &f, const QString &token)
{
    return f.post(u"/rest/v1/rpc/team_accept_pending_invites_for_current_user"_s, QJsonObject {}, token)
        .array();
}

QString hashedNonce(const QByteArray &nonce)
{
    return QString::fromLatin1(QCryptographicHash::hash(nonce, QCryptographicHash::Sha256).toHex());
}

Reply idTokenGrant(LocalBackendFixture &f, const QString &idToken, const QString &nonce)
{
    return f.post(u"/auth/v1/token?grant_type=id_token"_s,
        QJsonObject {{u"provider"_s, u"apple"_s}, {u"id_token"_s, idToken}, {u"nonce"_s, nonce}});
}

/// How the address was registered before its holder proved it.
enum class Registration { ConfirmedAtOnce, Invited, ConfirmationRequired };

} // namespace

Q_DECLARE_METATYPE(Registration)

class LocalBackendAccountsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void providerRedirectsOnlyToConfiguredAddresses_data();
    void providerRedirectsOnlyToConfiguredAddresses();
    void provingAnUnprovenAddressVoidsTheRegistrantsPassword_data();
    void provingAnUnprovenAddressVoidsTheRegistrantsPassword();
    void invitationNeedsAProvenAddress();
    void idTokenGrantTakesOnlyProviderTokens();
};

void LocalBackendAccountsTest::providerRedirectsOnlyToConfiguredAddresses_data()
{
    QTest::addColumn<QString>("redirectTo");
    QTest::addColumn<bool>("allowed");
    QTest::addRow("the program's callback") << u"velto://oauth-callback"_s << true;
    QTest::addRow("loopback with a port") << u"http://127.0.0.1:53682/callback"_s << true;
    QTest::addRow("localhost in capitals") << u"HTTP://LOCALHOST:8080/cb"_s << true;
    QTest::addRow("IPv6 loopback") << u"http://[::1]:9000/cb"_s << true;
    QTest::addRow("user info hiding another host") << u"http://127.0.0.1:1@evil.example/cb"_s << false;
    QTest::addRow("user info before example.com") << u"http://127.0.0.1:1@example.com/cb"_s << false;
    QTest::addRow("user info on loopback") << u"http://someone:pw@127.0.0.1:8080/cb"_s << false;
    QTest::addRow("localhost as a user name") << u"http://localhost@evil.example/"_s << false;
    QTest::addRow("look-alike host") << u"http://localhost.evil.example/"_s << false;
    QTest::addRow("another host") << u"https://evil.example/cb"_s << false;
    QTest::addRow("another custom-scheme host") << u"velto://evil.example/cb"_s << false;
    QTest::addRow("encoded at sign") << u"http://127.0.0.1%40evil.example/"_s << false;
    QTest::addRow("relative") << u"/cb"_s << false;
}

void LocalBackendAccountsTest::providerRedirectsOnlyToConfiguredAddresses()
{
    QFETCH(QString, redirectTo);
    QFETCH(bool, allowed);
    LocalBackendFixture f;
    const QString email = u"ann@example.com"_s;
    f.signUp(email, u"ann-password"_s);
    const Reply page = f.send("GET", authorizePath(redirectTo, email), {}, {{"apikey", {}}});
    QCOMPARE(page.status, allowed ? 200 : 400);
    if (!allowed)
        return;
    // The code goes where the parsed address says, with nobody's user info in front of it.
    const Reply redirect = submitPage(f, page, {{u"password"_s, u"ann-password"_s}}, u"password"_s);
    QCOMPARE(redirect.status, 303);
    const QUrl location(QString::fromUtf8(redirect.header("location")));
    QCOMPARE(location.host().toLower(), QUrl(redirectTo).host().toLower());
    QVERIFY(location.userInfo().isEmpty());
}

void LocalBackendAccountsTest::provingAnUnprovenAddressVoidsTheRegistrantsPassword_data()
{
    QTest::addColumn<Registration>("registration");
    QTest::addColumn<bool>("onProviderPage");
    QTest::addRow("confirmed at once, provider page") << Registration::ConfirmedAtOnce << true;
    QTest::addRow("confirmed at once, one-time code") << Registration::ConfirmedAtOnce << false;
    QTest::addRow("invited address, provider page") << Registration::Invited << true;
    QTest::addRow("invited address, one-time code") << Registration::Invited << false;
    QTest::addRow("confirmation required, provider page") << Registration::ConfirmationRequired << true;
    QTest::addRow("confirmation required, one-time code") << Registration::ConfirmationRequired << false;
}

void LocalBackendAccountsTest::provingAnUnprovenAddressVoidsTheRegistrantsPassword()
{
    QFETCH(Registration, registration);
    QFETCH(bool, onProviderPage);
    LocalBackendSettings settings = LocalBackendFixture::defaultSettings();
    settings.requireEmailConfirmation = registration == Registration::ConfirmationRequired;
    LocalBackendFixture f(settings);
    const QString victim = u"vic@example.com"_s;
    const QJsonObject owner = f.signUp(u"owner@example.com"_s);
    const QString workspace = f.createWorkspace(owner, u"Team"_s);
    // An invited address is confirmed by a code before it signs in, so its sign-up waits.
    if (registration == Registration::Invited)
        invite(f, owner, workspace, victim);
    // Someone else registers the address first, with a password of their own.
    const Reply squatted
        = f.post(u"/auth/v1/signup"_s, QJsonObject {{u"email"_s, victim}, {u"password"_s, u"squatter-pw"_s}});
    QCOMPARE(squatted.status, 200);
    QCOMPARE(squatted.object().contains(u"access_token"_s), registration == Registration::ConfirmedAtOnce);
    const QString accountId = registration == Registration::ConfirmedAtOnce
        ? LocalBackendFixture::userId(squatted.object())
        : squatted.object().value(u"id"_s).toString();
    const QString squatterSession
        = LocalBackendFixture::accessToken(f.backend().auth().startSession(accountId));

    // The address's holder proves it: the account is theirs now, and nothing from before gets in.
    if (onProviderPage) {
        QCOMPARE(proveOnProviderPage(f, victim).status, 303);
    } else {
        const Reply verified = proveByCode(f, victim);
        QCOMPARE(verified.status, 200);
        QCOMPARE(LocalBackendFixture::userId(verified.object()), accountId);
    }
    QCOMPARE(passwordSignIn(f, victim, u"squatter-pw"_s), 400);
    QCOMPARE(f.get(u"/auth/v1/user"_s, squatterSession).status, 403);
    QCOMPARE(f.get(u"/rest/v1/workspaces"_s, squatterSession).status, 401);

    // Invitations sent to the address after the proof stay out of the registrant's reach too.
    invite(f, owner, f.createWorkspace(owner, u"Later"_s), victim);
    const Reply again = f.post(u"/auth/v1/token?grant_type=password"_s,
        QJsonObject {{u"email"_s, victim}, {u"password"_s, u"squatter-pw"_s}});
    QCOMPARE(again.status, 400);
    QCOMPARE(f.post(u"/rest/v1/rpc/team_accept_pending_invites_for_current_user"_s, QJsonObject {},
                  squatterSession)
                 .status,
        401);

    // The password of a sign-up confirmed by its own code stays: that code confirms the sign-up.
    const QString own = u"own@example.com"_s;
    if (registration != Registration::ConfirmationRequired)
        return;
    f.post(u"/auth/v1/signup"_s, QJsonObject {{u"email"_s, own}, {u"password"_s, u"own-password"_s}});
    QCOMPARE(f.post(u"/auth/v1/verify"_s,
                  QJsonObject {{u"type"_s, u"signup"_s}, {u"email"_s, own},
                      {u"token"_s, f.backend().mailbox().latestCode(own)}})
                 .status,
        200);
    QCOMPARE(passwordSignIn(f, own, u"own-password"_s), 200);
}

void LocalBackendAccountsTest::invitationNeedsAProvenAddress()
{
    LocalBackendFixture f;
    const QJsonObject owner = f.signUp(u"owner@example.com"_s);
    const QString workspace = f.createWorkspace(owner, u"Team"_s);
    const auto members = [&] {
        return f.backend()
            .database()
            .query(u"SELECT count(*) FROM workspace_members WHERE workspace_id = ?"_s, {workspace})
            .rows.first()
            .first()
            .toInt();
    };
    // Registered (and confirmed at once) before the invitation, by whoever typed the address.
    const QJsonObject early = f.signUp(u"guest@example.com"_s, u"early-bird"_s);
    QVERIFY(!LocalBackendFixture::accessToken(early).isEmpty());
    invite(f, owner, workspace, u"guest@example.com"_s);
    QCOMPARE(accept(f, LocalBackendFixture::accessToken(early)), QJsonArray());
    QCOMPARE(members(), 1);

    // Once the address is proven with a code, the account accepts.
    const Reply proven = proveByCode(f, u"guest@example.com"_s);
    QCOMPARE(proven.status, 200);
    QCOMPARE(accept(f, LocalBackendFixture::accessToken(proven.object())).size(), 1);
    QCOMPARE(members(), 2);

    // The provider page is proof too.
    const QJsonObject other = f.signUp(u"other@example.com"_s);
    invite(f, owner, workspace, u"other@example.com"_s);
    QCOMPARE(accept(f, LocalBackendFixture::accessToken(other)), QJsonArray());
    const Reply redirect = proveOnProviderPage(f, u"other@example.com"_s);
    QCOMPARE(redirect.status, 303);
    // The first proof ends every session from before it, so the holder signs in with the page's code.
    QCOMPARE(f.get(u"/auth/v1/user"_s, LocalBackendFixture::accessToken(other)).status, 403);
    const QString authCode
        = QUrlQuery(QUrl(QString::fromUtf8(redirect.header("location")))).queryItemValue(u"code"_s);
    const Reply exchanged = f.post(u"/auth/v1/token?grant_type=pkce"_s,
        QJsonObject {{u"auth_code"_s, authCode}, {u"code_verifier"_s, u"c"_s}});
    QCOMPARE(exchanged.status, 200);
    QCOMPARE(accept(f, LocalBackendFixture::accessToken(exchanged.object())).size(), 1);
    QCOMPARE(members(), 3);
}

void LocalBackendAccountsTest::idTokenGrantTakesOnlyProviderTokens()
{
    LocalBackendFixture f;
    // A proven address: the provider's sign-in below then ends no session of before.
    const QJsonObject session = proveByCode(f, u"ann@example.com"_s).object();
    const QString accessToken = LocalBackendFixture::accessToken(session);
    const QByteArray nonce = "raw-nonce-123";
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QJsonObject claims {
        {u"email"_s, u"ann@example.com"_s}, {u"nonce"_s, hashedNonce(nonce)}, {u"exp"_s, now + 600}};

    struct Attempt {
        const char *name;
        QString token;
        QString nonce;
        bool signsIn;
    };
    QJsonObject wrongAudience = claims;
    wrongAudience.insert(u"aud"_s, u"authenticated"_s);
    QJsonObject noNonce = claims;
    noNonce.remove(u"nonce"_s);
    const auto provider
        = [&](const QJsonObject &c) { return QString::fromLatin1(f.backend().auth().idTokens().sign(c)); };
    const Attempt attempts[] = {
        {"the backend's own access token", accessToken, QString::fromLatin1(nonce), false},
        {"a token on the access tokens' key",
            QString::fromLatin1(TokenSigner(f.backend().settings().jwtSecret).sign(claims)),
            QString::fromLatin1(nonce), false},
        {"another audience", provider(wrongAudience), QString::fromLatin1(nonce), false},
        {"no nonce in the token", provider(noNonce), QString::fromLatin1(nonce), false},
        {"no nonce given", provider(claims), {}, false},
        {"the provider's token", provider(claims), QString::fromLatin1(nonce), true},
    };
    for (const Attempt &attempt : attempts) {
        const Reply reply = idTokenGrant(f, attempt.token, attempt.nonce);
        QVERIFY2(reply.status == (attempt.signsIn ? 200 : 400), attempt.name);
    }

    // After sign-out the leaked access token is refused everywhere, and is no ID token either.
    QCOMPARE(f.send("POST", u"/auth/v1/logout"_s, {}, {}, accessToken).status, 204);
    QCOMPARE(idTokenGrant(f, accessToken, QString::fromLatin1(nonce)).status, 400);
    QCOMPARE(f.get(u"/auth/v1/user"_s, accessToken).status, 403);
    QCOMPARE(f.get(u"/rest/v1/workspaces"_s, accessToken).status, 401);
    QCOMPARE(
        f.post(u"/rest/v1/rpc/create_workspace"_s, QJsonObject {{u"p_name"_s, u"X"_s}}, accessToken).status,
        401);
    QCOMPARE(f.get(u"/storage/v1/object/authenticated/avatars/x.png"_s, accessToken).status, 400);
    QCOMPARE(f.post(u"/functions/v1/delete-account"_s, QJsonObject {}, accessToken).status, 401);
}

QTEST_GUILESS_MAIN(LocalBackendAccountsTest)
#include "tst_localbackend_accounts.moc"
