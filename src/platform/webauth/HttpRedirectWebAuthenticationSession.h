#pragma once

#include "platform/webauth/WebAuthenticationSession.h"

class QNetworkAccessManager;

/// For tests and the local backend: plays the browser by following the provider's HTTP
/// redirects itself until one points at the callback scheme.
class HttpRedirectWebAuthenticationSession : public WebAuthenticationSession {
public:
    explicit HttpRedirectWebAuthenticationSession(QNetworkAccessManager *network, int maxRedirects = 10);

    QCoro::Task<QUrl> authenticate(const QUrl &url, const QString &callbackScheme) override;
    /// Nothing waits on a person here: the redirects are followed at once.
    void cancel() override { }

private:
    QNetworkAccessManager *m_network;
    int m_maxRedirects;
};
