#include "reports/insights/ReportInsightsState.h"

#include <utility>

using namespace Qt::StringLiterals;

QString ReportInsightsState::name() const
{
    switch (kind) {
    case Kind::Loaded:
        return u"loaded"_s;
    case Kind::Error:
        return u"error"_s;
    case Kind::Idle:
        return u"idle"_s;
    case Kind::Loading:
        return u"loading"_s;
    }
    return {};
}

ReportInsightsError::ReportInsightsError(Kind kind, QString detail)
    : m_kind(kind)
    , m_detail(std::move(detail))
    , m_what(description().toUtf8())
{
}

QString ReportInsightsError::description() const
{
    switch (m_kind) {
    case Kind::NetworkError:
        return u"Network error: "_s + m_detail;
    case Kind::ServerError:
        return u"Server error: "_s + m_detail;
    case Kind::NotAuthenticated:
        return u"Sign in required to generate insights."_s;
    case Kind::Timeout:
        return u"Insight generation timed out. Try again later."_s;
    case Kind::RateLimited:
        return u"Rate limit reached. Insights refresh automatically."_s;
    case Kind::NoData:
        return u"Not enough data to generate insights for this period."_s;
    }
    return {};
}

QString ReportInsightsError::userMessage() const
{
    switch (m_kind) {
    case Kind::NetworkError:
        return u"Unable to generate insights. Check your connection."_s;
    case Kind::ServerError:
        return otherFailureMessage();
    case Kind::NotAuthenticated:
        return u"Sign in to get AI insights."_s;
    case Kind::Timeout:
        return u"Insight generation timed out. Try again later."_s;
    case Kind::RateLimited:
        return u"Rate limit reached. Insights refresh automatically."_s;
    case Kind::NoData:
        return u"Not enough data for this period yet."_s;
    }
    return {};
}

QString ReportInsightsError::otherFailureMessage()
{
    return u"Unable to generate insights. Try again later."_s;
}
