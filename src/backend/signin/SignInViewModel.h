#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

class Clock;
class AuthController;
class SupabaseClient;
class WebAuthenticationSession;

/// The state and the flows of the sign-in card: password, e-mailed one-time code, and web
/// sign-in with Google, GitHub and Apple. The flows only write this state; the card draws it,
/// and success shows as the session controller's signed-in state.
class SignInViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by SignInWindow")
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(Field focusedField READ focusedField WRITE setFocusedField NOTIFY focusedFieldChanged)
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY errorMessageChanged)
    Q_PROPERTY(bool hasErrorMessage READ hasErrorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(bool showLinkSent READ showLinkSent NOTIFY showLinkSentChanged)
    Q_PROPERTY(QString magicCode READ magicCode WRITE filterCodeInput NOTIFY magicCodeChanged)
    Q_PROPERTY(bool canVerifyCode READ canVerifyCode NOTIFY magicCodeChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(QString codeSentMessage READ codeSentMessage NOTIFY emailChanged)
    Q_PROPERTY(QString configurationWarning READ configurationWarning CONSTANT)
    /// "Welcome to Velto" on a computer where nobody has signed in yet, else "Welcome back".
    Q_PROPERTY(QString greeting READ greeting NOTIFY greetingChanged)
    Q_PROPERTY(bool isWaitingForBrowser READ isWaitingForBrowser NOTIFY isWaitingForBrowserChanged)
    Q_PROPERTY(QString sessionNotice READ sessionNotice NOTIFY sessionNoticeChanged)
public:
    enum Field { NoField = -1, Email, Password, MagicCode };
    Q_ENUM(Field)

    struct Dependencies {
        AuthController *auth = nullptr;
        SupabaseClient *client = nullptr;
        WebAuthenticationSession *webSession = nullptr;
        const Clock *clock = nullptr;
        /// Why this build cannot sign in, or none; asked once when the model is made. Empty:
        /// SupabaseConfig's check of the configured values.
        std::function<std::optional<QString>()> configurationIssue;
    };

    static constexpr std::chrono::seconds loginLimit {20};
    static inline const QString callbackAddress = QStringLiteral("velto://oauth-callback");
    static inline const QString callbackScheme = QStringLiteral("velto");
    static inline const QString sessionNotKeptNotice
        = QStringLiteral("This session will not be kept after Velto quits: no keyring service is running.");

    explicit SignInViewModel(Dependencies dependencies, QObject *parent = nullptr);

    QString email() const { return m_email; }
    void setEmail(const QString &email);
    QString password() const { return m_password; }
    void setPassword(const QString &password);
    Field focusedField() const { return m_focusedField; }
    void setFocusedField(Field field);
    std::optional<QString> errorMessage() const { return m_errorMessage; }
    bool showLinkSent() const { return m_showLinkSent; }
    QString magicCode() const { return m_magicCode; }
    /// The code field's change handler: keeps only number characters.
    void filterCodeInput(const QString &typed);
    bool canVerifyCode() const;
    bool isLoading() const { return m_isLoading; }
    QString codeSentMessage() const;
    QString configurationWarning() const { return m_configurationWarning.value_or(QString()); }
    QString greeting() const;
    /// A browser sign-in waits for the provider's callback; the card offers to stop waiting.
    bool isWaitingForBrowser() const { return m_isWaitingForBrowser; }
    /// Said once a run, after a sign-in whose session cannot be kept; empty otherwise.
    QString sessionNotice() const { return m_sessionNotice; }

    // What the controls start; each press starts one run and returns at once.
    Q_INVOKABLE void submitEmailField();
    Q_INVOKABLE void startPasswordSignIn();
    Q_INVOKABLE void startSendSignInCode();
    Q_INVOKABLE void startVerifySignInCode();
    Q_INVOKABLE void startGoogleSignIn();
    Q_INVOKABLE void startGitHubSignIn();
    /// No Apple ID credential exists on Linux: the Apple entry runs the web sign-in.
    Q_INVOKABLE void startAppleSignIn();
    Q_INVOKABLE void returnToEmailEntry();
    /// The person came back from the browser without signing in there.
    Q_INVOKABLE void cancelBrowserSignIn();
    Q_INVOKABLE void dismissSessionNotice();

    // The flows themselves, awaitable.
    QCoro::Task<> signInWithPassword();
    QCoro::Task<> sendSignInCode();
    QCoro::Task<> verifySignInCode();
    QCoro::Task<> signInWithProvider(QString provider);

Q_SIGNALS:
    void emailChanged();
    void passwordChanged();
    void focusedFieldChanged();
    void errorMessageChanged();
    void showLinkSentChanged();
    void magicCodeChanged();
    void isLoadingChanged();
    void isWaitingForBrowserChanged();
    void sessionNoticeChanged();
    void greetingChanged();

private:
    void authStateChanged();
    void sessionNotKept();
    /// The card as a new person finds it.
    void clearForm();
    void setWaitingForBrowser(bool waiting);
    QCoro::Task<> completeCodeSignIn(QString email, QString code);
    void setErrorMessage(std::optional<QString> message);
    void setLoading(bool loading);
    void setShowLinkSent(bool shown);
    void setMagicCode(const QString &code);
    QString errorMessageText() const { return m_errorMessage.value_or(QString()); }
    bool hasErrorMessage() const { return m_errorMessage.has_value(); }

    QPointer<AuthController> m_auth;
    SupabaseClient *m_client;
    WebAuthenticationSession *m_webSession;
    const Clock *m_clock;
    std::optional<QString> m_configurationWarning;

    QString m_email;
    QString m_password;
    Field m_focusedField = NoField;
    std::optional<QString> m_errorMessage;
    bool m_showLinkSent = false;
    QString m_magicCode;
    bool m_isLoading = false;
    bool m_isWaitingForBrowser = false;
    bool m_wasSignedIn = false;
    QString m_sessionNotice;
    bool m_sessionNoticeGiven = false;
};
