#include "sync/TaxonomySyncError.h"

#include "platform/store/StoreError.h"
#include "platform/supabase/SupabaseError.h"

using namespace Qt::StringLiterals;

CarriedError CarriedError::from(std::exception_ptr error)
{
    CarriedError carried {u"std::exception"_s, {}, error};
    try {
        std::rethrow_exception(error);
    } catch (const SupabaseError &e) {
        carried.type = u"SupabaseError"_s;
        carried.description = e.description();
    } catch (const StoreError &e) {
        carried.type = u"StoreError"_s;
        carried.description = e.message();
    } catch (const TaxonomySyncError &e) {
        carried.type = u"TaxonomySyncError"_s;
        carried.description = e.diagnosticText();
    } catch (const std::exception &e) {
        carried.description = QString::fromUtf8(e.what());
    } catch (...) {
        carried.type = u"unknown"_s;
        carried.description = u"unknown error"_s;
    }
    return carried;
}

TaxonomySyncError::TaxonomySyncError(Kind kind, std::exception_ptr underlying)
    : m_kind(kind)
    , m_carried(underlying ? std::make_shared<const CarriedError>(CarriedError::from(underlying)) : nullptr)
    , m_what(message(kind).toUtf8())
{
}

TaxonomySyncError TaxonomySyncError::fetchFailed(std::exception_ptr underlying)
{
    return {Kind::FetchFailed, std::move(underlying)};
}

TaxonomySyncError TaxonomySyncError::persistFailed(std::exception_ptr underlying)
{
    return {Kind::PersistFailed, std::move(underlying)};
}

TaxonomySyncError TaxonomySyncError::writeFailed(std::exception_ptr underlying)
{
    return {Kind::WriteFailed, std::move(underlying)};
}

TaxonomySyncError TaxonomySyncError::notAuthenticated()
{
    return {Kind::NotAuthenticated, nullptr};
}

TaxonomySyncError TaxonomySyncError::missingRemoteProjectId()
{
    return {Kind::MissingRemoteProjectId, nullptr};
}

QString TaxonomySyncError::message(Kind kind)
{
    switch (kind) {
    case Kind::FetchFailed:
        return u"We couldn’t load your workspace data. Please check your connection and try again."_s;
    case Kind::PersistFailed:
        return u"We couldn’t save the latest workspace data locally. Please try again."_s;
    case Kind::WriteFailed:
        return u"We couldn’t save that change to your workspace. Please refresh and try again."_s;
    case Kind::NotAuthenticated:
        return u"Cannot sync taxonomy: no authenticated session."_s;
    case Kind::MissingRemoteProjectId:
        return u"We’re still syncing this project. Please wait a moment and try again."_s;
    }
    return {};
}

QString TaxonomySyncError::message() const
{
    return message(m_kind);
}

QString TaxonomySyncError::diagnosticText() const
{
    return m_carried ? message() + u": "_s + m_carried->description : message();
}

bool TaxonomySyncError::operator==(const TaxonomySyncError &other) const
{
    return m_kind == other.m_kind && m_carried == other.m_carried;
}
