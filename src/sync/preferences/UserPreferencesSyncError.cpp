#include "sync/preferences/UserPreferencesSyncError.h"

#include "sync/aireports/AIReportSyncError.h"

using namespace Qt::StringLiterals;

UserPreferencesSyncError::UserPreferencesSyncError(Kind kind, const QString &underlying)
    : m_kind(kind)
{
    switch (kind) {
    case Kind::FetchFailed:
        m_message = u"Failed to fetch user preferences from Supabase: "_s + underlying;
        break;
    case Kind::WriteFailed:
        m_message = u"Failed to write user preferences to Supabase: "_s + underlying;
        break;
    case Kind::NotAuthenticated:
        m_message = u"Cannot sync user preferences: no authenticated session."_s;
        break;
    }
    m_what = m_message.toUtf8();
}

UserPreferencesSyncError UserPreferencesSyncError::fetchFailed(std::exception_ptr underlying)
{
    return {Kind::FetchFailed, AIReportSyncError::describe(underlying)};
}

UserPreferencesSyncError UserPreferencesSyncError::writeFailed(std::exception_ptr underlying)
{
    return {Kind::WriteFailed, AIReportSyncError::describe(underlying)};
}

UserPreferencesSyncError UserPreferencesSyncError::notAuthenticated()
{
    return {Kind::NotAuthenticated, QString()};
}
