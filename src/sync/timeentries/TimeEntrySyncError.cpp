#include "sync/timeentries/TimeEntrySyncError.h"

#include "platform/supabase/SupabaseError.h"
#include "sync/timeentries/TimeEntryDecodingError.h"

using namespace Qt::StringLiterals;

UnderlyingError UnderlyingError::from(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const SupabaseError &e) {
        return {e.description(), e.message(),
            e.kind() == SupabaseError::Kind::Network || e.kind() == SupabaseError::Kind::Timeout};
    } catch (const TimeEntryDecodingError &e) {
        return {e.description(), e.message()};
    } catch (const TimeEntrySyncError &e) {
        return {e.message(), e.message()};
    } catch (const std::exception &e) {
        const QString text = QString::fromUtf8(e.what());
        return {text, text};
    } catch (...) {
        return {u"Unknown error"_s, u"Unknown error"_s};
    }
}

TimeEntrySyncError::TimeEntrySyncError(Kind kind, std::optional<UnderlyingError> underlying)
    : m_kind(kind)
    , m_underlying(std::move(underlying))
    , m_what(message().toUtf8())
{
}

TimeEntrySyncError TimeEntrySyncError::pushFailed(UnderlyingError error)
{
    return TimeEntrySyncError(Kind::PushFailed, std::move(error));
}

TimeEntrySyncError TimeEntrySyncError::deleteFailed(UnderlyingError error)
{
    return TimeEntrySyncError(Kind::DeleteFailed, std::move(error));
}

TimeEntrySyncError TimeEntrySyncError::realtimeFailed(UnderlyingError error)
{
    return TimeEntrySyncError(Kind::RealtimeFailed, std::move(error));
}

TimeEntrySyncError TimeEntrySyncError::notAuthenticated()
{
    return TimeEntrySyncError(Kind::NotAuthenticated, std::nullopt);
}

TimeEntrySyncError TimeEntrySyncError::missingUserId()
{
    return TimeEntrySyncError(Kind::MissingUserId, std::nullopt);
}

TimeEntrySyncError TimeEntrySyncError::changedOnServer()
{
    return TimeEntrySyncError(Kind::ChangedOnServer, std::nullopt);
}

QString TimeEntrySyncError::message() const
{
    const QString underlying = m_underlying ? m_underlying->localizedDescription : QString();
    switch (m_kind) {
    case Kind::PushFailed:
        return u"Failed to push time entry to Supabase: "_s + underlying;
    case Kind::DeleteFailed:
        return u"Failed to delete time entry from Supabase: "_s + underlying;
    case Kind::RealtimeFailed:
        return u"Time entry realtime sync failed: "_s + underlying;
    case Kind::NotAuthenticated:
        return u"Cannot sync time entry: no authenticated session."_s;
    case Kind::MissingUserId:
        return u"Cannot sync time entry: entry has no userId."_s;
    case Kind::ChangedOnServer:
        return u"Time entry changed on the server during the upload; it is merged and sent again."_s;
    }
    return {};
}
