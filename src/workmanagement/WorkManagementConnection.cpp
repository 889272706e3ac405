// Connecting a provider (PKCE through the browser and the callback URL) and disconnecting it.
#include "workmanagement/WorkManagementService.h"

#include "platform/foundation/BackgroundTask.h"
#include "workmanagement/WorkManagementBodies.h"
#include "workmanagement/WorkManagementError.h"
#include "workmanagement/WorkManagementPendingConnections.h"
#include "workmanagement/WorkManagementRequests.h"

using namespace Qt::StringLiterals;

namespace {

const QString oauthError = u"oauth_error"_s;
const QString missingCodeOrState = u"missing_code_or_state"_s;
const QString missingCodeOrStateText = u"Missing code or state"_s;
const QString connectFailed = u"connect_failed"_s;

/// What a callback's status means for lastError: none on success, else the details or the status
/// in words.
std::optional<QString> callbackErrorText(const QString &status, const std::optional<QString> &details)
{
    if (status == u"connected"_s)
        return std::nullopt;
    if (details && !details->isEmpty())
        return *details;
    return WorkManagementCallback::humanizedStatus(status);
}

QString providerPath(WorkManagementProvider provider, const QString &suffix)
{
    return workManagementProviderRawValue(provider) + suffix;
}

// Records are built outside the coroutines: GCC 12 cannot keep braced lists of string literals in a
// coroutine frame.
QJsonObject connectBody(const QString &callback, const QString &verifier)
{
    return WorkManagementConnectRequest {callback, WorkManagementCallback::codeChallenge(verifier), u"S256"_s}
        .toJson();
}

QJsonObject completeBody(const WorkManagementAuthorizationCallback &callback, const QString &verifier)
{
    return WorkManagementCompleteConnectionRequest {*callback.code, *callback.state, verifier}.toJson();
}

WorkManagementPendingConnection pendingConnection(
    WorkManagementProvider provider, const QString &callback, const QString &verifier)
{
    return WorkManagementPendingConnection {provider, callback, verifier};
}

} // namespace

QCoro::Task<QUrl> WorkManagementService::startConnection(WorkManagementProvider provider)
{
    QPointer<WorkManagementService> self(this);
    setFlag(m_startingConnection, true);
    const QString verifier = WorkManagementCallback::makeCodeVerifier();
    const QString callback = WorkManagementCallback::callbackURL().toString();
    const QJsonObject body = connectBody(callback, verifier);
    QUrl url;
    try {
        HttpRequest request
            = co_await m_requests->makeRequest(providerPath(provider, u"/connect"_s), "POST", body);
        if (!self)
            co_return QUrl();
        const auto reply = co_await m_requests->send<WorkManagementConnectResponse>(std::move(request));
        url = QUrl(reply.url, QUrl::StrictMode);
        if (reply.url.isEmpty() || !url.isValid() || url.scheme().isEmpty())
            throw WorkManagementError::invalidAuthorizeURL();
    } catch (...) {
        if (self)
            setFlag(m_startingConnection, false);
        throw;
    }
    if (!self)
        co_return url;
    const WorkManagementPendingConnection pending = pendingConnection(provider, callback, verifier);
    co_await m_pending->save(pending);
    if (!self)
        co_return url;
    setLastError(std::nullopt);
    setFlag(m_startingConnection, false);
    co_return url;
}

QCoro::Task<> WorkManagementService::disconnect(WorkManagementProvider provider)
{
    QPointer<WorkManagementService> self(this);
    const Ticket started = ticket();
    setFlag(m_disconnecting, true);
    std::optional<QString> failure;
    try {
        HttpRequest request = co_await m_requests->makeRequest(
            providerPath(provider, u"/disconnect"_s), "POST", std::nullopt);
        if (!self)
            co_return;
        co_await m_requests->send<WorkManagementDisconnectResponse>(std::move(request));
    } catch (const std::exception &error) {
        failure = WorkManagementError::messageFor(error);
    }
    if (!self)
        co_return;
    if (isCurrent(started)) {
        if (failure) {
            setLastError(failure);
        } else {
            // Its items go, also from the cache, so they do not come back at the next start.
            emptyProvider(provider);
            if (m_cachedWorkspaceId)
                saveIssueCache(*m_cachedWorkspaceId);
            setLastError(std::nullopt);
            co_await refreshState();
            if (!self)
                co_return;
        }
    }
    setFlag(m_disconnecting, false);
}

