#include "ai/chat/AIChatError.h"

using namespace Qt::StringLiterals;

QString AIChatError::description() const
{
    switch (m_kind) {
    case Kind::NetworkError:
        return u"Network error: "_s + m_message + u"."_s;
    case Kind::ServerError:
        return u"Server error: "_s + m_message + u"."_s;
    case Kind::InvalidRequest:
        return m_message;
    case Kind::StreamingFailed:
        return u"Streaming failed: "_s + m_message + u"."_s;
    case Kind::NotAuthenticated:
        return u"You need to be signed in to use AI chat."_s;
    case Kind::Offline:
        return u"You appear to be offline."_s;
    case Kind::NoWorkspace:
        return u"No workspace selected."_s;
    }
    return {};
}
