#include "ai/AIReportError.h"

using namespace Qt::StringLiterals;

AIReportError::AIReportError(Kind kind, QString text, qint64 retryAfter)
    : m_kind(kind)
    , m_text(std::move(text))
    , m_retryAfter(retryAfter)
{
    m_what = description().toUtf8();
}

QString AIReportError::description() const
{
    switch (m_kind) {
    case Kind::NetworkError:
        return u"Network error: "_s + m_text + u". Please check your connection and try again."_s;
    case Kind::RateLimited: {
        if (m_retryAfter < 60) {
            return u"Rate limit reached. Please wait %1 seconds before generating another report."_s.arg(
                m_retryAfter);
        }
        const QString plural = m_retryAfter >= 120 ? u"s"_s : QString();
        return u"Rate limit reached. Please wait %1 minute%2 before generating another report."_s
            .arg(m_retryAfter / 60)
            .arg(plural);
    }
    case Kind::ServerError:
        return u"Server error: "_s + m_text + u". Please try again later."_s;
    case Kind::InvalidRequest:
    case Kind::EmptyData:
    case Kind::ValidationError:
        return m_text;
    case Kind::ApiKeyInvalid:
        return u"AI service configuration error: "_s + m_text + u". Please contact your administrator."_s;
    case Kind::Unknown:
        return u"An unexpected error occurred: "_s + m_text;
    case Kind::NotAuthenticated:
        return u"You need to be signed in to generate AI reports. Please sign in and try again."_s;
    case Kind::Timeout:
        return u"Report generation timed out. Try a shorter date range or try again later."_s;
    case Kind::ConcurrentGeneration:
        return u"A report is already being generated. Please wait for it to complete."_s;
    case Kind::Offline:
        return u"You appear to be offline. Please check your internet connection and try again."_s;
    case Kind::Cancelled:
        return u"Report generation was cancelled."_s;
    }
    return {};
}

bool AIReportError::isRetryable() const
{
    switch (m_kind) {
    case Kind::NetworkError:
    case Kind::RateLimited:
    case Kind::ServerError:
    case Kind::Timeout:
    case Kind::Offline:
        return true;
    default:
        return false;
    }
}
