#include "platform/supabase/AuthCrypto.h"
#include "platform/supabase/AuthSession.h"
#include "platform/supabase/SupabaseError.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

/// Session records as the service sends them and as we store them; PKCE and nonce codes.
class AuthSessionTest : public QObject {
    Q_OBJECT

    static QJsonObject tokenAnswer()
    {
        return QJsonDocument::fromJson(R"({
            "access_token": "header.payload.signature", "token_type": "bearer", "expires_in": 3600,
            "refresh_token": "r1",
            "user": {"id": "6f1c2a34-5b6d-4e7f-8a9b-0c1d2e3f4a5b", "email": "ada@example.com",
                     "user_metadata": {"full_name": "Ada", "avatar_url": null}, "app_metadata": {"provider": "email"}}
        })")
            .object();
    }

private Q_SLOTS:
    void readsTheTokenAnswer()
    {
        const QDateTime received = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
        const AuthSession session = AuthSession::fromJson(tokenAnswer(), received);
        QCOMPARE(session.accessToken, u"header.payload.signature"_s);
        QCOMPARE(session.refreshToken, u"r1"_s);
        QCOMPARE(session.expiresAt, 1'700'003'600);
        QCOMPARE(session.user.id, QUuid(u"6f1c2a34-5b6d-4e7f-8a9b-0c1d2e3f4a5b"_s));
        QCOMPARE(session.user.email, u"ada@example.com"_s);
        QCOMPARE(session.user.userMetadata.value(u"full_name"_s).toString(), u"Ada"_s);
        QVERIFY(session.user.userMetadata.value(u"avatar_url"_s).isNull());
    }

    void storedFormRoundTrips()
    {
        const AuthSession session = AuthSession::fromJson(tokenAnswer());
        const QByteArray stored = QJsonDocument(session.toJson()).toJson();
        const AuthSession restored = AuthSession::fromJson(
            QJsonDocument::fromJson(stored).object(), QDateTime::currentDateTimeUtc().addDays(3));
        QCOMPARE(restored, session); // expires_at is kept, not recomputed at reading time
    }

    void refusesIncompleteAnswers_data()
    {
        QTest::addColumn<QString>("missingKey");
        QTest::addRow("access token") << u"access_token"_s;
        QTest::addRow("refresh token") << u"refresh_token"_s;
        QTest::addRow("user") << u"user"_s;
    }

    void refusesIncompleteAnswers()
    {
        QFETCH(QString, missingKey);
        QJsonObject answer = tokenAnswer();
        answer.remove(missingKey);
        QVERIFY_THROWS_EXCEPTION(SupabaseError, AuthSession::fromJson(answer));
    }

    void refusesExpiriesOutOfRange_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("accepted");
        QTest::addRow("lifetime near 2^63")
            << u"expires_in"_s << QJsonValue(qint64(9'223'372'036'854'775'000)) << false;
        QTest::addRow("negative lifetime") << u"expires_in"_s << QJsonValue(-60) << false;
        QTest::addRow("fractional lifetime") << u"expires_in"_s << QJsonValue(3600.5) << false;
        QTest::addRow("lifetime as text") << u"expires_in"_s << QJsonValue(u"3600"_s) << false;
        QTest::addRow("a week's lifetime") << u"expires_in"_s << QJsonValue(7 * 24 * 3600) << true;
        QTest::addRow("expiry near 2^63")
            << u"expires_at"_s << QJsonValue(qint64(9'223'372'036'854'775'000)) << false;
        QTest::addRow("negative expiry") << u"expires_at"_s << QJsonValue(-1) << false;
        QTest::addRow("expiry a year ahead")
            << u"expires_at"_s << QJsonValue(1'700'000'000 + 365 * 24 * 3600) << false;
        QTest::addRow("expiry in an hour") << u"expires_at"_s << QJsonValue(1'700'003'600) << true;
        QTest::addRow("expiry long past") << u"expires_at"_s << QJsonValue(1'600'000'000) << true;
    }

    void refusesExpiriesOutOfRange()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(bool, accepted);
        QJsonObject answer = tokenAnswer();
        answer.insert(key, value);
        const QDateTime received = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
        if (!accepted) {
            QVERIFY_THROWS_EXCEPTION(SupabaseError, AuthSession::fromJson(answer, received));
            return;
        }
        const AuthSession session = AuthSession::fromJson(answer, received);
        QCOMPARE(key == u"expires_in"_s ? session.expiresIn : session.expiresAt, value.toInteger());
    }

    void renewsAheadOfExpiry_data()
    {
        QTest::addColumn<qint64>("expiresIn");
        QTest::addColumn<qint64>("secondsLeft");
        QTest::addColumn<bool>("due");
        QTest::addRow("hour token, two minutes left") << qint64(3600) << qint64(120) << false;
        QTest::addRow("hour token, a minute left") << qint64(3600) << qint64(60) << true;
        QTest::addRow("hour token, expired") << qint64(3600) << qint64(-5) << true;
        QTest::addRow("short token, 3 of 8 s left") << qint64(8) << qint64(3) << false;
        QTest::addRow("short token, 2 of 8 s left") << qint64(8) << qint64(2) << true;
    }

    void renewsAheadOfExpiry()
    {
        QFETCH(qint64, expiresIn);
        QFETCH(qint64, secondsLeft);
        QFETCH(bool, due);
        AuthSession session = AuthSession::fromJson(tokenAnswer());
        const QDateTime now = QDateTime::currentDateTimeUtc();
        session.expiresIn = expiresIn;
        session.expiresAt = now.toSecsSinceEpoch() + secondsLeft;
        QCOMPARE(session.needsRefresh(now, session.refreshMarginSeconds()), due);
    }

    void pkceChallengeIsS256OfTheVerifier()
    {
        // The example of RFC 7636, appendix B.
        QCOMPARE(AuthCrypto::codeChallenge(u"dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"_s),
            u"E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"_s);
        const QString verifier = AuthCrypto::codeVerifier();
        QVERIFY(QRegularExpression(u"^[A-Za-z0-9._~-]{43,128}$"_s).match(verifier).hasMatch());
        QVERIFY(verifier != AuthCrypto::codeVerifier());
    }

    void nonceIsHashedAsHex()
    {
        QCOMPARE(AuthCrypto::hashedNonce(u"abc"_s),
            u"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"_s);
        QVERIFY(AuthCrypto::randomNonce() != AuthCrypto::randomNonce());
    }
};

QTEST_GUILESS_MAIN(AuthSessionTest)
#include "tst_authsession.moc"
