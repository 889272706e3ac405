#include "backend/signin/SignInViewModel.h"
#include "platform/foundation/BackgroundTask.h"

#include "backend/AuthController.h"
#include "backend/SupabaseConfig.h"
#include "backend/signin/LoginTimeout.h"
#include "backend/signin/SignInInputRules.h"
#include "platform/foundation/Clock.h"
#include "platform/supabase/SupabaseAuth.h"
#include "platform/supabase/SupabaseClient.h"
#include "platform/supabase/SupabaseError.h"
#include "platform/webauth/WebAuthenticationError.h"
#include "platform/webauth/WebAuthenticationSession.h"

using namespace Qt::StringLiterals;

namespace {

/// The user-facing description of whatever a flow threw.
QString describe(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const SignInTimeoutError &) {
        return SignInTimeoutError::message;
    } catch (const SupabaseError &e) {
        return e.message();
    } catch (const WebAuthenticationError &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return u"Something went wrong. Please try again."_s;
    }
}

} // namespace

QString SignInViewModel::greeting() const
{
    return m_auth->hasSignedInBefore() ? u"Welcome back"_s : u"Welcome to Velto"_s;
}

SignInViewModel::SignInViewModel(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_auth(dependencies.auth)
    , m_client(dependencies.client)
    , m_webSession(dependencies.webSession)
    , m_clock(dependencies.clock)
    , m_configurationWarning(dependencies.configurationIssue
              ? dependencies.configurationIssue()
              : SupabaseConfig::configurationIssue(
                  SupabaseConfig::rawURLString(), SupabaseConfig::rawAnonKey()))
{
    // The sentence says why; the next one says where the settings go.
    if (m_configurationWarning)
        m_configurationWarning = *m_configurationWarning + u'\n' + SupabaseConfig::setupHint();
    Q_ASSERT(m_auth && m_client && m_clock);
    // Only changes from now on: an error the controller already had is not shown.
    m_wasSignedIn = m_auth->isSignedIn();
    connect(m_auth, &AuthController::authStateChanged, this, &SignInViewModel::authStateChanged);
    connect(&m_client->auth(), &SupabaseAuth::sessionNotKept, this, &SignInViewModel::sessionNotKept);
}

void SignInViewModel::setEmail(const QString &email)
{
    if (m_email == email)
        return;
    m_email = email;
    Q_EMIT emailChanged();
}

void SignInViewModel::setPassword(const QString &password)
{
    if (m_password == password)
        return;
    m_password = password;
    Q_EMIT passwordChanged();
}

void SignInViewModel::setFocusedField(Field field)
{
    if (m_focusedField == field)
        return;
    m_focusedField = field;
    Q_EMIT focusedFieldChanged();
}

void SignInViewModel::filterCodeInput(const QString &typed)
{
    const QString kept = SignInInputRules::filterCodeInput(typed);
    if (kept == m_magicCode && kept != typed) {
        // The field still shows what was typed: tell it to show the filtered code again.
        Q_EMIT magicCodeChanged();
        return;
    }
    setMagicCode(kept);
}

bool SignInViewModel::canVerifyCode() const
{
    return !SignInInputRules::trimBlanksAndLineBreaks(m_magicCode).isEmpty();
}

QString SignInViewModel::codeSentMessage() const
{
    return tr("We sent a one-time sign-in code to %1. Enter it here to open this Velto app instance.")
        .arg(m_email);
}

void SignInViewModel::submitEmailField()
{
    setFocusedField(Password);
}

void SignInViewModel::startPasswordSignIn()
{
    BackgroundTask::detach(signInWithPassword());
}

void SignInViewModel::startSendSignInCode()
{
    BackgroundTask::detach(sendSignInCode());
}

void SignInViewModel::startVerifySignInCode()
{
    BackgroundTask::detach(verifySignInCode());
}

void SignInViewModel::startGoogleSignIn()
{
    BackgroundTask::detach(signInWithProvider(u"google"_s));
}

void SignInViewModel::startGitHubSignIn()
{
    BackgroundTask::detach(signInWithProvider(u"github"_s));
}

void SignInViewModel::startAppleSignIn()
{
    BackgroundTask::detach(signInWithProvider(u"apple"_s));
}

void SignInViewModel::returnToEmailEntry()
{
    setShowLinkSent(false);
    setEmail(QString());
    setMagicCode(QString());
    setErrorMessage(std::nullopt);
}

QCoro::Task<> SignInViewModel::signInWithPassword()
{
    QPointer<SignInViewModel> self(this);
    setLoading(true);
    setErrorMessage(std::nullopt);
    // Only blanks: a line break typed after the address reaches the controller.
    if (m_auth) {
        // Calls are made before co_await, never inside it: g++ 12 destroys the temporaries of
        // a co_await expression twice when it throws.
        auto signIn = m_auth->signInWithEmail(SignInInputRules::trimBlanks(m_email), m_password);
        co_await std::move(signIn);
    }
    if (self)
        setLoading(false);
}

QCoro::Task<> SignInViewModel::sendSignInCode()
{
    if (m_email.isEmpty())
        co_return;
    QPointer<SignInViewModel> self(this);
    setLoading(true);
    setErrorMessage(std::nullopt);
    const QString email = SignInInputRules::trimBlanksAndLineBreaks(m_email);
    SupabaseClient *client = m_client;
    std::exception_ptr failure;
    try {
        LoginTimeout::Operation request = [client, email](CancellationToken) -> QCoro::Task<> {
            auto send = client->auth().signInWithOtp(email, true);
            co_await std::move(send);
        };
        auto limited = LoginTimeout::run(m_clock, loginLimit, std::move(request));
        co_await std::move(limited);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        setErrorMessage(describe(failure));
        setLoading(false);
        co_return;
    }
    setMagicCode(QString());
    setShowLinkSent(true);
    setFocusedField(MagicCode);
    setLoading(false);
}

QCoro::Task<> SignInViewModel::verifySignInCode()
{
    const QString email = SignInInputRules::trimBlanksAndLineBreaks(m_email);
    const QString code = SignInInputRules::trimBlanksAndLineBreaks(m_magicCode);
    if (email.isEmpty() || code.isEmpty())
        co_return;
    QPointer<SignInViewModel> self(this);
    setLoading(true);
    setErrorMessage(std::nullopt);
    std::exception_ptr failure;
    try {
        LoginTimeout::Operation verify = [self, email, code](CancellationToken) -> QCoro::Task<> {
            if (!self)
                co_return;
            auto complete = self->completeCodeSignIn(email, code);
            co_await std::move(complete);
        };
        auto limited = LoginTimeout::run(m_clock, loginLimit, std::move(verify));
        co_await std::move(limited);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure)
        setErrorMessage(describe(failure));
    setLoading(false);
}

QCoro::Task<> SignInViewModel::completeCodeSignIn(QString email, QString code)
{
    QPointer<SignInViewModel> self(this);
    SupabaseClient *client = m_client;
    // The backend files a code under the kind of mail that carried it; the person cannot
    // know which, so each kind is tried in turn and the last refusal is the one reported.
    const SupabaseAuth::OtpType kinds[]
        = {SupabaseAuth::OtpType::Signup, SupabaseAuth::OtpType::Email, SupabaseAuth::OtpType::Magiclink};
    for (qsizetype i = 0; i < 3; ++i) {
        try {
            auto attempt = client->auth().verifyOtp(email, code, kinds[i]);
            co_await std::move(attempt);
            break;
        } catch (const SupabaseError &) {
            if (i == 2)
                throw;
        }
    }
    if (self && self->m_auth) {
        auto adopt = self->m_auth->refreshExternalSession();
        co_await std::move(adopt);
    }
}

QCoro::Task<> SignInViewModel::signInWithProvider(QString provider)
{
    QPointer<SignInViewModel> self(this);
    setErrorMessage(std::nullopt);
    setLoading(true);
    SupabaseClient *client = m_client;
    QPointer<AuthController> session = m_auth;
    WebAuthenticationSession *web = m_webSession;
    std::exception_ptr failure;
    try {
        if (!web)
            throw WebAuthenticationError(WebAuthenticationError::Kind::BrowserUnavailable);
        // The limit covers the time on the provider's page too: a browser closed there sends
        // no callback, and nothing else would end the wait.
        LoginTimeout::Operation signIn
            = [self, client, session, web, provider](CancellationToken token) -> QCoro::Task<> {
            if (!self)
                co_return;
            token.onCancelled(self, [web] { web->cancel(); });
            const QUrl authorize = client->auth().authorizeUrl(provider, QUrl(callbackAddress));
            self->setWaitingForBrowser(true);
            std::optional<QUrl> callback;
            std::exception_ptr browserFailure;
            try {
                auto browse = web->authenticate(authorize, callbackScheme);
                callback = co_await std::move(browse);
            } catch (...) {
                browserFailure = std::current_exception();
            }
            if (self)
                self->setWaitingForBrowser(false);
            if (browserFailure)
                std::rethrow_exception(browserFailure);
            if (token.isCancelled())
                co_return;
            auto adoptCode = client->auth().exchangeCodeForSession(*callback);
            co_await std::move(adoptCode);
            if (!token.isCancelled() && session) {
                auto adopt = session->refreshExternalSession();
                co_await std::move(adopt);
            }
        };
        auto limited = LoginTimeout::run(m_clock, loginLimit, std::move(signIn));
        co_await std::move(limited);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure)
        setErrorMessage(describe(failure));
    setLoading(false);
}

void SignInViewModel::cancelBrowserSignIn()
{
    if (m_isWaitingForBrowser && m_webSession)
        m_webSession->cancel();
}

void SignInViewModel::authStateChanged()
{
    Q_EMIT greetingChanged();
    // The controller signals only real changes; any other new state leaves the message alone.
    const AuthState &state = m_auth->authState();
    if (state.kind() == AuthState::Kind::Error)
        setErrorMessage(state.message());
    // Nothing typed by the person signed in (the password least of all) waits in the card
    // for whoever finds it after the sign-out.
    const bool signedIn = state.isSignedIn();
    if (signedIn != std::exchange(m_wasSignedIn, signedIn))
        clearForm();
}

void SignInViewModel::clearForm()
{
    setShowLinkSent(false);
    setEmail(QString());
    setPassword(QString());
    setMagicCode(QString());
    setErrorMessage(std::nullopt);
    setFocusedField(NoField);
}

void SignInViewModel::sessionNotKept()
{
    if (std::exchange(m_sessionNoticeGiven, true))
        return;
    m_sessionNotice = sessionNotKeptNotice;
    Q_EMIT sessionNoticeChanged();
}

void SignInViewModel::dismissSessionNotice()
{
    if (m_sessionNotice.isEmpty())
        return;
    m_sessionNotice.clear();
    Q_EMIT sessionNoticeChanged();
}

void SignInViewModel::setWaitingForBrowser(bool waiting)
{
    if (m_isWaitingForBrowser == waiting)
        return;
    m_isWaitingForBrowser = waiting;
    Q_EMIT isWaitingForBrowserChanged();
}

void SignInViewModel::setErrorMessage(std::optional<QString> message)
{
    if (m_errorMessage == message)
        return;
    m_errorMessage = std::move(message);
    Q_EMIT errorMessageChanged();
}

void SignInViewModel::setLoading(bool loading)
{
    if (m_isLoading == loading)
        return;
    m_isLoading = loading;
    Q_EMIT isLoadingChanged();
}

void SignInViewModel::setShowLinkSent(bool shown)
{
    if (m_showLinkSent == shown)
        return;
    m_showLinkSent = shown;
    Q_EMIT showLinkSentChanged();
}

void SignInViewModel::setMagicCode(const QString &code)
{
    if (m_magicCode == code)
        return;
    m_magicCode = code;
    Q_EMIT magicCodeChanged();
}
