#include "platform/supabase/SupabaseClient.h"

#include "platform/supabase/PostgrestSyntax.h"
#include "platform/supabase/RealtimeClient.h"
#include "platform/supabase/SessionStore.h"
#include "platform/supabase/SupabaseAuth.h"
#include "platform/supabase/SupabaseError.h"
#include "platform/supabase/SupabaseFunctions.h"
#include "platform/supabase/SupabaseJson.h"
#include "platform/supabase/SupabaseStorage.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QPointer>

using namespace Qt::StringLiterals;

SupabaseClient::SupabaseClient(QUrl url, QString anonKey, SupabaseClientOptions options, QObject *parent)
    : QObject(parent)
    , m_url(std::move(url))
    , m_anonKey(std::move(anonKey))
    , m_network(options.network ? options.network : new QNetworkAccessManager(this))
    , m_sessionStore(options.sessionStore ? options.sessionStore : std::make_shared<InMemorySessionStore>())
    , m_transport(std::make_unique<HttpTransport>(m_network))
{
    const QUrl authUrl = QUrl::fromEncoded(
        m_url.toEncoded(QUrl::StripTrailingSlash | QUrl::RemoveQuery) + "/auth/v1", QUrl::StrictMode);
    m_auth = new SupabaseAuth(
        m_transport.get(), authUrl, m_anonKey, m_sessionStore.get(), options.storageKey, this);
    RealtimeOptions realtime = options.realtime;
    realtime.refuseConnections = realtime.refuseConnections || !options.refusal.isEmpty();
    m_realtime = new RealtimeClient(m_url, m_anonKey, realtime, this);
    if (!options.refusal.isEmpty())
        m_transport->refuseAll(options.refusal);
    m_functions = std::make_unique<SupabaseFunctions>(this);
    m_storage = std::make_unique<SupabaseStorage>(this);

    m_transport->setObserver([self = QPointer<SupabaseClient>(this)](quint64 id, HttpTransport::Stage stage) {
        if (!self)
            return;
        if (stage == HttpTransport::Stage::Sent)
            Q_EMIT self->requestSent(id);
        else
            Q_EMIT self->requestEnded(id, stage == HttpTransport::Stage::Answered);
    });
    // Every way a session begins or renews (sign-in, the kept one, renewal) hands realtime its token.
    connect(m_auth, &SupabaseAuth::accessTokenChanged, m_realtime, &RealtimeClient::setAccessToken);
    connect(m_auth, &SupabaseAuth::authStateChanged, this, [this](AuthEvent event) {
        if (event == AuthEvent::SignedOut)
            m_realtime->removeAllChannels();
    });
}

SupabaseClient::~SupabaseClient()
{
    // The realtime socket and the auth timers go before the transport they use.
    delete m_realtime;
    delete m_auth;
}

QUrl SupabaseClient::restUrl() const
{
    return QUrl::fromEncoded(
        m_url.toEncoded(QUrl::StripTrailingSlash | QUrl::RemoveQuery) + "/rest/v1", QUrl::StrictMode);
}

PostgrestQuery SupabaseClient::from(const QString &table)
{
    return PostgrestQuery(this, table);
}

QCoro::Task<HttpResponse> SupabaseClient::sendAuthorized(HttpRequest request, bool errorStatusThrows)
{
    QPointer<SupabaseClient> self = this;
    QString bearer = co_await m_auth->bearerToken();
    if (!self)
        throw SupabaseError::clientClosed();
    request.setHeader("apikey", m_anonKey.toUtf8());
    request.setHeader("Authorization", "Bearer " + bearer.toUtf8());
    QElapsedTimer roundTrip;
    roundTrip.start();
    HttpResponse response = co_await m_transport->send(request);
    if (self)
        Q_EMIT answered(response.header("Date"), roundTrip.elapsed());
    // Refused for its token (expired early, or a session the backend no longer knows): one
    // renewal and one more try. A refused renewal has ended the session by then.
    if (response.status == 401 && self && bearer != m_anonKey) {
        bearer = co_await m_auth->tokenAfterRefusal(bearer);
        if (!self)
            throw SupabaseError::clientClosed();
        request.setHeader("Authorization", "Bearer " + bearer.toUtf8());
        roundTrip.start();
        response = co_await m_transport->send(std::move(request));
        if (self)
            Q_EMIT answered(response.header("Date"), roundTrip.elapsed());
    }
    if (errorStatusThrows && response.status >= 400)
        throw SupabaseError::fromHttpResponse(response.status, response.url, response.body);
    co_return response;
}

QCoro::Task<QJsonValue> SupabaseClient::rpc(const QString &name, const QJsonObject &params)
{
    HttpRequest request;
    request.method = "POST";
    request.url = QUrl::fromEncoded(
        restUrl().toEncoded() + "/rpc/" + PostgrestSyntax::encodePathSegment(name), QUrl::StrictMode);
    request.setHeader("Content-Type", "application/json");
    request.setHeader("Accept", "application/json");
    request.body = SupabaseJson::serialize(params);
    const HttpResponse response = co_await sendAuthorized(std::move(request));
    co_return SupabaseJson::parseValue(response.body);
}
