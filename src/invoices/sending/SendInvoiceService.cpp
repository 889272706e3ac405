#include "invoices/sending/SendInvoiceService.h"

#include "invoices/sending/SendingLogging.h"
#include "models/Invoice.h"
#include "platform/supabase/SupabaseAuth.h"
#include "platform/supabase/SupabaseClient.h"
#include "platform/supabase/SupabaseError.h"
#include "platform/supabase/SupabaseFunctions.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>

Q_LOGGING_CATEGORY(lcSendInvoice, "com.fernlake.Velto.SendInvoiceService")

using namespace Qt::StringLiterals;

namespace {

using Kind = SendInvoiceError::Kind;

/// The "error" text of an error body; none when the body is not such an object or has none.
std::optional<QString> sendErrorText(const QByteArray &body)
{
    const QJsonValue error = QJsonDocument::fromJson(body).object().value(u"error"_s);
    if (!error.isString() || error.toString().isEmpty())
        return std::nullopt;
    return error.toString();
}

} // namespace

SendInvoiceService::SendInvoiceService(
    SupabaseClient &client, std::function<bool()> signedIn, QObject *parent)
    : QObject(parent)
    , m_client(client)
    , m_signedIn(std::move(signedIn))
{
}

std::optional<QString> SendInvoiceService::validateEmail(const QString &address)
{
    static const QRegularExpression pattern(u"^[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,}$"_s);
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return u"Recipient email is required."_s;
    if (!pattern.match(trimmed).hasMatch())
        return u"Please enter a valid email address."_s;
    return std::nullopt;
}

std::optional<SendInvoiceError> SendInvoiceService::errorForStatus(int status, const QByteArray &body)
{
    const std::optional<QString> text = sendErrorText(body);
    switch (status) {
    case 200: {
        const QJsonObject object = QJsonDocument::fromJson(body).object();
        if (!object.value(u"success"_s).isBool())
            return SendInvoiceError(Kind::ServerError, u"Failed to parse server response."_s);
        return std::nullopt;
    }
    case 400:
        return SendInvoiceError(Kind::ServerError, text.value_or(u"Invalid request."_s));
    case 401:
        return SendInvoiceError(Kind::NotAuthenticated);
    case 403:
        return SendInvoiceError(
            Kind::ServerError, text.value_or(u"You are not authorized to send this invoice."_s));
    case 409:
        return SendInvoiceError(Kind::ConcurrencyConflict,
            text.value_or(u"An email is already being sent for this invoice. Please wait."_s));
    default:
        break;
    }
    if (status >= 500 && status <= 599)
        return SendInvoiceError(Kind::ServerError, text.value_or(u"Server error. Please try again later."_s));
    return SendInvoiceError(
        Kind::ServerError, text.value_or(u"Unexpected status: "_s + QString::number(status)));
}

void SendInvoiceService::setSending(bool sending)
{
    if (m_isSending == sending)
        return;
    m_isSending = sending;
    Q_EMIT isSendingChanged();
}

void SendInvoiceService::fail(const SendInvoiceError &error)
{
    m_lastError = error;
    Q_EMIT lastErrorChanged();
    throw error;
}

QCoro::Task<QString> SendInvoiceService::sendInvoice(
    const Invoice &invoice, QString recipient, std::optional<InvoiceAttachment> attachment)
{
    if (m_lastError) {
        m_lastError.reset();
        Q_EMIT lastErrorChanged();
    }
    if (!invoice.supabaseId())
        fail(SendInvoiceError(Kind::NoInvoiceId));
    const QString address = recipient.trimmed();
    if (address.isEmpty())
        fail(SendInvoiceError(Kind::RecipientEmailRequired));
    if (validateEmail(address))
        fail(SendInvoiceError(Kind::InvalidEmailFormat));
    const QString invoiceId = invoice.supabaseId()->toString(QUuid::WithoutBraces).toUpper();
    sendInvoiceLog() << "sendInvoice called for invoice:" << invoiceId;
    // Checked and set before the first suspension, so two sends never both pass.
    if (m_isSending) {
        sendInvoiceLog() << "Guard failed: alreadySending is true";
        fail(SendInvoiceError(
            Kind::ConcurrencyConflict, u"An email is already being sent for this invoice."_s));
    }
    setSending(true);
    QPointer<SendInvoiceService> self = this;
    try {
        const QString messageId = co_await exchange(invoiceId, address, std::move(attachment));
        if (self)
            setSending(false);
        co_return messageId;
    } catch (...) {
        if (self)
            setSending(false);
        throw;
    }
}

QCoro::Task<QString> SendInvoiceService::exchange(
    QString invoiceId, QString recipient, std::optional<InvoiceAttachment> attachment)
{
    if (m_signedIn && !m_signedIn()) {
        sendInvoiceLog() << "AuthController says not authenticated";
        fail(SendInvoiceError(Kind::NotAuthenticated));
    }
    QPointer<SendInvoiceService> self = this;
    try {
        co_await m_client.auth().session();
    } catch (const SupabaseError &error) {
        sendInvoiceLog() << "❌ No session for the send:" << error.message();
        if (self)
            fail(SendInvoiceError(Kind::NotAuthenticated));
        throw SendInvoiceError(Kind::NotAuthenticated);
    }
    if (!self)
        throw SendInvoiceError(Kind::Cancelled);

    QJsonObject body {{u"invoice_id"_s, invoiceId}, {u"recipient_email"_s, recipient}};
    if (attachment) {
        body.insert(u"pdf_attachment"_s,
            QJsonObject {
                {u"filename"_s, attachment->fileName}, {u"content_base64"_s, attachment->contentBase64}});
    }
    FunctionInvokeOptions options;
    options.body = body;
    options.timeout = m_timeout;
    options.errorStatusThrows = false;
    sendInvoiceLog() << "Invoking send-invoice";
    FunctionResponse response;
    try {
        response = co_await m_client.functions().invoke(u"send-invoice"_s, std::move(options));
    } catch (const SupabaseError &error) {
        const SendInvoiceError mapped = error.kind() == SupabaseError::Kind::Timeout
            ? SendInvoiceError(Kind::Timeout)
            : error.kind() == SupabaseError::Kind::NotAuthenticated
            ? SendInvoiceError(Kind::NotAuthenticated)
            : SendInvoiceError(Kind::NetworkError, error.message());
        sendInvoiceLog() << "❌ Unexpected error during invoke:" << error.message();
        if (self)
            fail(mapped);
        throw mapped;
    }
    if (!self)
        throw SendInvoiceError(Kind::Cancelled);
    sendInvoiceLog() << "Edge Function callback status=" << response.status
                     << ", data=" << response.body.size() << "bytes";
    if (const std::optional<SendInvoiceError> error = errorForStatus(response.status, response.body)) {
        if (response.status == 401)
            sendInvoiceLog() << "❌ 401 Unauthorized:"
                             << sendErrorText(response.body).value_or(u"no message"_s);
        fail(*error);
    }
    const QJsonValue messageId = QJsonDocument::fromJson(response.body).object().value(u"message_id"_s);
    co_return messageId.isString() ? messageId.toString() : u"sent"_s;
}
