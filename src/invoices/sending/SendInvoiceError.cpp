#include "invoices/sending/SendInvoiceError.h"

using namespace Qt::StringLiterals;

SendInvoiceError::SendInvoiceError(Kind kind, QString text)
    : m_kind(kind)
    , m_text(std::move(text))
    , m_what(message().toUtf8())
{
}

QString SendInvoiceError::message() const
{
    switch (m_kind) {
    case Kind::NetworkError:
        return u"Network error: "_s + m_text + u". Please check your connection and try again."_s;
    case Kind::ServerError:
    case Kind::ConcurrencyConflict:
        return m_text;
    case Kind::Unknown:
        return u"An unexpected error occurred: "_s + m_text;
    case Kind::NotAuthenticated:
        return u"You need to be signed in to send invoices. Please sign in and try again."_s;
    case Kind::NoWorkspaceId:
        return u"Unable to determine your workspace. Please try again."_s;
    case Kind::NoInvoiceId:
        return u"Invoice must be synced before sending."_s;
    case Kind::RecipientEmailRequired:
        return u"Please enter a recipient email address."_s;
    case Kind::InvalidEmailFormat:
        return u"Please enter a valid email address."_s;
    case Kind::ClientHasNoEmail:
        return u"Please add an email address to this client before sending."_s;
    case Kind::Timeout:
        return u"The request timed out. Please try again."_s;
    case Kind::Cancelled:
        return u"Send was cancelled."_s;
    }
    return {};
}

bool SendInvoiceError::offersRetry() const
{
    return m_kind == Kind::NetworkError || m_kind == Kind::ServerError || m_kind == Kind::ConcurrencyConflict
        || m_kind == Kind::Timeout;
}
