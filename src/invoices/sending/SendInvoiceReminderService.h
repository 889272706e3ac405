#pragma once

#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <chrono>
#include <exception>
#include <optional>

class SupabaseClient;

/// The failures of a payment reminder, each with the message screens show in their toast.
class ReminderError : public std::exception {
public:
    enum class Kind { ServerError, Network, NotAuthenticated, InvoiceNotSynced, NoRecipient };

    explicit ReminderError(Kind kind, QString text = {});

    Kind kind() const { return m_kind; }
    QString message() const;
    bool operator==(const ReminderError &other) const
    {
        return m_kind == other.m_kind && m_text == other.m_text;
    }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    Kind m_kind;
    QString m_text;
    QByteArray m_what;
};

/// Asks the backend function "send-invoice-reminder" to e-mail a payment reminder for one unpaid
/// invoice, one request per invoice at a time. Each screen that reminds makes its own; the set of
/// invoices in flight is observable so rows can show progress. Main thread only.
class SendInvoiceReminderService : public QObject {
    Q_OBJECT

public:
    explicit SendInvoiceReminderService(SupabaseClient &client, QObject *parent = nullptr);

    const QSet<QUuid> &inFlightInvoiceIds() const { return m_inFlight; }
    /// The longest the backend may take to answer (30 s unless set).
    void setRequestTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }
    bool isInFlight(const QUuid &invoiceId) const { return m_inFlight.contains(invoiceId); }

    /// The message id the backend reports; none when this invoice's reminder is already in flight
    /// here (nothing is sent) or the answer carries no id. Throws ReminderError.
    QCoro::Task<std::optional<QString>> sendReminder(QUuid invoiceId, std::optional<QString> recipientEmail);

Q_SIGNALS:
    void inFlightInvoiceIdsChanged();

private:
    QCoro::Task<std::optional<QString>> exchange(QUuid invoiceId, std::optional<QString> recipientEmail);

    SupabaseClient &m_client;
    QSet<QUuid> m_inFlight;
    std::chrono::milliseconds m_timeout {30000};
};
