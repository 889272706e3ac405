#pragma once

#include "platform/webauth/WebAuthenticationSession.h"
#include "platform/webauth/WebForm.h"

#include <functional>

class QNetworkAccessManager;

/// For tests and the local backend: plays the browser by following the provider's HTTP
/// redirects itself until one points at the callback scheme. A provider's sign-in page is
/// filled by `person`, as the one at the browser would fill it, and sent.
class HttpRedirectWebAuthenticationSession : public WebAuthenticationSession {
public:
    /// The fields to send from a page's form, or nothing to stop at the page.
    using Person = std::function<std::optional<WebForm::Fields>(const WebForm &form)>;

    explicit HttpRedirectWebAuthenticationSession(
        QNetworkAccessManager *network, Person person = {}, int maxSteps = 10);

    QCoro::Task<QUrl> authenticate(const QUrl &url, const QString &callbackScheme) override;
    /// Nothing waits on a person here: the redirects are followed at once.
    void cancel() override { }

private:
    QNetworkAccessManager *m_network;
    Person m_person;
    int m_maxSteps;
};
