#include "sync/invoices/InvoiceSyncError.h"

#include "platform/supabase/SupabaseError.h"

using namespace Qt::StringLiterals;

namespace {

QString invoiceErrorPrefix(InvoiceSyncError::Kind kind, InvoiceSyncError::Subject subject)
{
    const bool settings = subject == InvoiceSyncError::Subject::Settings;
    switch (kind) {
    case InvoiceSyncError::Kind::FetchFailed:
        return settings ? u"Failed to fetch invoice settings from Supabase: "_s
                        : u"Failed to fetch invoices from Supabase: "_s;
    case InvoiceSyncError::Kind::PersistFailed:
        return settings ? u"Failed to persist invoice settings to local store: "_s
                        : u"Failed to persist invoices to local store: "_s;
    case InvoiceSyncError::Kind::WriteFailed:
        return settings ? u"Failed to write invoice settings to Supabase: "_s
                        : u"Failed to write invoice to Supabase: "_s;
    case InvoiceSyncError::Kind::NotAuthenticated:
        return settings ? u"Cannot sync invoice settings: no authenticated session."_s
                        : u"Cannot sync invoices: no authenticated session."_s;
    case InvoiceSyncError::Kind::MissingSupabaseId:
        return u"Cannot update invoice: no supabaseId (not yet synced)."_s;
    case InvoiceSyncError::Kind::MissingWorkspaceId:
        return settings ? u"Cannot sync invoice settings: no workspace ID available."_s
                        : u"Cannot sync invoices: no workspace ID available."_s;
    }
    return {};
}

} // namespace

InvoiceSyncError::InvoiceSyncError(Kind kind, Subject subject, std::exception_ptr underlying)
    : m_kind(kind)
    , m_carried(underlying ? std::make_shared<const CarriedError>(CarriedError::from(underlying)) : nullptr)
    , m_message(invoiceErrorPrefix(kind, subject) + (m_carried ? m_carried->description : QString()))
    , m_what(m_message.toUtf8())
{
}

InvoiceSyncError InvoiceSyncError::fetchFailed(std::exception_ptr underlying, Subject subject)
{
    return {Kind::FetchFailed, subject, std::move(underlying)};
}

InvoiceSyncError InvoiceSyncError::persistFailed(std::exception_ptr underlying, Subject subject)
{
    return {Kind::PersistFailed, subject, std::move(underlying)};
}

InvoiceSyncError InvoiceSyncError::writeFailed(std::exception_ptr underlying, Subject subject)
{
    return {Kind::WriteFailed, subject, std::move(underlying)};
}

InvoiceSyncError InvoiceSyncError::notAuthenticated(Subject subject)
{
    return {Kind::NotAuthenticated, subject, nullptr};
}

InvoiceSyncError InvoiceSyncError::missingSupabaseId()
{
    return {Kind::MissingSupabaseId, Subject::Invoices, nullptr};
}

InvoiceSyncError InvoiceSyncError::missingWorkspaceId(Subject subject)
{
    return {Kind::MissingWorkspaceId, subject, nullptr};
}

namespace {

/// The backend's code of the failure a write error carries, if it is one.
QString invoiceBackendCode(const std::shared_ptr<const CarriedError> &carried, QString *description = nullptr)
{
    if (!carried || !carried->error)
        return {};
    try {
        std::rethrow_exception(carried->error);
    } catch (const SupabaseError &backend) {
        if (description)
            *description = backend.description();
        return backend.code();
    } catch (...) {
    }
    return {};
}

} // namespace

bool InvoiceSyncError::isNumberTaken() const
{
    QString description;
    return m_kind == Kind::WriteFailed && invoiceBackendCode(m_carried, &description) == u"23505"_s
        && description.contains(u"invoices_workspace_number_key"_s);
}

bool InvoiceSyncError::isCounterExhausted() const
{
    return m_kind == Kind::WriteFailed && invoiceBackendCode(m_carried) == u"22003"_s;
}

bool InvoiceSyncError::isBackendUnreachable() const
{
    if (m_kind != Kind::WriteFailed || !m_carried || !m_carried->error)
        return false;
    try {
        std::rethrow_exception(m_carried->error);
    } catch (const SupabaseError &backend) {
        return backend.kind() == SupabaseError::Kind::Network
            || backend.kind() == SupabaseError::Kind::Timeout;
    } catch (...) {
    }
    return false;
}
