#include "platform/supabase/SupabaseFunctions.h"

#include "platform/supabase/PostgrestSyntax.h"
#include "platform/supabase/SupabaseAuth.h"
#include "platform/supabase/SupabaseClient.h"
#include "platform/supabase/SupabaseError.h"
#include "platform/supabase/SupabaseJson.h"

#include <QNetworkReply>
#include <QNetworkRequest>

#include "platform/supabase/NextEmission.h"

using namespace Qt::StringLiterals;

QByteArray FunctionResponse::header(const QByteArray &name) const
{
    for (const auto &header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    return {};
}

QJsonValue FunctionResponse::json() const
{
    return SupabaseJson::parseValue(body);
}

FunctionLineStream::FunctionLineStream(QNetworkReply *reply, std::chrono::milliseconds idleTimeout)
    : m_reply(reply)
    , m_idleTimeout(idleTimeout)
{
    connect(reply, &QNetworkReply::readyRead, this, &FunctionLineStream::changed);
    connect(reply, &QNetworkReply::metaDataChanged, this, &FunctionLineStream::changed);
    connect(reply, &QNetworkReply::finished, this, [this] {
        m_finished = true;
        Q_EMIT changed();
    });
}

FunctionLineStream::~FunctionLineStream()
{
    if (m_reply) {
        m_reply->abort();
        m_reply->deleteLater();
    }
}

int FunctionLineStream::status() const
{
    return m_reply ? m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
}

QByteArray FunctionLineStream::header(const QByteArray &name) const
{
    return m_reply ? m_reply->rawHeader(name) : QByteArray();
}

QCoro::Task<> FunctionLineStream::waitForHead(bool errorStatusThrows)
{
    while (
        m_reply && !m_finished && !m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
        const bool signalled = co_await NextEmission(this, &FunctionLineStream::changed, m_idleTimeout);
        if (!signalled) {
            m_timedOut = true;
            m_reply->abort();
            throw SupabaseError(
                SupabaseError::Kind::Timeout, u"The function did not answer in time"_s, m_reply->url());
        }
    }
    if (!m_reply || !m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        throw SupabaseError(SupabaseError::Kind::Network,
            u"Network error: "_s + (m_reply ? m_reply->errorString() : QString()));
    const int code = status();
    if (code >= 400 && errorStatusThrows) {
        while (!m_finished) {
            if (!(co_await NextEmission(this, &FunctionLineStream::changed, m_idleTimeout)))
                break;
        }
        throw SupabaseError::fromHttpResponse(code, m_reply->url(), m_reply->readAll());
    }
}

QCoro::Task<std::optional<QString>> FunctionLineStream::nextLine()
{
    for (;;) {
        if (m_reply)
            m_buffer += m_reply->readAll();
        const qsizetype newline = m_buffer.indexOf('\n');
        if (newline >= 0) {
            QByteArray line = m_buffer.left(newline);
            m_buffer.remove(0, newline + 1);
            if (line.endsWith('\r'))
                line.chop(1);
            co_return QString::fromUtf8(line);
        }
        if (m_finished || !m_reply) {
            if (m_reply && m_reply->error() != QNetworkReply::NoError
                && m_reply->error() < QNetworkReply::ContentAccessDenied)
                throw SupabaseError(SupabaseError::Kind::Network,
                    u"Network error: "_s + m_reply->errorString(), m_reply->url());
            if (m_buffer.isEmpty())
                co_return std::nullopt;
            co_return QString::fromUtf8(std::exchange(m_buffer, QByteArray()));
        }
        const bool signalled = co_await NextEmission(this, &FunctionLineStream::changed, m_idleTimeout);
        if (!signalled) {
            m_timedOut = true;
            const QUrl url = m_reply->url();
            m_reply->abort();
            throw SupabaseError(
                SupabaseError::Kind::Timeout, u"The function stream stayed silent too long"_s, url);
        }
    }
}

QCoro::Task<QByteArray> FunctionLineStream::readRest()
{
    while (m_reply && !m_finished) {
        if (!(co_await NextEmission(this, &FunctionLineStream::changed, m_idleTimeout))) {
            m_timedOut = true;
            const QUrl url = m_reply->url();
            m_reply->abort();
            throw SupabaseError(
                SupabaseError::Kind::Timeout, u"The function stream stayed silent too long"_s, url);
        }
    }
    if (m_reply && m_reply->error() != QNetworkReply::NoError
        && m_reply->error() < QNetworkReply::ContentAccessDenied)
        throw SupabaseError(
            SupabaseError::Kind::Network, u"Network error: "_s + m_reply->errorString(), m_reply->url());
    QByteArray rest = std::exchange(m_buffer, QByteArray());
    if (m_reply)
        rest += m_reply->readAll();
    co_return rest;
}

SupabaseFunctions::SupabaseFunctions(SupabaseClient *client)
    : m_client(client)
{
}

QUrl SupabaseFunctions::url(const QUrl &base, const QStringList &segments)
{
    QByteArray path = base.path(QUrl::FullyEncoded).toUtf8();
    while (path.endsWith('/'))
        path.chop(1);
    path += "/functions/v1";
    for (const QString &segment : segments)
        path += '/' + QUrl::toPercentEncoding(segment);
    QUrl url = base.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment);
    url.setPath(QString::fromLatin1(path), QUrl::StrictMode);
    return url;
}

QList<QPair<QByteArray, QByteArray>> SupabaseFunctions::callerHeaders(
    FunctionCaller caller, const QString &anonKey, const QString &accessToken)
{
    const QByteArray key = anonKey.toUtf8();
    const QByteArray token = accessToken.toUtf8();
    QList<QPair<QByteArray, QByteArray>> headers {{"apikey", key}};
    switch (caller) {
    case FunctionCaller::Bearer:
        headers.append({"Authorization", "Bearer " + token});
        break;
    case FunctionCaller::TokenHeader:
        headers.append({"Authorization", "Bearer " + key});
        headers.append({"X-Auth-Token", token});
        break;
    case FunctionCaller::BearerAndTokenHeader:
        headers.append({"Authorization", "Bearer " + token});
        headers.append({"X-Auth-Token", token});
        break;
    }
    return headers;
}

HttpRequest SupabaseFunctions::request(QByteArray method, const QUrl &url, FunctionCaller caller,
    const QString &anonKey, const QString &accessToken)
{
    HttpRequest request;
    request.method = std::move(method);
    request.url = url;
    for (const auto &[header, value] : callerHeaders(caller, anonKey, accessToken))
        request.setHeader(header, value);
    return request;
}

HttpRequest SupabaseFunctions::buildRequest(const QString &name, const FunctionInvokeOptions &options) const
{
    HttpRequest request;
    request.method = options.method;
    request.url = QUrl::fromEncoded(m_client->url().toEncoded(QUrl::StripTrailingSlash | QUrl::RemoveQuery)
            + "/functions/v1/" + PostgrestSyntax::encodePathSegment(name),
        QUrl::StrictMode);
    request.timeout = options.timeout;
    request.slowAnswerExpected = true;
    if (!options.rawBody.isEmpty()) {
        request.body = options.rawBody;
        request.setHeader(
            "Content-Type", options.contentType.isEmpty() ? "application/octet-stream" : options.contentType);
    } else if (!options.body.isUndefined() && !options.body.isNull()) {
        request.body = SupabaseJson::serialize(options.body);
        request.setHeader(
            "Content-Type", options.contentType.isEmpty() ? "application/json" : options.contentType);
    }
    for (const auto &[header, value] : options.headers)
        request.setHeader(header, value);
    return request;
}

QCoro::Task<FunctionResponse> SupabaseFunctions::invoke(const QString &name, FunctionInvokeOptions options)
{
    HttpRequest request = buildRequest(name, options);
    const HttpResponse response
        = co_await m_client->sendAuthorized(std::move(request), options.errorStatusThrows);
    co_return FunctionResponse {response.status, response.headers, response.body};
}

QCoro::Task<std::unique_ptr<FunctionLineStream>> SupabaseFunctions::invokeStreamed(
    const QString &name, FunctionInvokeOptions options)
{
    HttpRequest request = buildRequest(name, options);
    QPointer<SupabaseClient> client = m_client;
    const QString bearer = co_await m_client->auth().bearerToken();
    if (!client)
        throw SupabaseError::clientClosed();
    request.setHeader("apikey", m_client->anonKey().toUtf8());
    request.setHeader("Authorization", "Bearer " + bearer.toUtf8());
    // The caller's own headers win, as for invoke().
    for (const auto &[header, value] : options.headers)
        request.setHeader(header, value);
    auto stream = std::make_unique<FunctionLineStream>(m_client->transport().start(request), options.timeout);
    co_await stream->waitForHead(options.errorStatusThrows);
    co_return stream;
}
