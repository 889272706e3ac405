#include "sync/aireports/AIReportSyncError.h"

#include "platform/store/StoreError.h"
#include "platform/supabase/SupabaseError.h"
#include "sync/RemoteJson.h"

using namespace Qt::StringLiterals;

QString AIReportSyncError::describe(std::exception_ptr error)
{
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const SupabaseError &e) {
        return e.message();
    } catch (const StoreError &e) {
        return e.message();
    } catch (const RemoteDecodingError &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return u"unknown error"_s;
    }
}

AIReportSyncError::AIReportSyncError(Kind kind, std::exception_ptr underlying)
    : m_kind(kind)
    , m_error(underlying)
    , m_underlying(describe(underlying))
{
    switch (kind) {
    case Kind::FetchFailed:
        m_message = u"Failed to fetch AI reports: "_s + m_underlying;
        break;
    case Kind::PushFailed:
        m_message = u"Failed to push AI report: "_s + m_underlying;
        break;
    case Kind::DeleteFailed:
        m_message = u"Failed to delete AI report: "_s + m_underlying;
        break;
    case Kind::NotAuthenticated:
        m_message = u"Cannot sync AI reports: no authenticated session."_s;
        break;
    }
    m_what = m_message.toUtf8();
}

AIReportSyncError AIReportSyncError::fetchFailed(std::exception_ptr underlying)
{
    return {Kind::FetchFailed, std::move(underlying)};
}

AIReportSyncError AIReportSyncError::pushFailed(std::exception_ptr underlying)
{
    return {Kind::PushFailed, std::move(underlying)};
}

AIReportSyncError AIReportSyncError::deleteFailed(std::exception_ptr underlying)
{
    return {Kind::DeleteFailed, std::move(underlying)};
}

AIReportSyncError AIReportSyncError::notAuthenticated()
{
    return {Kind::NotAuthenticated, nullptr};
}
