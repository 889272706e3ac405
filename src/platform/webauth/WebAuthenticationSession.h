#pragma once

#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

/// A web sign-in: shows the provider's page and hands back the URL the provider redirected
/// to under the callback scheme (for us "velto").
class WebAuthenticationSession {
public:
    virtual ~WebAuthenticationSession() = default;
    /// Returns the callback URL; throws WebAuthenticationError when the sign-in is cancelled,
    /// times out or never reaches the callback.
    virtual QCoro::Task<QUrl> authenticate(const QUrl &url, const QString &callbackScheme) = 0;
    /// Ends a waiting authenticate() with WebAuthenticationError::Cancelled; nothing when none waits.
    virtual void cancel() = 0;
};
