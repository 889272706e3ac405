#include "platform/notifications/UserNotificationError.h"

using namespace Qt::StringLiterals;

UserNotificationError::UserNotificationError(Kind kind, QString detail)
    : m_kind(kind)
    , m_detail(std::move(detail))
{
}

QString UserNotificationError::message() const
{
    switch (m_kind) {
    case Kind::invalidInterval:
        return u"The notification's time interval must be greater than 0."_s;
    case Kind::pendingNotSaved:
        return u"The scheduled notification could not be saved: "_s + m_detail;
    case Kind::serviceUnavailable:
        return u"No desktop notification service is available: "_s + m_detail;
    case Kind::notShown:
        return u"The desktop notification service did not show the notification: "_s + m_detail;
    }
    return m_detail;
}
