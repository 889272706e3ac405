#include "platform/webauth/BrowserWebAuthenticationSession.h"

#include "platform/webauth/WebAuthenticationError.h"

#include <QDesktopServices>
#include <QPointer>

#include <QCoro/QCoroSignal>

BrowserWebAuthenticationSession::BrowserWebAuthenticationSession(QObject *parent, UrlOpener opener)
    : QObject(parent)
    , m_opener(opener ? std::move(opener)
                      : UrlOpener([](const QUrl &url) { return QDesktopServices::openUrl(url); }))
{
}

QCoro::Task<QUrl> BrowserWebAuthenticationSession::authenticate(
    const QUrl &url, const QString &callbackScheme)
{
    if (m_waitingScheme)
        throw WebAuthenticationError(WebAuthenticationError::Kind::AlreadyRunning);
    m_waitingScheme = callbackScheme.toLower();
    m_callback.reset();
    m_cancelled = false;
    if (!m_opener(url)) {
        m_waitingScheme.reset();
        throw WebAuthenticationError(WebAuthenticationError::Kind::BrowserUnavailable);
    }

    QPointer<BrowserWebAuthenticationSession> self = this;
    const auto signal = co_await qCoro(this, &BrowserWebAuthenticationSession::finished, m_timeout);
    if (!self)
        throw WebAuthenticationError(WebAuthenticationError::Kind::Cancelled);
    m_waitingScheme.reset();
    if (!signal)
        throw WebAuthenticationError(WebAuthenticationError::Kind::TimedOut);
    if (m_cancelled || !m_callback)
        throw WebAuthenticationError(WebAuthenticationError::Kind::Cancelled);
    co_return *std::exchange(m_callback, std::nullopt);
}

bool BrowserWebAuthenticationSession::handleCallback(const QUrl &url)
{
    if (!m_waitingScheme || url.scheme().toLower() != *m_waitingScheme || m_callback || m_cancelled)
        return false;
    m_callback = url;
    Q_EMIT finished();
    return true;
}

void BrowserWebAuthenticationSession::cancel()
{
    // finished is emitted once per sign-in: a second emission would reach a gone awaiter.
    if (!m_waitingScheme || m_callback || m_cancelled)
        return;
    m_cancelled = true;
    Q_EMIT finished();
}
