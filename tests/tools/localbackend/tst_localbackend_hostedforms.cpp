#include "LocalBackendFixture.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace localbackend;

using Headers = QList<QPair<QByteArray, QByteArray>>;

/// Answers that standard clients of the hosted services read field by field: every key present,
/// none extra, the values of the hosted form.
class LocalBackendHostedFormsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void errorBodies_data();
    void errorBodies();
    void sessionAndUser_data();
    void sessionAndUser();
};

QStringList sortedKeys(const QJsonObject &object)
{
    QStringList keys = object.keys();
    keys.sort();
    return keys;
}

void LocalBackendHostedFormsTest::errorBodies_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<Headers>("headers");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QJsonObject>("values");
    QTest::addColumn<Headers>("answerHeaders");

    const QByteArray wrongPassword = R"({"email":"ann@example.com","password":"wrong-one"})";
    const QByteArray shortPassword = R"({"email":"new@example.com","password":"123"})";
    const Headers apiVersion {{"X-Supabase-Api-Version", "2024-01-01"}};
    const QStringList authKeys {u"code"_s, u"error_code"_s, u"msg"_s};
    const QStringList versionedKeys {u"code"_s, u"message"_s};
    QTest::addRow("auth, initial version")
        << QByteArray("POST") << u"/auth/v1/token?grant_type=password"_s << wrongPassword << Headers() << 400
        << authKeys
        << QJsonObject {{u"code"_s, 400}, {u"error_code"_s, u"invalid_credentials"_s},
               {u"msg"_s, u"Invalid login credentials"_s}}
        << Headers {{"x-sb-error-code", "invalid_credentials"}};
    QTest::addRow("auth, version 2024-01-01")
        << QByteArray("POST") << u"/auth/v1/token?grant_type=password"_s << wrongPassword << apiVersion << 400
        << versionedKeys
        << QJsonObject {{u"code"_s, u"invalid_credentials"_s}, {u"message"_s, u"Invalid login credentials"_s}}
        << Headers {{"x-supabase-api-version", "2024-01-01"}};
    QTest::addRow("auth, unknown version is the initial one")
        << QByteArray("POST") << u"/auth/v1/token?grant_type=password"_s << wrongPassword
        << Headers {{"X-Supabase-Api-Version", "latest"}} << 400 << authKeys << QJsonObject() << Headers();
    QTest::addRow("auth, weak password")
        << QByteArray("POST") << u"/auth/v1/signup"_s << shortPassword << Headers() << 422
        << QStringList {u"code"_s, u"error_code"_s, u"msg"_s, u"weak_password"_s}
        << QJsonObject {{u"error_code"_s, u"weak_password"_s},
               {u"weak_password"_s, QJsonObject {{u"reasons"_s, QJsonArray {u"length"_s}}}}}
        << Headers();
    QTest::addRow("auth, weak password, version 2024-01-01")
        << QByteArray("POST") << u"/auth/v1/signup"_s << shortPassword << apiVersion << 422
        << QStringList {u"code"_s, u"message"_s, u"weak_password"_s}
        << QJsonObject {{u"code"_s, u"weak_password"_s}} << Headers();
    QTest::addRow("auth, unknown grant")
        << QByteArray("POST") << u"/auth/v1/token?grant_type=magic"_s << QByteArray("{}") << Headers() << 400
        << authKeys
        << QJsonObject {{u"error_code"_s, u"invalid_credentials"_s}, {u"msg"_s, u"unsupported_grant_type"_s}}
        << Headers();
    QTest::addRow("PostgREST") << QByteArray("GET") << u"/rest/v1/no_such_table"_s << QByteArray()
                               << Headers() << 404
                               << QStringList {u"code"_s, u"details"_s, u"hint"_s, u"message"_s}
                               << QJsonObject {{u"code"_s, u"PGRST205"_s}, {u"details"_s, QJsonValue::Null}}
                               << Headers();
    QTest::addRow("storage: a missing object is a 400 naming 404")
        << QByteArray("GET") << u"/storage/v1/object/public/avatars/none.png"_s << QByteArray() << Headers()
        << 400 << QStringList {u"code"_s, u"error"_s, u"message"_s, u"statusCode"_s}
        << QJsonObject {{u"statusCode"_s, u"404"_s}, {u"code"_s, u"NoSuchKey"_s},
               {u"error"_s, u"not_found"_s}, {u"message"_s, u"Object not found"_s}}
        << Headers();
    QTest::addRow("storage: a bad token")
        << QByteArray("DELETE") << u"/storage/v1/object/avatars/a.png"_s << QByteArray()
        << Headers {{"Authorization", "Bearer not.a.token"}} << 400
        << QStringList {u"code"_s, u"error"_s, u"message"_s, u"statusCode"_s}
        << QJsonObject {{u"statusCode"_s, u"403"_s}, {u"code"_s, u"AccessDenied"_s},
               {u"error"_s, u"Unauthorized"_s}}
        << Headers();
    QTest::addRow("gateway: wrong API key")
        << QByteArray("GET") << u"/rest/v1/notes"_s << QByteArray() << Headers {{"apikey", "wrong"}} << 401
        << QStringList {u"hint"_s, u"message"_s}
        << QJsonObject {{u"message"_s, u"Invalid API key"_s},
               {u"hint"_s, u"Double check your Supabase `anon` or `service_role` API key."_s}}
        << Headers();
}

