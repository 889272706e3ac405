#include "platform/notifications/ManualUserNotificationCenter.h"

#include "platform/foundation/Clock.h"

#include <cmath>

using namespace Qt::StringLiterals;

ManualUserNotificationCenter::ManualUserNotificationCenter(const Clock *clock, QObject *parent)
    : UserNotificationCenter(parent)
    , m_clock(clock)
{
}

void ManualUserNotificationCenter::requestAuthorization(
    AuthorizationOptions options, AuthorizationCompletion completion)
{
    QStringList names;
    if (options.testFlag(AuthorizationOption::alert))
        names.append(u"alert"_s);
    if (options.testFlag(AuthorizationOption::sound))
        names.append(u"sound"_s);
    if (options.testFlag(AuthorizationOption::badge))
        names.append(u"badge"_s);
    m_calls.append(u"requestAuthorization "_s + names.join(u','));
    if (completion)
        answerLater(
            [completion, granted = m_granted, error = m_authorizationError] { completion(granted, error); });
}

void ManualUserNotificationCenter::add(const UserNotificationRequest &request, AddCompletion completion)
{
    m_calls.append(u"add "_s + request.identifier);
    std::optional<UserNotificationError> error = m_addError;
    if (!error && request.interval && !(*request.interval > 0))
        error = UserNotificationError(UserNotificationError::Kind::invalidInterval);
    if (!error) {
        m_pending.removeIf([&](const PendingUserNotification &each) {
            return each.request.identifier == request.identifier;
        });
        if (request.interval) {
            QDateTime fireAt;
            if (m_clock)
                fireAt = m_clock->now().addMSecs(std::llround(*request.interval * 1000.0));
            m_pending.append({request, fireAt});
        } else {
            m_deliveredRequests.append(request);
            m_removedDelivered.removeAll(request.identifier);
        }
    }
    if (completion)
        answerLater([completion, error] { completion(error); });
}

void ManualUserNotificationCenter::removePendingRequests(const QStringList &identifiers)
{
    m_calls.append(u"removePending "_s + identifiers.join(u','));
    m_pending.removeIf(
        [&](const PendingUserNotification &each) { return identifiers.contains(each.request.identifier); });
}

void ManualUserNotificationCenter::removeDeliveredNotifications(const QStringList &identifiers)
{
    m_calls.append(u"removeDelivered "_s + identifiers.join(u','));
    m_removedDelivered.append(identifiers);
}

QStringList ManualUserNotificationCenter::deliveredIdentifiers() const
{
    QStringList identifiers;
    for (const UserNotificationRequest &request : m_deliveredRequests) {
        if (!m_removedDelivered.contains(request.identifier) && !identifiers.contains(request.identifier))
            identifiers.append(request.identifier);
    }
    return identifiers;
}

void ManualUserNotificationCenter::setAuthorizationAnswer(
    bool granted, std::optional<UserNotificationError> error)
{
    m_granted = granted;
    m_authorizationError = std::move(error);
}

void ManualUserNotificationCenter::deliverPending(const QString &identifier)
{
    for (qsizetype i = 0; i < m_pending.size(); ++i) {
        if (m_pending.at(i).request.identifier == identifier) {
            m_deliveredRequests.append(m_pending.takeAt(i).request);
            m_removedDelivered.removeAll(identifier);
            return;
        }
    }
}

void ManualUserNotificationCenter::answerLater(std::function<void()> answer)
{
    QMetaObject::invokeMethod(this, std::move(answer), Qt::QueuedConnection);
}
