#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

/// The failures of e-mailing an invoice, each with the message the send sheet shows.
class SendInvoiceError : public std::exception {
public:
    enum class Kind {
        NetworkError,
        ServerError,
        ConcurrencyConflict,
        Unknown,
        NotAuthenticated,
        NoWorkspaceId,
        NoInvoiceId,
        RecipientEmailRequired,
        InvalidEmailFormat,
        ClientHasNoEmail,
        Timeout,
        Cancelled,
    };

    explicit SendInvoiceError(Kind kind, QString text = {});

    Kind kind() const { return m_kind; }
    /// The text the four carrying kinds hold; empty for the others.
    const QString &text() const { return m_text; }
    QString message() const;
    /// Whether sending again may help: network, server, conflict and time-out failures.
    bool offersRetry() const;

    bool operator==(const SendInvoiceError &other) const
    {
        return m_kind == other.m_kind && m_text == other.m_text;
    }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    Kind m_kind;
    QString m_text;
    QByteArray m_what;
};
