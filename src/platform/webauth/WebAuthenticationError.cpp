#include "platform/webauth/WebAuthenticationError.h"

using namespace Qt::StringLiterals;

WebAuthenticationError::WebAuthenticationError(Kind kind, QString detail)
    : m_kind(kind)
    , m_detail(std::move(detail))
    , m_what(message().toUtf8())
{
}

QString WebAuthenticationError::message() const
{
    QString text;
    switch (m_kind) {
    case Kind::Cancelled:
        text = u"The sign-in was cancelled."_s;
        break;
    case Kind::TimedOut:
        text = u"The sign-in timed out."_s;
        break;
    case Kind::BrowserUnavailable:
        text = u"The web browser could not be opened."_s;
        break;
    case Kind::NoCallback:
        text = u"The sign-in page did not return to Velto."_s;
        break;
    case Kind::AlreadyRunning:
        text = u"Another sign-in is already waiting for the browser."_s;
        break;
    }
    return m_detail.isEmpty() ? text : text + u' ' + m_detail;
}
