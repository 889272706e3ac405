#include "invoices/sending/SendInvoiceReminderService.h"

#include "platform/supabase/SupabaseAuth.h"
#include "platform/supabase/SupabaseClient.h"
#include "platform/supabase/SupabaseError.h"
#include "platform/supabase/SupabaseFunctions.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

using namespace Qt::StringLiterals;

ReminderError::ReminderError(Kind kind, QString text)
    : m_kind(kind)
    , m_text(std::move(text))
    , m_what(message().toUtf8())
{
}

QString ReminderError::message() const
{
    switch (m_kind) {
    case Kind::ServerError:
        return m_text;
    case Kind::Network:
        return u"Network error: "_s + m_text;
    case Kind::NotAuthenticated:
        return u"You need to be signed in to send reminders."_s;
    case Kind::InvoiceNotSynced:
        return u"This invoice hasn't synced yet. Please try again in a moment."_s;
    case Kind::NoRecipient:
        return u"This client has no email on file. Add one and try again."_s;
    }
    return {};
}

SendInvoiceReminderService::SendInvoiceReminderService(SupabaseClient &client, QObject *parent)
    : QObject(parent)
    , m_client(client)
{
}

QCoro::Task<std::optional<QString>> SendInvoiceReminderService::sendReminder(
    QUuid invoiceId, std::optional<QString> recipientEmail)
{
    // Checked and inserted before the first suspension: one request per invoice at a time.
    if (m_inFlight.contains(invoiceId))
        co_return std::nullopt;
    m_inFlight.insert(invoiceId);
    Q_EMIT inFlightInvoiceIdsChanged();
    QPointer<SendInvoiceReminderService> self = this;
    const auto leave = [&] {
        if (self && self->m_inFlight.remove(invoiceId))
            Q_EMIT self->inFlightInvoiceIdsChanged();
    };
    try {
        std::optional<QString> messageId = co_await exchange(invoiceId, std::move(recipientEmail));
        leave();
        co_return messageId;
    } catch (...) {
        leave();
        throw;
    }
}

QCoro::Task<std::optional<QString>> SendInvoiceReminderService::exchange(
    QUuid invoiceId, std::optional<QString> recipientEmail)
{
    try {
        co_await m_client.auth().session();
    } catch (const SupabaseError &) {
        throw ReminderError(ReminderError::Kind::NotAuthenticated);
    }
    QJsonObject body {{u"invoice_id"_s, invoiceId.toString(QUuid::WithoutBraces).toUpper()}};
    if (recipientEmail)
        body.insert(u"recipient_email"_s, *recipientEmail);
    FunctionInvokeOptions options;
    options.body = body;
    options.timeout = m_timeout;
    options.errorStatusThrows = false;
    FunctionResponse response;
    try {
        response = co_await m_client.functions().invoke(u"send-invoice-reminder"_s, std::move(options));
    } catch (const SupabaseError &error) {
        if (error.kind() == SupabaseError::Kind::NotAuthenticated)
            throw ReminderError(ReminderError::Kind::NotAuthenticated);
        throw ReminderError(ReminderError::Kind::Network, error.message());
    }
    const QJsonObject object = QJsonDocument::fromJson(response.body).object();
    if (response.status >= 200 && response.status <= 299) {
        const QJsonValue messageId = object.value(u"message_id"_s);
        if (!object.value(u"success"_s).isBool() || !messageId.isString())
            co_return std::nullopt;
        co_return messageId.toString();
    }
    const QJsonValue error = object.value(u"error"_s);
    if (error.isString() && !error.toString().isEmpty())
        throw ReminderError(ReminderError::Kind::ServerError, error.toString());
    throw ReminderError(ReminderError::Kind::ServerError,
        u"Failed to send reminder (HTTP "_s + QString::number(response.status) + u")."_s);
}
