#pragma once

#include "platform/supabase/HttpTransport.h"

#include <QJsonValue>
#include <QObject>
#include <QPointer>

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

class QNetworkReply;
class SupabaseClient;

struct FunctionInvokeOptions {
    QByteArray method = "POST";
    /// A JSON body (none when undefined or null); ignored when rawBody is set.
    QJsonValue body = QJsonValue(QJsonValue::Undefined);
    QByteArray rawBody;
    QByteArray contentType;
    /// Added after ours, replacing any of the same name (an Authorization of the caller wins).
    QList<QPair<QByteArray, QByteArray>> headers;
    /// The whole call; for a streamed call, the longest silence between two pieces of body.
    std::chrono::milliseconds timeout {150000};
    /// False: a status of 400 or more comes back as the response, for callers that map statuses.
    bool errorStatusThrows = true;
};

struct FunctionResponse {
    int status = 0;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QByteArray header(const QByteArray &name) const;
    QJsonValue json() const;
};

/// The body of a streamed reply, line by line (server-sent events or chunked JSON lines).
class FunctionLineStream : public QObject {
    Q_OBJECT
public:
    FunctionLineStream(QNetworkReply *reply, std::chrono::milliseconds idleTimeout);
    ~FunctionLineStream() override;

    int status() const;
    QByteArray header(const QByteArray &name) const;
    /// The next line without its line break; none at the end of the body. Throws
    /// SupabaseError (Network, Timeout) when the connection fails or stays silent too long.
    QCoro::Task<std::optional<QString>> nextLine();
    /// Waits for the response head; throws for transport failures and, unless told otherwise,
    /// error statuses.
    QCoro::Task<> waitForHead(bool errorStatusThrows = true);
    /// The rest of the body as it came, bytes unread; throws as nextLine() does.
    QCoro::Task<QByteArray> readRest();

Q_SIGNALS:
    void changed();

private:
    QPointer<QNetworkReply> m_reply;
    QByteArray m_buffer;
    bool m_finished = false;
    bool m_timedOut = false;
    std::chrono::milliseconds m_idleTimeout;
};

/// Where an edge function reads the person calling it from; each function reads one of these, so
/// its callers keep to it.
enum class FunctionCaller {
    /// "Authorization" carries the session's token.
    Bearer,
    /// "Authorization" carries the public key and "X-Auth-Token" the session's token: functions that
    /// check the person themselves behind a gateway that checks the key.
    TokenHeader,
    /// The session's token in both "Authorization" and "X-Auth-Token".
    BearerAndTokenHeader,
};

/// Edge functions: /functions/v1/<name>.
class SupabaseFunctions {
public:
    explicit SupabaseFunctions(SupabaseClient *client);

    /// The address of an edge function of the backend at `base`: the base's path, then
    /// "functions/v1" and `segments`, each percent-encoded; no query or fragment.
    static QUrl url(const QUrl &base, const QStringList &segments);
    /// The headers that name the caller: the public key as "apikey", the session's token where
    /// `caller` says.
    static QList<QPair<QByteArray, QByteArray>> callerHeaders(
        FunctionCaller caller, const QString &anonKey, const QString &accessToken);
    /// A request to the edge function at `url` carrying the caller headers, for callers that send it
    /// themselves (their own timeouts, retries or status mapping).
    static HttpRequest request(QByteArray method, const QUrl &url, FunctionCaller caller,
        const QString &anonKey, const QString &accessToken);

    /// Throws SupabaseError for transport failures and, unless told otherwise, statuses of 400 or more.
    /// The bearer is the session's token, renewed for this request when it has expired; it goes
    /// in this request's header only.
    QCoro::Task<FunctionResponse> invoke(const QString &name, FunctionInvokeOptions options = {});
    QCoro::Task<std::unique_ptr<FunctionLineStream>> invokeStreamed(
        const QString &name, FunctionInvokeOptions options = {});

private:
    HttpRequest buildRequest(const QString &name, const FunctionInvokeOptions &options) const;

    SupabaseClient *m_client;
};
