#pragma once

#include "localbackend/HttpRequest.h"

#include <QString>

namespace localbackend {

/// What the stand-in provider asks for; carried from page to page in hidden fields.
struct ProviderSignIn {
    QString provider;
    QString redirectTo;
    QString codeChallenge;
    QString codeChallengeMethod;
    QString email;
};

/// The stand-in provider's sign-in page: the e-mail address and either the account's password
/// or a one-time code mailed to the address. Every value shown is HTML-escaped.
class ProviderSignInPage {
public:
    enum class Step { Start, CodeSent };

    static HttpResponse render(
        const ProviderSignIn &signIn, Step step, int status = 200, const QString &problem = {});
};

} // namespace localbackend