std::optional<WorkManagementService::CallbackWork> WorkManagementService::recogniseCallback(
    const QUrl &url) const
{
    const std::optional<WorkManagementPendingConnection> &pending = m_pending->current();
    if (!pending)
        return std::nullopt;
    // Either form counts only while a connection is pending: a callback from elsewhere changes nothing.
    if (const auto result = WorkManagementCallback::result(url)) {
        if (result->provider != pending->provider)
            return std::nullopt;
        return CallbackWork {result, std::nullopt};
    }
    const auto callback = WorkManagementCallback::authorization(url, pending->provider, pending->callbackURL);
    if (!callback)
        return std::nullopt;
    return CallbackWork {std::nullopt, callback};
}

bool WorkManagementService::handleCallback(const QUrl &url)
{
    if (!m_pendingLoaded
        && WorkManagementCallback::isCallbackURL(url, WorkManagementCallback::callbackURL())) {
        // The browser came back before the secret store answered (a launch by the callback): judge
        // the URL once the kept connection is known. No other URL has this address.
        BackgroundTask::start(this,
            [url, started = ticket()](
                QPointer<WorkManagementService> self, CancellationToken) -> QCoro::Task<> {
                if (!self)
                    co_return;
                co_await self->pendingConnectionRead();
                if (!self)
                    co_return;
                if (const std::optional<CallbackWork> work = self->recogniseCallback(url))
                    co_await self->runCallback(*work, started);
            });
        return true;
    }
    std::optional<CallbackWork> work = recogniseCallback(url);
    if (!work)
        return false;
    BackgroundTask::start(this,
        [work = *work, started = ticket()](
            QPointer<WorkManagementService> self, CancellationToken) -> QCoro::Task<> {
            if (self)
                co_await self->runCallback(work, started);
        });
    return true;
}

QCoro::Task<bool> WorkManagementService::completeCallback(QUrl url)
{
    QPointer<WorkManagementService> self(this);
    co_await pendingConnectionRead();
    if (!self)
        co_return false;
    std::optional<CallbackWork> work = recogniseCallback(url);
    if (!work)
        co_return false;
    const Ticket started = ticket();
    co_await runCallback(*work, started);
    co_return true;
}

void WorkManagementService::recordCallback(WorkManagementProvider provider, const QString &status,
    const std::optional<QString> &details, const std::optional<QString> &error)
{
    const WorkManagementCallbackResult result {provider, status, details};
    if (m_lastCallback != result) {
        m_lastCallback = result;
        Q_EMIT lastCallbackChanged();
    }
    setLastError(error);
}

QCoro::Task<> WorkManagementService::runCallback(CallbackWork work, Ticket started)
{
    QPointer<WorkManagementService> self(this);
    if (work.result)
        recordCallback(work.result->provider, work.result->status, work.result->details,
            callbackErrorText(work.result->status, work.result->details));
    else
        co_await completeConnection(*work.authorization, started);
    if (!self)
        co_return;
    // The refresh clears lastError when it succeeds: the callback's failure stays the one shown.
    const std::optional<QString> outcome = isCurrent(started) ? m_lastError : std::nullopt;
    co_await refreshState();
    if (!self)
        co_return;
    if (outcome && isCurrent(started))
        setLastError(outcome);
    Q_EMIT callbackHandled();
}

QCoro::Task<> WorkManagementService::completeConnection(
    WorkManagementAuthorizationCallback callback, Ticket started)
{
    QPointer<WorkManagementService> self(this);
    const WorkManagementProvider provider = callback.provider;
    const auto pending = m_pending->current();
    if (callback.error && !callback.error->isEmpty()) {
        if (pending && pending->provider == provider)
            co_await m_pending->remove();
        if (!self)
            co_return;
        recordCallback(provider, oauthError, callback.error, callback.error);
    } else if (!pending || pending->provider != provider || !callback.code || !callback.state) {
        recordCallback(provider, missingCodeOrState, std::nullopt, missingCodeOrStateText);
    } else {
        const QJsonObject body = completeBody(callback, pending->codeVerifier);
        std::optional<WorkManagementCompleteConnectionResponse> reply;
        std::optional<QString> failure;
        try {
            HttpRequest request
                = co_await m_requests->makeRequest(providerPath(provider, u"/complete"_s), "POST", body);
            if (!self)
                co_return;
            reply = co_await m_requests->send<WorkManagementCompleteConnectionResponse>(std::move(request));
        } catch (const std::exception &error) {
            failure = WorkManagementError::messageFor(error);
        }
        if (!self)
            co_return;
        if (!isCurrent(started)) {
            // Another person signed in meanwhile: their screens learn nothing of this one.
        } else if (failure) {
            recordCallback(provider, connectFailed, failure, failure);
        } else {
            if (m_pending->current() && m_pending->current()->provider == provider)
                co_await m_pending->remove();
            if (!self)
                co_return;
            recordCallback(reply->provider, reply->status, reply->details,
                callbackErrorText(reply->status, reply->details));
        }
    }
}