void LocalBackendHostedFormsTest::errorBodies()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(Headers, headers);
    QFETCH(int, status);
    QFETCH(QStringList, keys);
    QFETCH(QJsonObject, values);
    QFETCH(Headers, answerHeaders);
    LocalBackendFixture f;
    f.signUp(u"ann@example.com"_s);

    const Reply reply = f.send(method, path, body, headers);
    QCOMPARE(reply.status, status);
    const QJsonObject answer = reply.object();
    QCOMPARE(sortedKeys(answer), keys);
    for (auto it = values.begin(); it != values.end(); ++it)
        QCOMPARE(answer.value(it.key()), it.value());
    for (const auto &[name, value] : answerHeaders)
        QCOMPARE(reply.header(name), value);
}

void LocalBackendHostedFormsTest::sessionAndUser_data()
{
    QTest::addColumn<bool>("confirmationRequired");
    QTest::addRow("confirmed at sign-up") << false;
    QTest::addRow("confirmation required") << true;
}

void LocalBackendHostedFormsTest::sessionAndUser()
{
    QFETCH(bool, confirmationRequired);
    LocalBackendSettings settings = LocalBackendFixture::defaultSettings();
    settings.requireEmailConfirmation = confirmationRequired;
    LocalBackendFixture f(settings);
    const QJsonObject answer
        = f.post(u"/auth/v1/signup"_s,
               QJsonObject {{u"email"_s, u"ann@example.com"_s}, {u"password"_s, u"password1"_s}})
              .object();
    QJsonObject user = answer;
    if (!confirmationRequired) {
        QCOMPARE(sortedKeys(answer),
            QStringList({u"access_token"_s, u"expires_at"_s, u"expires_in"_s, u"refresh_token"_s,
                u"token_type"_s, u"user"_s}));
        QCOMPARE(answer.value(u"token_type"_s).toString(), u"bearer"_s);
        user = answer.value(u"user"_s).toObject();
    }

    // Times not yet reached are left out, never null.
    for (auto it = user.begin(); it != user.end(); ++it)
        QVERIFY2(!it.value().isNull(), qPrintable(it.key()));
    QCOMPARE(user.contains(u"email_confirmed_at"_s), !confirmationRequired);
    QCOMPARE(user.contains(u"last_sign_in_at"_s), !confirmationRequired);

    // A new account has its e-mail identity: clients read an empty list as "already registered".
    const QJsonArray identities = user.value(u"identities"_s).toArray();
    QCOMPARE(identities.size(), 1);
    const QJsonObject identity = identities.first().toObject();
    QCOMPARE(identity.value(u"provider"_s).toString(), u"email"_s);
    QCOMPARE(identity.value(u"user_id"_s).toString(), user.value(u"id"_s).toString());
    QVERIFY(!QUuid::fromString(identity.value(u"identity_id"_s).toString()).isNull());
    QCOMPARE(
        identity.value(u"identity_data"_s).toObject().value(u"email"_s).toString(), u"ann@example.com"_s);
    QCOMPARE(identity.value(u"identity_data"_s).toObject().value(u"email_verified"_s).toBool(),
        !confirmationRequired);
}

QTEST_GUILESS_MAIN(LocalBackendHostedFormsTest)
#include "tst_localbackend_hostedforms.moc"
