#include "SupabaseTestBackend.h"

#include "AwaitBlocking.h"
#include "platform/supabase/SupabaseAuth.h"
#include "platform/supabase/SupabaseJson.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>

using namespace Qt::StringLiterals;

SupabaseTestBackend::SupabaseTestBackend(
    const std::function<void(localbackend::LocalBackendSettings &)> &adjust)
{
    localbackend::LocalBackendSettings settings;
    settings.dataPath = m_dir.filePath(u"backend.sqlite"_s);
    settings.anonKey = anonKey;
    settings.jwtSecret = "e2e-secret-that-is-long-enough-for-hs256";
    settings.passwordIterations = 1000;
    settings.oneTimeCodeResendSeconds = 0;
    settings.extraSchemaFiles = {QStringLiteral(SUPABASE_TEST_SCHEMA_DIR "/e2e_tables.sql"),
        QStringLiteral(SUPABASE_TEST_SCHEMA_DIR "/e2e_entries.sql")};
    // Reads of a few thousand rows passed the half-second statement limit on a loaded machine.
    settings.readTimeLimitMs = 30'000;
    if (adjust)
        adjust(settings);
    m_backend = std::make_unique<localbackend::LocalBackend>(settings);
    if (!m_backend->listen(0))
        qFatal("local backend did not start: %s", qPrintable(m_backend->errorString()));
}

std::unique_ptr<SupabaseClient> SupabaseTestBackend::client(
    SupabaseClientOptions options, const QUrl &through)
{
    options.realtime.reconnectDelay = std::chrono::milliseconds(300);
    options.realtime.heartbeatInterval = std::chrono::milliseconds(1000);
    options.realtime.timeout = std::chrono::milliseconds(3000);
    return std::make_unique<SupabaseClient>(
        through.isEmpty() ? url() : through, QString::fromLatin1(anonKey), std::move(options));
}

void SupabaseTestBackend::signUp(const QString &email)
{
    QNetworkAccessManager network;
    HttpTransport transport(&network);
    HttpRequest request;
    request.method = "POST";
    request.url = QUrl(url().toString() + u"/auth/v1/signup"_s);
    request.setHeader("apikey", anonKey);
    request.setHeader("Content-Type", "application/json");
    request.body = SupabaseJson::serialize(
        QJsonObject {{u"email"_s, email}, {u"password"_s, QString::fromLatin1(password)}});
    awaitBlocking(transport.sendChecked(request));
}

std::unique_ptr<SupabaseClient> SupabaseTestBackend::signedInClient(const QString &email)
{
    signUp(email);
    auto result = client();
    awaitBlocking(result->auth().signInWithPassword(email, QString::fromLatin1(password)));
    return result;
}

void SupabaseTestBackend::restart()
{
    const quint16 port = m_backend->port();
    m_backend->stop();
    if (!m_backend->listen(port))
        qFatal("local backend did not restart: %s", qPrintable(m_backend->errorString()));
}

bool SupabaseTestBackend::hasExpired(const QString &accessToken)
{
    const QByteArray claims
        = QByteArray::fromBase64(accessToken.section(u'.', 1, 1).toLatin1(), QByteArray::Base64UrlEncoding);
    const QJsonValue expiry = QJsonDocument::fromJson(claims).object().value(u"exp"_s);
    // The backend's own test: a token is good while its expiry lies ahead.
    return expiry.isDouble() && qint64(expiry.toDouble()) <= QDateTime::currentSecsSinceEpoch();
}
