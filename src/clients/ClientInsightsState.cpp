#include "clients/ClientInsightsState.h"

#include <utility>

using namespace Qt::StringLiterals;

QString ClientInsightsState::name() const
{
    switch (kind) {
    case Kind::Idle:
        return u"idle"_s;
    case Kind::Loading:
        return u"loading"_s;
    case Kind::Loaded:
        return u"loaded"_s;
    case Kind::Error:
        return u"error"_s;
    }
    return {};
}

ClientInsightsError::ClientInsightsError(Kind kind, QString detail)
    : m_kind(kind)
    , m_detail(std::move(detail))
    , m_what(description().toUtf8())
{
}

QString ClientInsightsError::description() const
{
    switch (m_kind) {
    case Kind::NetworkError:
        return u"Network error: "_s + m_detail;
    case Kind::Forbidden:
        return u"Access denied: "_s + m_detail;
    case Kind::ServerError:
        return u"Server error: "_s + m_detail;
    case Kind::NotAuthenticated:
        return u"Not authenticated. Please sign in and try again."_s;
    case Kind::Timeout:
        return u"Request timed out after 30 seconds."_s;
    case Kind::RateLimited:
        return u"Rate limit reached. Please try again later."_s;
    }
    return {};
}

QString ClientInsightsError::userMessage() const
{
    switch (m_kind) {
    case Kind::NetworkError:
        return u"Unable to generate insights. Check your connection and tap to retry."_s;
    case Kind::Forbidden:
        return u"Unable to generate insights. "_s + m_detail;
    case Kind::ServerError:
        return u"Unable to generate insights. Tap to retry."_s;
    case Kind::NotAuthenticated:
        return u"Unable to generate insights. Please sign in and try again."_s;
    case Kind::Timeout:
        return u"Unable to generate insights. The request timed out. Tap to retry."_s;
    case Kind::RateLimited:
        return u"Unable to generate insights. Rate limit reached. Please try again later."_s;
    }
    return {};
}
