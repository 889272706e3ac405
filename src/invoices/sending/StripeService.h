#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QUrl>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <exception>
#include <optional>

class SupabaseClient;

/// The failures of the payments-account calls, each with the message screens show.
class StripeError : public std::exception {
public:
    enum class Kind { NetworkError, RequestFailed, ServerError, InvalidUrl, NotAuthenticated };

    explicit StripeError(Kind kind, QString text = {});

    Kind kind() const { return m_kind; }
    QString message() const;
    const char *what() const noexcept override { return m_what.constData(); }

private:
    Kind m_kind;
    QString m_text;
    QByteArray m_what;
};

/// Starts the onboarding of the account that receives a workspace's invoice payments, through the
/// backend function "stripe-connect-onboarding". One instance for the application. Main thread only.
class StripeService : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(QString lastError READ lastErrorText NOTIFY lastErrorChanged)

public:
    explicit StripeService(SupabaseClient &client, QObject *parent = nullptr);

    bool isLoading() const { return m_isLoading; }
    const std::optional<QString> &lastError() const { return m_lastError; }
    QString lastErrorText() const { return m_lastError.value_or(QString()); }

    /// The onboarding page's address. Throws StripeError.
    QCoro::Task<QUrl> startConnectOnboarding(QUuid workspaceId);
    /// POSTs the body to the function and answers its decoded object. Throws StripeError.
    QCoro::Task<QJsonObject> postEdgeFunction(QString name, QJsonObject body);

Q_SIGNALS:
    void isLoadingChanged();
    void lastErrorChanged();

private:
    void setLoading(bool loading);
    void setLastError(std::optional<QString> error);

    SupabaseClient &m_client;
    bool m_isLoading = false;
    std::optional<QString> m_lastError;
};
