#pragma once

#include "platform/supabase/HttpTransport.h"
#include "workmanagement/WorkManagementError.h"
#include "workmanagement/WorkManagementJson.h"

#include <QJsonObject>
#include <QPointer>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>
#include <stdexcept>

class Clock;
class QNetworkAccessManager;
class SupabaseClient;

/// No answer to a request: no connection, a dropped one, or time out.
class WorkManagementTransportError : public std::runtime_error {
public:
    WorkManagementTransportError(const QString &message, bool passing);
    /// A failure that stands for a timeout, an unknown or unreachable host, a lost connection or
    /// no network: worth another attempt.
    bool isPassing() const { return m_passing; }

private:
    bool m_passing;
};

/// The requests of the work-management function: the signed-in user's bearer on every call, the
/// status rule, the error body, and retries of server errors and passing network failures
/// (three attempts, waits of 1 s and 2 s on the given clock). Its own network manager gives
/// up on 20 s of silence; each attempt gets 30 s in all.
class WorkManagementRequests {
public:
    /// Without a client every request fails with notAuthenticated; without a base URL the client's
    /// backend URL + "functions/v1/work-management/".
    WorkManagementRequests(SupabaseClient *client, std::optional<QUrl> functionBaseURL, const Clock *clock);
    ~WorkManagementRequests();

    static QUrl defaultFunctionBaseURL(const QUrl &backendURL);
    const QUrl &functionBaseURL() const { return m_base; }

    /// `path` is relative to the base (a query included, "" for the root). Throws
    /// notAuthenticated without a session, invalidResponse for a path that is no URL.
    QCoro::Task<HttpRequest> makeRequest(QString path, QByteArray method, std::optional<QJsonObject> body);

    /// The JSON of a 2xx answer. Throws WorkManagementError::server with the body's message, or the
    /// last attempt's WorkManagementTransportError.
    QCoro::Task<QJsonValue> sendForJson(HttpRequest request);

    /// sendForJson() read as `Reply`; an unreadable answer is invalidResponse.
    template <typename Reply> QCoro::Task<Reply> send(HttpRequest request)
    {
        const QJsonValue json = co_await sendForJson(std::move(request));
        try {
            co_return Reply::fromJson(json);
        } catch (const WorkManagementDecodingError &) {
            throw WorkManagementError::invalidResponse();
        }
    }

    /// The message of a failed call: "error", "message", the "code" in words, else the status's reason.
    static QString errorMessage(int status, const QByteArray &body);
    /// The standard reason phrase of an HTTP status ("Not Found").
    static QString reasonPhrase(int status);
    /// Whether a network error of a reply is a passing one worth another attempt.
    static bool isPassing(int networkError);
    /// Every character but A-Z a-z 0-9 - . _ ~ percent-encoded.
    static QString encodedQueryValue(const QString &value);

private:
    /// One attempt: the answer whatever its status; throws WorkManagementTransportError.
    QCoro::Task<HttpResponse> attempt(const HttpRequest &request);

    QPointer<SupabaseClient> m_client;
    QUrl m_base;
    const Clock *m_clock;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<HttpTransport> m_transport;
};
