#pragma once

#include "invoices/sending/SendInvoiceError.h"

#include <QObject>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

class Invoice;
class SupabaseClient;

/// The PDF sent with an invoice: its file name and its bytes in Base64.
struct InvoiceAttachment {
    QString fileName;
    QString contentBase64;
};

/// E-mails one invoice with its PDF through the backend function "send-invoice": checks the inputs,
/// asks for the signed-in session (renewed when due; the token goes in this request's header only)
/// and turns every outcome into a SendInvoiceError. One instance for the application; one send at a
/// time. Main thread only.
class SendInvoiceService : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isSending READ isSending NOTIFY isSendingChanged)

public:
    /// `signedIn`, when given, must answer true before a send goes on.
    SendInvoiceService(
        SupabaseClient &client, std::function<bool()> signedIn = {}, QObject *parent = nullptr);

    bool isSending() const { return m_isSending; }
    /// The longest the backend may take to answer (60 s unless set).
    void setRequestTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }
    const std::optional<SendInvoiceError> &lastError() const { return m_lastError; }

    /// The message id the backend reports, or "sent". Throws SendInvoiceError (also kept as lastError).
    QCoro::Task<QString> sendInvoice(const Invoice &invoice, QString recipient,
        std::optional<InvoiceAttachment> attachment = std::nullopt);

    /// None for a valid address (surrounding blanks ignored); else the message to show.
    static std::optional<QString> validateEmail(const QString &address);

    /// The error a "send-invoice" answer maps to; none for 200 with a decodable body.
    static std::optional<SendInvoiceError> errorForStatus(int status, const QByteArray &body);

Q_SIGNALS:
    void isSendingChanged();
    void lastErrorChanged();

private:
    void setSending(bool sending);
    [[noreturn]] void fail(const SendInvoiceError &error);
    QCoro::Task<QString> exchange(
        QString invoiceId, QString recipient, std::optional<InvoiceAttachment> attachment);

    SupabaseClient &m_client;
    std::function<bool()> m_signedIn;
    bool m_isSending = false;
    std::optional<SendInvoiceError> m_lastError;
    std::chrono::milliseconds m_timeout {60000};
};
