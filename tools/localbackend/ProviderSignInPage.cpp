#include "localbackend/ProviderSignInPage.h"

namespace localbackend {

using namespace Qt::StringLiterals;

namespace {

QString providerName(const QString &provider)
{
    if (provider == u"github"_s)
        return u"GitHub"_s;
    if (provider.isEmpty())
        return provider;
    return provider.at(0).toUpper() + provider.mid(1);
}

QString hidden(const QString &name, const QString &value)
{
    return u"<input type=\"hidden\" name=\"%1\" value=\"%2\">\n"_s.arg(name, value.toHtmlEscaped());
}

} // namespace

HttpResponse ProviderSignInPage::render(
    const ProviderSignIn &signIn, Step step, int status, const QString &problem)
{
    const QString title = u"Sign in with %1"_s.arg(providerName(signIn.provider)).toHtmlEscaped();
    QString html
        = u"<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>%1</title></head>\n"
          u"<body>\n<h1>%1</h1>\n<p>This is the local backend standing in for the provider.</p>\n"_s.arg(
              title);
    if (!problem.isEmpty())
        html += u"<p role=\"alert\">%1</p>\n"_s.arg(problem.toHtmlEscaped());
    html += u"<form method=\"post\" action=\"/auth/v1/authorize\">\n"_s;
    html += hidden(u"provider"_s, signIn.provider) + hidden(u"redirect_to"_s, signIn.redirectTo)
        + hidden(u"code_challenge"_s, signIn.codeChallenge)
        + hidden(u"code_challenge_method"_s, signIn.codeChallengeMethod);
    if (step == Step::Start) {
        html += u"<label>E-mail <input type=\"email\" name=\"email\" value=\"%1\" required></label>\n"
                u"<label>Password <input type=\"password\" name=\"password\" "
                u"autocomplete=\"current-password\"></label>\n"
                u"<button type=\"submit\" name=\"action\" value=\"password\">Sign in with password</button>\n"
                u"<button type=\"submit\" name=\"action\" value=\"send_code\">E-mail me a code</button>\n"_s
                    .arg(signIn.email.toHtmlEscaped());
    } else {
        html += hidden(u"email"_s, signIn.email)
            + u"<p>A code went to %1. The local backend prints it where it runs.</p>\n"
              u"<label>Code <input type=\"text\" name=\"code\" inputmode=\"numeric\" "
              u"autocomplete=\"one-time-code\" "
              u"required></label>\n"
              u"<button type=\"submit\" name=\"action\" value=\"code\">Continue</button>\n"_s.arg(
                  signIn.email.toHtmlEscaped());
    }
    html += u"</form>\n</body></html>\n"_s;
    return {status,
        {{"Content-Type", "text/html; charset=utf-8"}, {"Cache-Control", "no-store"},
            {"Content-Security-Policy", "default-src 'none'; frame-ancestors 'none'"},
            {"X-Frame-Options", "DENY"}, {"Referrer-Policy", "no-referrer"}},
        html.toUtf8()};
}

} // namespace localbackend
